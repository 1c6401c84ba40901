#include "fixture.h"

namespace {

// The frames the observer was handed from the I-th push on.
std::vector<TFrame> RowsFrom(const TFakeObserver &Observer, size_t I) {
  return {Observer.Pushed.begin() + std::ptrdiff_t(I), Observer.Pushed.end()};
}

// A run with waits, random draws and a jump: each tick's state, record by record.
struct TravelTest : DebuggerTest {
  std::vector<TDbgState> States;
  std::vector<std::vector<TFrame>> Pushed; // the frames each record pushed

  void RecordRun(int Ticks) {
    Start({"CLR PF=10", "V0=RD PC=RDRDRD PM=V0 WT=02", "PB=RP PM=RP PNT", "RST", "X"});
    M.Seed(5);
    States = {D.SaveState()};
    Pushed = {{}};
    D.ActAutoRunExecute();
    for (int I = 0; I < Ticks; I++) {
      const size_t Frames = Observer.Pushed.size();
      D.RunTimerTimer();
      States.push_back(D.SaveState());
      Pushed.push_back(RowsFrom(Observer, Frames));
    }
    D.ActDbgStopExecute();
  }
};

TEST_F(TravelTest, TravelToAStepEqualsSteppingBackToIt) {
  RecordRun(30);
  for (uint64_t N : {29u, 12u, 0u, 30u, 7u}) {
    ASSERT_TRUE(D.Travel(N)) << N;
    EXPECT_EQ(D.SaveState(), States[N]) << N;
    EXPECT_EQ(Observer.Shown.back(), D.Leds) << N;
    EXPECT_EQ(Source.CaretRow(), M.CurStr) << N;
    EXPECT_EQ(D.History.At(), N);
  }
  // Stepping back from the newest record passes the same states.
  ASSERT_TRUE(D.Travel(30));
  for (int N = 29; N >= 20; N--) {
    D.ActStepBackExecute();
    EXPECT_EQ(D.SaveState(), States[size_t(N)]) << N;
  }
  EXPECT_FALSE(D.Travel(31));
  EXPECT_EQ(D.History.At(), 20u);
}

// The run was made of ticks; a Step from one of its records is a single step
// (a frame wait shows its frame at once), exactly as without a history, and it
// starts a new future. The same step again repeats it.
TEST_F(TravelTest, AStepAfterTravelIsASingleStep) {
  RecordRun(40);
  TPlainSource PlainSource = Source;
  TScriptDebugger Plain(PlainSource);
  Plain.RecordHistory = false;
  Plain.DebugMode(true);
  int SingleStepsDiffer = 0;
  // Backwards, so that each step drops only records already checked.
  for (uint64_t N = 40; N-- > 0;) {
    ASSERT_TRUE(D.Travel(N));
    D.ActDbgStepExecute();
    Plain.LoadState(States[N]);
    Plain.ActDbgStepExecute();
    ASSERT_EQ(D.SaveState(), Plain.SaveState()) << N;
    SingleStepsDiffer += D.SaveState() != States[N + 1];
    EXPECT_EQ(D.History.Newest(), D.History.At()) << N;
    const TDbgState Once = D.SaveState();
    ASSERT_TRUE(D.Travel(N));
    D.ActDbgStepExecute();
    EXPECT_EQ(D.SaveState(), Once) << N;
    EXPECT_EQ(D.History.Newest(), N + 1) << N;
  }
  EXPECT_GT(SingleStepsDiffer, 0);
}

TEST_F(TravelTest, ARunFromAnEarlierRecordRepeatsItsTicks) {
  RecordRun(40);
  ASSERT_TRUE(D.Travel(3));
  D.ActAutoRunExecute();
  Ticks(20);
  EXPECT_EQ(D.SaveState(), States[23]);
  EXPECT_EQ(D.History.At(), 23u);
  EXPECT_EQ(D.History.Newest(), 40u);
}

// A stop drops pending frames, within the recording as after it; what the
// recording held after that tick is gone.
TEST_F(TravelTest, AStopWithinTheRecordingEndsItsFuture) {
  RecordRun(40);
  ASSERT_TRUE(D.Travel(1));
  Source.Breakpoints = {3};
  D.ActAutoRunExecute();
  RunOut();
  EXPECT_EQ(M.CurStr, 3);
  EXPECT_EQ(D.TimerWait, 0);
  EXPECT_EQ(D.History.Newest(), D.History.At());
  EXPECT_LT(D.History.Newest(), 40u);
}

TEST_F(TravelTest, TravelDuringARunPausesFirst) {
  RecordRun(10);
  D.ActAutoRunExecute();
  Ticks(2);
  ASSERT_TRUE(D.Travel(4));
  EXPECT_FALSE(D.TimerEnabled());
  EXPECT_EQ(D.SaveState(), States[4]);
}

// Where the timeline's marker stands: the cursor moves with every step, tick and step back.
TEST_F(TravelTest, TheCursorFollowsStepsTicksAndStepsBack) {
  Start({"V0+01", "V1+01 WT=01", "RST", "X"});
  D.ActDbgStepExecute();
  EXPECT_EQ(D.History.At(), 1u);
  D.ActAutoRunExecute();
  Ticks(3);
  EXPECT_EQ(D.History.At(), 4u);
  D.ActStepBackExecute();
  EXPECT_EQ(D.History.At(), 3u);
  D.ActRunBackExecute();
  RunOut();
  EXPECT_EQ(D.History.At(), 0u);
  EXPECT_EQ(D.History.Newest(), 4u);
  EXPECT_FALSE(D.Travel(5));
  D.ActDbgStartStopExecute();
  EXPECT_FALSE(D.Travel(0));
}

} // namespace
