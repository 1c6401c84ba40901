/*
 * Counts the paint events of a small window to check that updates held back by the frame pace come
 * out later as a single paint.
 */
#include <QTest>

#include "gui_main.h"
#include "ui/widgets/frame_pace.h"

namespace {

struct TCountingWidget : QWidget {
  int Paints = 0;
  void paintEvent(QPaintEvent *) override { Paints++; }
};

struct FramePace : ::testing::Test {
  TCountingWidget W;
  void SetUp() override {
    W.resize(50, 50);
    W.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
    QCoreApplication::processEvents();
    // Drops the paints caused by showing the window.
    W.Paints = 0;
  }
  // Handles events after every update, since Qt would otherwise merge pending updates into one
  // paint.
  void Updates(int N) {
    for (int I = 0; I < N; I++) {
      W.update();
      QCoreApplication::processEvents();
    }
  }
};

TEST_F(FramePace, HeldUpdatesWaitAndGoTogetherWhenLetGo) {
  // The interval is far longer than the test, so only letting go can release the paint.
  TFramePace Pace(3600 * 1000);
  Pace.SetHeld(true);
  Updates(20);
  EXPECT_EQ(W.Paints, 0);
  Pace.SetHeld(false);
  QCoreApplication::processEvents();
  EXPECT_EQ(W.Paints, 1);
  Updates(3);
  EXPECT_EQ(W.Paints, 4);
}

TEST_F(FramePace, AFrameShowsWhatWaits) {
  TFramePace Pace(1);
  Pace.SetHeld(true);
  W.update();
  // Bounded, so a fault fails instead of hanging.
  for (int I = 0; I < 1000 && W.Paints == 0; I++)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  EXPECT_EQ(W.Paints, 1);
  EXPECT_TRUE(Pace.Held());
}

TEST_F(FramePace, ASynchronousRepaintWaitsToo) {
  TFramePace Pace(3600 * 1000);
  Pace.SetHeld(true);
  // Unlike update, repaint normally paints before it returns.
  W.repaint();
  EXPECT_EQ(W.Paints, 0);
  Pace.SetHeld(false);
  QCoreApplication::processEvents();
  EXPECT_EQ(W.Paints, 1);
}

} // namespace

ZS_GUI_TEST_MAIN
