// Other systems: a precise single-shot timer, armed again for what remains when it fires
// before the time, since its milliseconds are rounded.
#include "ui/widgets/tick_waker.h"

#include <QTimer>

struct TTickWaker::TImpl {
  QTimer Timer;
  TTickSchedule::TTime At{};
};

static int MsUntil(TTickSchedule::TTime At) {
  using namespace std::chrono;
  const auto Left = At - TTickSchedule::TClock::now();
  return Left <= 0ns ? 0 : int(duration_cast<milliseconds>(Left).count());
}

TTickWaker::TTickWaker(QObject *Parent) : QObject(Parent), Impl(std::make_unique<TImpl>()) {
  Impl->Timer.setSingleShot(true);
  Impl->Timer.setTimerType(Qt::PreciseTimer);
  connect(&Impl->Timer, &QTimer::timeout, this, [this] {
    if (TTickSchedule::TClock::now() < Impl->At)
      Impl->Timer.start(MsUntil(Impl->At));
    else
      emit Woken();
  });
}

TTickWaker::~TTickWaker() = default;

void TTickWaker::WakeAt(TTickSchedule::TTime At) {
  Impl->At = At;
  Impl->Timer.start(MsUntil(At));
}

void TTickWaker::Cancel() {
  Impl->Timer.stop();
}
