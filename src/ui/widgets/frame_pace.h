// Brings the windows' pictures to the screen at most once per display frame. While it holds,
// a window's request to put its backing store on the screen waits for the next frame, and
// the updates made meanwhile go in that one trip; painting into the widgets' own pictures is
// not held. Letting go puts what waits on the screen at the next pass of the event loop.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <vector>

class TFramePace : public QObject {
  Q_OBJECT
public:
  // FrameMs 0 takes the frame of the primary screen's refresh rate.
  explicit TFramePace(int FrameMs = 0, QObject *Parent = nullptr);
  ~TFramePace() override;

  bool Held() const { return Holding; }
  void SetHeld(bool Held);

protected:
  bool eventFilter(QObject *Object, QEvent *Event) override;

private:
  void ShowFrame();

  QTimer Frame;
  std::vector<QPointer<QWidget>> Waiting;
  bool Holding = false;
  bool Showing = false;
};
