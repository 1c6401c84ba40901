#include "cli/sleep.h"

#include <ctime>

// An absolute deadline on the clock steady_clock reads: no drift from the time spent before
// the call, and no restart after a signal.
void SleepUntil(TTime Due) {
  auto Ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Due.time_since_epoch()).count();
  if (Ns < 0) return;
  timespec At{time_t(Ns / 1000000000), long(Ns % 1000000000)};
  clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &At, nullptr);
}
