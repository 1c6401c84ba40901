/*
 * Calls the debugger's actions and timer ticks directly, so no clock is involved, and compares the
 * machine, the caret and what the observer recorded. Start toggles debug mode, so a test that
 * loops over cases leaves debug mode at the end of each one. The wait cases are played twice, by a
 * single step and by auto-run, because the two show frames and apply fades at different moments.
 * The machine keeps its pixels and variables from one start to the next, so the loops set the
 * values they depend on again.
 */
#include "fixture.h"

#include <gtest/gtest.h>

namespace {

TEST_F(DebuggerTest, StartAndStop) {
  Source.SetCaretRow(3);
  Start({"A", "B", "C", "D"});
  EXPECT_TRUE(D.DbgMode);
  EXPECT_TRUE(Observer.ReadOnly);
  EXPECT_EQ(M.CurStr, 1);
  EXPECT_EQ(Source.CaretRow(), 1);
  EXPECT_TRUE(Observer.Visible);
  EXPECT_EQ(Observer.Refreshes.size(), 1u);

  int Repaints = Observer.Repaints;
  D.ActDbgStartStopExecute();
  EXPECT_FALSE(D.DbgMode);
  EXPECT_FALSE(Observer.ReadOnly);
  EXPECT_TRUE(Observer.HideSelection);
  EXPECT_GT(Observer.Repaints, Repaints);
  EXPECT_EQ(M.CurStr, 0);
  EXPECT_FALSE(Observer.Visible);
  // The count stays at 1 because the observer copies pixels only when the views are turned on.
  EXPECT_EQ(Observer.Refreshes.size(), 1u);
}

// Pixel 0 starts at brightness 100 with fade step 1; the paint registers hold 50/1.
struct TWaitCase {
  const char *Line;
  std::vector<int32_t> StepFrames; // pixel 0's brightness at each push in a single step
  int32_t StepBright;              // and after the step
  std::vector<int32_t> RunFrames;  // at each frame tick of auto-run
};

// A single step plays the line's waits in turn, so WT=02 WT=05 pushes 100, fades by 2, pushes 98
// and fades by 5 to 93. In a run the fades are left to the frame ticks and the last wait decides
// their number, here 5 frames from 100 down to 96. For the same reason WT=02 PM=00 pushes the
// unpainted 100 in a step, but in a run pixel 0 is painted to 50 before the first frame.
const TWaitCase WaitCases[] = {
    {"WT=03", {100}, 97, {100, 99, 98}},
    {"WT=00", {100}, 100, {}},
    {"PNT", {100}, 99, {100}},
    {"WT=02 WT=05", {100, 98}, 93, {100, 99, 98, 97, 96}},
    {"WT=02 PM=00", {100}, 50, {50, 49}},
    {"PM=00 WT=02", {50}, 48, {50, 49}},
};

TEST_F(DebuggerTest, SingleStepPushesOnceAndFadesAtOnce) {
  for (const TWaitCase &C : WaitCases) {
    M.Pixel[0] = {100, 1, 0xFF};
    M.CurBright = 50, M.CurFade = 1;
    Observer.Frames.clear();
    Observer.Pushed.clear();
    Start({C.Line, "X", "Y"});
    D.ActDbgStepExecute();
    EXPECT_EQ(FrameBrights(), C.StepFrames) << C.Line;
    EXPECT_TRUE(PushedFramesMatchPixels()) << C.Line;
    EXPECT_EQ(M.Pixel[0].Bright, C.StepBright) << C.Line;
    // The refresh comes after the fades: for WT=03 it holds 97, while the LED row was handed 100.
    EXPECT_EQ(Observer.Refreshes.back()[0].Bright, C.StepBright) << C.Line;
    EXPECT_EQ(Source.CaretRow(), 2) << C.Line;
    D.ActDbgStartStopExecute();
  }
}

TEST_F(DebuggerTest, AutoRunShowsOneFramePerTick) {
  for (const TWaitCase &C : WaitCases) {
    M.Pixel[0] = {100, 1, 0xFF};
    M.CurBright = 50, M.CurFade = 1;
    // V0 still holds 7 from the case before, and the checks below must see it go from 0 to 7.
    M.CurV[0] = 0;
    Observer.Frames.clear();
    Observer.Pushed.clear();
    Start({C.Line, "V0=07", "X", "Y"});
    D.ActAutoRunExecute();
    ASSERT_TRUE(D.TimerEnabled());
    // The first tick only runs the line and leaves its frames pending. For WT=03 the next three
    // ticks show 100, 99 and 98 and the fifth runs V0=07; for WT=00 nothing is pending, so the
    // second tick runs it.
    D.RunTimerTimer();
    EXPECT_TRUE(Observer.Frames.empty()) << C.Line;
    EXPECT_EQ(D.TimerWait, int(C.RunFrames.size())) << C.Line;
    Ticks(int(C.RunFrames.size()));
    EXPECT_EQ(FrameBrights(), C.RunFrames) << C.Line;
    EXPECT_TRUE(PushedFramesMatchPixels()) << C.Line;
    EXPECT_EQ(M.CurV[0], 0) << C.Line;
    D.RunTimerTimer();
    EXPECT_EQ(M.CurV[0], 7) << C.Line;
    EXPECT_EQ(M.CurStr, 3) << C.Line;
    EXPECT_EQ(FrameBrights(), C.RunFrames) << C.Line;
    D.ActDbgStartStopExecute();
  }
}

TEST_F(DebuggerTest, FetchingTheLastLineEndsDebugModeWithoutRunningIt) {
  Start({"CLR", "PB=FF PM=00", "WT=01"});
  D.ActDbgStepExecute();
  D.ActDbgStepExecute();
  EXPECT_EQ(M.Pixel[0].Bright, 255);
  EXPECT_EQ(Source.CaretRow(), 3);
  D.ActDbgStepExecute();
  EXPECT_FALSE(D.DbgMode);
  EXPECT_EQ(M.CurStr, 0);
  // WT=01 would have pushed a frame in a single step, so an empty list shows that the last line
  // was not run.
  EXPECT_TRUE(Observer.Frames.empty());
  EXPECT_FALSE(Observer.Visible);
  EXPECT_EQ(Source.CaretRow(), 1);
}

TEST_F(DebuggerTest, RunToLineStopsBeforeTheTarget) {
  Start({"V0=01", "V1=01", "V2=01", "V3=01 WT=05", "V4=01", "X", "Y"});
  D.ActDbgStepExecute();
  Source.SetCaretRow(5);
  D.RunSpeedChange(2);
  D.ActRunToExecute();
  EXPECT_EQ(D.ToStr, 5);
  EXPECT_EQ(Observer.Interval, 100);
  Ticks(2);
  EXPECT_TRUE(D.TimerEnabled());
  D.RunTimerTimer();
  EXPECT_FALSE(D.TimerEnabled());
  EXPECT_EQ(M.CurStr, 5);
  EXPECT_EQ(D.ToStr, 0);
  EXPECT_EQ(D.TimerWait, 0);
  EXPECT_EQ(M.CurV[3], 1);
  EXPECT_EQ(M.CurV[4], 0);
  EXPECT_EQ(Source.CaretRow(), 5);
  EXPECT_TRUE(Observer.Frames.empty());
  EXPECT_TRUE(D.DbgMode);
}

TEST_F(DebuggerTest, RunToTheCurrentLineStopsWhenALoopComesBack) {
  Start({"V0=02", "RPT", "V1+01", "LV0", "X", "Y"});
  D.ActDbgStepExecute();
  D.ActDbgStepExecute();
  Source.SetCaretRow(3);
  D.ActRunToExecute();
  Ticks(2);
  EXPECT_FALSE(D.TimerEnabled());
  EXPECT_EQ(M.CurStr, 3);
  EXPECT_EQ(M.CurV[1], 1);
  EXPECT_EQ(M.CurV[0], 1);
}

TEST_F(DebuggerTest, AutoRunStopsWhenAJumpLeavesLineZero) {
  Start({"V0+01", "INF", "X", "Y"});
  D.ActAutoRunExecute();
  Ticks(2);
  EXPECT_FALSE(D.TimerEnabled());
  EXPECT_TRUE(D.DbgMode);
  EXPECT_EQ(M.CurStr, 0);
  EXPECT_EQ(Source.CaretRow(), 1);
  D.ActDbgStepExecute();
  EXPECT_EQ(M.CurStr, 1);
  EXPECT_EQ(M.CurV[0], 1);
  D.ActDbgStepExecute();
  EXPECT_EQ(M.CurV[0], 2);
}

TEST_F(DebuggerTest, PauseDropsPendingFrames) {
  Start({"WT=05", "V0=01", "X", "Y"});
  D.ActAutoRunExecute();
  Ticks(2);
  EXPECT_EQ(D.TimerWait, 4);
  int Invalidates = Observer.Invalidates;
  D.ActDbgStopExecute();
  EXPECT_FALSE(D.TimerEnabled());
  EXPECT_EQ(D.TimerWait, 0);
  EXPECT_GT(Observer.Invalidates, Invalidates);
  EXPECT_EQ(M.CurStr, 2);
  D.ActAutoRunExecute();
  D.RunTimerTimer();
  EXPECT_EQ(M.CurV[0], 1);
  EXPECT_EQ(Observer.Frames.size(), 1u);
}

// Leaving debug mode keeps the machine; a pending resume position applies to line 1.
TEST_F(DebuggerTest, StopDuringAutoRunKeepsTheMachineForTheNextStart) {
  Start({"V0=01 V2=05", "RPT V1+01 LV0", "WT=09", "X"});
  D.ActDbgStepExecute();
  D.ActAutoRunExecute();
  D.RunTimerTimer();
  ASSERT_EQ(M.CurPos, 3);
  D.ActDbgStartStopExecute();
  EXPECT_FALSE(D.TimerEnabled());
  EXPECT_FALSE(D.DbgMode);
  EXPECT_EQ(M.CurStr, 0);

  // Cleared so that the 5 expected below can only come from the step after the restart.
  M.CurV[2] = 0;
  Start(Source.Lines);
  D.ActDbgStepExecute();
  EXPECT_EQ(M.CurV[0], 0);
  EXPECT_EQ(M.CurV[1], 1);
  EXPECT_EQ(M.CurV[2], 5);
  EXPECT_EQ(M.StackHead, 1);
}

TEST_F(DebuggerTest, StartStopDropsTargetAndPendingFrames) {
  Start({"WT=05", "X", "Y"});
  Source.SetCaretRow(2);
  D.ActRunToExecute();
  D.RunTimerTimer();
  D.ActDbgStartStopExecute();
  EXPECT_EQ(D.ToStr, 0);
  EXPECT_EQ(D.TimerWait, 0);
  EXPECT_FALSE(D.TimerEnabled());
}

TEST_F(DebuggerTest, SliderChangesTheIntervalAtOnce) {
  Start({"WT=FF", "X"});
  D.ActAutoRunExecute();
  EXPECT_EQ(Observer.Interval, 1000);
  D.RunSpeedChange(4);
  EXPECT_EQ(Observer.Interval, 1);
  EXPECT_TRUE(D.TimerEnabled());
}

TEST(RunSpeedInterval, PositionsToMilliseconds) {
  // Positions outside 0 to 4 give 1 ms, the same as position 4.
  const std::pair<int, int> Cases[] = {{0, 1000}, {1, 500}, {2, 100}, {3, 10},
                                       {4, 1},    {5, 1},   {-1, 1}};
  for (auto [Pos, Ms] : Cases)
    EXPECT_EQ(RunSpeedInterval(Pos), Ms) << Pos;
}

TEST_F(DebuggerTest, AutoRunOutsideDebugModeOnlySetsTheInterval) {
  D.RunSpeedChange(3);
  // What the slider's move wished for is forgotten: the interval must come from Run.
  Observer.Interval = 0;
  D.ActAutoRunExecute();
  EXPECT_EQ(Observer.Interval, 10);
  EXPECT_FALSE(Observer.TimerOn);
  EXPECT_FALSE(D.TimerEnabled());
}

TEST_F(DebuggerTest, UnreadableLineEndsDebugMode) {
  TUnreadableSource Unreadable({"V0=01", "X", "Y"});
  TScriptDebugger E(Unreadable);
  E.DebugMode(true);
  // The exception from LineText does not leave DebugStep; the caller gets an empty string and
  // finds debug mode ended.
  EXPECT_EQ(E.DebugStep(), "");
  EXPECT_FALSE(E.DbgMode);
  EXPECT_EQ(E.Machine().CurStr, 0);
}

TEST_F(DebuggerTest, LineOutsideTheTextReadsEmpty) {
  Start({"V0=01", "X", "Y"});
  // A line number outside the text is not a read failure: the step gets an empty line, counts
  // CurStr up from -3 to -2 and stays in debug mode.
  M.CurStr = -3;
  EXPECT_EQ(D.DebugStep(), "");
  EXPECT_EQ(M.CurStr, -2);
  EXPECT_TRUE(D.DbgMode);
}

struct TColorCase {
  int Line, CurStr, ToStr;
  bool Special;
  TColor FG, BG;
};

// Equals none of the special colors, so it shows that FG and BG are left untouched on a line that
// is not special.
constexpr TColor cUnset = 0x123456;

const TColorCase ColorCases[] = {
    {3, 3, 5, true, cSpecialFG, cCurLineBG}, {5, 3, 5, true, cSpecialFG, cToLineBG},
    {3, 3, 3, true, cSpecialFG, cCurLineBG}, {4, 3, 5, false, cUnset, cUnset},
    {1, 0, 0, false, cUnset, cUnset},
};

TEST(LineColors, CurrentLineWinsOverTheTarget) {
  EXPECT_EQ(cCurLineBG, 0xFF0000);
  EXPECT_EQ(cToLineBG, 0x0000FF);
  EXPECT_EQ(cSpecialFG, 0x00FFFF);
  for (const TColorCase &C : ColorCases) {
    bool Special = false;
    TColor FG = cUnset, BG = cUnset;
    ScriptEditorSpecialLineColors(C.Line, C.CurStr, C.ToStr, Special, FG, BG);
    EXPECT_EQ(Special, C.Special) << C.Line << " " << C.CurStr << " " << C.ToStr;
    EXPECT_EQ(FG, C.FG) << C.Line << " " << C.CurStr << " " << C.ToStr;
    EXPECT_EQ(BG, C.BG) << C.Line << " " << C.CurStr << " " << C.ToStr;
  }
}

} // namespace
