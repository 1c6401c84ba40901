/*
 * Puts the strip chart, a scroll bar, a status line and a hint into one window and keeps them in
 * step. The strip's Scrolled signal sets the bar's range and position, and the bar's valueChanged
 * in turn calls ScrollTo on the strip. The strip's Refreshing signal starts a short timer whose
 * end rewrites the status text from the frame counts.
 */
#include "ui/dbgview/timeline_window.h"

#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>
#include <climits>
#include <mutex>

#include "ui/widgets/window_role.h"

static const char *const cHint =
    "A click or a drag takes the debugger to that frame, as it was there. Left and Right: one "
    "step; Ctrl+Left and Ctrl+Right: the previous and the next place where a watch fired (an "
    "orange wedge); Home and End: the first and the newest step; Ctrl+wheel or + and -: zoom. "
    "A step or "
    "run from an earlier frame keeps the recording ahead where it does what the recording did, "
    "else replaces it from there; Start or a new text begins a new recording.";

TTimelineWindow::TTimelineWindow(const ITimelineFrames &Frames, QWidget *Parent)
    : QWidget(Parent, Qt::Window), Frames(Frames) {
  // The flag is shared by all windows of this class, so the role is set up once, by the first of
  // them.
  static std::once_flag Role;
  std::call_once(Role, [] { ReadAsWindow("TTimelineWindow"); });
  setWindowTitle("Timeline");
  View = new TTimelineView(Frames, this);
  Status = new QLabel(this);
  Hint = new QLabel(cHint, this);
  Hint->setWordWrap(true);
  auto *Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  Layout->addWidget(View, 1);
  Scroll = new QScrollBar(Qt::Horizontal, this);
  Scroll->setAccessibleName("Frames shown");
  Layout->addWidget(Scroll);
  connect(View, &TTimelineView::Scrolled, this, [this](quint64 First, quint64 Count) {
    // Setting the range or the value would emit valueChanged and send the strip a ScrollTo in the
    // middle of its own move.
    const QSignalBlocker Quiet(Scroll);
    // The strip may stand half its width beyond the newest frame, as it does while it follows.
    const quint64 Cols = quint64(View->Columns()), Last = Count + Cols / 2;
    // With 100 columns, 400 frames give Last 450 and a range of 0 to 350; 30 frames give Last 80
    // and a range of 0 to 0. Comparing before subtracting keeps the unsigned difference from
    // wrapping.
    Scroll->setRange(0, int(std::min<quint64>(INT_MAX, Last > Cols ? Last - Cols : 0)));
    Scroll->setPageStep(int(Cols));
    Scroll->setSingleStep(std::max(1, int(Cols) / 8));
    Scroll->setValue(int(std::min<quint64>(INT_MAX, First)));
  });
  connect(Scroll, &QScrollBar::valueChanged, this,
          [this](int First) { View->ScrollTo(quint64(First)); });
  Layout->addWidget(Status);
  Layout->addWidget(Hint);
  StatusLater.setSingleShot(true);
  StatusLater.setInterval(250);
  connect(&StatusLater, &QTimer::timeout, this, &TTimelineWindow::ShowStatus);
  connect(View, &TTimelineView::Refreshing, this, [this] {
    // A running timer is left to finish: restarting it at each refresh would put the text off for
    // as long as frames keep coming.
    if (!StatusLater.isActive()) StatusLater.start();
  });
  resize(720, 300);
  ShowStatus();
}

void TTimelineWindow::Reset() {
  View->Reset();
  ShowStatus();
}

void TTimelineWindow::ShowStatus() {
  const uint64_t Count = Frames.FrameCount(), First = Frames.FirstFrame();
  QString Text = QString("%1 frames").arg(Count);
  if (Count == 0) Text = "No frames yet: the strip fills as the debugger shows frames.";
  // First is the oldest frame still held, so the grey ones end at First - 1. The test also keeps
  // that subtraction from wrapping at 0.
  if (First > 0)
    Text += QString("; frames 0 to %1 (grey) are older than the history holds and cannot be "
                    "reached")
                .arg(First - 1);
  Status->setText(Text);
}
