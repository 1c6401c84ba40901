#include "gui_main.h"
#include "ui/widgets/tick_timer.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <random>
#include <thread>

using namespace std::chrono_literals;
using TTime = TTickSchedule::TTime;

namespace {

const TTime T0 = TTime() + 1000s;

// Ticks a schedule takes over Span when each wake comes Late after the due time, plus Work.
int TicksOver(std::chrono::nanoseconds Interval, std::chrono::nanoseconds Span,
              const std::function<std::chrono::nanoseconds()> &Late,
              std::chrono::nanoseconds Work) {
  TTickSchedule S;
  S.Start(T0, Interval);
  int Ticks = 0;
  for (TTime Now = S.Due() + Late(); Now <= T0 + Span; Now = std::max(Now, S.Due()) + Late())
    if (S.Take(Now)) {
      ++Ticks;
      Now += Work;
    }
  return Ticks;
}

} // namespace

TEST(TickSchedule, TicksAreDueAtStartPlusWholeIntervals) {
  TTickSchedule S;
  S.Start(T0, 1ms);
  EXPECT_FALSE(S.Take(T0 + 999us)); // the first tick one interval after the start
  EXPECT_TRUE(S.Take(T0 + 1ms));
  EXPECT_EQ(S.Due(), T0 + 2ms);
  EXPECT_TRUE(S.Take(T0 + 2300us)); // late: the next keeps its place
  EXPECT_EQ(S.Due(), T0 + 3ms);
  EXPECT_TRUE(S.Take(T0 + 5500us)); // two behind: taken one by one, at once
  EXPECT_TRUE(S.Take(T0 + 5500us));
  EXPECT_TRUE(S.Take(T0 + 5500us));
  EXPECT_FALSE(S.Take(T0 + 5500us));
  EXPECT_EQ(S.Due(), T0 + 6ms);
}

TEST(TickSchedule, AStallBeyondTheLimitStartsTheCountAgain) {
  struct TCase {
    std::chrono::milliseconds Interval, Late;
    TTime NextDue;
  } Cases[] = {
      {1ms, 50ms, T0 + 2ms},         // within the limit: the missed ticks are made up
      {1ms, 51ms, T0 + 53ms},        // beyond: a pause, counted again from the late tick
      {1000ms, 1000ms, T0 + 2000ms}, // one interval late: one tick at once, then on time
      {1000ms, 1001ms, T0 + 3001ms},
  };
  for (const TCase &C : Cases) {
    TTickSchedule S;
    S.Start(T0, C.Interval);
    EXPECT_TRUE(S.Take(T0 + C.Interval + C.Late));
    EXPECT_EQ(S.Due(), C.NextDue) << C.Interval.count() << " ms late by " << C.Late.count();
  }
}

TEST(TickSchedule, TheCountIsTheElapsedTimeOverTheIntervalDespiteLateWakes) {
  std::mt19937 Random(7);
  std::uniform_int_distribution<int> Us(0, 300);
  const auto Late = [&] { return std::chrono::microseconds(Us(Random)); };
  EXPECT_NEAR(TicksOver(1ms, 10s, Late, 400us), 10000, 1);
  EXPECT_NEAR(TicksOver(10ms, 10s, Late, 400us), 1000, 1);
  EXPECT_NEAR(TicksOver(1000ms, 100s, Late, 400us), 100, 1);
}

TEST(TickTimer, FirstTickComesOneIntervalAfterStart) {
  TTickTimer Timer;
  Timer.setInterval(30);
  QSignalSpy Ticks(&Timer, &TTickTimer::timeout);
  TTime Fired{};
  QObject::connect(&Timer, &TTickTimer::timeout, [&] { Fired = TTickSchedule::TClock::now(); });
  const TTime Started = TTickSchedule::TClock::now();
  Timer.start();
  ASSERT_TRUE(Ticks.wait(5000));
  EXPECT_GE(Fired - Started, 30ms);
}

TEST(TickTimer, ANewIntervalTakesEffectAtOnce) {
  TTickTimer Timer;
  Timer.setInterval(100000);
  Timer.start();
  QSignalSpy Ticks(&Timer, &TTickTimer::timeout);
  Timer.setInterval(5);
  EXPECT_TRUE(Ticks.wait(5000));
  EXPECT_TRUE(Timer.isActive());
}

TEST(TickTimer, NoTickAfterStopEvenWhenOneWasDue) {
  TTickTimer Timer;
  Timer.setInterval(1);
  Timer.start();
  std::this_thread::sleep_for(5ms);
  Timer.stop();
  QSignalSpy Ticks(&Timer, &TTickTimer::timeout);
  EXPECT_FALSE(Ticks.wait(50));
  EXPECT_FALSE(Timer.isActive());
}

TEST(TickTimer, LateTicksComeAtOnceOnePerPassOfTheEventLoop) {
  TTickTimer Timer;
  Timer.setInterval(5);
  int Ticks = 0;
  QObject::connect(&Timer, &TTickTimer::timeout, [&] { ++Ticks; });
  Timer.start();
  std::this_thread::sleep_for(22ms); // ticks due at 5, 10, 15 and 20 ms are all behind
  QCoreApplication::processEvents();
  EXPECT_EQ(Ticks, 1);
  for (int I = 0; I < 10; ++I)
    QCoreApplication::processEvents();
  EXPECT_GE(Ticks, 4);
}

ZS_GUI_TEST_MAIN
