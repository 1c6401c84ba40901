// A periodic timer without drift, with the calls of a QTimer: its ticks are due at start +
// n x interval, a late tick comes at once, and a stall longer than the schedule's limit starts
// the count again. The first tick comes one interval after start; a new interval set while it
// runs takes effect at once and starts the period again. One tick per pass of the event loop,
// so input and paints go between ticks that are behind.
#pragma once

#include "ui/widgets/tick_schedule.h"
#include "ui/widgets/tick_waker.h"

#include <QObject>

class TTickTimer : public QObject {
  Q_OBJECT
public:
  explicit TTickTimer(QObject *Parent = nullptr);

  void start();
  void stop();
  bool isActive() const { return Active; }
  // Milliseconds; 0 ticks at every pass of the event loop.
  void setInterval(int Ms);
  int interval() const { return IntervalMs; }

signals:
  void timeout();

private:
  TTickWaker Waker;
  TTickSchedule Schedule;
  int IntervalMs = 0;
  bool Active = false;

  void Wake();
};
