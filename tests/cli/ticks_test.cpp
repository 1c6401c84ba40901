#include "cli/ticks.h"
#include "liveout/receivers.h"

#include <gtest/gtest.h>
#include <map>

namespace {

using namespace std::chrono_literals;

const TTime cStart = TTime() + 1h;

TEST(Ticker, LatenessDoesNotAddUpAndAStallStartsTheCountAgain) {
  struct {
    const char *What;
    TDuration Interval, RanAt, NextDue; // the last two from the start
  } Cases[] = {
      {"on time", 1ms, 1ms, 2ms},
      {"a little late, as every timer is", 1ms, 1090us, 2ms},
      {"late by many ticks: they run at once", 1ms, 81ms, 2ms},
      {"just within the limit", 10ms, 110ms, 20ms},
      {"a stall", 10ms, 111ms, 121ms},
      {"a stall at a second a tick", 1000ms, 1101ms, 2101ms},
  };
  for (const auto &C : Cases) {
    TTicker T(C.Interval, cStart);
    EXPECT_EQ(T.Due(), cStart + C.Interval) << "the first tick one interval after the start";
    T.Ticked(cStart + C.RanAt);
    EXPECT_EQ(T.Due() - cStart, C.NextDue) << C.What;
  }
  TTicker T(1ms, cStart);
  for (int I = 1; I <= 1000; I++)
    T.Ticked(T.Due() + 90us);
  EXPECT_EQ(T.Due(), cStart + 1001ms) << "a thousand late ticks, the thousand-and-first on time";
}

TEST(AwaitTick, FramesHeldBackGoAtTheirOwnTimeBetweenTicks) {
  TLoopbackReceiver Strip;
  TTime Now = cStart;
  std::vector<TDuration> Sleeps;
  TWaitClock Clock{[&] { return Now; },
                   [&](TTime Due) {
                     Sleeps.push_back(Due - cStart);
                     Now = Due;
                   }};
  TLiveOutput Live({"ticks test", {}}, Clock.Now);
  TTarget T;
  std::string Error;
  T.PeriodMs = 25;
  ASSERT_TRUE(ParseTarget("ddp://127.0.0.1:" + std::to_string(Strip.Port), T, Error));
  ASSERT_TRUE(Live.Start({T}, Error)) << Error;
  TFrame F = {};
  Live.Push(F); // goes at once
  Now += 10ms;
  F[0] = 0xFF;
  Live.Push(F); // held back until 25 ms
  volatile std::sig_atomic_t Stop = 0;
  AwaitTick(cStart + 20ms, Live, Stop, Clock);
  AwaitTick(cStart + 30ms, Live, Stop, Clock);
  EXPECT_EQ(Sleeps, (std::vector<TDuration>{20ms, 25ms, 30ms}));
  auto Got = Strip.Drain();
  ASSERT_EQ(Got.size(), 2u);
  EXPECT_EQ(DecodeDdp(Got[1]).Data[0], 0xFF);
  Stop = 1;
  AwaitTick(cStart + 40ms, Live, Stop, Clock);
  EXPECT_EQ(Sleeps.size(), 3u) << "a signal ends the wait";
}

// The system's timers as a model: a sleep wakes at the first moment of its grid at or after
// its time. Sleep() wakes on the clock interrupt, every 15.625 ms on a stock Windows; a timer
// of high resolution wakes within half a millisecond, whatever the interrupt.
TEST(PlayTicks, KeepsAnEvenMillisecondOnlyWithATimerOfHighResolution) {
  struct {
    const char *What;
    TDuration Grid;
    int LeastBurst, MostBurst; // the most ticks taken at one wake
    int LeastFrames, MostFrames;
  } Cases[] = {
      {"Sleep() on the 15.6 ms clock: bursts, frames on its wakes", 15625us, 15, 16, 63, 65},
      {"a timer of high resolution", 500us, 1, 2, 99, 101},
  };
  for (const auto &C : Cases) {
    TLoopbackReceiver Strip;
    TTime Now = cStart + 300us;
    TWaitClock Clock{[&] { return Now; },
                     [&](TTime Due) {
                       Now = std::max(Now,
                                      cStart + C.Grid * ((Due - cStart + C.Grid - 1ns) / C.Grid));
                     }};
    TLiveOutput Live({"ticks test", {}}, Clock.Now);
    TTarget T;
    std::string Error;
    ASSERT_TRUE(ParseTarget("ddp://127.0.0.1:" + std::to_string(Strip.Port), T, Error));
    ASSERT_TRUE(Live.Start({T}, Error)) << Error;
    const TTime Begin = Now;
    std::map<TTime, int> TicksAt;
    TFrame F = {};
    int64_t Count = 0;
    const TPlay Play{1ms, 1000, false, [] { return true; },
                     [&] {
                       TicksAt[Now]++;
                       F[0] = TColor(++Count);
                       Live.Push(F);
                     }};
    volatile std::sig_atomic_t Stop = 0;
    PlayTicks(Play, Live, Stop, Clock);
    int Most = 0;
    for (const auto &[At, N] : TicksAt)
      Most = std::max(Most, N);
    EXPECT_EQ(Count, 1000) << C.What;
    EXPECT_LE(Now - Begin, 1001ms + C.Grid) << C.What << ": the count keeps up";
    EXPECT_GE(Most, C.LeastBurst) << C.What;
    EXPECT_LE(Most, C.MostBurst) << C.What;
    const auto Frames = int(Strip.Drain().size());
    EXPECT_GE(Frames, C.LeastFrames) << C.What << ": frames in the second";
    EXPECT_LE(Frames, C.MostFrames) << C.What << ": frames in the second";
  }
}

} // namespace
