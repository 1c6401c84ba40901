// View > Timeline in the main window: its window, its settings, and travelling on it.
#include "gui_main.h"
#include "script_fixture.h"
#include "ui/dbgview/dbg_form.h"
#include "ui/script_editor/timeline.h"
#include "ui/widgets/led_row.h"

#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QTimer>

namespace {

class TimelineWindowTest : public WatchedScriptTest {
protected:
  TTimelineWindow &Window() const { return *W->Parts().Timeline->Window; }
  TScriptDebugger &D() const { return W->Session().Debugger(); }
  void ShowTimeline() {
    Update();
    W->Action("Timeline")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
  }
  // The window looks for news of the history a few times a second.
  static void Settle() { QTest::qWait(400); }
  QColor Led(int I) const { return Form->LedPanel->Color(I); }
};

const std::vector<std::string> cComet = {
    "CLR PF=30", "RPT", "RPT PB=FF PC=RDRDRD PM=V0 PNT V0+01 LV0<1F", "V0=00 INF", ""};

TEST_F(TimelineWindowTest, ViewTimelineOpensAWindowWhosePlaceIsKept) {
  Open(cComet);
  ShowTimeline();
  EXPECT_TRUE(Window().isVisible());
  Update();
  EXPECT_TRUE(W->Action("Timeline")->isChecked());
  Window().move(40, 50);
  Window().resize(600, 240);
  W->close();
  const std::string Ini = ReadBytes(this->Ini());
  EXPECT_NE(Ini.find("[Timeline]"), std::string::npos) << Ini;
  EXPECT_NE(Ini.find("Width=600"), std::string::npos) << Ini;
  TearDown();
  Make();
  EXPECT_EQ(Window().size(), QSize(600, 240));
  EXPECT_FALSE(Window().isVisible());
}

TEST_F(TimelineWindowTest, TheSettingsFileGetsNoSectionUntilTheWindowIsUsed) {
  Open(cComet);
  W->close();
  EXPECT_EQ(ReadBytes(Ini()).find("[Timeline]"), std::string::npos);
}

TEST_F(TimelineWindowTest, ItFollowsTheHistory) {
  Open(cComet);
  ShowTimeline();
  D().ActDbgStartStopExecute();
  Settle();
  EXPECT_TRUE(Window().Status->text().startsWith("No frames yet"));
  D().ActAutoRunExecute();
  for (int I = 0; I < 10; I++)
    D().RunTimerTimer();
  D().ActDbgStopExecute();
  Settle();
  EXPECT_EQ(Window().Status->text(), QString("%1 frames").arg(D().History.FrameCount()));
  EXPECT_GT(D().History.FrameCount(), 0u);
  D().ActDbgStartStopExecute();
  Settle();
  EXPECT_TRUE(Window().Status->text().startsWith("No frames yet"));
}

// A click during a run pauses it and takes the debugger to the clicked frame: the LED row
// shows that frame, the caret stands on CurStr, and the keys move on from there.
TEST_F(TimelineWindowTest, AClickDuringARunPausesAndTravelsToTheFrame) {
  Open(cComet);
  ShowTimeline();
  D().ActDbgStartStopExecute();
  D().ActAutoRunExecute();
  // Ticks on the spot; the timer stays on, as in a run.
  for (int I = 0; I < 200; I++)
    D().RunTimerTimer();
  ASSERT_TRUE(W->Session().Running());
  ASSERT_GE(D().History.FrameCount(), 40u);
  Settle();
  TTimelineView *View = Window().View;
  const uint64_t Frame = View->FirstShown() + 7;
  QTest::mouseClick(View, Qt::LeftButton, {},
                    {int(Frame - View->FirstShown()) * View->Zoom() + 1, 10});
  EXPECT_FALSE(W->Session().Running());
  const uint64_t At = D().History.RecordOfFrame(Frame);
  EXPECT_EQ(D().History.At(), At);
  const TFrame Shown = D().History.FrameAt(D().History.FramesUpTo(At) - 1);
  for (int L = 0; L < cTotalPix; L++)
    EXPECT_EQ(Led(L), QColor(Shown[size_t(L)] & 0xFF, (Shown[size_t(L)] >> 8) & 0xFF,
                             (Shown[size_t(L)] >> 16) & 0xFF))
        << L;
  EXPECT_EQ(Editor().CaretRow(), D().Machine().CurStr);
  EXPECT_EQ(Form->ValColor->text(),
            QString::fromStdString(TScriptMachine::ColorToText(D().Machine().CurColor)));
  QTest::keyClick(View, Qt::Key_Right);
  EXPECT_EQ(D().History.At(), At + 1);
  QTest::keyClick(View, Qt::Key_Left);
  QTest::keyClick(View, Qt::Key_Left);
  EXPECT_EQ(D().History.At(), At - 1);
  QTest::keyClick(View, Qt::Key_End);
  EXPECT_EQ(D().History.At(), D().History.Newest());
  QTest::keyClick(View, Qt::Key_Home);
  EXPECT_EQ(D().History.At(), 0u);
  EXPECT_EQ(Editor().CaretRow(), 1);
}

// Travelling to a step shows what stepping back to it shows: the watch window and the caret.
TEST_F(TimelineWindowTest, TravelToAStepLooksLikeSteppingBackToIt) {
  Open(cComet);
  ShowTimeline();
  D().ActDbgStartStopExecute();
  D().ActAutoRunExecute();
  for (int I = 0; I < 60; I++)
    D().RunTimerTimer();
  D().ActDbgStopExecute();
  const uint64_t Newest = D().History.Newest();
  for (int I = 0; I < 5; I++) {
    Update();
    W->Action("Step back")->trigger();
  }
  const QImage Back = Form->grab().toImage();
  const int Caret = Editor().CaretRow();
  QTest::keyClick(Window().View, Qt::Key_End);
  ASSERT_NE(Form->grab().toImage(), Back);
  ASSERT_TRUE(D().Travel(Newest - 5));
  EXPECT_EQ(Form->grab().toImage(), Back);
  EXPECT_EQ(Editor().CaretRow(), Caret);
}

// Steps redone as a run replace the recording from where they were undone: the strip shows
// the new frames there, also when the run has gone past the old end before the window looks.
TEST_F(TimelineWindowTest, TheStripShowsTheFramesThatReplacedTheDroppedOnes) {
  // The paint after each frame wait makes a step's frame differ from a tick's.
  Open({"CLR PF=30", "RPT PB=FF PC=RDRDRD PM=V0 PNT PM=1F V0+01 LV0<1F", "V0=00 INF", ""});
  ShowTimeline();
  D().ActDbgStartStopExecute();
  for (int I = 0; I < 20; I++) {
    Update();
    W->Action("Step")->trigger();
  }
  for (int I = 0; I < 8; I++) {
    Update();
    W->Action("Step back")->trigger();
  }
  Settle();
  const uint64_t Old = D().History.FrameCount();
  Update();
  W->Action("Run script")->trigger();
  // Ticks on the spot, more frames than were dropped, before the window looks again.
  while (D().History.FrameCount() <= Old + 4)
    D().RunTimerTimer();
  Update();
  W->Action("Pause")->trigger();
  Settle();
  TTimelineView *View = Window().View;
  const QImage Strip = View->grab().toImage();
  const int H = View->LedHeight(), Z = View->Zoom();
  for (uint64_t F = std::max(View->FirstShown(), D().History.FirstFrame());
       F < D().History.FrameCount(); F++) {
    const TFrame Frame = D().History.FrameAt(F);
    // The left edge of its column: the marker after the newest frame covers the right half.
    const int X = int(F - View->FirstShown()) * Z;
    if (X >= Strip.width()) break;
    for (int L = 0; L < cTotalPix; L++) {
      const TColor C = Frame[size_t(L)];
      ASSERT_EQ(Strip.pixelColor(X, L * H + H / 2), QColor(C & 0xFF, (C >> 8) & 0xFF, C >> 16))
          << "frame " << F << " LED " << L;
    }
  }
}

} // namespace

ZS_GUI_TEST_MAIN
