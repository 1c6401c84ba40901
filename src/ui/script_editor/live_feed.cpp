/*
 * Wraps the feed cycle in Qt: each call that may change what is due is passed on to Cycle and
 * followed by Arm, and the timer's own tick polls and arms again.
 */
#include "ui/script_editor/live_feed.h"

#include <QTimer>

TLiveFeed::TLiveFeed(TSource Source, QObject *Parent)
    : QObject(Parent), Cycle(std::move(Source)), Timer(new QTimer(this)) {
  Timer->setSingleShot(true);
  Timer->setTimerType(Qt::PreciseTimer);
  connect(Timer, &QTimer::timeout, this, [this] {
    Cycle.Poll();
    Arm();
  });
  Cycle.OnStatus = [this](const std::string &Error) {
    emit SendStatus(QString::fromStdString(Error));
  };
}

bool TLiveFeed::Switch(const std::optional<TTarget> &Target, std::string &Error) {
  bool Ok = Cycle.Switch(Target, Error);
  Arm();
  return Ok;
}

void TLiveFeed::SetRunEnd(TRunEnd End) {
  Cycle.SetRunEnd(End);
  Arm();
}

void TLiveFeed::RowChanged(const TFrame &Row) {
  Cycle.RowChanged(Row);
  Arm();
}

void TLiveFeed::RowShown(bool Shown) {
  Cycle.RowShown(Shown);
  Arm();
}

// One single-shot timer, set for the earliest moment the output has something to send.
void TLiveFeed::Arm() {
  TTime Due = Cycle.NextDue();
  if (Due == TTime::max()) return Timer->stop();
  // Rounded up, as a wait of 2.3 ms cut to 2 would wake before anything is due.
  auto Ms = std::chrono::ceil<std::chrono::milliseconds>(Due - TClock::now()).count();
  Ms = std::max<decltype(Ms)>(Ms, 0);
  // An earlier wake-up is kept: with 5 ms left and 20 wanted, it polls at 5 and arms anew.
  if (Timer->isActive() && Timer->remainingTime() <= Ms) return;
  Timer->start(int(Ms));
}
