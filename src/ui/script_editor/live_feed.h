// The strip follows the LED row through the debugging session, as the cycle in liveout/cycle.h
// says, with a timer that lets held-back frames and keep-alive repeats out on time.
#pragma once

#include "liveout/cycle.h"

#include <QObject>
#include <QString>

class QTimer;

class TLiveFeed : public QObject {
  Q_OBJECT
public:
  explicit TLiveFeed(TSource Source, QObject *Parent = nullptr);

  // Output on towards Target, or off without one; the same target again changes nothing.
  // False with Error when it cannot be reached at all.
  bool Switch(const std::optional<TTarget> &Target, std::string &Error);
  void SetRunEnd(TRunEnd End);
  bool On() const { return Cycle.On(); }
  // The LED row has just taken Row: a frame, or the row a step back restored.
  void RowChanged(const TFrame &Row);
  // The LED row opened or closed with debug mode.
  void RowShown(bool Shown);

signals:
  // Sends to the target fail (Error says why) or work again (Error empty).
  void SendStatus(const QString &Error);

private:
  void Arm();

  TFeedCycle Cycle;
  QTimer *Timer;
};
