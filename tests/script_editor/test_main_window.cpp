/*
 * Drives a whole script window through its actions, keys and run timer, then checks what a user
 * would see: enabled actions, caret, line colours, hints and pixels. A test calls Make() first,
 * because W and Editor() are used from there on, and Show() when it needs focus or painted
 * widgets. The window moves between editing, paused debugging and running; States() captures that
 * as one value, while Session() gives the machine, debugger and timer behind it. Where ticks
 * matter, a test either lets the timer fire inside RunUntil() or calls RunTimerTick() itself.
 */
#include "gui_main.h"
#include "script_fixture.h"
#include "ui/dbgview/dbg_form.h"
#include "ui/widgets/string_grid.h"

#include <QEnterEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>

namespace {

// One snapshot of everything that depends on the window's state. Comparing it whole means a
// forgotten action fails the test too, and the stream operator lets the failure message show all
// fields of both sides. Tests fill it by position, so a new field has to be added in the same
// place here, in States() and in each expected value.
struct TStates {
  bool StartStop, Checked;
  QString Caption;
  bool Step, RunTo, AutoRun, Pause, Save, SaveAs, Color, Slider;
  QString Status;
  friend bool operator==(const TStates &, const TStates &) = default;
  friend std::ostream &operator<<(std::ostream &Out, const TStates &S) {
    return Out << S.StartStop << S.Checked << S.Caption.toStdString() << " step" << S.Step
               << S.RunTo << S.AutoRun << " pause" << S.Pause << " save" << S.Save << S.SaveAs
               << " color" << S.Color << " slider" << S.Slider << " " << S.Status.toStdString();
  }
};

class MainWindowTest : public ScriptTest {
protected:
  // Calls Update() before reading, so a test may take a snapshot straight after executing an
  // action.
  TStates States() {
    Update();
    // The toolbar shows or hides the slider when it next lays itself out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The order must match the fields of TStates: most are bool, so two swapped entries would
    // still compile.
    return {W->Parts().StartStop->isEnabled(),     W->Parts().StartStop->isChecked(),
            W->Parts().StartStop->Caption(),       W->Action("Step")->isEnabled(),
            W->Action("Run to line")->isEnabled(), W->Action("Run script")->isEnabled(),
            W->Action("Pause")->isEnabled(),       W->Action("Save")->isEnabled(),
            W->Action("Save As...")->isEnabled(),  W->Action("Выбрать цвет")->isEnabled(),
            W->Parts().RunSpeed->isVisible(),      W->Parts().StatusPanel[0]->text()};
  }
  // Waits for exposure because grabs, focus and visibility mean little before the window is on
  // screen. A failed ASSERT leaves only this helper, not the test that called it.
  void Show() {
    W->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(W.get()));
    Editor().setFocus();
  }
  // Lets the run timer tick until Done holds; bounded so a fault fails instead of hanging.
  template <class F> void RunUntil(F Done) {
    // Each pass sleeps until some event arrives, so the limit counts rounds of events rather than
    // time, and it relies on a running timer to wake it.
    for (int I = 0; I < 100000 && !Done(); I++)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  // Sends the key to the editor, so a shortcut has to get past the editor's own key handling.
  // Plain keys and combinations such as CTRL with S both convert to the parameter type.
  void Key(QKeyCombination K) { QTest::keyClick(&Editor(), K.key(), K.keyboardModifiers()); }
  // Line counts from 1, blocks from 0. The sample is taken 4 pixels from the right edge at the
  // line's middle height, where a short line has no glyphs to hit. The line must be scrolled into
  // view, since the grab covers just the viewport.
  QColor LineBackground(int Line) {
    QTextCursor C(Editor().document()->findBlockByNumber(Line - 1));
    int Y = Editor().cursorRect(C).center().y();
    return Editor().viewport()->grab().toImage().pixelColor(Editor().viewport()->width() - 4, Y);
  }
};

TEST_F(MainWindowTest, OpensAsDesigned) {
  Make();
  EXPECT_EQ(W->pos(), QPoint(569, 242));
  EXPECT_EQ(W->size(), QSize(488, 267));
  EXPECT_EQ(Lines(), std::vector<std::string>{"r"});
  EXPECT_EQ(W->windowTitle(), "Script [noname]");
  EXPECT_EQ(Editor().statusTip(), "Script commands");
  Show();
  // Bar heights are settled by layout, so they are read after Show().
  EXPECT_EQ(W->Parts().ToolBar->height(), 32);
  EXPECT_EQ(W->statusBar()->height(), 23);
}

// Goes from editing to paused debugging, to running, and straight back to editing without a pause
// between. Stepping and both run actions are enabled only while paused, Pause and the slider only
// while running, and the colour action and Save As only while editing. Start/Stop stays enabled in
// all of them and changes its caption and check mark.
TEST_F(MainWindowTest, ThreeStatesSetTheActions) {
  Make();
  Show();
  W->Parts().RunSpeed->setValue(0); // a slow timer never ticks during the test
  EXPECT_EQ(States(), (TStates{true, false, "Start", false, false, false, false, false, true, true,
                               false, "Edit"}));
  W->Parts().StartStop->Execute();
  EXPECT_EQ(States(), (TStates{true, true, "Stop", true, true, true, false, false, true, false,
                               false, "Debug"}));
  W->Action("Run script")->Execute();
  EXPECT_EQ(States(), (TStates{true, true, "Stop", false, false, false, true, false, true, false,
                               true, "Debug"}));
  W->Parts().StartStop->Execute();
  EXPECT_EQ(States(), (TStates{true, false, "Start", false, false, false, false, false, true, true,
                               false, "Edit"}));
}

TEST_F(MainWindowTest, BlankTextDisablesStartAndSaveAs) {
  Make();
  // The loop takes its element type from the first entry, which is why that one is spelled out.
  // The three texts are no lines at all, one empty line, and lines of spaces, a tab and control
  // characters, which count as blank too.
  for (std::vector<std::string> Blank :
       {std::vector<std::string>{}, {""}, {" \t", "", "\x01\x1f  "}}) {
    Editor().SetLines(Blank);
    TStates S = States();
    EXPECT_FALSE(S.StartStop);
    EXPECT_FALSE(S.SaveAs);
  }
  // A single visible character on any line is enough, here the x on the second.
  Editor().SetLines({"  ", " x"});
  EXPECT_TRUE(States().StartStop);
}

// The same keys work in the debugging tests, so this shows that the mode holds them back, not a
// missing shortcut.
TEST_F(MainWindowTest, DebugKeysRunNothingInEditMode) {
  Make();
  Show();
  Update();
  for (auto K : {Qt::Key_F8, Qt::Key_F9, Qt::Key_F10, Qt::Key_F11})
    Key(K);
  EXPECT_FALSE(W->Session().Debugger().DbgMode);
  // Lines count from 1 once a script is being debugged, so 0 means that none was entered.
  EXPECT_EQ(W->Session().Machine().CurStr, 0);
  EXPECT_FALSE(W->Session().RunTimer->isActive());
}

// Update() stands between the keys because Qt ignores the shortcut of a disabled action: Pause,
// for one, is enabled only after the run has begun. The final save happens while debugging is
// paused, which shows that Save is open in that mode once the text is modified.
TEST_F(MainWindowTest, ShortcutsReachActionsWhileEditorHasFocus) {
  Make();
  Editor().SetLines({"CLR", "PM=00", "PNT", ""});
  Show();
  W->Parts().StartStop->Execute();
  Update();
  Key(Qt::Key_F8);
  EXPECT_EQ(W->Session().Machine().CurStr, 2);
  Key(Qt::Key_F10);
  EXPECT_TRUE(W->Session().RunTimer->isActive());
  Update();
  Key(Qt::Key_F11);
  EXPECT_FALSE(W->Session().RunTimer->isActive());
  Prompts.SaveFiles.push_back(Path("keys.sc")); // Save of an unnamed text asks for a name
  Editor().SetModified(true);
  Update();
  Key(Qt::CTRL | Qt::Key_S);
  // Four lines give four line ends: the empty last line is written as well.
  EXPECT_EQ(ReadBytes(Path("keys.sc")), "CLR\r\nPM=00\r\nPNT\r\n\r\n");
}

TEST_F(MainWindowTest, ShortcutsWorkWhileTheWatchWindowIsActive) {
  Make();
  TDbgForm Form(W->Session().Machine());
  W->AttachDbgForm(&Form);
  Editor().SetLines({"CLR", "PNT", ""});
  Show();
  W->Parts().StartStop->Execute();
  Form.activateWindow();
  Update();
  QTest::keyClick(&Form, Qt::Key_F8);
  EXPECT_EQ(W->Session().Machine().CurStr, 2);
}

TEST_F(MainWindowTest, TheWatchWindowGoesWithTheWindowWhoseMachineItShows) {
  Make();
  // Created on the heap without a parent, so that only the main window can delete it; QPointer
  // turns null at that moment. The form works on a machine owned by the window's session and so
  // must not outlive it. Tests that keep the form on the stack destroy it before the fixture's
  // window.
  QPointer<TDbgForm> Form = new TDbgForm(W->Session().Machine());
  W->AttachDbgForm(Form);
  Show();
  W->Parts().StartStop->Execute();
  W.reset();
  EXPECT_TRUE(Form.isNull());
}

TEST_F(MainWindowTest, CtrlNSplitsTheLineInsteadOfNew) {
  Make();
  Editor().SetLines({"PB=FF PM=00"});
  Show();
  QTextCursor C = Editor().textCursor();
  // Position 5 lies just behind "PB=FF", so the space moves to the new line. The caret stays at 5,
  // now the end of the first line.
  C.setPosition(5);
  Editor().setTextCursor(C);
  Key(Qt::CTRL | Qt::Key_N);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"PB=FF", " PM=00"}));
  EXPECT_EQ(Editor().textCursor().position(), 5);
  // No question asked and an unchanged title show that the New action did not run as well.
  EXPECT_EQ(Prompts.Questions, 0);
  EXPECT_EQ(W->windowTitle(), "Script [noname]");
}

TEST_F(MainWindowTest, StepsMoveTheCaretAndColourTheLine) {
  Make();
  TDbgForm Form(W->Session().Machine());
  W->AttachDbgForm(&Form);
  Editor().SetLines({"CLR", "PB=FF PM=00", "WT=01"});
  Show();
  W->Parts().StartStop->Execute();
  EXPECT_TRUE(Form.isVisible());
  EXPECT_TRUE(Editor().isReadOnly());
  W->Action("Step")->Execute();
  EXPECT_EQ(Editor().CaretRow(), 2);
  EXPECT_EQ(LineBackground(2), QColor(0, 0, 255));
  // Only the current line is coloured; the one just left must be back to the plain background.
  EXPECT_EQ(LineBackground(1), Editor().palette().color(QPalette::Base));
  W->Action("Step")->Execute();
  EXPECT_EQ(W->Session().Machine().Pixel[0].Bright, 0xFF);
  W->Action("Step")->Execute();
  EXPECT_FALSE(W->Session().Debugger().DbgMode);
  EXPECT_FALSE(Form.isVisible());
  EXPECT_FALSE(Editor().isReadOnly());
  EXPECT_EQ(Editor().CaretRow(), 1);
  EXPECT_EQ(States().Status, "Edit");
}

// What the window system holds for Part, not a fresh rendering of it.
static QImage OnScreen(QWidget &Part) {
  QWidget &Window = *Part.window();
  // The grab covers the whole top-level window, so the part's rectangle is mapped into window
  // coordinates and cut out.
  const QRect R(Part.mapTo(&Window, QPoint()), Part.size());
  return Window.screen()->grabWindow(Window.winId()).toImage().copy(R);
}

// A tick paints the widgets but leaves the trip to the screen to the next display frame. The
// watch window then shows what a full repaint would; the editor too after a jump, and
// otherwise what it showed before.
TEST_F(MainWindowTest, EveryTickReachesTheScreenAtTheNextDisplayFrame) {
  Make();
  TDbgForm Form(W->Session().Machine());
  W->AttachDbgForm(&Form);
  Editor().SetLines({"PB=FF PF=10", "RPT", "PM=00 V0+01", "PNT INF", ""});
  Show();
  W->Parts().StartStop->Execute();
  W->Action("Run script")->Execute(); // at the slowest speed: the ticks here are driven by hand
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  // Lets paints still pending from the start reach the screen, or they would show up as changes
  // caused by the first tick.
  QTest::qWait(50);
  QWidget &View = *Editor().viewport();
  for (int Tick = 1; Tick <= 9; Tick++) {
    const QImage Before = OnScreen(View), FormBefore = OnScreen(Form);
    W->Session().RunTimerTick();
    // Checked before any event is processed; the wait below is what gives the display frame its
    // chance.
    EXPECT_EQ(OnScreen(Form), FormBefore) << Tick;
    const bool Jumped = Tick == 4 || Tick == 7; // the INF of line 4
    const QImage Full = Form.grab().toImage(), ViewShown = Jumped ? View.grab().toImage() : Before;
    // Bounded, so a picture that never comes fails instead of hanging.
    for (int I = 0; I < 100 && (OnScreen(Form) != Full || OnScreen(View) != ViewShown); I++)
      QTest::qWait(2);
    EXPECT_EQ(OnScreen(View), ViewShown) << Tick;
    EXPECT_EQ(OnScreen(Form), Full) << Tick;
  }
  EXPECT_EQ(W->Session().Machine().CurV[0], 3);
}

TEST_F(MainWindowTest, RunToLineStopsBeforeTheTarget) {
  Make();
  Editor().SetLines({"CLR", "V0+01", "V0+01", "V0+01", "V0+01", "V0+01", ""});
  Show();
  W->Parts().RunSpeed->setValue(4);
  W->Parts().StartStop->Execute();
  W->Action("Step")->Execute();
  Editor().SetCaretRow(5);
  Update();
  Key(Qt::Key_F9);
  EXPECT_EQ(LineBackground(5), QColor(255, 0, 0));
  RunUntil([&] { return !W->Session().RunTimer->isActive(); });
  EXPECT_TRUE(W->Session().Debugger().DbgMode);
  EXPECT_EQ(W->Session().Machine().CurStr, 5);
  EXPECT_EQ(W->Session().Machine().CurV[0], 3);
  EXPECT_EQ(W->Session().Debugger().ToStr, 0);
  EXPECT_EQ(Editor().CaretRow(), 5);
  EXPECT_EQ(LineBackground(5), QColor(0, 0, 255));
}

TEST_F(MainWindowTest, AutoRunEndsDebugModeAtTheEnd) {
  Make();
  Editor().SetLines({"V0+01", "WT=02", "V0+01", ""});
  Show();
  W->Parts().RunSpeed->setValue(4);
  W->Parts().StartStop->Execute();
  Update();
  Key(Qt::Key_F10);
  EXPECT_TRUE(States().Slider);
  // Waits for debug mode to end rather than for the timer, so that the timer's stop is checked on
  // its own. Both additions ran, with the wait between them, hence 2.
  RunUntil([&] { return !W->Session().Debugger().DbgMode; });
  EXPECT_FALSE(W->Session().Debugger().DbgMode);
  EXPECT_FALSE(W->Session().RunTimer->isActive());
  EXPECT_EQ(W->Session().Machine().CurV[0], 2);
  EXPECT_EQ(Editor().CaretRow(), 1);
}

// Slider position 0 means a tick each 1000 ms and position 4 one each 1 ms. The change must reach
// a timer that is already running without stopping it.
TEST_F(MainWindowTest, SliderChangesARunningInterval) {
  Make();
  W->Parts().RunSpeed->setValue(0);
  W->Parts().StartStop->Execute();
  W->Action("Run script")->Execute();
  EXPECT_EQ(W->Session().RunTimer->interval(), 1000);
  W->Parts().RunSpeed->setValue(4);
  EXPECT_EQ(W->Session().RunTimer->interval(), 1);
  EXPECT_TRUE(W->Session().RunTimer->isActive());
}

TEST_F(MainWindowTest, HintsReachPanelOneAndNoTooltipShows) {
  Make();
  Show();
  // Sends the enter event directly, so the test does not depend on where the real pointer is.
  // Delivery is synchronous, and the panel can be read at once.
  auto Enter = [&](QWidget *Widget) {
    QEnterEvent E(QPointF(1, 1), QPointF(1, 1), Widget->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(Widget, &E);
    return W->Parts().StatusPanel[1]->text();
  };
  EXPECT_EQ(Enter(Editor().viewport()), "Script commands");
  EXPECT_EQ(Enter(W->statusBar()), "Сведения об объекте под курсором");
  EXPECT_EQ(Enter(W->Parts().ToolBar->widgetForAction(W->Action("Open"))),
            "Open script file from disk");
  // A widget without a hint empties the panel instead of leaving the previous widget's text.
  EXPECT_EQ(Enter(W->Parts().ToolBar), "");
  emit W->menuBar()->hovered(Menu("File")->menuAction());
  EXPECT_EQ(W->Parts().StatusPanel[1]->text(), "Файловые команды");

  TDbgForm Form(W->Session().Machine());
  W->AttachDbgForm(&Form);
  Form.show();
  // The watch window is a window of its own, yet its hints appear in the main window's status bar.
  EXPECT_EQ(Enter(Form.Pix), "Internal state of pixels");

  QWidget *Button = W->Parts().ToolBar->widgetForAction(W->Action("Step"));
  // This is the event Qt sends when the pointer rests on a widget; the button must not answer it
  // with a popup.
  QHelpEvent Tip(QEvent::ToolTip, QPoint(2, 2), Button->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(Button, &Tip);
  EXPECT_FALSE(QToolTip::isVisible());
}

} // namespace

ZS_GUI_TEST_MAIN
