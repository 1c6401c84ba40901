// Linux: a kernel timer set to absolute times of the monotonic clock, which is the steady
// clock's, read through a socket notifier.
#include "ui/widgets/tick_waker.h"

#include <QSocketNotifier>
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

struct TTickWaker::TImpl {
  int Fd = -1;
  std::unique_ptr<QSocketNotifier> Notifier;
};

TTickWaker::TTickWaker(QObject *Parent) : QObject(Parent), Impl(std::make_unique<TImpl>()) {
  Impl->Fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (Impl->Fd < 0) qFatal("TTickWaker: no kernel timer");
  Impl->Notifier = std::make_unique<QSocketNotifier>(Impl->Fd, QSocketNotifier::Read);
  connect(Impl->Notifier.get(), &QSocketNotifier::activated, this, [this] {
    std::uint64_t Expired = 0;
    if (read(Impl->Fd, &Expired, sizeof Expired) == sizeof Expired) emit Woken();
  });
}

TTickWaker::~TTickWaker() {
  Impl->Notifier.reset();
  close(Impl->Fd);
}

static itimerspec Once(std::chrono::nanoseconds Since) {
  using namespace std::chrono;
  itimerspec S{};
  const auto Secs = duration_cast<seconds>(Since);
  S.it_value.tv_sec = time_t(Secs.count());
  S.it_value.tv_nsec = long((Since - Secs).count());
  return S;
}

void TTickWaker::WakeAt(TTickSchedule::TTime At) {
  // A zero time disarms the timer; the monotonic clock is never that early after boot.
  const itimerspec S = Once(std::max(At.time_since_epoch(), std::chrono::nanoseconds(1)));
  timerfd_settime(Impl->Fd, TFD_TIMER_ABSTIME, &S, nullptr);
}

void TTickWaker::Cancel() {
  const itimerspec Off{};
  timerfd_settime(Impl->Fd, 0, &Off, nullptr);
  std::uint64_t Expired = 0;
  [[maybe_unused]] const ssize_t Drained = read(Impl->Fd, &Expired, sizeof Expired);
}
