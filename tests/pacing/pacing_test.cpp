// The pace of a run at 1 ms a tick on a model of the system's timers. A stock Windows wakes a
// plain sleep or timer on its clock interrupt, every 15.625 ms; a waitable timer of high
// resolution within half a millisecond of its time. Each model wakes at the first moment of
// its grid at or after the time asked for.
#include "cli/ticks.h"
#include "ui/widgets/tick_schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using namespace std::chrono_literals;

const TTime cStart = TTime() + 1h;
// Not on either grid: the first tick is due between two of its moments.
const TTime cBegin = cStart + 300us;

TTime OnGrid(TTime At, TDuration Grid) {
  return cStart + Grid * ((At - cStart + Grid - 1ns) / Grid);
}

// The most ticks taken at one moment.
int Burst(const std::map<TTime, int> &TicksAt) {
  int Most = 0;
  for (const auto &[At, N] : TicksAt)
    Most = std::max(Most, N);
  return Most;
}

// zscript run's own loop: sleeps to each tick's time.
TEST(RunPace, TicksComeOneOrTwoAtATimeOnlyOnATimerOfHighResolution) {
  struct {
    const char *What;
    TDuration Grid;
    int LeastBurst, MostBurst;
  } Cases[] = {
      {"Sleep() on the 15.6 ms clock", 15625us, 15, 16},
      {"a timer of high resolution", 500us, 1, 2},
  };
  for (const auto &C : Cases) {
    TTime Now = cBegin;
    TWaitClock Clock{[&] { return Now; },
                     [&](TTime Due) { Now = std::max(Now, OnGrid(Due, C.Grid)); }};
    TLiveOutput Live({"pacing test", {}}, Clock.Now);
    std::map<TTime, int> TicksAt;
    const TPlay Play{1ms, 1000, false, [] { return true; }, [&] { TicksAt[Now]++; }};
    volatile std::sig_atomic_t Stop = 0;
    PlayTicks(Play, Live, Stop, Clock);
    int Ticks = 0;
    for (const auto &[At, N] : TicksAt)
      Ticks += N;
    EXPECT_EQ(Ticks, 1000) << C.What;
    EXPECT_LE(Now - cBegin, 1001ms + C.Grid) << C.What << ": the count keeps up";
    EXPECT_GE(Burst(TicksAt), C.LeastBurst) << C.What;
    EXPECT_LE(Burst(TicksAt), C.MostBurst) << C.What;
  }
}

// The editor's tick timer: one tick at most each pass of the event loop, the waker armed for
// the schedule's next time after each. A QTimer counts in whole milliseconds, rounded down,
// and on the 15.6 ms clock a timer of 0 ms comes at the next pass: until the tick is due the
// loop spins. The waitable timer sleeps between ticks.
TEST(EditorPace, TheWakerSleepsBetweenTicksOnATimerOfHighResolution) {
  struct {
    const char *What;
    bool WholeMilliseconds; // the time left rounded down, as QTimer takes it
    TDuration Grid;
    int LeastWakes, MostWakes, MostBurst; // over one second
  } Cases[] = {
      {"a QTimer on the 15.6 ms clock", true, 15625us, 10000, 1000000, 1},
      {"a timer of high resolution", false, 500us, 1000, 1001, 1},
  };
  for (const auto &C : Cases) {
    TTickSchedule Schedule;
    TTime Now = cBegin;
    Schedule.Start(Now, 1ms);
    std::map<TTime, int> TicksAt;
    int Ticks = 0, Wakes = 0;
    // Each pass of the event loop costs a microsecond of the model's time.
    while (Ticks < 1000 && Wakes < C.MostWakes + 1) {
      const TTime At = Schedule.Due();
      if (C.WholeMilliseconds) {
        const auto Ms = std::chrono::floor<std::chrono::milliseconds>(std::max(At - Now, 0ns));
        Now = Ms == 0ms ? Now + 1us : std::max(Now + 1us, OnGrid(Now + Ms, C.Grid));
      } else {
        Now = std::max(Now + 1us, OnGrid(At, C.Grid));
      }
      Wakes++;
      if (Schedule.Take(Now)) {
        Ticks++;
        TicksAt[Now]++;
      }
    }
    EXPECT_EQ(Ticks, 1000) << C.What;
    EXPECT_LE(Now - cBegin, 1001ms + C.Grid) << C.What << ": the count keeps up";
    EXPECT_GE(Wakes, C.LeastWakes) << C.What;
    EXPECT_LE(Wakes, C.MostWakes) << C.What;
    EXPECT_LE(Burst(TicksAt), C.MostBurst) << C.What;
  }
}

} // namespace
