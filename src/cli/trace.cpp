// zscript trace: the debugger's actions one record at a time, as JSON Lines.
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/record.h"

#include <cerrno>
#include <limits>
#include <memory>
#include <random>

namespace {

struct TTraceOptions {
  bool Auto = false;
  int ToLine = 0;
  int MaxSteps = 10000;
  uint32_t Seed = std::random_device{}();
  std::string File;
};

// Writes each record while its action runs, event by event, so that memory stays
// bounded whatever one step does.
class TTracer {
public:
  TTracer(TCliHost &H, std::ostream &Out) : H(H), Out(Out) {
    H.OnCall = [this](const char *Name, int32_t N) { Event(TJson::array({Name, N})); };
    H.OnFrame = [this](const TFrame &F) { Event(TJson::array({"Frame", FrameJson(F)})); };
  }

  int Step = 0;

  template <class TAction> void Record(TAction Action) {
    Started = false;
    H.Editor.LastRead = 0;
    Action();
    Start();
    TJson State;
    AddState(State, H);
    // The state keys follow the events inside the same object: drop the dump's opening brace.
    Put("],");
    Put(std::string_view(State.dump()).substr(1));
    Put("\n");
    Step++;
  }

private:
  TCliHost &H;
  std::ostream &Out;
  bool Started = false, FirstEvent = true;

  void Put(std::string_view Text) {
    errno = 0;
    Out.write(Text.data(), std::streamsize(Text.size()));
    if (!Out) OutputFailed();
  }

  // A step fetches its line before anything it does calls out, so the fetch is
  // known when the first event comes and can lead the record.
  void Start() {
    if (Started) return;
    Started = true;
    FirstEvent = true;
    TJson Fetched = H.Editor.LastRead ? TJson(H.Editor.LastRead) : TJson(nullptr);
    Put("{\"step\":" + TJson(Step).dump() + ",\"fetched\":" + Fetched.dump() + ",\"events\":[");
  }

  void Event(const TJson &E) {
    Start();
    if (!FirstEvent) Put(",");
    FirstEvent = false;
    Put(E.dump());
  }
};

int Trace(const TTraceOptions &O) {
  TScriptLines Lines;
  std::string Error;
  if (!LoadScript(O.File, Lines, Error)) return Fail(Error);
  TCliHost H(std::move(Lines));
  H.Seed(O.Seed);
  TTracer T(H, std::cout);
  T.Record([&] { H.DebugMode(true); });
  if (!O.Auto && O.ToLine == 0) {
    while (H.DbgMode && T.Step <= O.MaxSteps)
      T.Record([&] { H.ActDbgStepExecute(); });
    return 0;
  }
  if (T.Step <= O.MaxSteps)
    T.Record([&] {
      if (O.ToLine == 0) return H.ActAutoRunExecute();
      H.Editor.SetCaretRow(O.ToLine);
      H.ActRunToExecute();
    });
  while (H.TimerEnabled() && T.Step <= O.MaxSteps)
    T.Record([&] { H.RunTimerTimer(); });
  return 0;
}

const char *cTraceFooter = R"(Output: one JSON object per line on stdout, nothing else.
Record 0 is Start (debug mode on, caret on line 1). Without --auto, each further
record is one Step, until a step ends debug mode. With --auto, record 1 is Run
script (with --to-line, Run to line with the caret on line N) and each further
record is one timer tick, until the timer stops. Keys, in this order:
  step       0, 1, 2, ...
  fetched    the line number the record's fetch read (CurStr at that moment,
             the last line included, which ends debug mode unexecuted); null
             when nothing was read: Start, Run, a frame tick, or a fetch
             of line 0 (after a jump to line 0)
  events     calls made during the record, in order: ["Wait",n] for a frame
             wait, ["SelectStr",n] for every caret move (jumps, and the
             debugger's own), ["Frame",[32 colours]] for each push of the
             pixels to the LED row, brightness applied
  DbgMode, CurStr, CurPos, ToStr, TimerWait, Timer (the timer's enabled flag),
  StackHead, Stack (all five slots as [NumStr,PosStr]), CurV (16 numbers),
  CurColor, CurFade, CurBright, Rev, Pixel (32 x [Bright,Fade,colour])
             the state after the record
Colours are six upper-case hex digits, RRGGBB.
)";

} // namespace

void AddTraceCommand(CLI::App &Root, TCommand &Chosen) {
  auto O = std::make_shared<TTraceOptions>();
  CLI::App *Sub = Root.add_subcommand("trace", "Step through a script and print its state as JSON");
  Sub->add_flag("--auto", O->Auto, "Run script on the timer and record each tick");
  Sub->add_option("--to-line", O->ToLine, "Run to line N (implies --auto)")
      ->type_name("N")
      ->check(CLI::Range(1, std::numeric_limits<int>::max()).description(""));
  Sub->add_option("--max-steps", O->MaxSteps, "At most N records after record 0 (default 10000)")
      ->type_name("N")
      ->check(CLI::Range(0, std::numeric_limits<int>::max()).description(""));
  Sub->add_option("--seed", O->Seed, "Seed for RD and RP (default: a fresh random seed)")
      ->type_name("S");
  Sub->add_option("FILE", O->File, "Script file (.sc)")->required();
  Sub->footer(cTraceFooter);
  Sub->callback([O, &Chosen] { Chosen = [O] { return Trace(*O); }; });
}
