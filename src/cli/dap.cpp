// zscript dap: the debug adapter on standard input and output. A reader thread takes the
// messages in; the adapter, its debugger and the run's ticks all live on the main thread.
#include "cli/commands.h"
#include "cli/dap_adapter.h"
#include "cli/output.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

class TInbox {
public:
  void Put(TReadResult R, std::string Body) {
    {
      std::lock_guard Lock(Mutex);
      Queue.emplace_back(R, std::move(Body));
    }
    Arrived.notify_one();
  }
  // Waits for a message until Due; false when none came.
  bool Take(TTime Due, TReadResult &R, std::string &Body) {
    std::unique_lock Lock(Mutex);
    if (Due == TTime::max())
      Arrived.wait(Lock, [this] { return !Queue.empty(); });
    else if (!Arrived.wait_until(Lock, Due, [this] { return !Queue.empty(); }))
      return false;
    R = Queue.front().first;
    Body = std::move(Queue.front().second);
    Queue.pop_front();
    return true;
  }

private:
  std::mutex Mutex;
  std::condition_variable Arrived;
  std::deque<std::pair<TReadResult, std::string>> Queue;
};

int Serve() {
  TDapAdapter Adapter([](const TJson &Message) {
    PutOut(FrameMessage(Message));
    FlushOut();
  });
  TInbox Inbox;
  // It stays blocked in its read when the editor disconnects; the program's end ends it.
  std::thread([&Inbox] {
    std::string Body;
    for (;;) {
      const TReadResult R = ReadMessage(std::cin, Body);
      Inbox.Put(R, Body);
      if (R == TReadResult::End) return;
    }
  }).detach();
  while (!Adapter.Done()) {
    TReadResult R;
    std::string Body;
    // Between ticks every message is taken at once; a tick that is due waits for none.
    while (Inbox.Take(std::max(Adapter.NextDue(), TClock::now()), R, Body)) {
      if (R == TReadResult::End) return 1; // the editor went away without disconnecting
      if (R == TReadResult::BadHeader)
        Adapter.BadHeader();
      else
        Adapter.Receive(Body);
      if (Adapter.Done()) return 0;
    }
    Adapter.Poll();
  }
  return 0;
}

} // namespace

void AddDapCommand(CLI::App &Root, TRunner &Chosen) {
  CLI::App *Sub =
      Root.add_subcommand("dap", "Debug scripts for editors over the Debug Adapter Protocol");
  Sub->footer(R"(Speaks the Debug Adapter Protocol on standard input and output, and writes
nothing else there. Launch arguments: script (the file), seed, speed (the
milliseconds of a tick: 1000, 500, 100 (default), 10 or 1), stopOnEntry, output
(live-output targets as zscript run --output takes them) and outputPeriod.
Steps, runs, step back and run back are the editor's. Breakpoints take a
condition ("V3>10", as zscript trace's break:LINE?...) and a hit count ("5":
the fifth time only); a data breakpoint on V0..VF, a register or a pixel's
Bright, Fade or Color is a watch (a condition such as "= 0A" may follow it).
The checker's problems come as output events and the LED row as "zscriptFrame"
events of 32 colours RRGGBB, at most one per display frame.
Exit status: 0 after disconnect, 1 when the input ends without it.
)");
  Sub->callback([&Chosen] { Chosen = [] { return Serve(); }; });
}
