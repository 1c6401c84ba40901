#include "cli/ticks.h"
#include "liveout/receivers.h"

#include <gtest/gtest.h>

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

// Live output on a model of the system's timers (tests/pacing has the ticks): a sleep wakes at
// the first moment of its grid at or after its time, every 15.625 ms for Sleep() on a stock
// Windows, within half a millisecond for a timer of high resolution. A frame a tick, at most
// one each 10 ms period: frames go only when the run wakes.
TEST(PlayTicks, LiveOutputKeepsItsPeriodOnlyWithATimerOfHighResolution) {
  struct {
    const char *What;
    TDuration Grid;
    int LeastFrames, MostFrames; // in the second
  } Cases[] = {
      {"Sleep() on the 15.6 ms clock", 15625us, 63, 65},
      {"a timer of high resolution", 500us, 99, 101},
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
    TFrame F = {};
    const TPlay Play{1ms, 1000, false, [] { return true; },
                     [&] {
                       F[0]++;
                       Live.Push(F);
                     }};
    volatile std::sig_atomic_t Stop = 0;
    PlayTicks(Play, Live, Stop, Clock);
    const auto Frames = int(Strip.Drain().size());
    EXPECT_GE(Frames, C.LeastFrames) << C.What;
    EXPECT_LE(Frames, C.MostFrames) << C.What;
  }
}

} // namespace
