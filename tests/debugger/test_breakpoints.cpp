#include "fixture.h"

#include <set>

namespace {

// Each run starts with Run script (or Run to line when ToLine is set) and goes
// until the timer stops; Stops holds CurStr after each run, 0 once debug mode ended.
struct TBreakCase {
  const char *Name;
  std::vector<std::string> Lines;
  std::set<int> Breakpoints;
  int StepsFirst;
  int ToLine;
  std::vector<int> Stops;
};

const TBreakCase BreakCases[] = {
    // The run starts on line 1 and executes it; only coming back there stops it.
    {"first line", {"V0+01", "V1+01", "RST", "X"}, {1}, 0, 0, {1, 1}},
    {"line the run starts from", {"V0=02", "RPT", "V1+01", "LV0", "X", "Y"}, {3}, 2, 0, {3, 3, 0}},
    {"inside a loop of one line", {"V0=02", "RPT PNT LV0", "V1=01", "X"}, {2}, 0, 0, {2, 2, 2, 0}},
    {"several", {"V0+01", "V1+01", "V2+01", "V3+01", "RST", "X"}, {2, 4}, 0, 0, {2, 4, 2, 4}},
    {"the run target too", {"V0+01", "V1+01", "V2+01", "RST", "X"}, {3}, 0, 3, {3, 3}},
    {"none", {"V0+01", "V1+01", "X"}, {}, 0, 0, {0}},
};

TEST_F(DebuggerTest, RunsStopBeforeBreakpointLines) {
  for (const TBreakCase &C : BreakCases) {
    Source.Breakpoints = C.Breakpoints;
    Start(C.Lines);
    for (int I = 0; I < C.StepsFirst; I++)
      D.ActDbgStepExecute();
    std::vector<int> Stops;
    for (size_t R = 0; R < C.Stops.size() && D.DbgMode; R++) {
      if (C.ToLine) {
        Source.SetCaretRow(C.ToLine);
        D.ActRunToExecute();
      } else {
        D.ActAutoRunExecute();
      }
      RunOut();
      Stops.push_back(M.CurStr);
      if (!D.DbgMode) break;
      EXPECT_EQ(D.ToStr, 0) << C.Name;
      EXPECT_EQ(D.TimerWait, 0) << C.Name;
      EXPECT_EQ(Source.CaretRow(), M.CurStr) << C.Name;
    }
    EXPECT_EQ(Stops, C.Stops) << C.Name;
    if (D.DbgMode) D.ActDbgStartStopExecute();
  }
}

// The line is not executed by the tick that stops before it; the next Step executes it.
TEST_F(DebuggerTest, TheBreakpointLineRunsOnTheNextStep) {
  Source.Breakpoints = {3};
  Start({"V0+01", "V1+01 WT=04", "V2+01", "X"});
  D.ActAutoRunExecute();
  RunOut();
  EXPECT_EQ(M.CurStr, 3);
  EXPECT_EQ(M.CurV[1], 1);
  EXPECT_EQ(M.CurV[2], 0);
  EXPECT_TRUE(Observer.Frames.empty()); // the wait's frames are dropped, as at a target
  D.ActDbgStepExecute();
  EXPECT_EQ(M.CurV[2], 1);
}

TEST_F(DebuggerTest, BreakpointsToggledDuringARunTakeEffectAtTheNextTick) {
  Start({"V0+01", "V1+01", "V2+01", "V3+01", "RST", "X"});
  D.ActAutoRunExecute();
  D.RunTimerTimer();
  Source.Breakpoints = {4};
  D.RunTimerTimer();
  EXPECT_TRUE(D.TimerEnabled());
  D.RunTimerTimer();
  EXPECT_FALSE(D.TimerEnabled());
  EXPECT_EQ(M.CurStr, 4);

  D.ActAutoRunExecute();
  Source.Breakpoints = {};
  Ticks(5);
  EXPECT_TRUE(D.TimerEnabled());
  EXPECT_EQ(M.CurStr, 4);
  EXPECT_EQ(M.CurV[0], 2);
}

TEST_F(DebuggerTest, SingleStepsPassBreakpoints) {
  Source.Breakpoints = {2};
  Start({"V0+01", "V1+01", "V2+01", "X"});
  D.ActDbgStepExecute();
  D.ActDbgStepExecute();
  EXPECT_EQ(M.CurStr, 3);
  EXPECT_EQ(M.CurV[1], 1);
}

} // namespace
