/*
 * Keeps one waiting flag rather than a queue, so frames offered within a period collapse into one
 * send, and each send restarts both the period and the keep-alive.
 */
#include "liveout/pacer.h"

bool TPacer::Offer(TTime Now) {
  Waiting = true;
  return Poll(Now);
}

bool TPacer::Poll(TTime Now) {
  if (Waiting && (!Started || Now - Last >= Period)) {
    Sent(Now);
    return true;
  }
  if (Started && Now - Last >= KeepAlive) {
    Sent(Now);
    return true;
  }
  return false;
}

TTime TPacer::NextDue() const {
  if (!Started) return Waiting ? TTime::min() : TTime::max();
  return Last + (Waiting ? Period : KeepAlive);
}

void TPacer::Sent(TTime Now) {
  Last = Now;
  Started = true;
  Waiting = false;
}
