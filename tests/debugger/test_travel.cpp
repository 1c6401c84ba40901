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

// The run was made of ticks; Step repeats them as ticks, so the recording holds.
TEST_F(TravelTest, StepsAfterTravelRepeatTheRecordedFuture) {
  RecordRun(40);
  ASSERT_TRUE(D.Travel(9));
  for (size_t N = 10; N <= 40; N++) {
    const size_t Frames = Observer.Pushed.size();
    D.ActDbgStepExecute();
    ASSERT_EQ(D.SaveState(), States[N]) << N;
    EXPECT_EQ(RowsFrom(Observer, Frames), Pushed[N]) << N;
  }
  EXPECT_EQ(D.History.Newest(), 40u);
  // Past the newest record, steps are new records.
  D.ActDbgStepExecute();
  EXPECT_EQ(D.History.Newest(), 41u);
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

// A stop drops pending frames; within the recording the recorded ones stay.
TEST_F(TravelTest, AStopWithinTheRecordingKeepsTheRecordedState) {
  RecordRun(40);
  ASSERT_TRUE(D.Travel(1));
  Source.Breakpoints = {3};
  D.ActAutoRunExecute();
  RunOut();
  const uint64_t At = D.History.At();
  EXPECT_EQ(M.CurStr, 3);
  EXPECT_EQ(D.SaveState(), States[At]);
  EXPECT_NE(D.TimerWait, 0);
  // A pause in between does not change what the next step repeats.
  D.ActDbgStepExecute();
  EXPECT_EQ(D.SaveState(), States[At + 1]);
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
