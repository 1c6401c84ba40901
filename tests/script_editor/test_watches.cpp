// Watches as the user sets them: a right-click on a value of the watch window, a run that
// stops where it changes, a run back to where it changed before, and the Watches list.
#include "gui_main.h"
#include "script_fixture.h"
#include "ui/script_editor/watch_actions.h"
#include "ui/script_editor/watches_dialog.h"
#include "ui/widgets/led_row.h"
#include "ui/widgets/string_grid.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

class WatchesTest : public WatchedScriptTest {
protected:
  TScriptDebugger &Debugger() { return W->Session().Debugger(); }
  // Right-clicks the place of a value in the watch window and picks Item from its menu.
  void RightClick(QWidget *Place, QPoint At, const QString &Item) {
    QContextMenuEvent E(QContextMenuEvent::Mouse, At, Place->mapToGlobal(At));
    QApplication::sendEvent(Place, &E);
    auto *Menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_TRUE(Menu);
    QAction *Chosen = nullptr;
    for (QAction *A : Menu->actions())
      if (A->text() == Item) Chosen = A;
    ASSERT_TRUE(Chosen) << Item.toStdString();
    Chosen->trigger();
    Menu->close();
  }
  void Run(const char *Caption) {
    W->Action(Caption)->Execute();
    for (int I = 0; I < 1000 && W->Session().Running(); I++)
      W->Session().RunTimerTick();
    Update();
  }
  QString Status() const { return W->Parts().StatusPanel[1]->text(); }
};

TEST_F(WatchesTest, ARightClickedCellStopsTheRunWhereItChangesAndRunBackFindsItAgain) {
  Open({"V1=01", "V2=05", "V3=01", "V2+01", "V4=01", "V5=01", "RST", ""});
  W->Parts().StartStop->Execute();
  const QRect V2 = Form->Vars->CellRect(2, 1);
  RightClick(Form->Vars, V2.center(), "Stop when this &changes");
  ASSERT_EQ(Debugger().Watches.Items().size(), 1u);
  EXPECT_EQ(Debugger().Watches.Items()[0].Text(), "watch:V2");

  Run("Run script");
  EXPECT_EQ(W->Session().Machine().CurStr, 3);
  EXPECT_EQ(Status(), "Stopped on line 3: watch:V2");
  EXPECT_EQ(Form->Marked(), "V2");
  // A hint may take the panel; once it is empty again, the stop is named again.
  W->StatusLong("");
  Update();
  EXPECT_EQ(Status(), "Stopped on line 3: watch:V2");
  Run("Run script");
  EXPECT_EQ(W->Session().Machine().CurV[2], 6);
  EXPECT_EQ(Status(), "Stopped on line 5: watch:V2");
  W->Action("Step")->Execute();
  W->Action("Step")->Execute();
  Update();
  EXPECT_EQ(Form->Marked(), "");
  EXPECT_EQ(Status(), "");

  Run("Run back");
  EXPECT_EQ(W->Session().Machine().CurStr, 5);
  EXPECT_EQ(W->Session().Machine().CurV[2], 6);
  EXPECT_EQ(W->Session().Machine().CurV[4], 0);
  EXPECT_EQ(Form->Marked(), "V2");
  Run("Run back");
  EXPECT_EQ(W->Session().Machine().CurStr, 3);
  EXPECT_EQ(W->Session().Machine().CurV[2], 5);
  EXPECT_EQ(Status(), "Stopped on line 3: watch:V2");
}

TEST_F(WatchesTest, EqualsAsksForTheValueStartingFromTheOneShown) {
  Open({"CLR", "PB=20 PC=FF0000", "RPT GB=V0 V0+10 PNT INF", ""});
  W->Parts().StartStop->Execute();
  QString Asked;
  W->Parts().WatchActions->AskText = [&](QWidget *, const QString &, QString &Text) {
    Asked = Text;
    Text = "watch:P03.Bright = 40";
    return true;
  };
  const QRect Bright3 = Form->Pix->CellRect(4, 1);
  RightClick(Form->Pix, Bright3.center(), "Stop when this &equals\u2026");
  EXPECT_EQ(Asked, "watch:P03.Bright=00");
  Run("Run script");
  EXPECT_EQ(W->Session().Machine().Pixel[3].Bright, 0x40);
  EXPECT_EQ(Form->Marked(), "P03.Bright");
  // The paint registers and the LEDs are watched from their places too.
  RightClick(Form->ValColor, Form->ValColor->rect().center(), "Stop when this &changes");
  EXPECT_EQ(Debugger().Watches.Items().back().Text(), "watch:PC");
  RightClick(Form->LedPanel, Form->LedPanel->LedRect(5).center(), "Stop when this &changes");
  EXPECT_EQ(Debugger().Watches.Items().back().Text(), "watch:LED5");
}

TEST_F(WatchesTest, TheListAddsEditsSwitchesOffAndRemoves) {
  Open({"V1=01", "V2=05", "V3=01", ""});
  std::deque<QString> Answers = {"watch:VG", "break:3?V2=05"};
  QStringList Labels;
  W->Parts().WatchActions->AskText = [&](QWidget *, const QString &Label, QString &Text) {
    Labels << Label;
    if (Answers.empty()) return false;
    Text = Answers.front();
    Answers.pop_front();
    return true;
  };
  W->Action("&Watches\u2026")->Execute();
  TWatchesDialog *D = W->Parts().WatchActions->Dialog;
  ASSERT_TRUE(D->isVisible());
  D->Add->click();
  // A text that cannot be read is asked for again, with what is wrong with it.
  ASSERT_EQ(Labels.size(), 2);
  EXPECT_TRUE(Labels[1].startsWith("unknown value 'VG'"));
  ASSERT_EQ(D->List->count(), 1);
  EXPECT_EQ(D->List->item(0)->text(), "break:3?V2=05");
  EXPECT_TRUE(Editor().IsBreakpoint(3));

  W->Parts().StartStop->Execute();
  Run("Run script");
  EXPECT_EQ(W->Session().Machine().CurStr, 3);
  EXPECT_EQ(Status(), "Stopped on line 3: break:3?V2=05");

  D->List->item(0)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(Debugger().Watches.Items()[0].On);
  Answers = {"break:3?V2=06#2"};
  D->List->setCurrentRow(0);
  D->Edit->click();
  EXPECT_EQ(D->List->item(0)->text(), "break:3?V2=06#2");
  D->Remove->click();
  EXPECT_EQ(D->List->count(), 0);
  EXPECT_TRUE(Debugger().Watches.Items().empty());
}

// A rule belongs to its breakpoint: a line typed above moves both, and a line removed takes both.
TEST_F(WatchesTest, ARuleStaysWithItsBreakpointWhenLinesComeAndGo) {
  Open({"V1=09", "V2=01", "RPT V0+01 LV1", "V9=01", ""});
  W->Parts().WatchActions->AskText = [](QWidget *, const QString &, QString &Text) {
    Text = "break:3?V0=04";
    return true;
  };
  ASSERT_TRUE(W->Parts().WatchActions->AddFromText({}));
  Update();
  Editor().SetCaretRow(2);
  Editor().InsertAtCaret("V3=03\n");
  Update();
  ASSERT_EQ(Editor().BreakpointLines(), std::vector<int>{4});
  ASSERT_EQ(Debugger().Watches.Items().size(), 1u);
  EXPECT_EQ(Debugger().Watches.Items()[0].Text(), "break:4?V0=04");
  W->Parts().StartStop->Execute();
  Run("Run script");
  EXPECT_EQ(W->Session().Machine().CurV[0], 4) << "the breakpoint stops where its rule holds";
  W->Parts().StartStop->Execute();
  // Removing the line takes the breakpoint, and the rule with it.
  QTextCursor Line(Editor().document()->findBlockByNumber(3));
  Line.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
  Line.removeSelectedText();
  Update();
  EXPECT_TRUE(Editor().BreakpointLines().empty());
  EXPECT_TRUE(Debugger().Watches.Items().empty());
}

TEST_F(WatchesTest, ANewTextTakesTheWatchesWithIt) {
  Open({"V1=01", ""});
  std::string Error;
  Debugger().Watches.Add(*ParseWatch("watch:V1", Error));
  Prompts.Answers = {TSaveAnswer::No};
  W->Action("New")->Execute();
  EXPECT_TRUE(Debugger().Watches.Items().empty());
}

} // namespace

ZS_GUI_TEST_MAIN
