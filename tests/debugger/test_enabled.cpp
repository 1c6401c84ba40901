// When each debugger action may run, for the states the actions lead to.
#include "fixture.h"

#include <functional>

namespace {

// A debugger and its fakes of its own for each case of the table.
struct TFreshDebugger : DebuggerTest {
  void TestBody() override {}
};

struct TEnabledCase {
  const char *Name;
  std::function<void(DebuggerTest &)> Reach;
  TEnabledActions Expected; // Step, Run, RunTo, Pause, StepBack, RunBack
};

const TEnabledCase EnabledCases[] = {
    {"edit mode", [](DebuggerTest &) {}, {}},
    {"debug mode, nothing done",
     [](DebuggerTest &T) {
       T.Start({"PNT", "PNT", "PNT", "X"});
     },
     {true, true, true, false, false, false}},
    {"after a step",
     [](DebuggerTest &T) {
       T.Start({"PNT", "PNT", "PNT", "X"});
       T.D.ActDbgStepExecute();
     },
     {true, true, true, false, true, true}},
    {"running, nothing done",
     [](DebuggerTest &T) {
       T.Start({"PNT", "PNT", "PNT", "X"});
       T.D.ActAutoRunExecute();
     },
     {false, false, false, true, false, false}},
    {"running after a tick",
     [](DebuggerTest &T) {
       T.Start({"PNT", "PNT", "PNT", "X"});
       T.D.ActRunToExecute();
       T.D.RunTimerTimer();
     },
     {false, false, false, true, true, false}},
    {"running back",
     [](DebuggerTest &T) {
       T.Start({"PNT", "PNT", "PNT", "X"});
       T.D.ActDbgStepExecute();
       T.D.ActRunBackExecute();
     },
     {false, false, false, true, true, false}},
    {"paused after a tick",
     [](DebuggerTest &T) {
       T.Start({"PNT", "PNT", "PNT", "X"});
       T.D.ActAutoRunExecute();
       T.D.RunTimerTimer();
       T.D.ActDbgStopExecute();
     },
     {true, true, true, false, true, true}},
    {"stepped back to the start",
     [](DebuggerTest &T) {
       T.Start({"PNT", "PNT", "PNT", "X"});
       T.D.ActDbgStepExecute();
       T.D.ActStepBackExecute();
     },
     {true, true, true, false, false, false}},
    {"debug mode ended by the last line",
     [](DebuggerTest &T) {
       T.Start({"PNT", "X"});
       T.D.ActDbgStepExecute();
       T.D.ActDbgStepExecute();
     },
     {}},
};

TEST(EnabledActions, FollowTheDebuggersState) {
  for (const TEnabledCase &C : EnabledCases) {
    TFreshDebugger T;
    T.SetUp();
    C.Reach(T);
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
