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

struct TTraceOptions {
  bool Auto = false;
  int ToLine = 0;
  int MaxSteps = 10000;
  uint32_t Seed = std::random_device{}();
  std::optional<std::string> Actions;
  std::string File;
};

enum class TActKind { Step, Back, Run, To, Break, Pause, Travel };

struct TTraceAction {
  TActKind Kind;
  int Line = 0;
};

// "step,back,to:5,..." into actions; false with Error naming the first bad item. An empty
// list or an empty item is refused: it is a slip, not a request for no action.
bool ParseActions(const std::string &List, std::vector<TTraceAction> &Out, std::string &Error) {
  static const std::pair<const char *, TActKind> cPlain[] = {{"step", TActKind::Step},
                                                             {"back", TActKind::Back},
                                                             {"run", TActKind::Run},
                                                             {"pause", TActKind::Pause}};
  static const std::pair<const char *, TActKind> cWithLine[] = {
      {"to:", TActKind::To}, {"break:", TActKind::Break}, {"travel:", TActKind::Travel}};
  const char *cExpected = " (expected step, back, run, to:N, break:N, pause or travel:N)";
  if (List.empty()) {
    Error = std::string("--actions: the list is empty") + cExpected;
    return false;
  }
  for (size_t At = 0; At <= List.size();) {
    size_t End = std::min(List.find(',', At), List.size());
    const std::string Item = List.substr(At, End - At);
    At = End + 1;
    if (Item.empty()) {
      Error = "--actions: empty action in '" + List + "'" + cExpected;
      return false;
    }
    bool Known = false;
    for (auto [Name, Kind] : cPlain)
      if (Item == Name) Out.push_back({Kind}), Known = true;
    for (auto [Prefix, Kind] : cWithLine) {
      const std::string P = Prefix;
      if (Known || Item.compare(0, P.size(), P) != 0) continue;
      const std::string Digits = Item.substr(P.size());
      // Record numbers start at 0, line numbers at 1.
      const int Least = Kind == TActKind::Travel ? 0 : 1;
      if (Digits.empty() || Digits.size() > 9 ||
          Digits.find_first_not_of("0123456789") != std::string::npos || std::stoi(Digits) < Least)
        break;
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
  case TActKind::To:
    if (!Enabled.RunTo) break;
    H.Source().SetCaretRow(A.Line);
    D.ActRunToExecute();
    break;
  case TActKind::Break: H.Source().ToggleBreakpoint(A.Line); break;
  case TActKind::Pause:
    if (Enabled.Pause) D.ActDbgStopExecute();
    break;
  case TActKind::Travel: D.Travel(uint64_t(A.Line)); break;
  }
}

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
    H.Source().LastRead = 0;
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
    TJson Fetched = H.Source().LastRead ? TJson(H.Source().LastRead) : TJson(nullptr);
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
  std::vector<TTraceAction> Actions;
  std::string Error;
  if (O.Actions && !ParseActions(*O.Actions, Actions, Error)) return Fail(Error);
  if (O.ToLine != 0)
    Actions = {{TActKind::To, O.ToLine}};
  else if (O.Auto)
    Actions = {{TActKind::Run}};
  TScriptLines Lines;
  if (!LoadScript(O.File, Lines, Error)) return Fail(Error);
  TCliHost H(std::move(Lines));
  TScriptDebugger &D = H.Debugger();
  D.Machine().Seed(O.Seed);
  D.RecordHistory = std::any_of(Actions.begin(), Actions.end(), [](const TTraceAction &A) {
    return A.Kind == TActKind::Back || A.Kind == TActKind::Travel;
  });
  TTracer T(H, std::cout);
  T.Record([&] { D.DebugMode(true); });
  if (Actions.empty()) {
    while (D.DbgMode && T.Step <= O.MaxSteps)
      T.Record([&] { D.ActDbgStepExecute(); });
    return 0;
  }
  for (const TTraceAction &A : Actions) {
    if (T.Step > O.MaxSteps) break;
    T.Record([&] { Act(H, A); });
    if (A.Kind != TActKind::Run && A.Kind != TActKind::To) continue;
    while (D.TimerEnabled() && T.Step <= O.MaxSteps)
      T.Record([&] { D.RunTimerTimer(); });
  }
  return 0;
}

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
  to:N       Run to line (F9) with the caret on line N, followed by its ticks
  break:N    toggle a breakpoint on line N (F5); a run stops before
             executing a breakpoint line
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
Colours are six upper-case hex digits, RRGGBB.
)";

} // namespace

void AddTraceCommand(CLI::App &Root, TRunner &Chosen) {
  auto O = std::make_shared<TTraceOptions>();
  CLI::App *Sub = Root.add_subcommand("trace", "Step through a script and print its state as JSON");
  Sub->add_flag("--auto", O->Auto, "Run script on the timer and record each tick");
  Sub->add_option("--to-line", O->ToLine, "Run to line N (implies --auto)")
      ->type_name("N")
      ->check(CLI::Range(1, std::numeric_limits<int>::max()).description(""));
  Sub->add_option("--max-steps", O->MaxSteps, "At most N records after record 0 (default 10000)")
      ->type_name("N")
      ->check(CLI::Range(0, std::numeric_limits<int>::max()).description(""));
  AddSeedOption(Sub, O->Seed);
  Sub->add_option("--actions", O->Actions, "Drive the debugger by the actions in LIST (see below)")
      ->type_name("LIST")
      ->excludes("--auto")
      ->excludes("--to-line");
  Sub->add_option("FILE", O->File, "Script file (.sc)")->required();
  Sub->footer(cTraceFooter);
  Sub->callback([O, &Chosen] { Chosen = [O] { return Trace(*O); }; });
}
