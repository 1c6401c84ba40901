// When the ticks of a periodic timer are due: at start + n x interval, so a tick that comes
// late does not move the ones after it. A tick may be taken late, at once; one that is further
// behind than MaxBehind starts the count again from the time it is taken.
#pragma once

#include <chrono>

class TTickSchedule {
public:
  using TClock = std::chrono::steady_clock;
  using TTime = TClock::time_point;
  using TSpan = std::chrono::nanoseconds;

  // The first tick is due one Interval after Now.
  void Start(TTime Now, TSpan Interval);
  // True when a tick is due at Now; the next one is then due one interval after this one.
  bool Take(TTime Now);
  TTime Due() const { return Next; }
  TSpan Interval() const { return Period; }

  // How far behind its schedule a tick may be taken before the count starts again. Lateness
  // within it (a busy machine, a long paint) is made up, so a run keeps its pace; a longer
  // stall (a modal dialog, a suspended program) is a pause, and racing through the ticks it
  // missed would show the run fast-forwarded. 50 ms is below a jump a user sees in the pace;
  // for longer intervals it is one interval: at most the one missed tick is run at once.
  static TSpan MaxBehind(TSpan Interval);

private:
  TTime Next{};
  TSpan Period{};
};
