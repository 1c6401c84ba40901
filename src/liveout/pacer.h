// When a target gets a frame: at most one per period, the newest within one period of its
// arrival, and the last one again after a quiet second so receivers do not time out.
#pragma once

#include <chrono>

using TClock = std::chrono::steady_clock;
using TTime = TClock::time_point;
using TDuration = TClock::duration;

constexpr TDuration cKeepAlive = std::chrono::seconds(1);

class TPacer {
public:
  explicit TPacer(TDuration Period, TDuration KeepAlive = cKeepAlive)
      : Period(Period), KeepAlive(KeepAlive) {}

  // A new frame arrived; true when it is to be sent at once.
  bool Offer(TTime Now);
  // True when the newest frame is to be sent now: it waited out the period, or nothing was
  // sent for the keep-alive time.
  bool Poll(TTime Now);
  // The frame Offer or Poll let go actually went out at T, later than they were told.
  void SentAt(TTime T) {
    if (T > Last) Last = T;
  }
  bool Pending() const { return Waiting; }
  bool AnySent() const { return Started; }
  // When Poll next has something to send; TTime::max() before the first frame.
  TTime NextDue() const;

private:
  void Sent(TTime Now);

  TDuration Period, KeepAlive;
  TTime Last{};
  bool Started = false;
  bool Waiting = false;
};
