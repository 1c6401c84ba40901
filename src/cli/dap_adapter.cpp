/*
 * Turns debug adapter requests into calls on one script debugger and sends replies and events back
 * as JSON. Receive checks a message, Dispatch sends what Answer returns as the reply, then the
 * events queued in After, and last lets Settled report the state that the request led to. A run
 * moves on in Poll, which the caller calls again when the time NextDue names has come. The script,
 * its debugger, its live output and its ticker belong to the session S, which launch and restart
 * replace and disconnect drops.
 */
#include "cli/dap_adapter.h"

#include "cli/host.h"
#include "cli/live.h"
#include "cli/ticks.h"
#include "cli/utf.h"
#include "engine/machine.h"
#include "lint/lint.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <random>

namespace {

struct TDapLaunch {
  std::string Script;
  uint32_t Seed = 0;
  // A position of the speed slider, not milliseconds; SpeedPosition() turns the request's speed
  // into it.
  int SpeedPosition = 2;
  bool StopOnEntry = false;
  TOutputOptions Output;
};

// A request that cannot be done; its message goes to the editor.
struct TDapError {
  std::string Message;
};

// The protocol ties stops and stacks to a thread, so the script is told as a single one with this
// id.
constexpr int cThread = 1;
// The requests that need a launched script.
constexpr std::array<std::string_view, 18> cSessionRequests = {"dataBreakpointInfo",
                                                               "setDataBreakpoints",
                                                               "configurationDone",
                                                               "restart",
                                                               "setBreakpoints",
                                                               "threads",
                                                               "stackTrace",
                                                               "scopes",
                                                               "variables",
                                                               "setVariable",
                                                               "continue",
                                                               "reverseContinue",
                                                               "next",
                                                               "stepIn",
                                                               "stepBack",
                                                               "pause",
                                                               "terminate",
                                                               "stepOut"};
// The references a client asks for variables by: three scopes, then cPixelBase plus the index for
// a pixel, so pixel 5 is 105. 0 is left out, as the protocol uses it for a value that has nothing
// to expand.
enum : int { cPixels = 1, cRegisters = 2, cVariables = 3, cPixelBase = 100 };
// The editor hears of the LED row at most once per display frame.
constexpr TDuration cDisplayFrame = std::chrono::microseconds(16667);

// Width is a minimum, not a limit: Hex(5, 2) gives 05, Hex(300, 2) gives 12C.
std::string Hex(int32_t V, int Width) {
  char Text[16];
  std::snprintf(Text, sizeof Text, "%0*X", Width, unsigned(V));
  return Text;
}

// A value as the watch window writes it: two hex digits for a byte, six for a colour.
int32_t ParseHex(const std::string &Text, bool Colour) {
  // A byte may also come as one digit, a colour needs all six. The characters are checked here
  // because stoul alone would also take leading blanks, a sign or 0x.
  const size_t Want = Colour ? 6 : 2;
  if (Text.empty() || Text.size() > Want || (Colour && Text.size() != Want) ||
      Text.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
    throw TDapError{Colour ? "a colour is six hex digits, RRGGBB"
                           : "a byte is two hex digits, 00 ... FF"};
  const auto V = int32_t(std::stoul(Text, nullptr, 16));
  if (!Colour) return V;
  // The text has red first, the stored colour has red in the low byte, so the outer bytes change
  // places: FF8000 becomes 0x0080FF.
  return (V >> 16 & 0xFF) | (V & 0xFF00) | (V & 0xFF) << 16;
}

// Reference stays 0 for a plain value; another number lets the client open it with a variables
// request.
TJson Variable(const std::string &Name, const std::string &Value, int Reference = 0) {
  return {{"name", Name}, {"value", Value}, {"variablesReference", Reference}};
}

// The inverse of RunSpeedInterval, found by trying the five positions; a time that belongs to none
// is refused, not rounded.
int SpeedPosition(int Ms) {
  for (int P = 0; P <= 4; P++)
    if (RunSpeedInterval(P) == Ms) return P;
  throw TDapError{"speed is the milliseconds of a tick: 1000, 500, 100, 10 or 1"};
}

// Takes the breakpoints' rules (Rules) or the value watches out of the list.
void DropWatches(TWatchList &List, bool Rules) {
  // Runs from the end, so that a removal does not shift entries still to be looked at. The test
  // comes before the decrement takes effect, which keeps the unsigned index right for an empty
  // list.
  for (size_t I = List.Items().size(); I-- > 0;)
    if (List.Items()[I].IsWatch() != Rules) List.Remove(I);
}

} // namespace

// Everything that belongs to one launch, so that replacing or dropping S lets go of the debugger,
// the run and the live output together.
struct TDapAdapter::TSession {
  TSession(TDapLaunch L, TScriptLines Lines)
      : Launch(std::move(L)), Debuggee(std::move(Lines), Launch.SpeedPosition),
        Live({"zscript", InstallationCid("zscript")}) {}

  // Must stay declared before Debuggee: members are initialised in this order, and Debuggee's
  // speed is read from Launch after L was moved into it.
  TDapLaunch Launch;
  TDapDebuggee Debuggee;
  TLiveOutput Live;
  TJson Args; // of the launch, for a restart without new ones
  // Filled by StartRun while a run is to be ticked; a pause, a terminate and the end of the run
  // empty it.
  std::optional<TTicker> Ticks;
  bool Back = false; // the run goes back
  // The newest frame not yet told, and when the last was.
  std::optional<TFrame> Pending;
  // The earliest time there is, so the first frame goes out at once. Tests add cDisplayFrame to
  // it; subtracting it from the present time could overflow.
  TTime LastFrame = TTime::min();
};

TDapAdapter::TDapAdapter(TSend Send) : Send(std::move(Send)) {}
TDapAdapter::~TDapAdapter() = default;

// Events and replies draw their numbers from the same Seq, as the protocol counts all messages of
// one sender together.
void TDapAdapter::Event(const std::string &Name, TJson Body) {
  Send({{"seq", Seq++}, {"type", "event"}, {"event", Name}, {"body", std::move(Body)}});
}

void TDapAdapter::Reply(const TJson &Request, bool Success, const std::string &Message,
                        TJson Body) {
  TJson R = {{"seq", Seq++},
             {"type", "response"},
             {"request_seq", Request.value("seq", 0)},
             {"success", Success},
             {"command", Request.value("command", "")}};
  if (!Message.empty()) R["message"] = Message;
  // A nullptr returned by Answer arrives here as a JSON null and leaves the body out.
  if (!Body.is_null()) R["body"] = std::move(Body);
  Send(R);
}

// Without a readable message there is no request to reply to, so the client gets an output event
// instead.
void TDapAdapter::BadHeader() {
  Event("output", {{"category", "stderr"},
                   {"output", "zscript dap: a message header without a valid Content-Length\n"}});
}

void TDapAdapter::Receive(const std::string &Body) {
  std::string Error;
  const std::optional<TJson> M = ParseMessage(RepairUtf8(Body), Error);
  // A reply must name the request's seq and command, so a message lacking them gets an output
  // event. Past this test Dispatch reads the command unchecked.
  if (!M || !M->is_object() || !M->contains("seq") || !(*M)["seq"].is_number_integer() ||
      !M->contains("type") || (*M)["type"] != "request" || !M->contains("command") ||
      !(*M)["command"].is_string()) {
    Event("output",
          {{"category", "stderr"},
           {"output", "zscript dap: not a request: " + (M ? std::string("") : Error) + "\n"}});
    return;
  }
  Dispatch(*M);
}

void TDapAdapter::Dispatch(const TJson &Request) {
  const std::string Command = Request["command"];
  // A request without arguments gets an empty object, so a missing one that is needed shows up as
  // an exception from at().
  const TJson Args = Request.value("arguments", TJson::object());
  // Both still hold what the request before left in them, even what was already sent; uncleared,
  // it would be told a second time.
  After.clear();
  Settle.clear();
  try {
    TJson Body = Answer(Command, Args);
    Reply(Request, true, "", std::move(Body));
  } catch (const TDapError &E) {
    Reply(Request, false, E.Message, nullptr);
    // A refused request ends here: whatever it had put in After or Settle is not told.
    return;
  } catch (const TJson::exception &E) {
    // Answer leaves the checking of arguments to the JSON library: a missing one or one of the
    // wrong type throws and becomes a failed reply.
    Reply(Request, false, Command + ": wrong arguments: " + E.what(), nullptr);
    return;
  }
  // What follows from a request is told after its answer.
  for (TJson &E : After) {
    // Numbered only now, since the reply had to take its number first.
    E["seq"] = Seq++;
    Send(E);
  }
  if (!Settle.empty()) Settled(Settle);
}

void TDapAdapter::Later(const std::string &Name, TJson Body) {
  After.push_back({{"seq", 0}, {"type", "event"}, {"event", Name}, {"body", std::move(Body)}});
}

// Returns the reply's body, null for none, and throws TDapError to refuse. The requests handled
// first need no session; after the two checks below, S is set.
TJson TDapAdapter::Answer(const std::string &Command, const TJson &Args) {
  if (Command == "initialize")
    return {{"supportsConfigurationDoneRequest", true},
            {"supportsStepBack", true},
            {"supportsRestartRequest", true},
            {"supportsSetVariable", true},
            {"supportsTerminateRequest", true},
            {"supportsConditionalBreakpoints", true},
            {"supportsHitConditionalBreakpoints", true},
            {"supportsDataBreakpoints", true}};
  if (Command == "disconnect") {
    Disconnected = true;
    S.reset();
    return nullptr;
  }
  if (Command == "launch") {
    Launch(Args);
    Later("initialized", TJson::object());
    return nullptr;
  }
  // Tested before S, so that an unknown request is called unknown even when no script is launched.
  if (std::find(cSessionRequests.begin(), cSessionRequests.end(), Command) ==
      cSessionRequests.end())
    throw TDapError{"unknown request " + Command};
  if (!S) throw TDapError{"no script is launched"};
  TScriptDebugger &D = S->Debuggee.Debugger();
  const bool Running = S->Debuggee.Running();
  // Guards the requests that move or change the script: it has to be in debug mode and standing
  // still.
  auto Paused = [&] {
    if (Running) throw TDapError{"the script is running: pause it first"};
    if (!D.DbgMode) throw TDapError{"the script has ended"};
  };
  if (Command == "configurationDone") {
    // Clients send their breakpoints between the initialized event and this request, so the script
    // starts only now, once the reply is out.
    Settle = "start";
    return nullptr;
  }
  if (Command == "restart") {
    // Launch replaces S, so D and Running, taken from the old session, must not be used after it.
    // value() returns a copy, which lets the old S->Args go while Launch still reads it.
    Launch(Args.value("arguments", S->Args));
    Settle = "start";
    return nullptr;
  }
  if (Command == "setBreakpoints") return SetBreakpoints(Args);
  if (Command == "dataBreakpointInfo")
    return DataBreakpointInfo(Args.at("variablesReference"), Args.at("name"));
  if (Command == "setDataBreakpoints") return SetDataBreakpoints(Args);
  if (Command == "threads")
    return {{"threads", TJson::array({{{"id", cThread}, {"name", "script"}}})}};
  if (Command == "stackTrace") return StackTrace();
  if (Command == "scopes")
    return {
        {"scopes", TJson::array({{{"name", "Pixels"}, {"variablesReference", cPixels}},
                                 {{"name", "Registers"}, {"variablesReference", cRegisters}},
                                 {{"name", "Variables"}, {"variablesReference", cVariables}}})}};
  if (Command == "variables") return {{"variables", Variables(Args.at("variablesReference"))}};
  if (Command == "setVariable") {
    Paused();
    return SetVariable(Args.at("variablesReference"), Args.at("name"), Args.at("value"));
  }
  if (Command == "continue" || Command == "reverseContinue") {
    Paused();
    StartRun(Command == "reverseContinue");
    return {{"allThreadsContinued", true}};
  }
  // Both are the same step, as a script has no calls to go into.
  if (Command == "next" || Command == "stepIn") {
    Paused();
    D.ActDbgStepExecute();
    Settle = "step";
    return nullptr;
  }
  if (Command == "stepBack") {
    Paused();
    // Asked first, so that the client gets a refusal rather than a stopped event for a step that
    // was not made.
    if (!D.EnabledActions().StepBack) throw TDapError{"there is no step to go back over"};
    D.ActStepBackExecute();
    Settle = "step";
    return nullptr;
  }
  if (Command == "pause") {
    // A pause that arrives when the run is already over still succeeds, but causes no further
    // stopped event.
    if (Running) {
      D.ActDbgStopExecute();
      S->Ticks.reset();
      Settle = "pause";
    }
    return nullptr;
  }
  if (Command == "terminate") {
    S->Ticks.reset();
    // With debug mode left, Settled sends exited and terminated; a script that had ended before
    // sends nothing more.
    if (D.DbgMode) {
      D.DebugMode(false);
      Settle = "end";
    }
    return nullptr;
  }
  throw TDapError{"a script has no calls to step out of"}; // stepOut
}

// Reads and checks the arguments and the script before it touches S, so a mistake in them leaves
// the current session as it was. An output that cannot be started comes later and leaves no
// session at all.
void TDapAdapter::Launch(const TJson &Args) {
  TDapLaunch L;
  L.Script = Args.at("script").get<std::string>();
  // Args are kept for a restart, not the number drawn, so a launch without a seed gets a new
  // random one at each restart.
  L.Seed = Args.contains("seed") ? Args["seed"].get<uint32_t>() : std::random_device{}();
  L.SpeedPosition = SpeedPosition(Args.value("speed", RunSpeedInterval(2)));
  L.StopOnEntry = Args.value("stopOnEntry", false);
  L.Output.Urls = Args.value("output", std::vector<std::string>{});
  L.Output.PeriodMs = Args.value("outputPeriod", cDefaultPeriodMs);
  if (L.Output.PeriodMs < 0 || L.Output.PeriodMs > 1000)
    throw TDapError{"outputPeriod is 0 ... 1000 ms"};
  TScriptLines Lines;
  std::string Error;
  if (!LoadScript(L.Script, Lines, Error)) throw TDapError{Error};
  S.reset(); // the targets of a restarted session are let go first
  auto New = std::make_unique<TSession>(std::move(L), std::move(Lines));
  if (!StartOutput(New->Launch.Output, New->Live, Error)) throw TDapError{Error};
  New->Live.OnStatus = [this, Urls = New->Launch.Output.Urls](size_t I, const std::string &E) {
    if (!E.empty())
      Event("output",
            {{"category", "stderr"}, {"output", "live output " + Urls[I] + ": " + E + "\n"}});
  };
  New->Args = Args;
  S = std::move(New);
  const TScriptLines &Script = S->Debuggee.Lines();
  // Queued, so that the warnings follow the reply; at a launch they also come before initialized,
  // which Answer queues next.
  for (const TWarning &W : LintScript(Script))
    Later("output", {{"category", "console"},
                     {"output", S->Launch.Script + ':' + std::to_string(W.Line) + ':' +
                                    std::to_string(W.Column) + ": warning: " + W.Message + '\n'},
                     {"source", Source()},
                     {"line", W.Line},
                     {"column", W.Column}});
  TScriptDebugger &D = S->Debuggee.Debugger();
  D.Machine().Seed(S->Launch.Seed);
  // Hooked up before debug mode begins, so that frames pushed from then on arrive; Frame uses S,
  // which therefore has to be set by now.
  S->Debuggee.OnFrame = [this](const TFrame &F) { Frame(F); };
  D.DebugMode(true);
}

TJson TDapAdapter::Source() const {
  return {{"name", std::filesystem::path(S->Launch.Script).filename().string()},
          {"path", S->Launch.Script}};
}

TJson TDapAdapter::SetBreakpoints(const TJson &Args) {
  std::set<int> &Set = S->Debuggee.Breakpoints();
  TWatchList &Watches = S->Debuggee.Debugger().Watches;
  // The client sends its whole list each time, so the old lines and their rules go first; the
  // value watches belong to setDataBreakpoints and stay.
  Set.clear();
  DropWatches(Watches, true);
  std::error_code Ec;
  // Compares the files themselves, so another spelling of the path or a link matches too. With Ec,
  // a path that does not exist counts as different instead of throwing.
  const bool Ours =
      std::filesystem::equivalent(Args.at("source").value("path", ""), S->Launch.Script, Ec);
  TJson List = TJson::array();
  for (const TJson &B : Args.value("breakpoints", TJson::array())) {
    const int Line = B.at("line").get<int>();
    // Refused breakpoints get an entry as well: the client matches the answers to its list by
    // their position.
    TJson R = {{"verified", false}, {"line", Line}};
    const std::string Condition = B.value("condition", ""), Count = B.value("hitCondition", "");
    std::optional<TWatch> Rule;
    std::string Error;
    if (!Condition.empty() || !Count.empty())
      Rule = ParseWatch("break:" + std::to_string(Line) + (Condition.empty() ? "" : "?") +
                            Condition + (Count.empty() ? "" : "#") + Count,
                        Error);
    if (!Ours)
      R["message"] = "not the launched script";
    else if (Line < 1 || Line > int(S->Debuggee.Lines().size()))
      R["message"] = "the script has no such line";
    else if (!Error.empty())
      R["message"] = Error;
    else {
      Set.insert(Line);
      if (Rule) Watches.Add(*Rule);
      R["verified"] = true;
    }
    List.push_back(R);
  }
  return {{"breakpoints", List}};
}

// Translates a value as the client sees it into the words of a watch: variable V3 stays V3, Fade
// of the registers is PF, Bright of pixel 10 is P0A.Bright. Empty for other references; names of
// variables and pixel fields pass unchecked, for ParseWatch to judge.
std::string TDapAdapter::WatchValue(int Reference, const std::string &Name) const {
  if (Reference == cVariables) return Name;
  const std::map<std::string, std::string> Registers = {
      {"Bright", "PB"}, {"Fade", "PF"}, {"Color", "PC"}};
  if (Reference == cRegisters && Registers.count(Name)) return Registers.at(Name);
  if (Reference >= cPixelBase && Reference < cPixelBase + cTotalPix)
    return 'P' + Hex(Reference - cPixelBase, 2) + '.' + Name;
  return {};
}

// The dataId is the watch's own text, which the client hands back in setDataBreakpoints, so no
// table of ids is needed. A null dataId tells it that the value cannot be watched.
TJson TDapAdapter::DataBreakpointInfo(int Reference, const std::string &Name) const {
  const std::string Value = WatchValue(Reference, Name);
  std::string Error;
  if (Value.empty() || !ParseWatch("watch:" + Value, Error))
    return {{"dataId", nullptr},
            {"description", "only the values of the watch window are watched"}};
  return {{"dataId", Value},
          {"description", "stop where " + Value + " changes"},
          {"accessTypes", {"write"}},
          {"canPersist", false}};
}

TJson TDapAdapter::SetDataBreakpoints(const TJson &Args) {
  TWatchList &Watches = S->Debuggee.Debugger().Watches;
  // Replaces the value watches alone; the rules of the line breakpoints stay.
  DropWatches(Watches, false);
  TJson List = TJson::array();
  for (const TJson &B : Args.at("breakpoints")) {
    const std::string Value = B.at("dataId").get<std::string>();
    std::string Condition = B.value("condition", "");
    // "V3 > 10" or just "> 10": the value may be written again.
    if (Condition.compare(0, Value.size(), Value) == 0) Condition.erase(0, Value.size());
    std::string Error;
    // For V3 the two spellings above end as watch:V3 > 10 and watch:V3> 10.
    const std::optional<TWatch> W = ParseWatch("watch:" + Value + Condition, Error);
    if (B.contains("hitCondition"))
      List.push_back({{"verified", false}, {"message", "a watch has no hit count"}});
    else if (!W)
      List.push_back({{"verified", false}, {"message", Error}});
    else {
      Watches.Add(*W);
      List.push_back({{"verified", true}, {"description", W->Text()}});
    }
  }
  return {{"breakpoints", List}};
}

// The stack is a single frame, named after the line the machine stands on.
TJson TDapAdapter::StackTrace() const {
  const int Line = S->Debuggee.Debugger().Machine().CurStr;
  TJson Frame = {{"id", 1}, {"name", "line " + std::to_string(Line)}, {"line", 0}, {"column", 0}};
  // Line 0 is no line of the source: the next step starts again at line 1.
  if (Line > 0) {
    Frame["line"] = Line;
    Frame["column"] = 1;
    Frame["source"] = Source();
  }
  return {{"stackFrames", TJson::array({Frame})}, {"totalFrames", 1}};
}

void TDapAdapter::StartRun(bool Back) {
  TScriptDebugger &D = S->Debuggee.Debugger();
  if (Back)
    D.ActRunBackExecute();
  else
    D.ActAutoRunExecute();
  // Kept for Settled, which cannot tell from the machine alone which way a finished run went.
  S->Back = Back;
  // With a watch on, a run back goes to its target at once.
  if (!S->Debuggee.Running()) {
    // The reply to the request is not out yet, so the stop is left for Dispatch to report after
    // it.
    Settle = "run";
    return;
  }
  S->Ticks.emplace(std::chrono::milliseconds(S->Debuggee.IntervalMs()), TClock::now());
}

// Reports where the debugger stands now; How says what led there. The order of the tests decides
// what is told: an ended script comes before everything else, and a run that hit a watch on a line
// with a breakpoint is reported as the watch.
void TDapAdapter::Settled(const std::string &How) {
  TScriptDebugger &D = S->Debuggee.Debugger();
  if (!D.DbgMode) {
    Event("exited", {{"exitCode", 0}});
    Event("terminated");
    return;
  }
  if (How == "start") {
    if (S->Launch.StopOnEntry)
      Stopped("entry", "");
    else
      StartRun(false);
    return;
  }
  if (How != "run") return Stopped(How, "");
  // The hit carries the text of its entry: one that starts with watch: is a value watch, another a
  // rule of a line breakpoint.
  if (const std::optional<TWatchHit> &Hit = D.WatchHit())
    return Stopped(Hit->Watch.compare(0, 6, "watch:") == 0 ? "data breakpoint" : "breakpoint",
                   Hit->Watch);
  const int Line = D.Machine().CurStr;
  if (S->Debuggee.Breakpoints().count(Line)) return Stopped("breakpoint", "");
  // A run back that met neither a watch nor a breakpoint has used up the history.
  if (S->Back) return Stopped("step", "at the oldest step the history holds");
  Stopped("pause", Line == 0 ? "the run jumped to line 0" : "");
}

void TDapAdapter::Stopped(const std::string &Reason, const std::string &Description) {
  TJson Body = {{"reason", Reason}, {"threadId", cThread}, {"allThreadsStopped", true}};
  if (!Description.empty()) Body["description"] = Description;
  Event("stopped", std::move(Body));
}

// The live output gets each frame, the client only the newest once a display frame has passed:
// frames pushed 5, 10 and 15 ms after a sent one replace each other, and Poll sends the one left
// when 16.667 ms are over.
void TDapAdapter::Frame(const TFrame &F) {
  S->Live.Push(F);
  S->Pending = F;
  if (TClock::now() >= S->LastFrame + cDisplayFrame) SendFrame();
}

void TDapAdapter::SendFrame() {
  // Pending must hold a frame here: Frame has just set it, Poll tests it.
  TJson Colours = TJson::array();
  for (TColor C : *S->Pending)
    Colours.push_back(TScriptMachine::ColorToText(C));
  S->Pending.reset();
  S->LastFrame = TClock::now();
  Event("zscriptFrame", {{"colours", std::move(Colours)}});
}

// The earliest of the live output's time, the next tick and the moment a waiting frame may go out.
// Without a session it is the largest time, which makes the caller wait for a message alone.
TTime TDapAdapter::NextDue() const {
  if (!S) return TTime::max();
  TTime Due = S->Live.NextDue();
  if (S->Ticks) Due = std::min(Due, S->Ticks->Due());
  if (S->Pending) Due = std::min(Due, S->LastFrame + cDisplayFrame);
  return Due;
}

void TDapAdapter::Poll() {
  if (!S) return;
  // At most one tick a call, even when the run is late, so that the caller can take messages in
  // between.
  if (S->Ticks && S->Debuggee.Running() && TClock::now() >= S->Ticks->Due()) {
    S->Debuggee.Debugger().RunTimerTimer();
    S->Ticks->Ticked(TClock::now());
    if (!S->Debuggee.Running()) {
      S->Ticks.reset();
      // The run ended by itself, with no request waiting for a reply, so the stop is told
      // directly.
      Settled("run");
    }
  }
  if (S->Pending && TClock::now() >= S->LastFrame + cDisplayFrame) SendFrame();
  if (TClock::now() >= S->Live.NextDue()) S->Live.Poll();
}

TJson TDapAdapter::Variables(int Reference) const {
  const TScriptMachine &M = S->Debuggee.Debugger().Machine();
  TJson List = TJson::array();
  if (Reference == cPixels) {
    for (int I = 0; I < cTotalPix; I++) {
      const TPixel &P = M.Pixel[I];
      // A pixel is one row, such as 0A 00 FF8000 for Bright, Fade and Color, with a reference of
      // its own that opens the three as separate values.
      List.push_back(Variable(Hex(I, 2),
                              Hex(P.Bright, 2) + ' ' + Hex(P.Fade, 2) + ' ' +
                                  TScriptMachine::ColorToText(P.Color),
                              cPixelBase + I));
    }
  } else if (Reference >= cPixelBase && Reference < cPixelBase + cTotalPix) {
    const TPixel &P = M.Pixel[Reference - cPixelBase];
    List = {Variable("Bright", Hex(P.Bright, 2)), Variable("Fade", Hex(P.Fade, 2)),
            Variable("Color", TScriptMachine::ColorToText(P.Color))};
  } else if (Reference == cRegisters) {
    List = {Variable("Bright", Hex(M.CurBright, 2)), Variable("Fade", Hex(M.CurFade, 2)),
            Variable("Color", TScriptMachine::ColorToText(M.CurColor))};
  } else if (Reference == cVariables) {
    for (int I = 0; I < cTotalVar; I++)
      List.push_back(Variable("V" + Hex(I, 1), Hex(M.CurV[I], 2)));
  } else {
    throw TDapError{"no variables have that reference"};
  }
  return List;
}

// Finds the field first and writes it afterwards: Field stays null for a name or reference that
// cannot be set, and nothing is changed.
TJson TDapAdapter::SetVariable(int Reference, const std::string &Name, const std::string &Value) {
  TScriptDebugger &D = S->Debuggee.Debugger();
  TScriptMachine &M = D.Machine();
  int32_t *Field = nullptr;
  // Pixels and registers share the three names. One pointer type serves for all of them only
  // because TColor is an int32_t as well.
  auto Three = [&](int32_t &Bright, int32_t &Fade, TColor &Colour) {
    if (Name == "Bright") Field = &Bright;
    if (Name == "Fade") Field = &Fade;
    if (Name == "Color") Field = &Colour;
  };
  if (Reference >= cPixelBase && Reference < cPixelBase + cTotalPix) {
    TPixel &P = M.Pixel[Reference - cPixelBase];
    Three(P.Bright, P.Fade, P.Color);
  } else if (Reference == cRegisters) {
    Three(M.CurBright, M.CurFade, M.CurColor);
  } else if (Reference == cVariables && Name.size() == 2 && Name[0] == 'V' &&
             TScriptMachine::GetNum(Name[1]) >= 0) {
    // The character after V is the index as a hex digit: VA is CurV[10].
    Field = &M.CurV[TScriptMachine::GetNum(Name[1])];
  }
  if (!Field) throw TDapError{"only Bright, Fade, Color and V0 ... VF can be set"};
  const bool Colour = Name == "Color";
  // A value that does not parse throws here, before the machine is touched.
  const int32_t V = ParseHex(Value, Colour);
  D.EditMachine([Field, V](TScriptMachine &) { *Field = V; });
  // Answers in the form Variables uses, so a byte sent as a comes back as 0A.
  return {{"value", Colour ? TScriptMachine::ColorToText(V) : Hex(V, 2)}};
}
