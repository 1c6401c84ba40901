/*
 * Drives the editor window's menus, find bar and help window through actions and key presses, then
 * checks the text, selection, enabled states and status hints that result. Tests that need the
 * keyboard go through Show, which exposes and focuses the window before it sets the text and
 * fetches the find bar; those that only look at menus build the window with Make. The help test
 * clicks links on the page and catches whatever would go to the system's browser.
 */
#include "gui_main.h"
#include "script_fixture.h"
#include "ui/script_editor/find_bar.h"
#include "ui/script_editor/help_window.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

namespace {

class EditMenuTest : public ScriptTest {
protected:
  // Belongs to the window and is set by Show, so it stays null in tests that call only Make.
  TFindBar *Bar = nullptr;

  // Key presses need an exposed, active window, so showing and focusing come before the text is
  // set. A failed ASSERT leaves only this function, not the test that called it.
  void Show(const std::vector<std::string> &Text) {
    Make();
    W->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(W.get()));
    W->activateWindow();
    Editor().setFocus();
    Editor().SetLines(Text);
    Bar = W->Parts().FindCommands->FindBar;
  }
  void Key(QWidget *To, QKeyCombination K) { QTest::keyClick(To, K.key(), K.keyboardModifiers()); }
  // Line (0-based) and column of the selection's start, and the selected text.
  std::tuple<int, int, QString> Selection() const {
    // selectionStart is the lower end whichever way the selection was made, so searches forward
    // and backward compare alike.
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
  EXPECT_EQ(Titles, QStringList({"&File", "&Edit", "&Search", "&Debug", "&View", "&Help"}));
  // Turns each item into its text, a space and its shortcut. An item without a shortcut keeps the
  // trailing space, as in "E&xit ", and a separator becomes "-".
  auto Items = [](QMenu *M) {
    QStringList Out;
    for (QAction *A : M->actions())
      Out << (A->isSeparator() ? "-" : A->text() + " " + A->shortcut().toString());
    return Out;
  };
  EXPECT_EQ(Items(Menu("File")),
            QStringList({"&New Ctrl+N", "&Open Ctrl+O", "&Save Ctrl+S", "Save &As... ",
                         "&Export animation\u2026 ", "Recent &files ", "-", "E&xit "}));
  EXPECT_EQ(Items(Menu("Edit")),
            QStringList({"&Undo Ctrl+Z", "&Redo Ctrl+Y", "-", "Cu&t Ctrl+X", "&Copy Ctrl+C",
                         "&Paste Ctrl+V", "Select &All Ctrl+A"}));
  EXPECT_EQ(Items(Menu("Search")),
            QStringList({"&Find... Ctrl+F", "Find &next F3", "Find &previous Shift+F3",
                         "&Replace... Ctrl+H", "&Go to line... Ctrl+G", "-", "Next pro&blem F4",
                         "Previo&us problem Shift+F4", "Problems &list F6"}));
}

// At the designed size every menu opens above the status bar, whose panel shows its hints.
TEST_F(EditMenuTest, EachMenuLeavesTheStatusBarInSight) {
  Make();
  W->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(W.get()));
  // The positions checked below depend on the window's height, so a changed default size should
  // fail here first.
  ASSERT_EQ(W->height(), 267);
  const int BarTop = W->statusBar()->mapToGlobal(QPoint(0, 0)).y();
  for (QAction *Title : W->menuBar()->actions()) {
    QMenu *M = Title->menu();
    const QPoint At = W->menuBar()->mapToGlobal(W->menuBar()->actionGeometry(Title).bottomLeft());
    M->popup(At);
    // Qt moves a popup that does not fit on the screen. The top has to be where it was asked for,
    // or a menu pushed upwards could pass the next check by accident.
    EXPECT_EQ(M->geometry().top(), At.y()) << Title->text().toStdString();
    EXPECT_LE(M->geometry().bottom(), BarTop) << Title->text().toStdString();
    M->close();
  }
}

TEST_F(EditMenuTest, NewItemsShowTheirHintsInPanelOne) {
  Make();
  W->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(W.get()));
  // For a menu title the signal is emitted directly; for an item below, the menu is opened and the
  // item made active, which makes Qt send the signal itself.
  emit W->menuBar()->hovered(Menu("Edit")->menuAction());
  EXPECT_EQ(W->Parts().StatusPanel[1]->text(), "Editing commands");
  emit W->menuBar()->hovered(Menu("Search")->menuAction());
  EXPECT_EQ(W->Parts().StatusPanel[1]->text(), "Finding text, lines and problems");
  Menu("Search")->popup(W->mapToGlobal(QPoint(0, 0)));
  Menu("Search")->setActiveAction(W->Action("Go to line..."));
  EXPECT_EQ(W->Parts().StatusPanel[1]->text(), "Move the caret to a line by its number");
  Menu("Search")->close();
  W->Parts().ViewSwitches->MenuView->popup(W->mapToGlobal(QPoint(0, 0)));
  W->Parts().ViewSwitches->MenuView->setActiveAction(W->Action("Show problems"));
  EXPECT_EQ(W->Parts().StatusPanel[1]->text(),
            "Underline what the script interpreter would pass over");
  W->Parts().ViewSwitches->MenuView->close();
}

TEST_F(EditMenuTest, DebugModeLeavesOnlyCommandsThatKeepTheText) {
  Show({"CLR", "PNT", ""});
  // Cut and Copy depend on a selection, so the whole text is selected before the states are read.
  Editor().selectAll();
  auto States = [&] {
    Update();
    std::vector<bool> S;
    // The first three actions change the text and must go off in debug mode; the last four only
    // read it or move the caret and must stay on.
    for (TAction *A :
         {W->Action("Cut"), W->Action("Paste"), W->Action("Replace..."), W->Action("Copy"),
          W->Action("Find..."), W->Action("Find next"), W->Action("Go to line...")})
      S.push_back(A->isEnabled());
    return S;
  };
  EXPECT_EQ(States(), std::vector<bool>({true, true, true, true, true, true, true}));
  W->Parts().StartStop->trigger();
  ASSERT_TRUE(W->Session().Debugger().DbgMode);
  Editor().selectAll(); // entering debug mode put the caret on the first line
  EXPECT_EQ(States(), std::vector<bool>({false, false, false, true, true, true, true}));
  EXPECT_FALSE(W->Parts().FindCommands->FindBar->ReplaceText->isEnabled());
  Key(&Editor(), Qt::CTRL | Qt::Key_G);
  EXPECT_TRUE(Bar->isVisible());
  QTest::keyClicks(Bar->LineText, "2");
  Key(Bar->LineText, Qt::Key_Return);
  EXPECT_EQ(Editor().CaretRow(), 2);
  W->Parts().StartStop->trigger();
  // Index 1 is Paste, which was off during debugging and has to come back after it.
  EXPECT_EQ(States()[1], true);
}

TEST_F(EditMenuTest, UndoAndRedoFollowTheEditorsHistory) {
  Show({"CLR", ""});
  Update();
  // Filling the editor with SetLines leaves nothing to undo; only the insertion that follows does.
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

// The search ignores case at first, so it goes from column 4 of the first line to "pnt" on the
// second. With MatchCase on, it moves to the third line and then round the end to the first;
// searching backwards from there goes round the other way to the third.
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

// ReplaceOne replaces only a match that is already selected and then selects the next one, so its
// first call changes nothing.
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
  // "WT=01 CLR " is ten characters long, so the next match starts at column 10.
  EXPECT_EQ(Selection(), std::tuple(0, 10, QString("PNT")));
  // With the earlier replacement out of the undo history, the single undo below can only take back
  // what ReplaceAll did.
  Editor().document()->clearUndoRedoStacks();
  EXPECT_EQ(Bar->ReplaceAll(), 2);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"WT=01 CLR WT=01", "WT=01", ""}));
  EXPECT_EQ(Bar->Result->text(), "2 replaced");
  Editor().undo();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"WT=01 CLR PNT", "pnt", ""}));
}

// At the designed width the bar shows each of its messages whole, and the window keeps its width
// on screen and in the settings file.
TEST_F(EditMenuTest, BarFitsTheWindowWithEveryMessage) {
  Show({"PNT CLR", "PNT", ""});
  ASSERT_EQ(W->width(), 488);
  // Pending events are handled first so that the layout has settled. The message must be the
  // expected one, fit the label's width without being cut, and lie inside a window that has not
  // grown.
  auto Fits = [&](const QString &Message) {
    QCoreApplication::processEvents();
    EXPECT_EQ(Bar->Result->text(), Message);
    EXPECT_EQ(W->size(), QSize(488, 267)) << Message.toStdString();
    EXPECT_GE(Bar->Result->contentsRect().width(),
              Bar->Result->fontMetrics().horizontalAdvance(Message))
        << Message.toStdString();
    const QRect Shown(Bar->Result->mapTo(W.get(), QPoint(0, 0)), Bar->Result->size());
    EXPECT_TRUE(W->rect().contains(Shown)) << Message.toStdString();
  };
  W->Action("Problems")->trigger(); // the panel of problems open too
  Key(&Editor(), Qt::CTRL | Qt::Key_H);
  QTest::keyClicks(Bar->FindText, "PNT");
  // The text holds two matches, so the third Return is the one that goes round the end.
  Key(Bar->FindText, Qt::Key_Return);
  Key(Bar->FindText, Qt::Key_Return);
  Key(Bar->FindText, Qt::Key_Return);
  Fits("Went round the end");
  Bar->FindText->selectAll();
  // The old search text is selected, so typing replaces it instead of adding to it.
  QTest::keyClicks(Bar->FindText, "XYZ");
  Key(Bar->FindText, Qt::Key_Return);
  Fits("Not found");
  Bar->FindText->setText("PNT");
  Bar->ReplaceAll();
  Fits("2 replaced");
  Key(Bar->FindText, Qt::Key_Escape);
  // ReplaceAll has changed the text, so closing asks about saving; No lets the window close
  // without it.
  Prompts.Answers.push_back(TSaveAnswer::No);
  ASSERT_TRUE(W->close());
  // The settings are read only after the window has closed and show the size it had with the bar
  // and panel used.
  EXPECT_NE(ReadBytes(Ini()).find("Script_Width=488"), std::string::npos) << ReadBytes(Ini());
  EXPECT_NE(ReadBytes(Ini()).find("Script_Height=267"), std::string::npos) << ReadBytes(Ini());
}

// Tab leads from the text to find to its replacement, as the bar reads.
TEST_F(EditMenuTest, TabGoesFromTheFindFieldToTheReplaceField) {
  Show({"PNT CLR", ""});
  Key(&Editor(), Qt::CTRL | Qt::Key_H);
  // Typing goes to whichever widget really has the focus, so the test also fails if the bar opens
  // with the focus elsewhere.
  QTest::keyClicks(QApplication::focusWidget(), "PNT");
  Key(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), Bar->ReplaceText);
  QTest::keyClicks(QApplication::focusWidget(), "WT=01");
  EXPECT_EQ(Bar->ReplaceAll(), 1);
  EXPECT_EQ(Lines()[0], "WT=01 CLR");
}

TEST_F(EditMenuTest, GoToLineIsClampedToTheText) {
  Show({"A", "B", "C", ""});
  // Rows count from 1 and the empty last line counts too, so 99 in this text of four lines ends on
  // row 4.
  for (auto [Typed, Row] : {std::pair("3", 3), std::pair("99", 4)}) {
    Key(&Editor(), Qt::CTRL | Qt::Key_G);
    ASSERT_TRUE(Bar->LineText->hasFocus());
    QTest::keyClicks(Bar->LineText, Typed);
    Key(Bar->LineText, Qt::Key_Return);
    EXPECT_EQ(Editor().CaretRow(), Row);
    EXPECT_FALSE(Bar->isVisible());
  }
}

// Where the pointer must go to click the link to Href in the page shown by B.
QPoint LinkPoint(QTextBrowser *B, const QString &Href) {
  // Goes through the page's blocks and their runs of equal formatting, and stops at the first run
  // whose link is Href.
  for (QTextBlock Block = B->document()->begin(); Block.isValid(); Block = Block.next())
    for (auto F = Block.begin(); !F.atEnd(); ++F)
      if (F.fragment().charFormat().anchorHref() == Href) {
        QTextCursor C(B->document());
        // The middle of the link's text keeps the click away from the link's edges.
        C.setPosition(F.fragment().position() + F.fragment().length() / 2);
        B->setTextCursor(C);
        // The page is scrolled before the position is read because cursorRect is relative to the
        // visible part. The caller's page is left scrolled, with its cursor moved.
        B->ensureCursorVisible();
        return B->cursorRect(C).center();
      }
  // ADD_FAILURE marks the test as failed but lets it go on, so the caller still gets a point, (0,
  // 0).
  ADD_FAILURE() << "no link to " << Href.toStdString();
  return {};
}

// Takes the links the program hands to the system's browser.
class TBrowserCatcher : public QObject {
  Q_OBJECT
public:
  QList<QUrl> Opened;
public slots:
  // Qt finds this slot by the name given to setUrlHandler, so renaming it means changing those
  // strings too.
  void Open(const QUrl &Url) { Opened << Url; }
};

TEST_F(EditMenuTest, LanguageReferenceOpensAndItsLinksLead) {
  Make();
  W->Action("Script language")->trigger();
  ASSERT_TRUE(W->Parts().HelpMenu->HelpWindow && W->Parts().HelpMenu->HelpWindow->isVisible());
  QTextBrowser *B = W->Parts().HelpMenu->HelpWindow->Browser;
  EXPECT_EQ(B->document()->firstBlock().text(), "The light-script language");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(W->Parts().HelpMenu->HelpWindow));
  TBrowserCatcher Browser;
  // Both schemes are caught, so a link within the help that was wrongly handed out would be
  // recorded as well, and no real browser starts.
  QDesktopServices::setUrlHandler("qrc", &Browser, "Open");
  QDesktopServices::setUrlHandler("https", &Browser, "Open");

  const QPoint Inside = LinkPoint(B, "#the-last-line-is-never-run");
  // Back to the top, so that the scroll position checked next can only come from the click. The
  // point found before still holds only while the link is on the page's first screen.
  B->verticalScrollBar()->setValue(0);
  QTest::mouseClick(B->viewport(), Qt::LeftButton, {}, Inside);
  EXPECT_GT(B->verticalScrollBar()->value(), 0);
  EXPECT_EQ(B->cursorForPosition({0, 0}).block().text(), "The last line is never run");

  QTextCursor End(B->document());
  End.movePosition(QTextCursor::End);
  End.insertHtml("<a href=\"https://127.0.0.1/lights\">outside</a>");
  QTest::mouseClick(B->viewport(), Qt::LeftButton, {}, LinkPoint(B, "https://127.0.0.1/lights"));
  // The list holds just the outside link, which also proves that the earlier click stayed inside
  // the help window.
  EXPECT_EQ(Browser.Opened, QList<QUrl>{QUrl("https://127.0.0.1/lights")});
  // The handlers refer to Browser, a local object, so they are removed before it is destroyed.
  QDesktopServices::unsetUrlHandler("qrc");
  QDesktopServices::unsetUrlHandler("https");
}

} // namespace

ZS_GUI_TEST_MAIN

#include "test_edit_menu.moc"
