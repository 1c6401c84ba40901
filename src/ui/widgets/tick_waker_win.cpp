// Windows: a waitable timer of high resolution (Windows 10 from 1803 on), which wakes within
// half a millisecond of its time whatever the system's clock interrupt, signalled into the
// event loop through QWinEventNotifier. A QTimer's milliseconds are rounded down here, and the
// timer that comes back early would spin until the tick. Where the system has no such timer a
// plain one wakes on the clock interrupt, asked to come every millisecond while the waker lives.
#include "ui/widgets/tick_waker.h"

#include <QWinEventNotifier>
#include <algorithm>
#include <windows.h>

#include <mmsystem.h>

// CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, which the headers of mingw-w64 lack.
constexpr DWORD cHighResolution = 0x2;

struct TTickWaker::TImpl {
  HANDLE Timer = nullptr;
  bool AskedForPeriod = false;
  TTickSchedule::TTime At{};
  std::unique_ptr<QWinEventNotifier> Notifier;

  // The timer counts in 100 ns; a negative due time is relative, so a change of the system's
  // clock does not move it. At least one unit: a zero due time would not be relative.
  void Arm() {
    using namespace std::chrono;
    const auto Left =
        ceil<duration<LONGLONG, std::ratio<1, 10000000>>>(At - TTickSchedule::TClock::now());
    LARGE_INTEGER Due;
    Due.QuadPart = -std::max<LONGLONG>(Left.count(), 1);
    SetWaitableTimer(Timer, &Due, 0, nullptr, nullptr, FALSE);
  }
};

TTickWaker::TTickWaker(QObject *Parent) : QObject(Parent), Impl(std::make_unique<TImpl>()) {
  // A synchronisation timer: the wait that sees it signalled also resets it.
  Impl->Timer = CreateWaitableTimerExW(nullptr, nullptr, cHighResolution, TIMER_ALL_ACCESS);
  if (!Impl->Timer) {
    Impl->Timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    Impl->AskedForPeriod = timeBeginPeriod(1) == TIMERR_NOERROR;
  }
  if (!Impl->Timer) qFatal("TTickWaker: no waitable timer");
  Impl->Notifier = std::make_unique<QWinEventNotifier>(Impl->Timer);
  connect(Impl->Notifier.get(), &QWinEventNotifier::activated, this, [this] {
    // The timer and the steady clock are read from different counters: a wake a few
    // microseconds early waits out the rest. A wake already on its way when cancelled stops.
    if (Impl->At == TTickSchedule::TTime::max()) return;
    if (TTickSchedule::TClock::now() < Impl->At)
      Impl->Arm();
    else
      emit Woken();
  });
}

TTickWaker::~TTickWaker() {
  Impl->Notifier.reset();
  CancelWaitableTimer(Impl->Timer);
  CloseHandle(Impl->Timer);
  if (Impl->AskedForPeriod) timeEndPeriod(1);
}

void TTickWaker::WakeAt(TTickSchedule::TTime At) {
  Impl->At = At;
  Impl->Arm();
}

void TTickWaker::Cancel() {
  CancelWaitableTimer(Impl->Timer);
  Impl->At = TTickSchedule::TTime::max();
}
