/*
 * Holds back widgets' update requests with an application-wide event filter and sends them on
 * together when a single-shot timer fires. A held request puts its widget in Waiting and starts
 * the timer if it is idle; ShowFrame then sends the requests anew, with Showing set so that the
 * filter lets them pass.
 */
#include "ui/widgets/frame_pace.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

static int ScreenFrameMs() {
  const QScreen *Screen = QGuiApplication::primaryScreen();
  const qreal Hz = Screen ? Screen->refreshRate() : 60;
  // The limits give 41 ms down to 4 ms and keep a reported rate of 0 from dividing; 60 Hz gives 16
  // ms.
  return int(1000 / std::clamp<qreal>(Hz, 24, 240));
}

TFramePace::TFramePace(int FrameMs, QObject *Parent) : QObject(Parent) {
  Frame.setSingleShot(true);
  Frame.setTimerType(Qt::PreciseTimer);
  Frame.setInterval(FrameMs > 0 ? FrameMs : ScreenFrameMs());
  connect(&Frame, &QTimer::timeout, this, &TFramePace::ShowFrame);
}

TFramePace::~TFramePace() {
  SetHeld(false);
}

void TFramePace::SetHeld(bool Held) {
  if (Held == Holding) return;
  Holding = Held;
  if (Held) {
    QCoreApplication::instance()->installEventFilter(this);
    return;
  }
  QCoreApplication::instance()->removeEventFilter(this);
  Frame.stop();
  for (const QPointer<QWidget> &W : Waiting)
    if (W) QCoreApplication::postEvent(W, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
  Waiting.clear();
}

// A top-level widget's update request is what paints its dirty widgets into the backing
// store and flushes that to the window system.
bool TFramePace::eventFilter(QObject *Object, QEvent *Event) {
  if (Event->type() != QEvent::UpdateRequest || Showing || !Object->isWidgetType()) return false;
  auto *W = static_cast<QWidget *>(Object);
  if (std::find(Waiting.begin(), Waiting.end(), W) == Waiting.end()) Waiting.emplace_back(W);
  if (!Frame.isActive()) Frame.start();
  return true;
}

void TFramePace::ShowFrame() {
  Showing = true;
  std::vector<QPointer<QWidget>> Due;
  // The loop needs its own list: a handler it reaches may call SetHeld, which clears Waiting.
  Due.swap(Waiting);
  for (const QPointer<QWidget> &W : Due)
    if (W) {
      QEvent Request(QEvent::UpdateRequest);
      QCoreApplication::sendEvent(W, &Request);
    }
  Showing = false;
}
