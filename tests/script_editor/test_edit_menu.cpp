#include "gui_main.h"
#include "script_fixture.h"
#include "ui/script_editor/find_bar.h"
#include "ui/script_editor/help_window.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

namespace {

class EditMenuTest : public ScriptTest {
protected:
  TFindBar *Bar = nullptr;

  void Show(const std::vector<std::string> &Text) {
    Make();
    W->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(W.get()));
    W->activateWindow();
    Editor().setFocus();
    Editor().SetLines(Text);
    Bar = W->FindCommands->FindBar;
  }
  void Key(QWidget *To, QKeyCombination K) { QTest::keyClick(To, K.key(), K.keyboardModifiers()); }
  // Line (0-based) and column of the selection's start, and the selected text.
  std::tuple<int, int, QString> Selection() const {
    const QTextCursor C = Editor().textCursor();
    const QTextBlock B = Editor().document()->findBlock(C.selectionStart());
    return {B.blockNumber(), C.selectionStart() - B.position(), C.selectedText()};
  }
};

TEST_F(EditMenuTest, MenusComeInOrderAndKeepTheFileItems) {
  Make();
  QStringList Titles;
  for (QAction *A : W->menuBar()->actions())
    Titles << A->text();
  EXPECT_EQ(Titles, QStringList({"File", "Edit", "Debug", "View", "Help"}));
  QStringList File;
  for (QAction *A : W->MenuFile->actions())
    File << (A->isSeparator() ? "-" : A->text());
  EXPECT_EQ(File, QStringList({"New", "Open", "Save", "Save As...", "Recent files", "-", "Exit"}));
}

TEST_F(EditMenuTest, NewItemsShowTheirHintsInPanelOne) {
  Make();
  W->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(W.get()));
  emit W->menuBar()->hovered(W->MenuEdit->menuAction());
  EXPECT_EQ(W->StatusPanel[1]->text(), "Editing commands");
  W->MenuEdit->popup(W->mapToGlobal(QPoint(0, 0)));
  W->MenuEdit->setActiveAction(W->Action("Go to line..."));
  EXPECT_EQ(W->StatusPanel[1]->text(), "Move the caret to a line by its number");
  W->MenuEdit->close();
  W->ViewSwitches->MenuView->popup(W->mapToGlobal(QPoint(0, 0)));
  W->ViewSwitches->MenuView->setActiveAction(W->Action("Show problems"));
  EXPECT_EQ(W->StatusPanel[1]->text(), "Underline what the script interpreter would pass over");
  W->ViewSwitches->MenuView->close();
}

TEST_F(EditMenuTest, DebugModeLeavesOnlyCommandsThatKeepTheText) {
  Show({"CLR", "PNT", ""});
  Editor().selectAll();
  auto States = [&] {
    Update();
    std::vector<bool> S;
    for (TAction *A :
         {W->Action("Cut"), W->Action("Paste"), W->Action("Replace..."), W->Action("Copy"),
          W->Action("Find..."), W->Action("Find next"), W->Action("Go to line...")})
      S.push_back(A->isEnabled());
    return S;
  };
  EXPECT_EQ(States(), std::vector<bool>({true, true, true, true, true, true, true}));
  W->ActDbgStartStop->trigger();
  ASSERT_TRUE(W->Session().Debugger().DbgMode);
  Editor().selectAll(); // entering debug mode put the caret on the first line
  EXPECT_EQ(States(), std::vector<bool>({false, false, false, true, true, true, true}));
  EXPECT_FALSE(W->FindCommands->FindBar->ReplaceText->isEnabled());
  Key(&Editor(), Qt::CTRL | Qt::Key_G);
  EXPECT_TRUE(Bar->isVisible());
  QTest::keyClicks(Bar->LineText, "2");
  Key(Bar->LineText, Qt::Key_Return);
  EXPECT_EQ(Editor().CaretRow(), 2);
  W->ActDbgStartStop->trigger();
  EXPECT_EQ(States()[1], true);
}

TEST_F(EditMenuTest, UndoAndRedoFollowTheEditorsHistory) {
  Show({"CLR", ""});
  Update();
  EXPECT_FALSE(W->Action("Undo")->isEnabled());
  Editor().InsertAtCaret("PNT ");
  Update();
  ASSERT_TRUE(W->Action("Undo")->isEnabled());
  W->Action("Undo")->trigger();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"CLR", ""}));
  Update();
  ASSERT_TRUE(W->Action("Redo")->isEnabled());
  W->Action("Redo")->trigger();
  EXPECT_EQ(Lines()[0], "PNT CLR");
}

TEST_F(EditMenuTest, FindGoesRoundAndEscapeCloses) {
  Show({"CLR PNT", "pnt", "PNT", ""});
  Key(&Editor(), Qt::CTRL | Qt::Key_F);
  ASSERT_TRUE(Bar->isVisible());
  EXPECT_TRUE(Bar->FindText->hasFocus());
  EXPECT_FALSE(Bar->ReplaceText->isVisible());
  QTest::keyClicks(Bar->FindText, "PNT");
  Key(Bar->FindText, Qt::Key_Return);
  EXPECT_EQ(Selection(), std::tuple(0, 4, QString("PNT")));
  Key(Bar->FindText, Qt::Key_F3);
  EXPECT_EQ(Selection(), std::tuple(1, 0, QString("pnt")));
  Bar->MatchCase->setChecked(true);
  Key(Bar->FindText, Qt::Key_F3);
  EXPECT_EQ(Selection(), std::tuple(2, 0, QString("PNT")));
  Key(Bar->FindText, Qt::Key_F3);
  EXPECT_EQ(Selection(), std::tuple(0, 4, QString("PNT")));
  EXPECT_EQ(Bar->Result->text(), "Went round the end");
  Key(Bar->FindText, Qt::SHIFT | Qt::Key_F3);
  EXPECT_EQ(Selection(), std::tuple(2, 0, QString("PNT")));
  Bar->FindText->setText("XYZ");
  EXPECT_FALSE(Bar->FindNext(true));
  EXPECT_EQ(Bar->Result->text(), "Not found");
  Key(Bar->FindText, Qt::Key_Escape);
  EXPECT_FALSE(Bar->isVisible());
  EXPECT_TRUE(Editor().hasFocus());
}

TEST_F(EditMenuTest, ReplaceOneThenAllAsOneUndoableEdit) {
  Show({"PNT CLR PNT", "pnt", ""});
  Key(&Editor(), Qt::CTRL | Qt::Key_H);
  ASSERT_TRUE(Bar->ReplaceText->isVisible());
  Bar->FindText->setText("PNT");
  Bar->ReplaceText->setText("WT=01");
  EXPECT_TRUE(Bar->ReplaceOne()); // selects the first match
  EXPECT_EQ(Lines()[0], "PNT CLR PNT");
  EXPECT_TRUE(Bar->ReplaceOne());
  EXPECT_EQ(Lines()[0], "WT=01 CLR PNT");
  EXPECT_EQ(Selection(), std::tuple(0, 10, QString("PNT")));
  Editor().document()->clearUndoRedoStacks();
  EXPECT_EQ(Bar->ReplaceAll(), 2);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"WT=01 CLR WT=01", "WT=01", ""}));
  EXPECT_EQ(Bar->Result->text(), "2 replaced");
  Editor().undo();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"WT=01 CLR PNT", "pnt", ""}));
}

TEST_F(EditMenuTest, GoToLineIsClampedToTheText) {
  Show({"A", "B", "C", ""});
  for (auto [Typed, Row] : {std::pair("3", 3), std::pair("99", 4)}) {
    Key(&Editor(), Qt::CTRL | Qt::Key_G);
    ASSERT_TRUE(Bar->LineText->hasFocus());
    QTest::keyClicks(Bar->LineText, Typed);
    Key(Bar->LineText, Qt::Key_Return);
    EXPECT_EQ(Editor().CaretRow(), Row);
    EXPECT_FALSE(Bar->isVisible());
  }
}

TEST_F(EditMenuTest, LanguageReferenceOpensAndItsLinksLead) {
  Make();
  W->Action("Script language")->trigger();
  ASSERT_TRUE(W->HelpMenu->HelpWindow && W->HelpMenu->HelpWindow->isVisible());
  QTextBrowser *B = W->HelpMenu->HelpWindow->Browser;
  EXPECT_EQ(B->document()->firstBlock().text(), "The light-script language");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(W->HelpMenu->HelpWindow));
  EXPECT_EQ(B->verticalScrollBar()->value(), 0);
  emit B->anchorClicked(QUrl("#the-last-line-is-never-run")); // a link of the page
  EXPECT_GT(B->verticalScrollBar()->value(), 0);
}

} // namespace

ZS_GUI_TEST_MAIN
