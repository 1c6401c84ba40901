#include "ui/widgets/tick_timer.h"

#include <algorithm>

TTickTimer::TTickTimer(QObject *Parent) : QObject(Parent), Waker(this) {
  connect(&Waker, &TTickWaker::Woken, this, &TTickTimer::Wake);
}

void TTickTimer::start() {
  Active = true;
  Schedule.Start(TTickSchedule::TClock::now(), std::chrono::milliseconds(IntervalMs));
  Waker.WakeAt(Schedule.Due());
}

void TTickTimer::stop() {
  Active = false;
  Waker.Cancel();
}

void TTickTimer::setInterval(int Ms) {
  IntervalMs = std::max(0, Ms);
  if (Active) start();
}

void TTickTimer::Wake() {
  if (!Active) return;
  const bool Due = Schedule.Take(TTickSchedule::TClock::now());
  // Armed before the tick: a slot that stops the timer or sets a new interval has the last word.
  Waker.WakeAt(Schedule.Due());
  if (Due) emit timeout();
}
