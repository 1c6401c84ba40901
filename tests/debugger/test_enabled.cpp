// When each debugger action may run, for the states the actions lead to.
#include "fixture.h"

namespace {

// A debugger and its fakes of its own for each case of the table.
struct TFreshDebugger : DebuggerTest {
  void TestBody() override {}
};

using TAct = void (TScriptDebugger::*)();
constexpr TAct Start = &TScriptDebugger::ActDbgStartStopExecute;
constexpr TAct Step = &TScriptDebugger::ActDbgStepExecute;
constexpr TAct Run = &TScriptDebugger::ActAutoRunExecute;
constexpr TAct RunTo = &TScriptDebugger::ActRunToExecute;
constexpr TAct Tick = &TScriptDebugger::RunTimerTimer;
constexpr TAct Pause = &TScriptDebugger::ActDbgStopExecute;
constexpr TAct Back = &TScriptDebugger::ActStepBackExecute;
constexpr TAct RunBack = &TScriptDebugger::ActRunBackExecute;

struct TEnabledCase {
  const char *Name;
  std::vector<TAct> Acts;   // run in order on the script "PNT PNT PNT X", one a line
  TEnabledActions Expected; // Step, Run, RunTo, Pause, StepBack, RunBack
};

const TEnabledCase EnabledCases[] = {
    {"edit mode", {}, {}},
    {"debug mode, nothing done", {Start}, {true, true, true, false, false, false}},
    {"after a step", {Start, Step}, {true, true, true, false, true, true}},
    {"running, nothing done", {Start, Run}, {false, false, false, true, false, false}},
    {"running after a tick", {Start, RunTo, Tick}, {false, false, false, true, true, false}},
    {"running back", {Start, Step, RunBack}, {false, false, false, true, true, false}},
    {"paused after a tick", {Start, Run, Tick, Pause}, {true, true, true, false, true, true}},
    {"stepped back to the start", {Start, Step, Back}, {true, true, true, false, false, false}},
    {"debug mode ended by the last line", {Start, Step, Step, Step, Step}, {}},
};

TEST(EnabledActions, FollowTheDebuggersState) {
  for (const TEnabledCase &C : EnabledCases) {
    TFreshDebugger T;
    T.Source.Lines = {"PNT", "PNT", "PNT", "X"};
    for (TAct Act : C.Acts)
      (T.D.*Act)();
    const TEnabledActions E = T.D.EnabledActions();
    const TEnabledActions &X = C.Expected;
    EXPECT_EQ(E.Step, X.Step) << C.Name;
    EXPECT_EQ(E.Run, X.Run) << C.Name;
    EXPECT_EQ(E.RunTo, X.RunTo) << C.Name;
    EXPECT_EQ(E.Pause, X.Pause) << C.Name;
    EXPECT_EQ(E.StepBack, X.StepBack) << C.Name;
    EXPECT_EQ(E.RunBack, X.RunBack) << C.Name;
  }
}

} // namespace
