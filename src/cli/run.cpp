// zscript run: auto-run on the terminal, one line of 32 cells per frame.
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/host.h"
#include "cli/live.h"
#include "cli/output.h"
#include "cli/ticks.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <random>

namespace {

// The defaults stand for options that are not given. Seed is drawn when the object is made, so two
// runs without a given seed differ.
struct TRunOptions {
  int Speed = 2;
  bool Fast = false;
  int64_t MaxTicks = std::numeric_limits<int64_t>::max();
  uint32_t Seed = std::random_device{}();
  std::string File;
  TOutputOptions Output;
};

// Volatile and sig_atomic_t, so that a signal handler may set it while the play loop polls it.
volatile std::sig_atomic_t Interrupted = 0;

// NO_COLOR, when set and not empty, turns colour off on every terminal.
bool ColourTerminal() {
  const char *NoColour = std::getenv("NO_COLOR");
  return !(NoColour && *NoColour) && TerminalShowsColour();
}

// The text of one frame, with its newline: coloured cells when Colour is set, otherwise the
// colours as words with single spaces between them.
std::string FrameLine(const TFrame &Frame, bool Colour) {
  std::string Line;
  for (TColor C : Frame) {
    if (Colour) {
      char Cell[32];
      // The low byte of the colour is red, so 0x0080FF gives 255;128;0. The two spaces are the
      // visible cell. The longest text is 21 characters and its terminator, which Cell holds.
      std::snprintf(Cell, sizeof Cell, "\x1b[48;2;%d;%d;%dm  ", C & 0xFF, (C >> 8) & 0xFF,
                    (C >> 16) & 0xFF);
      Line += Cell;
    } else {
      if (!Line.empty()) Line += ' ';
      Line += TScriptMachine::ColorToText(C);
    }
  }
  // Without the reset the last cell's background would carry on into whatever the terminal prints
  // next.
  if (Colour) Line += "\x1b[0m";
  return Line + '\n';
}

int Run(const TRunOptions &O) {
  TScriptLines Lines;
  std::string Error;
  if (!LoadScript(O.File, Lines, Error)) return Fail(Error);
  TCliHost H(std::move(Lines), O.Speed);
  TScriptDebugger &D = H.Debugger();
  D.Machine().Seed(O.Seed);
  bool Colour = ColourTerminal();
  // Two runs to one universe are two sources to a receiver.
  TLiveOutput Live({"zscript", FreshCid()});
  // Started before the script plays, so an output that cannot start ends the run before its first
  // frame.
  if (!StartOutput(O.Output, Live, Error)) return Fail(Error);
  // The flush shows each line as its frame comes, even where stdout is buffered. Live is held by
  // reference, so frames may come only while Run is active.
  H.OnFrame = [Colour, &Live](const TFrame &F) {
    PutOut(FrameLine(F, Colour));
    FlushOut();
    Live.Push(F);
  };
  CatchInterrupt(Interrupted);
  // Auto-run starts from debug mode, so this has to come first.
  D.DebugMode(true);
  D.ActAutoRunExecute();
  // The interval is read once, while the timer is asked before each tick whether it still runs;
  // that is how the script's end stops the play.
  const TPlay Play{std::chrono::milliseconds(D.TimerInterval()), O.MaxTicks, O.Fast,
                   [&D] { return D.TimerEnabled(); }, [&D] { D.RunTimerTimer(); }};
  PlayTicks(Play, Live, Interrupted, SystemWaitClock(Interrupted));
  FinishOutput(Live, Interrupted);
  if (Interrupted && Colour) PutOut("\x1b[0m\n");
  return 0;
}

} // namespace

void AddRunCommand(CLI::App &Root, TRunner &Chosen) {
  // Shared, because the parser writes into these fields after this function has returned and the
  // chosen runner reads them later still.
  auto O = std::make_shared<TRunOptions>();
  CLI::App *Sub = Root.add_subcommand("run", "Play a script as Run script does, frame by frame");
  Sub->add_option("--speed", O->Speed,
                  "Speed slider position: 0 = 1000 ms, 1 = 500 ms, 2 = 100 ms (default), "
                  "3 = 10 ms, 4 = 1 ms a tick")
      ->type_name("0..4")
      ->check(WholeNumber())
      ->check(CLI::Range(0, 4).description(""));
  Sub->add_flag("--fast", O->Fast, "Do not pause between ticks");
  Sub->add_option("--max-ticks", O->MaxTicks, "Stop after N timer ticks (default: no limit)")
      ->type_name("N")
      ->check(WholeNumber())
      ->check(CLI::Range(int64_t(0), std::numeric_limits<int64_t>::max()).description(""));
  AddSeedOption(Sub, O->Seed);
  AddOutputOptions(Sub, O->Output);
  Sub->add_option("FILE", O->File, "Script file (.sc)")->required();
  Sub->footer(R"(Each frame pushed to the LED row is printed as one line: on a colour terminal
32 coloured cells, otherwise 32 colours RRGGBB separated by spaces. Every tick
executes one line or shows one pending frame, as auto-run does. The run ends
when auto-run stops (debug mode ended, or the run jumped to line 0), after
--max-ticks ticks, or on Ctrl+C, SIGTERM or SIGHUP. Ticks keep to their
schedule: a late tick runs at once and the next is still due on time, so the
count is the elapsed time over the interval; after a stall of more than 100 ms
the count starts again from then, rather than racing to catch up.
)");
  // Parsing only stores the run in Chosen; the caller starts it.
  Sub->callback([O, &Chosen] { Chosen = [O] { return Run(*O); }; });
}
