#include "ui/dbgview/timeline_window.h"

#include <QLabel>
#include <QVBoxLayout>

static const char *const cHint =
    "A click or a drag takes the debugger to that frame, as it was there. Left and Right: one "
    "step; Ctrl+Left and Ctrl+Right: the previous and the next place where a watch fired (an "
    "orange wedge); Home and End: the first and the newest step; Ctrl+wheel or + and -: zoom. "
    "A step or "
    "run from an earlier frame keeps the recording ahead where it does what the recording did, "
    "else replaces it from there; Start or a new text begins a new recording.";

TTimelineWindow::TTimelineWindow(const ITimelineFrames &Frames, QWidget *Parent)
    : QWidget(Parent, Qt::Window), Frames(Frames) {
  setWindowTitle("Timeline");
  View = new TTimelineView(Frames, this);
  Status = new QLabel(this);
  Hint = new QLabel(cHint, this);
  Hint->setWordWrap(true);
  auto *Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  Layout->addWidget(View, 1);
  Layout->addWidget(Status);
  Layout->addWidget(Hint);
  StatusLater.setSingleShot(true);
  StatusLater.setInterval(250);
  connect(&StatusLater, &QTimer::timeout, this, &TTimelineWindow::ShowStatus);
  connect(View, &TTimelineView::Refreshing, this, [this] {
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
  if (First > 0)
    Text += QString("; frames 0 to %1 (grey) are older than the history holds and cannot be "
                    "reached")
                .arg(First - 1);
  Status->setText(Text);
}
