// Breakpoints and stepping back in the main window, driven by keys and clicks.
#include "gui_main.h"
#include "script_fixture.h"
#include "ui/dbgview/dbg_form.h"
#include "ui/widgets/editor_gutter.h"
#include "ui/widgets/led_row.h"

#include <QEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>

namespace {

// Keys and clicks go to real widgets, so shortcuts, enabled states and the gutter's mouse handling
// are tested together with the debugger behind them. Open hides the base version so that the
// editor also gets the focus before keys are sent to it.
class BackBreakActionsTest : public WatchedScriptTest {
protected:
  void Open(const std::vector<std::string> &Lines) {
    WatchedScriptTest::Open(Lines);
    Editor().setFocus();
  }
  // Update comes first because a shortcut of a disabled action does nothing; without it a key
  // could meet the enabled states from before the last step.
  void Key(QKeyCombination K) {
    Update();
    QTest::keyClick(&Editor(), K.key(), K.keyboardModifiers());
  }
  // Line counts from 1 while text blocks count from 0, hence the minus one. The height of the
  // click comes from where the line is drawn, so the line has to be in view.
  void ClickMarks(int Line) {
    auto *Gutter = Editor().findChild<TEditorGutter *>();
    const QTextCursor C(Editor().document()->findBlockByNumber(Line - 1));
    QTest::mouseClick(Gutter, Qt::LeftButton, {}, {4, Editor().cursorRect(C).center().y()});
  }
  // Lets the run timer tick until it stops; bounded so a fault fails instead of hanging.
  void RunOut() {
    // WaitForMoreEvents sleeps until something arrives, so the bound counts passes of the event
    // loop, not time.
    for (int I = 0; I < 100000 && W->Session().RunTimer->isActive(); I++)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  QColor Led(int I) const { return Form->LedPanel->Color(I); }
  // The order is step back, run back, toggle, remove all; the tests below compare against lists in
  // this order.
  std::vector<bool> Enabled() {
    Update();
    return {W->Action("Step back")->isEnabled(), W->Action("Run back")->isEnabled(),
            W->Action("Toggle breakpoint")->isEnabled(),
            W->Action("Remove all breakpoints")->isEnabled()};
  }
};

// Breakpoints are not part of the text: setting or clearing them, before or during debugging, must
// neither mark the script modified nor enable Save.
TEST_F(BackBreakActionsTest, F5AndAClickInTheGutterToggleBreakpointsInBothModes) {
  Open({"V0+01", "V1+01", "V2+01", "X"});
  Editor().SetCaretRow(2);
  Key(Qt::Key_F5);
  ClickMarks(3);
  EXPECT_EQ(Editor().BreakpointLines(), (std::vector<int>{2, 3}));
  W->Parts().StartStop->Execute();
  Editor().SetCaretRow(2);
  Key(Qt::Key_F5);
  EXPECT_EQ(Editor().BreakpointLines(), std::vector<int>{3});
  ClickMarks(1);
  EXPECT_EQ(Editor().BreakpointLines(), (std::vector<int>{1, 3}));
  EXPECT_FALSE(Editor().Modified());
  W->Action("Remove all breakpoints")->Execute();
  EXPECT_TRUE(Editor().BreakpointLines().empty());
  EXPECT_FALSE(Editor().Modified());
  Update();
  EXPECT_FALSE(W->Action("Save")->isEnabled());
}

TEST_F(BackBreakActionsTest, BreakpointsFollowTypedLinesAndGoWithADeletedLine) {
  Open({"a", "b", "c", "d"});
  ClickMarks(2);
  ClickMarks(4);
  Editor().SetCaretRow(2);
  Key(Qt::Key_Return);
  EXPECT_EQ(Editor().BreakpointLines(), (std::vector<int>{3, 5}));
  Editor().SetCaretRow(3);
  Key(Qt::SHIFT | Qt::Key_Down);
  Key(Qt::Key_Delete);
  EXPECT_EQ(Editor().Lines(), (std::vector<std::string>{"a", "", "c", "d"}));
  EXPECT_EQ(Editor().BreakpointLines(), std::vector<int>{4});
}

TEST_F(BackBreakActionsTest, RunStopsAtEachBreakpointAndRunBackReturnsToOne) {
  Open({"V0+01", "V1+01", "V2+01", "V3+01", "RST", "X"});
  W->Parts().RunSpeed->setValue(4);
  ClickMarks(2);
  ClickMarks(4);
  W->Parts().StartStop->Execute();
  Key(Qt::Key_F10);
  RunOut();
  EXPECT_EQ(W->Session().Machine().CurStr, 2);
  Key(Qt::Key_F10);
  RunOut();
  EXPECT_EQ(W->Session().Machine().CurStr, 4);
  EXPECT_EQ(Editor().CaretRow(), 4);
  Key(Qt::Key_F8);
  Key(Qt::Key_F8);
  ASSERT_EQ(W->Session().Machine().CurStr, 1);
  Key(Qt::SHIFT | Qt::Key_F10);
  RunOut();
  EXPECT_EQ(W->Session().Machine().CurStr, 4);
  EXPECT_EQ(W->Session().Machine().CurV[3], 0);
  EXPECT_EQ(Editor().CaretRow(), 4);
  EXPECT_TRUE(W->Session().Debugger().DbgMode);
}

// Each of the first two lines sets its own colour and V0, so a state that was not restored shows
// up as the other line's values.
TEST_F(BackBreakActionsTest, StepBackBringsBackTheWatchWindowAndTheLedRow) {
  Open({"CLR PC=FF0000 PM=00 V0=11 PNT", "PC=00FF00 PM=00 V0=22 PNT", "PC=0000FF", "X"});
  W->Parts().StartStop->Execute();
  Key(Qt::Key_F8);
  const QColor Red = Led(0);
  const QString Label = Form->ValColor->text();
  ASSERT_EQ(Label, "FF0000");
  Key(Qt::Key_F8);
  // The colours must differ after the second step, or the comparison with Red further down would
  // prove nothing.
  ASSERT_NE(Led(0), Red);
  ASSERT_EQ(Form->ValColor->text(), "00FF00");
  Key(Qt::SHIFT | Qt::Key_F8);
  EXPECT_EQ(Led(0), Red);
  EXPECT_EQ(Form->ValColor->text(), Label);
  // Script numbers are hexadecimal: V0=11 is stored as 0x11, which is 17.
  EXPECT_EQ(W->Session().Machine().CurV[0], 0x11);
  EXPECT_EQ(W->Session().Machine().CurStr, 2);
  EXPECT_EQ(Editor().CaretRow(), 2);
  Key(Qt::SHIFT | Qt::Key_F8);
  // Before the first line ran nothing had been shown, so the second step back leaves the row dark.
  EXPECT_EQ(Led(0), QColor(Qt::black));
  EXPECT_EQ(Editor().CaretRow(), 1);
}

TEST_F(BackBreakActionsTest, ShiftF8DuringARunPausesAndStepsBack) {
  Open({"V0+01", "V1+01", "V2+01", "RST", "X"});
  W->Parts().RunSpeed->setValue(0);
  W->Parts().StartStop->Execute();
  Key(Qt::Key_F10);
  W->Session().Debugger().RunTimerTimer();
  W->Session().Debugger().RunTimerTimer();
  ASSERT_TRUE(W->Session().RunTimer->isActive());
  EXPECT_EQ(Enabled(), (std::vector<bool>{true, false, true, true}));
  Key(Qt::SHIFT | Qt::Key_F8);
  EXPECT_FALSE(W->Session().RunTimer->isActive());
  EXPECT_EQ(W->Session().Machine().CurStr, 2);
  EXPECT_EQ(W->Session().Machine().CurV[1], 0);
}

// Both back commands need debug mode and at least one recorded step. Undoing the only step turns
// them off again, and so does leaving debug mode, while the breakpoint commands stay on
// throughout.
TEST_F(BackBreakActionsTest, StepBackNeedsDebugModeAndAHistory) {
  Open({"V0+01", "V1+01", "X"});
  EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, true, true}));
  W->Parts().StartStop->Execute();
  EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, true, true}));
  Key(Qt::Key_F8);
  EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, true, true}));
  Key(Qt::SHIFT | Qt::Key_F8);
  EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, true, true}));
  Key(Qt::Key_F8);
  W->Parts().StartStop->Execute();
  EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, true, true}));
}

// The history is of the text it was recorded on: a new text, made or opened, starts without one.
TEST_F(BackBreakActionsTest, NewAndOpenClearTheHistory) {
  WriteBytes(Path("other.sc"), "V5+01\r\nV6+01\r\n\r\n");
  for (const bool ByOpen : {false, true}) {
    Open({"V0+01", "V0+01", "V0+01", ""});
    W->Parts().StartStop->Execute();
    Key(Qt::Key_F8);
    Key(Qt::Key_F8);
    // Makes sure there is a history to lose; otherwise the check after the new text would pass
    // without testing anything.
    ASSERT_TRUE(Enabled()[0]);
    if (ByOpen) {
      Prompts.OpenFiles = {Path("other.sc")};
      W->Action("Open")->Execute();
      ASSERT_EQ(Lines()[0], "V5+01");
    } else {
      W->Action("New")->Execute();
      ASSERT_TRUE(Editor().IsBlank());
    }
    ASSERT_TRUE(W->Session().Debugger().DbgMode);
    EXPECT_FALSE(Enabled()[0]) << ByOpen;
    const int32_t CurStr = W->Session().Machine().CurStr;
    Key(Qt::SHIFT | Qt::Key_F8);
    // The two steps left V0 at 2, and replacing the text does not reset the machine. A step back
    // that still worked would lower it to 1.
    EXPECT_EQ(W->Session().Machine().CurV[0], 2) << "the old script's states stay away";
    EXPECT_EQ(W->Session().Machine().CurStr, CurStr);
    // Cleans up this pass by hand before the next one opens its script; GoogleTest calls TearDown
    // again after the body.
    TearDown();
  }
}

TEST_F(BackBreakActionsTest, NewActionsFollowTheDebugMenuAndStepBackFollowsStepOnTheToolbar) {
  Open({"X"});
  const QList<QAction *> Items = Menu("Debug")->actions();
  // The checks below index up to Items[10], so a shorter menu has to end the test here.
  ASSERT_GE(Items.size(), 11);
  EXPECT_TRUE(Items[5]->isSeparator());
  EXPECT_EQ(Items[6], W->Action("Step back"));
  EXPECT_EQ(Items[7], W->Action("Run back"));
  EXPECT_TRUE(Items[8]->isSeparator());
  ASSERT_TRUE(Items[9]->menu());
  EXPECT_EQ(Items[9]->menu()->actions(), (QList<QAction *>{W->Action("Toggle breakpoint"),
                                                           W->Action("Remove all breakpoints")}));
  EXPECT_EQ(Items[10], W->Action("&Watches\u2026"));
  const QList<QAction *> Bar = W->Parts().ToolBar->actions();
  EXPECT_EQ(Bar.indexOf(W->Action("Step back")), Bar.indexOf(W->Action("Step")) + 1);
  EXPECT_FALSE(W->Action("Step back")->icon().isNull());
  EXPECT_EQ(W->Action("Step back")->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F8));
  EXPECT_EQ(W->Action("Run back")->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F10));
  EXPECT_EQ(W->Action("Toggle breakpoint")->shortcut(), QKeySequence(Qt::Key_F5));

  QWidget *Button = W->Parts().ToolBar->widgetForAction(W->Action("Step back"));
  // The enter event is made by hand, so the hint appears without moving the real pointer.
  QEnterEvent E(QPointF(1, 1), QPointF(1, 1), Button->mapToGlobal(QPointF(1, 1)));
  QApplication::sendEvent(Button, &E);
  EXPECT_EQ(W->Parts().StatusPanel[1]->text(), "Return to the state before the last step");
  QMenu *Breakpoints = Items[9]->menu();
  Breakpoints->popup(W->mapToGlobal(QPoint(0, 0)));
  emit Breakpoints->hovered(W->Action("Toggle breakpoint"));
  Breakpoints->hide();
  EXPECT_EQ(W->Parts().StatusPanel[1]->text(), "Set or remove a breakpoint on the current line");
}

} // namespace

ZS_GUI_TEST_MAIN
