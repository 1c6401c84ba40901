/*
 * Holds the time of the next tick and moves it on by one period, or restarts it from now after a
 * long stall.
 */
#include "ui/widgets/tick_schedule.h"

#include <algorithm>

using namespace std::chrono_literals;

TTickSchedule::TSpan TTickSchedule::MaxBehind(TSpan Interval) {
  return std::max<TSpan>(Interval, 50ms);
}

void TTickSchedule::Start(TTime Now, TSpan Interval) {
  Period = std::max<TSpan>(Interval, 0ns);
  Next = Now + Period;
}

bool TTickSchedule::Take(TTime Now) {
  if (Now < Next) return false;
  // With a 20 ms period due at 100, a take at 130 sets 120; a take at 160 is 60 behind and sets
  // 180.
  Next = Now - Next > MaxBehind(Period) ? Now + Period : Next + Period;
  return true;
}
