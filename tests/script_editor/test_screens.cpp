// A 1600 x 1000 screen at the scale the test runs at: every window wholly on it.
#include "gui_main.h"
#include "script_fixture.h"
#include "ui/script_editor/timeline.h"
#include "ui/widgets/color_dialog.h"

#include <QScreen>

namespace {

class ScreensTest : public WatchedScriptTest {
protected:
  static QRect Room() { return QGuiApplication::primaryScreen()->availableGeometry(); }
  static void ExpectOnScreen(const QWidget &Window) {
    EXPECT_TRUE(Room().contains(Window.frameGeometry()))
        << Window.windowTitle().toStdString() << " at " << Window.frameGeometry().x() << ","
        << Window.frameGeometry().y() << " " << Window.frameGeometry().width() << "x"
        << Window.frameGeometry().height() << " on " << Room().width() << "x" << Room().height();
  }
};

TEST_F(ScreensTest, EveryWindowOpensWhollyOnTheScreen) {
  Open({"PC=FF0000 PM=00 WT=01"});
  W->Parts().StartStop->Execute();
  ASSERT_TRUE(Form->isVisible());
  W->Action("Timeline")->trigger();
  ASSERT_TRUE(W->Parts().Timeline->Window->isVisible());
  W->Action("Script language")->trigger();
  TColorDialog Colours(W.get());
  Colours.show();
  int Shown = 0;
  for (const QWidget *Window : QApplication::topLevelWidgets())
    if (Window->isVisible()) {
      ExpectOnScreen(*Window);
      Shown++;
    }
  EXPECT_EQ(Shown, 5) << "main, watch, timeline, help and colours";
  // Nothing of the watch window is out of reach: it is whole or scrolls to the rest.
  EXPECT_LE(Form->width(), Room().width());
}

TEST_F(ScreensTest, StoredPlacesFarOffAreBroughtIntoView) {
  for (const char *Place : {"Left=5000\nScript_Top=-100000", "Left=-100000\nScript_Top=5000"}) {
    WriteBytes(Ini(), std::string("[TApplication.Script]\nScript_") + Place +
                          "\n[TApplication.DbgForm]\nDbgForm_Left=-100000\nDbgForm_Top=99999\n"
                          "[Timeline]\nLeft=5000\nTop=5000\nWidth=700\nHeight=300\n");
    Open({"X"});
    W->Parts().StartStop->Execute();
    W->Action("Timeline")->trigger();
    ExpectOnScreen(*W);
    ExpectOnScreen(*Form);
    ExpectOnScreen(*W->Parts().Timeline->Window);
    TearDown();
  }
}

// The first places of the watch window and the timeline hide nothing of the main window: beside
// it, below or above it, made smaller where the screen has no room for their whole size.
TEST_F(ScreensTest, TheOtherWindowsFirstStandBesideTheMainWindow) {
  Open({"X"});
  W->Parts().StartStop->Execute();
  W->Action("Timeline")->trigger();
  for (const QWidget *Window :
       {static_cast<QWidget *>(Form.get()), static_cast<QWidget *>(W->Parts().Timeline->Window)}) {
    ExpectOnScreen(*Window);
    EXPECT_FALSE(Window->frameGeometry().intersects(W->frameGeometry()))
        << Window->windowTitle().toStdString();
  }
}

// Every run writes the watch window's place, also a run that never showed it: that designed place
// is none the user chose, and the next run puts the window beside the main window all the same.
TEST_F(ScreensTest, ThePlaceOfAWatchWindowNeverShownIsNotKept) {
  Open({"X"});
  ASSERT_TRUE(W->close());
  TearDown();
  ASSERT_NE(ReadBytes(Ini()).find("DbgForm_Left=85\nDbgForm_Top=85"), std::string::npos);
  Open({"X"});
  W->Parts().StartStop->Execute();
  EXPECT_FALSE(Form->frameGeometry().intersects(W->frameGeometry()));
}

TEST_F(ScreensTest, ViewWatchWindowBringsItToTheFront) {
  Open({"X"});
  Update();
  EXPECT_FALSE(W->Action("Watch window")->isEnabled()) << "it is shown only in debug mode";
  W->Parts().StartStop->Execute();
  W->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(W.get()));
  W->Action("Watch window")->trigger();
  EXPECT_TRUE(QTest::qWaitForWindowActive(Form.get()));
}

// View > Timeline brings a timeline under the main window to the front; then it hides it.
TEST_F(ScreensTest, ViewTimelineBringsItToTheFrontBeforeItHidesIt) {
  Open({"X"});
  QWidget *Timeline = W->Parts().Timeline->Window;
  W->Action("Timeline")->trigger();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Timeline));
  Timeline->move(W->pos());
  W->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(W.get()));
  W->Action("Timeline")->trigger();
  EXPECT_TRUE(Timeline->isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == Timeline; }));
  W->Action("Timeline")->trigger();
  EXPECT_FALSE(Timeline->isVisible());
}

} // namespace

ZS_GUI_TEST_MAIN
