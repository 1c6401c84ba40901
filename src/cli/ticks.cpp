/*
 * Plays timer ticks at a steady pace and lets due output go out between them. PlayTicks has
 * AwaitTick sleep until the tick or the output's next moment, whichever is earlier, then runs the
 * tick and moves the schedule on. Stop is checked again after the wait, so a wait cut short runs
 * no tick.
 */
#include "cli/ticks.h"

#include "cli/console.h"

#include <algorithm>

void TTicker::Ticked(TTime Now) {
  // At a 10 ms interval, a tick 30 ms late leaves the next still 20 ms overdue; one 150 ms late
  // puts the next 10 ms from now.
  if (Now - Next > cMaxBehind) Next = Now;
  Next += Interval;
}

TWaitClock SystemWaitClock(const volatile std::sig_atomic_t &Stop) {
  return {TClock::now, [&Stop](TTime Due) { SleepUntil(Due, Stop); }};
}

void AwaitTick(TTime TickDue, TLiveOutput &Live, const volatile std::sig_atomic_t &Stop,
               const TWaitClock &Clock) {
  while (!Stop) {
    TTime Wake = std::min(TickDue, Live.NextDue());
    if (Clock.Now() < Wake) Clock.SleepUntil(Wake);
    if (Stop) return;
    TTime Now = Clock.Now();
    if (Now >= Live.NextDue()) Live.Poll();
    if (Now >= TickDue) return;
  }
}

void PlayTicks(const TPlay &Play, TLiveOutput &Live, const volatile std::sig_atomic_t &Stop,
               const TWaitClock &Clock) {
  TTicker Ticks(Play.Interval, Clock.Now());
  for (int64_t Tick = 0; Play.TimerOn() && Tick < Play.MaxTicks; Tick++) {
    if (!Play.Fast) AwaitTick(Ticks.Due(), Live, Stop, Clock);
    if (Stop) break;
    Play.Tick();
    Ticks.Ticked(Clock.Now());
    Live.Poll();
  }
}
