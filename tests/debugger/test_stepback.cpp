/*
 * Checks that going back restores earlier states exactly, and how the history behaves at its
 * limits. The fixture tests keep packed states from SaveState, go back by single steps or a run
 * back, and compare whole states, so a difference in any packed field is noticed. The DbgHistory
 * tests use the history without a debugger: they push pairs of states before and after a step,
 * made of simple byte patterns, and read them back with Pop, Travel and Forward. Records are
 * numbered from 1, state 0 being the start, while frames are numbered from 0.
 */
#include "fixture.h"

#include <cstring>

namespace {

enum class TKind { Step, Tick };

// Steps (and, for a tick, Run script and Ticks) lead the machine to the moment
// of interest; then one step or tick is taken and stepped back over.
struct TBackCase {
  const char *Name;
  std::vector<std::string> Lines;
  int Steps;
  TKind Kind;
  // Ticks of the run that come before the one to be undone; read only for TKind::Tick.
  int Ticks = 0;
  int32_t TopLine = 7; // the loop entry on top of the stack at the start
};

const TBackCase BackCases[] = {
    {"wait with fades in single step",
     {"CLR PB=80 PF=02 PM=0001", "WT=03 PF=FE PM=02", "X"},
     1,
     TKind::Step},
    {"jump to an earlier line", {"V0=02", "RPT", "V1+01 PC=RDRDRD", "LV0", "X"}, 3, TKind::Step},
    {"loop of one line", {"V0=02", "RPT PNT V1+RD LV0", "X"}, 2, TKind::Step},
    {"restart", {"V0=05", "V1+01 RST", "X"}, 2, TKind::Step},
    {"loop restarted in place", {"V0=03", "LV0 PNT", "X"}, 1, TKind::Step, 0, 3},
    {"line tick with a wait", {"CLR PM=00", "GB=RD WT=02", "X"}, 1, TKind::Tick},
    {"frame tick", {"CLR PF=03 PM=00", "WT=02", "X"}, 1, TKind::Tick, 1},
    {"stopping tick", {"V0+01", "V1+01", "X", "Y"}, 0, TKind::Tick},
};

TEST_F(DebuggerTest, StepBackRestoresTheStateBeforeEveryKindOfStep) {
  for (const TBackCase &C : BackCases) {
    Source.Breakpoints = {2};
    Start(C.Lines);
    M.Seed(11);
    M.PushStack(C.TopLine, 0);
    for (int I = 0; I < C.Steps; I++)
      D.ActDbgStepExecute();
    if (C.Kind == TKind::Tick) {
      D.ActAutoRunExecute();
      // In the "frame tick" case this one tick runs WT=02, so the tick undone below shows the
      // first of its two frames.
      Ticks(C.Ticks);
    }
    const TDbgState Before = D.SaveState();
    const TFrame Leds = D.Leds;
    const size_t Steps = D.History.Steps();
    if (C.Kind == TKind::Step)
      D.ActDbgStepExecute();
    else
      D.RunTimerTimer();
    // Without a real change and exactly one new record, the comparison after the step back would
    // prove nothing.
    ASSERT_NE(D.SaveState(), Before) << C.Name;
    ASSERT_EQ(D.History.Steps(), Steps + 1) << C.Name;
    D.ActStepBackExecute();
    EXPECT_EQ(D.SaveState(), Before) << C.Name;
    EXPECT_EQ(D.History.Steps(), Steps) << C.Name;
    ASSERT_FALSE(Observer.Shown.empty()) << C.Name;
    EXPECT_EQ(Observer.Shown.back(), Leds) << C.Name;
    EXPECT_EQ(Source.CaretRow(), M.CurStr) << C.Name;
    EXPECT_FALSE(D.TimerEnabled()) << C.Name;
    D.ActDbgStartStopExecute();
  }
}

// Every field of the packed state comes back as it was, the extremes included.
TEST_F(DebuggerTest, PackedStateKeepsEveryField) {
  // A negative line and a position above 65535 would not survive being packed into an unsigned or
  // a 16-bit field.
  M.CurStr = -2, M.CurPos = 300000;
  for (int I = 0; I < cStackDepth; I++)
    M.Stack[I] = {1000 + I, 70000 + I};
  M.StackHead = 4;
  for (int I = 0; I < cTotalVar; I++)
    M.CurV[I] = 255 - I;
  M.CurColor = 0xFFFFFF, M.CurFade = 200, M.CurBright = 255, M.Rev = true;
  for (int I = 0; I < cTotalPix; I++)
    M.Pixel[I] = {I * 8, 255 - I, 0x10203 * I};
  D.TimerWait = 255;
  for (int I = 0; I < cTotalPix; I++)
    D.Leds[I] = 0xFEFEFE - I;
  M.Seed(99);
  const TDbgState S = D.SaveState();
  // Drawn after the state was saved, so the loaded debugger must continue from the same point of
  // the random sequence. Braces evaluate their elements from left to right, which keeps the order
  // of the draws fixed.
  const std::vector<int32_t> Draws = {M.GetByte("RD"), M.GetByte("RD"), M.GetByte("RP")};
  TScriptDebugger E(Source);
  E.LoadState(S);
  EXPECT_EQ(E.SaveState(), S);
  EXPECT_EQ(E.Machine().CurStr, -2);
  EXPECT_EQ(E.Machine().Stack[4].PosStr, 70004);
  EXPECT_EQ(E.Machine().Pixel[31].Color, 0x10203 * 31);
  EXPECT_TRUE(E.Machine().Rev);
  EXPECT_EQ((std::vector<int32_t>{E.Machine().GetByte("RD"), E.Machine().GetByte("RD"),
                                  E.Machine().GetByte("RP")}),
            Draws);
}

TEST_F(DebuggerTest, BackThenForwardDrawsTheSameNumbers) {
  Start({"V0=RD PC=RDRDRD PM=RP", "GB=RD WT=RP", "RST", "X"});
  std::vector<TDbgState> States;
  for (int I = 0; I < 9; I++) {
    D.ActDbgStepExecute();
    States.push_back(D.SaveState());
  }
  for (int I = 0; I < 5; I++)
    D.ActStepBackExecute();
  // States[I] follows step I + 1, so five steps back from the ninth lead to the fourth, States[3].
  // The steps below then have to draw the same numbers again.
  EXPECT_EQ(D.SaveState(), States[3]);
  for (int I = 4; I < 9; I++) {
    D.ActDbgStepExecute();
    EXPECT_EQ(D.SaveState(), States[I]) << I;
  }
}

// A value set by hand is undone by the next step back on its own, and drops the recorded future.
TEST_F(DebuggerTest, AnEditIsAStepOfItsOwn) {
  Start({"V0=RD PC=RDRDRD", "V1=RD", "RST", "X"});
  D.ActDbgStepExecute();
  D.ActDbgStepExecute();
  D.ActStepBackExecute();
  const TDbgState Paused = D.SaveState();
  D.EditMachine([](TScriptMachine &Mach) { Mach.CurV[5] = 42; });
  const TDbgState Edited = D.SaveState();
  EXPECT_NE(Edited, Paused);
  // The step back had left the second step ahead of the cursor; it started from a state without
  // the edit, so it no longer fits.
  EXPECT_FALSE(D.History.Ahead());
  D.ActDbgStepExecute();
  EXPECT_EQ(M.CurV[5], 42);
  D.ActStepBackExecute();
  EXPECT_EQ(D.SaveState(), Edited);
  D.ActStepBackExecute();
  EXPECT_EQ(D.SaveState(), Paused);
}

TEST_F(DebuggerTest, TheFetchThatEndsDebugModeLeavesNoHistory) {
  Start({"V0=01", "V1=01", "X"});
  D.ActDbgStepExecute();
  D.ActDbgStepExecute();
  EXPECT_EQ(D.History.Steps(), 2u);
  D.ActDbgStepExecute();
  EXPECT_FALSE(D.DbgMode);
  EXPECT_TRUE(D.History.Empty());
  Start(Source.Lines);
  EXPECT_TRUE(D.History.Empty());
  D.ActStepBackExecute();
  EXPECT_EQ(M.CurStr, 1);
  EXPECT_EQ(M.CurV[1], 1);
}

// Pause first, then back over the last tick; Run afterwards shows its pending frames again.
TEST_F(DebuggerTest, StepBackDuringARunPausesAndKeepsThePendingFrames) {
  Start({"CLR PB=40 PM=00", "WT=03", "V0=01", "X"});
  D.ActAutoRunExecute();
  Ticks(3);
  ASSERT_EQ(D.TimerWait, 2);
  D.ActStepBackExecute();
  EXPECT_FALSE(D.TimerEnabled());
  EXPECT_EQ(D.TimerWait, 3);
  EXPECT_EQ(M.CurStr, 3);
  Observer.Frames.clear();
  D.ActAutoRunExecute();
  // Three ticks show the frames and the fourth runs V0=01. The brightness stays 0x40 because the
  // script sets no fade.
  Ticks(4);
  EXPECT_EQ(FrameBrights(), (std::vector<int32_t>{0x40, 0x40, 0x40}));
  EXPECT_EQ(M.CurV[0], 1);
}

TEST_F(DebuggerTest, StepWithFramesPendingShowsOneFrame) {
  Start({"CLR PB=40 PF=01 PM=00", "WT=02", "V0=01", "X"});
  D.ActAutoRunExecute();
  Ticks(3);
  D.ActStepBackExecute();
  ASSERT_EQ(D.TimerWait, 2);
  Observer.Frames.clear();
  D.ActDbgStepExecute();
  EXPECT_EQ(FrameBrights(), (std::vector<int32_t>{0x40}));
  EXPECT_EQ(D.TimerWait, 1);
  EXPECT_EQ(M.Pixel[0].Bright, 0x3F);
  EXPECT_EQ(M.CurV[0], 0);
}

TEST_F(DebuggerTest, RunBackStopsAtABreakpointOrTheStartOfTheHistory) {
  Start({"V0+01", "V1+01", "V2+01", "V3+01", "V4+01", "RST", "X"});
  // States[N] is the state after N steps, with the start as States[0].
  std::vector<TDbgState> States{D.SaveState()};
  for (int I = 0; I < 10; I++) {
    D.ActDbgStepExecute();
    States.push_back(D.SaveState());
  }
  ASSERT_EQ(M.CurStr, 5);
  Source.Breakpoints = {2};
  D.RunSpeedChange(3);
  D.ActRunBackExecute();
  EXPECT_EQ(Observer.Interval, 10);
  EXPECT_EQ(RunOut(), 3);
  EXPECT_EQ(M.CurStr, 2);
  EXPECT_EQ(D.SaveState(), States[7]);
  EXPECT_EQ(Source.CaretRow(), 2);

  Source.Breakpoints = {};
  D.ActRunBackExecute();
  // The tick that undoes the first record also stops the timer, so no extra tick is needed to find
  // the history empty.
  EXPECT_EQ(RunOut(), 7);
  EXPECT_EQ(D.SaveState(), States[0]);
  EXPECT_TRUE(D.History.Empty());
}

TEST_F(DebuggerTest, PauseDuringARunBackKeepsTheRestoredFrames) {
  Start({"CLR", "WT=03", "V0=01", "X"});
  D.ActAutoRunExecute();
  Ticks(4);
  D.ActDbgStopExecute();
  D.ActRunBackExecute();
  // The first pause dropped the one frame left, but this tick restores the state before the fourth
  // tick, when 2 were pending. Pausing a run back must not drop them as pausing a forward run
  // does.
  D.RunTimerTimer();
  EXPECT_EQ(D.TimerWait, 2);
  D.ActDbgStopExecute();
  EXPECT_FALSE(D.TimerEnabled());
  EXPECT_FALSE(D.RunBack);
  EXPECT_EQ(D.TimerWait, 2);
}

// Each state differs from the last in every byte: the worst case for the history.
TDbgState Filled(int I) {
  TDbgState S;
  // The value wraps at 256, so Filled(100000) holds 160 in every byte and Filled(99999) holds 159.
  S.fill(uint8_t(I));
  return S;
}

TEST(DbgHistory, HoldsAHundredThousandStepsOfEveryByteWithin64MB) {
  TDbgHistory H;
  for (int I = 0; I < 100000; I++)
    H.Push(Filled(I), Filled(I + 1));
  EXPECT_EQ(H.Steps(), 100000u);
  EXPECT_LE(H.Bytes(), size_t(60'000'000));
  TDbgState Now = Filled(100000);
  ASSERT_TRUE(H.Pop(Now));
  EXPECT_EQ(Now, Filled(99999));
}

TEST(DbgHistory, AtItsLimitTheOldestStepsGoAndCannotBeReached) {
  TDbgHistory Probe;
  Probe.Push(Filled(0), Filled(1));
  // The limit is measured from a real record instead of a fixed byte count, so the test does not
  // depend on how large a record is.
  TDbgHistory H(3 * Probe.Bytes());
  for (int I = 0; I < 10; I++)
    H.Push(Filled(I), Filled(I + 1), false, {TFrame{I}});
  ASSERT_LT(H.Steps(), 10u);
  EXPECT_LE(H.Bytes(), 3 * Probe.Bytes());
  const uint64_t Oldest = H.Oldest();
  EXPECT_EQ(Oldest, 10 - H.Steps());
  // Each record pushes one frame, and frame N belongs to record N + 1. If records up to 8 are
  // gone, the first frame left is number 8, pushed by record 9.
  EXPECT_EQ(H.FirstFrame(), Oldest);
  TDbgState S;
  EXPECT_FALSE(H.Travel(Oldest - 1, S));
  ASSERT_TRUE(H.Travel(Oldest, S));
  EXPECT_EQ(S, Filled(int(Oldest)));
  EXPECT_FALSE(H.Pop(S));
  EXPECT_EQ(H.FrameAt(Oldest)[0], TColor(Oldest));
}

TEST(DbgHistory, AStepThatChangesOneByteTakesAFewBytes) {
  TDbgHistory H;
  TDbgState A{}, B{};
  B[100] = 1;
  H.Push(B, A);
  // Taken after a first push, so that only the growth caused by the second one is measured.
  const size_t First = H.Bytes();
  H.Push(A, B);
  EXPECT_LE(H.Bytes() - First, 24u);
  ASSERT_TRUE(H.Pop(B));
  EXPECT_EQ(B, A);
}

// States that differ from step to step in a few bytes, now and then with a
// pause between two steps that changed the state outside any step.
struct TRecorded {
  std::vector<TDbgState> Before, After;
};

TRecorded Record(TDbgHistory &H, int Steps) {
  TRecorded R;
  TDbgState S{};
  R.After.push_back(S);
  for (int I = 1; I <= Steps; I++) {
    if (I % 7 == 0) S[200] = uint8_t(I); // the pause
    // Copied after the pause's change, so for every seventh record this state differs from the one
    // left by the record before.
    R.Before.push_back(S);
    S[size_t(I % 40)] = uint8_t(I);
    S[size_t(I * 13 % 336)] ^= 0x5A;
    // Even records are marked as ticks, and the number of frames goes 1, 2, 0 in turn, so some
    // records have none.
    H.Push(R.Before.back(), S, I % 2 == 0, std::vector<TFrame>(size_t(I % 3), TFrame{I}));
    R.After.push_back(S);
  }
  return R;
}

TEST(DbgHistory, TravelGivesEveryRecordedStateAndKeepsTheFuture) {
  TDbgHistory H;
  const TRecorded R = Record(H, 1000);
  TDbgState S;
  // The targets go forward and back, and 700 comes last because the walk below starts there.
  for (uint64_t N : {0, 1, 255, 256, 257, 511, 600, 999, 1000, 3, 700}) {
    ASSERT_TRUE(H.Travel(N, S)) << N;
    EXPECT_EQ(S, R.After[N]) << N;
    EXPECT_EQ(H.At(), N);
    EXPECT_EQ(H.Newest(), 1000u);
  }
  EXPECT_FALSE(H.Travel(1001, S));
  // From record 700 on, forward and back walk the recording one record at a time.
  for (uint64_t N = 701; N <= 760; N++) {
    ASSERT_TRUE(H.Ahead());
    const bool Tick = N % 2 == 0;
    // The state before, the state after and the kind must all match. Before[N - 1] is used since a
    // pause, as at record 707, makes it differ from After[N - 1].
    EXPECT_TRUE(H.NextRepeats(R.Before[N - 1], R.After[N], Tick)) << N;
    EXPECT_FALSE(H.NextRepeats(R.Before[N - 1], R.After[N], !Tick)) << N;
    H.Forward();
    EXPECT_EQ(H.Current(), R.After[N]) << N;
  }
  for (uint64_t N = 760; N > 740; N--) {
    // Pop gives the state from before the record, with a pause's change in it, whereas Travel
    // gives the state after a record.
    ASSERT_TRUE(H.Pop(S));
    EXPECT_EQ(S, R.Before[N - 1]) << N;
  }
  EXPECT_EQ(H.Steps(), 740u);
}

TEST(DbgHistory, FramesKnowTheirRecordAndLine) {
  TDbgHistory H;
  const TRecorded R = Record(H, 10);
  // Records 1..10 push 1, 2, 0, 1, 2, 0, ... frames.
  EXPECT_EQ(H.FrameCount(), 10u);
  EXPECT_EQ(H.FramesUpTo(0), 0u);
  EXPECT_EQ(H.FramesUpTo(2), 3u);
  // Record 3 pushes no frame, so the count stays at 3 and frame 3 belongs to record 4.
  EXPECT_EQ(H.FramesUpTo(3), 3u);
  EXPECT_EQ(H.RecordOfFrame(0), 1u);
  EXPECT_EQ(H.RecordOfFrame(2), 2u);
  EXPECT_EQ(H.RecordOfFrame(3), 4u);
  // Frames 4 and 5 both come from record 5, and Record writes the record's number into the first
  // LED.
  EXPECT_EQ(H.FrameAt(4)[0], TColor(5));
  int32_t Line;
  // The line number is the first four bytes of the packed state; memcpy reads them without an
  // alignment requirement.
  std::memcpy(&Line, R.After[4].data(), 4);
  EXPECT_EQ(H.LineOf(4), Line);
}

} // namespace
