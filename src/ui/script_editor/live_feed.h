// The frames that reach the LED row also go to a LED strip on the network, with a timer that
// lets held-back frames and keep-alive repeats out on time.
#pragma once

#include "liveout/output.h"

#include <QObject>
#include <QString>

class QTimer;

class TLiveFeed : public QObject {
  Q_OBJECT
public:
  explicit TLiveFeed(TSource Source, QObject *Parent = nullptr);

  // Resolves the target's host; false with Error when it cannot be reached at all.
  bool Start(const TTarget &Target, std::string &Error);
  void Stop();
  bool On() const { return Output.On(); }
  // The LED row has just taken Frame.
  void FramePushed(const TFrame &Frame);

signals:
  // Sends to the target fail (Error says why) or work again (Error empty).
  void SendStatus(const QString &Error);

private:
  void Arm();

  TLiveOutput Output;
  QTimer *Timer;
};
