// The pace of zscript run: ticks on a schedule that lateness does not shift, and frames held
// back by the output's period let out on time between them.
#pragma once

#include "liveout/output.h"

#include <csignal>
#include <cstdint>
#include <functional>

// How late the run may fall before it counts again from now. Up to this the late ticks run
// at once and the count stays the elapsed time over the interval; a longer stall (Ctrl+Z, a
// terminal that stopped reading, a suspended machine) would end in a burst of frames that
// races through the animation, so that time is let go. A tenth of a second is far above the
// scheduling delays of a busy machine and below what the eye takes for a pause.
constexpr TDuration cMaxBehind = std::chrono::milliseconds(100);

// Ticks due at Start + n × Interval.
class TTicker {
public:
  TTicker(TDuration Interval, TTime Start) : Interval(Interval), Next(Start + Interval) {}
  TTime Due() const { return Next; }
  // The tick that was due ran at Now.
  void Ticked(TTime Now);

private:
  TDuration Interval;
  TTime Next;
};

// Where waiting gets the time and sleeps: the system's clock, or a test's own.
struct TWaitClock {
  std::function<TTime()> Now;
  std::function<void(TTime)> SleepUntil;
};
// The steady clock, its sleeps cut short once Stop is set.
TWaitClock SystemWaitClock(const volatile std::sig_atomic_t &Stop);

// Waits until TickDue, sending what Live has due meanwhile at its own time; returns early
// when Stop is set.
void AwaitTick(TTime TickDue, TLiveOutput &Live, const volatile std::sig_atomic_t &Stop,
               const TWaitClock &Clock);

// What a run plays: ticks of Interval, at most MaxTicks of them, without pauses when Fast.
struct TPlay {
  TDuration Interval;
  int64_t MaxTicks;
  bool Fast = false;
  std::function<bool()> TimerOn; // the timer still runs
  std::function<void()> Tick;    // one tick of the timer
};
// Plays the ticks on their schedule until the timer stops, MaxTicks ran or Stop is set;
// Live sends its frames at their own times between them.
void PlayTicks(const TPlay &Play, TLiveOutput &Live, const volatile std::sig_atomic_t &Stop,
               const TWaitClock &Clock);
