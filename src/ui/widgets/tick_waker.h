// Wakes its owner through the event loop at a given time of the steady clock, to within what
// the system's timers allow. One wake is pending at a time; a new one replaces it.
#pragma once

#include "ui/widgets/tick_schedule.h"

#include <QObject>
#include <memory>

class TTickWaker : public QObject {
  Q_OBJECT
public:
  explicit TTickWaker(QObject *Parent = nullptr);
  ~TTickWaker() override;

  // Woken comes at or after At; at once, through the event loop, when At has passed.
  void WakeAt(TTickSchedule::TTime At);
  void Cancel();

signals:
  void Woken();

private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl;
};
