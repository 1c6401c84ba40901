// zscript trace: the debugger's actions one record at a time, as JSON Lines.
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/record.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <vector>

namespace {

// ToLine 0 means the option was not given, as the parser accepts lines from 1. Actions is optional
// so that an empty list, which is refused, differs from no list, which means plain stepping.
struct TTraceOptions {
  bool Auto = false;
  int ToLine = 0;
  int MaxSteps = 10000;
  uint32_t Seed = std::random_device{}();
  std::optional<std::string> Actions;
  std::string File;
};

enum class TActKind { Step, Back, Run, RunBack, To, Break, Pause, Travel, Watch };

// Line is a script line, except for Travel, where it is a record number. W has a meaning only for
// Watch.
struct TTraceAction {
  TActKind Kind;
  int Line = 0;
  TWatch W = {};
};

// "step,back,to:5,..." into actions; false with Error naming the first bad item. An empty
// list or an empty item is refused: it is a slip, not a request for no action.
bool ParseActions(const std::string &List, std::vector<TTraceAction> &Out, std::string &Error) {
  // These must match the whole item; the ones in the next table are prefixes that a decimal number
  // has to follow.
  static const std::pair<const char *, TActKind> cPlain[] = {{"step", TActKind::Step},
                                                             {"back", TActKind::Back},
                                                             {"run", TActKind::Run},
                                                             {"runback", TActKind::RunBack},
                                                             {"pause", TActKind::Pause}};
  static const std::pair<const char *, TActKind> cWithLine[] = {
      {"to:", TActKind::To}, {"break:", TActKind::Break}, {"travel:", TActKind::Travel}};
  const char *cExpected = " (expected step, back, run, runback, to:N, break:N, break:N?CONDITION, "
                          "break:N#COUNT, pause, travel:N or watch:VALUE)";
  if (List.empty()) {
    Error = std::string("--actions: the list is empty") + cExpected;
    return false;
  }
  // The bound includes the list's size so that a trailing comma is caught: after "step," At is 5,
  // equal to the size, and the empty item there is refused. After "step" At is 5 with a size of 4,
  // and the loop ends.
  for (size_t At = 0; At <= List.size();) {
    // With no comma left, find gives npos, which min turns into the end of the list.
    size_t End = std::min(List.find(',', At), List.size());
    const std::string Item = List.substr(At, End - At);
    At = End + 1;
    if (Item.empty()) {
      Error = "--actions: empty action in '" + List + "'" + cExpected;
      return false;
    }
    // A watch, or a breakpoint with a condition or a hit count.
    if (Item.rfind("watch:", 0) == 0 ||
        (Item.rfind("break:", 0) == 0 && Item.find_first_of("?#") != std::string::npos)) {
      std::string Why;
      // The whole item goes in, prefix included. A bare "break:5" does not come here: it has
      // neither '?' nor '#' and is read below as a toggle.
      const std::optional<TWatch> W = ParseWatch(Item, Why);
      if (!W) {
        Error = "--actions: bad '" + Item + "': " + Why;
        return false;
      }
      Out.push_back({TActKind::Watch, W->Line, *W});
      continue;
    }
    bool Known = false;
    for (auto [Name, Kind] : cPlain)
      if (Item == Name) Out.push_back({Kind}), Known = true;
    for (auto [Prefix, Kind] : cWithLine) {
      const std::string P = Prefix;
      if (Known || Item.compare(0, P.size(), P) != 0) continue;
      const std::string Digits = Item.substr(P.size());
      // Leaves Known false, so "to:" and "to:x" are reported below as unknown actions, not as
      // numbers out of range.
      if (Digits.empty() || Digits.find_first_not_of("0123456789") != std::string::npos) break;
      // Record numbers start at 0, line numbers at 1.
      const int Least = Kind == TActKind::Travel ? 0 : 1;
      // The count of leading zeros. For "000" nothing else is found, and min makes it 3, the whole
      // length.
      const size_t Lead = std::min(Digits.find_first_not_of('0'), Digits.size());
      // At most ten digits after the zeros keep stoll within its range, and the "0" in front gives
      // it something to read when no digit is left. So 2147483647 fits, 2147483648 does not, and
      // eleven significant digits are refused before they are converted.
      const bool Fits = Digits.size() - Lead <= 10 &&
                        std::stoll("0" + Digits.substr(Lead)) <= std::numeric_limits<int>::max();
      // stoi throws on a number too large for int, so Fits has to be tested first. "to:0" fits but
      // lies below Least; "travel:0" is accepted.
      if (!Fits || std::stoi(Digits) < Least) {
        Error = "--actions: the number in '" + Item + "' is out of range (" +
                std::to_string(Least) + " to " + std::to_string(std::numeric_limits<int>::max()) +
                ")";
        return false;
      }
      Out.push_back({Kind, std::stoi(Digits)});
      Known = true;
    }
    if (!Known) {
      Error = "--actions: unknown action '" + Item + "'" + cExpected;
      return false;
    }
  }
  return true;
}

// As the keys would: an action that is disabled at that moment does nothing.
void Act(TCliHost &H, const TTraceAction &A) {
  TScriptDebugger &D = H.Debugger();
  // Taken afresh for each action, since the one before may have changed what is enabled.
  const TEnabledActions Enabled = D.EnabledActions();
  switch (A.Kind) {
  case TActKind::Step:
    if (Enabled.Step) D.ActDbgStepExecute();
    break;
  case TActKind::Back:
    if (Enabled.StepBack) D.ActStepBackExecute();
    break;
  case TActKind::Run:
    if (Enabled.Run) D.ActAutoRunExecute();
    break;
  case TActKind::RunBack:
    if (Enabled.RunBack) D.ActRunBackExecute();
    break;
  case TActKind::To:
    // Left before the caret moves, so that a disabled action changes nothing.
    if (!Enabled.RunTo) break;
    // The target line is passed through the caret, so it has to be set before the action runs.
    H.Source().SetCaretRow(A.Line);
    D.ActRunToExecute();
    break;
  case TActKind::Break: H.Source().ToggleBreakpoint(A.Line); break;
  case TActKind::Pause:
    if (Enabled.Pause) D.ActDbgStopExecute();
    break;
  // The cast loses nothing, as ParseActions lets no negative number through.
  case TActKind::Travel: D.Travel(uint64_t(A.Line)); break;
  case TActKind::Watch:
    // A condition or a count belongs to a breakpoint: the line gets one.
    if (!A.W.IsWatch()) H.Source().Breakpoints.insert(A.Line);
    D.Watches.Add(A.W);
    break;
  }
}

// Writes each record while its action runs, event by event, so that memory stays
// bounded whatever one step does.
class TTracer {
public:
  // The callbacks hold this object's address, so the tracer must stay where it is while the
  // debugger runs actions.
  TTracer(TCliHost &H, std::ostream &Out) : H(H), Out(Out) {
    H.OnCall = [this](const char *Name, int32_t N) { Event(TJson::array({Name, N})); };
    H.OnFrame = [this](const TFrame &F) { Event(TJson::array({"Frame", FrameJson(F)})); };
  }

  // The number of the next record. Record 0 is the start, so after it a loop that runs while Step
  // <= N writes at most N more.
  int Step = 0;

  // Moves names the watch or rule the record stopped for, when its action steps or runs.
  template <class TAction> void Record(TAction Action, bool Moves = false) {
    // Both resets must come before the action: Started lets its first event open a new record, and
    // a cleared LastRead tells a fetch by this action from an earlier one.
    Started = false;
    H.Source().LastRead = 0;
    Action();
    // Opens the record if the action caused no event; otherwise this does nothing.
    Start();
    TJson State;
    AddState(State, H);
    // For other actions the key is left out, whatever WatchHit holds.
    if (Moves && H.Debugger().WatchHit()) State["Watch"] = H.Debugger().WatchHit()->Watch;
    // The state keys follow the events inside the same object: drop the dump's opening brace.
    Put("],");
    // A state of {"CurStr":1} is written as "CurStr":1} and so closes the object that Start
    // opened. The state must have at least one key, or the comma before it would leave invalid
    // JSON.
    Put(std::string_view(State.dump()).substr(1));
    Put("\n");
    Step++;
  }

private:
  TCliHost &H;
  std::ostream &Out;
  bool Started = false, FirstEvent = true;

  void Put(std::string_view Text) {
    // Cleared so that an error number found after a failed write is not left over from an earlier
    // call.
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
    // Line numbers start at 1, so 0 is free to mean that nothing was read, and becomes null.
    TJson Fetched = H.Source().LastRead ? TJson(H.Source().LastRead) : TJson(nullptr);
    // Leaves the object and its events array open: Event fills the array, and Record closes both.
    Put("{\"step\":" + TJson(Step).dump() + ",\"fetched\":" + Fetched.dump() + ",\"events\":[");
  }

  void Event(const TJson &E) {
    Start();
    // The comma goes before every event but the first, as it is not known when one is written
    // whether another follows.
    if (!FirstEvent) Put(",");
    FirstEvent = false;
    Put(E.dump());
  }
};

// Options become a list of actions, and each action becomes a record. With an empty list the
// script is stepped until debug mode ends. Bad options and an unreadable script are reported
// before anything is written to stdout.
int Trace(const TTraceOptions &O) {
  std::vector<TTraceAction> Actions;
  std::string Error;
  if (O.Actions && !ParseActions(*O.Actions, Actions, Error)) return Fail(Error);
  // The line wins when --auto is given too, as running to a line already implies it.
  if (O.ToLine != 0)
    Actions = {{TActKind::To, O.ToLine}};
  else if (O.Auto)
    Actions = {{TActKind::Run}};
  TScriptLines Lines;
  if (!LoadScript(O.File, Lines, Error)) return Fail(Error);
  TCliHost H(std::move(Lines));
  TScriptDebugger &D = H.Debugger();
  D.Machine().Seed(O.Seed);
  // History is kept only when the list holds an action that goes back. It is switched on before
  // debug mode starts, so that it covers the session from its first step.
  D.RecordHistory = std::any_of(Actions.begin(), Actions.end(), [](const TTraceAction &A) {
    return A.Kind == TActKind::Back || A.Kind == TActKind::Travel || A.Kind == TActKind::RunBack;
  });
  TTracer T(H, std::cout);
  // Record 0. It is written even when --max-steps is 0.
  T.Record([&] { D.DebugMode(true); });
  // With a limit of 2 this writes records 1 and 2 at most, and fewer when a step ends debug mode.
  if (Actions.empty()) {
    while (D.DbgMode && T.Step <= O.MaxSteps)
      T.Record([&] { D.ActDbgStepExecute(); }, true);
    return 0;
  }
  for (const TTraceAction &A : Actions) {
    if (T.Step > O.MaxSteps) break;
    // Run and To only start the timer here, so a watch they stop for is named by one of the tick
    // records below.
    T.Record([&] { Act(H, A); }, A.Kind == TActKind::Step || A.Kind == TActKind::RunBack);
    // Only these three can leave the timer running. Its ticks are played out before the next
    // action, so in "run,step" the step comes after the run has stopped or the limit is reached.
    if (A.Kind != TActKind::Run && A.Kind != TActKind::To && A.Kind != TActKind::RunBack) continue;
    while (D.TimerEnabled() && T.Step <= O.MaxSteps)
      T.Record([&] { D.RunTimerTimer(); }, true);
  }
  return 0;
}

// Users read this as the definition of the format, so a change to the items ParseActions accepts,
// or to what TTracer writes, has to be made here as well.
const char *cTraceFooter = R"(Output: one JSON object per line on stdout, nothing else.
Record 0 is Start (debug mode on, caret on line 1). Without --auto, each further
record is one Step, until a step ends debug mode. With --auto, record 1 is Run
script (with --to-line, Run to line with the caret on line N) and each further
record is one timer tick, until the timer stops.
With --actions LIST, the debugger is driven as by the keys, one record per
action, in the order of the comma-separated LIST:
  step       Step (F8)
  back       Step back (Shift+F8): the record holds the state it restored,
             with fetched null and no events; during a run it pauses first
  run        Run script (F10), followed by one record per timer tick until
             the timer stops
  runback    Run back (Shift+F10): one record per step back until the
             oldest record or a breakpoint line; with a watch on, a single
             record that goes at once to the latest earlier record where a
             watch fired or a breakpoint (its condition holding) stops
  to:N       Run to line (F9) with the caret on line N, followed by its ticks
  break:N    toggle a breakpoint on line N (F5); a run stops before
             executing a breakpoint line
  break:N?CONDITION, break:N#COUNT, break:N?CONDITION#COUNT
             set a breakpoint on line N that stops a run only when
             CONDITION holds after the tick, and only the COUNT-th time
             (1 or more) a run reaches it; going back, the count plays no
             part. CONDITION is VALUE OP NUMBER, e.g. V3>10, LED5=FF0000
  watch:VALUE, watch:VALUE OP NUMBER
             watch a value: a run (or to:N) stops after the first tick
             where it changes (and the comparison then holds); the
             record names it under "Watch". VALUE is V0..VF, Pnn.Bright,
             Pnn.Fade, Pnn.Color (nn the pixel, hex 00..1F), LEDn (the
             colour LED n shows, n decimal 0..31), PB, PF or PC; OP is
             = != < <= > >= (= and != only for colours); NUMBER is hex:
             one or two digits for a byte, RRGGBB for a colour
  pause      Pause (F11)
  travel:N   go to the state after the session's first N steps and ticks
             (0: the start), as a click on the timeline does: the record
             holds that state, random generator included, with fetched null
             and no events; during a run it pauses first. A step or tick
             after it is what its action says (step: a single step; run:
             ticks); where it does exactly what record N+1 did (the same
             kind, from the same state) the records after N stay, else they
             are dropped and it is the newest record; a record the history
             no longer holds (it keeps at least the last 100,000) gives a
             record that changes nothing
An action that its key could not run at that moment (Step during a run, Run
outside debug mode, ...) still gives its record and changes nothing. The trace
ends after --max-steps records, whatever is left of LIST; --auto means "run",
--to-line N "to:N". Keys, in this order:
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
  Watch      only on a step, tick or runback that a watch or a breakpoint
             condition stopped: that watch, as written in LIST
Colours are six upper-case hex digits, RRGGBB.
)";

} // namespace

void AddTraceCommand(CLI::App &Root, TRunner &Chosen) {
  // Shared with the stored runner, because the parser fills the fields after this function has
  // returned.
  auto O = std::make_shared<TTraceOptions>();
  CLI::App *Sub = Root.add_subcommand("trace", "Step through a script and print its state as JSON");
  Sub->add_flag("--auto", O->Auto, "Run script on the timer and record each tick");
  Sub->add_option("--to-line", O->ToLine, "Run to line N (implies --auto)")
      ->type_name("N")
      ->check(WholeNumber())
      ->check(CLI::Range(1, std::numeric_limits<int>::max()).description(""));
  // 0 is allowed and gives record 0 alone.
  Sub->add_option("--max-steps", O->MaxSteps, "At most N records after record 0 (default 10000)")
      ->type_name("N")
      ->check(WholeNumber())
      ->check(CLI::Range(0, std::numeric_limits<int>::max()).description(""));
  AddSeedOption(Sub, O->Seed);
  // Excluding the other two here means that Trace, which would replace the parsed list with
  // theirs, never has to choose between them.
  Sub->add_option("--actions", O->Actions, "Drive the debugger by the actions in LIST (see below)")
      ->type_name("LIST")
      ->excludes("--auto")
      ->excludes("--to-line");
  Sub->add_option("FILE", O->File, "Script file (.sc)")->required();
  Sub->footer(cTraceFooter);
  Sub->callback([O, &Chosen] { Chosen = [O] { return Trace(*O); }; });
}
