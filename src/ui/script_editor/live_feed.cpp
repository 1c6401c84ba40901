#include "ui/script_editor/live_feed.h"

#include <QTimer>

TLiveFeed::TLiveFeed(TSource Source, QObject *Parent)
    : QObject(Parent), Output(std::move(Source)), Timer(new QTimer(this)) {
  Timer->setSingleShot(true);
  Timer->setTimerType(Qt::PreciseTimer);
  connect(Timer, &QTimer::timeout, this, [this] {
    Output.Poll();
    Arm();
  });
  Output.OnStatus = [this](size_t, const std::string &Error) {
    emit SendStatus(QString::fromStdString(Error));
  };
}

bool TLiveFeed::Start(const TTarget &Target, std::string &Error) {
  Timer->stop();
  return Output.Start({Target}, Error);
}

void TLiveFeed::Stop() {
  Output.Stop();
  Timer->stop();
}

void TLiveFeed::FramePushed(const TFrame &Frame) {
  if (!Output.On()) return;
  Output.Push(Frame);
  Arm();
}

// One single-shot timer, set for the earliest moment the output has something to send.
void TLiveFeed::Arm() {
  TTime Due = Output.NextDue();
  if (Due == TTime::max()) return Timer->stop();
  auto Ms = std::chrono::ceil<std::chrono::milliseconds>(Due - TClock::now()).count();
  Ms = std::max<decltype(Ms)>(Ms, 0);
  if (Timer->isActive() && Timer->remainingTime() <= Ms) return;
  Timer->start(int(Ms));
}
