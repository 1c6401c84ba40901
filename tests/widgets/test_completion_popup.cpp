/*
 * Checks a completion list bound to a plain text editor: a shortcut opens it, the token before the
 * caret picks the highlighted word, and accepting writes that word into the text. The fixture
 * gives each test a fresh, active editor with its own popup. Keys that open the list are sent to
 * the editor, and keys meant for the open list are sent to the popup. Opening does not block, so a
 * test can go on step by step and look at both widgets in between.
 */
#include "gui_main.h"
#include "ui/widgets/completion_popup.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

// Kept in ascending order; the tests rely on neighbours and distances in this list, so inserting a
// word can change their expected results.
static const QStringList cWords = {
    "CLR", "GB=", "GC=", "GF=", "INF", "LV0", "LV1", "LV2", "LV3", "LV4", "LV5", "LV6",
    "LV7", "LV8", "LV9", "LVA", "LVB", "LVC", "LVD", "LVE", "LVF", "NEG", "PB=", "PC=",
    "PF=", "PNT", "RD",  "RP",  "RPT", "RST", "TP",  "V0",  "V1",  "V2",  "V3",  "V4",
    "V5",  "V6",  "V7",  "V8",  "V9",  "VA",  "VB",  "VC",  "VD",  "VE",  "VF",  "WT="};

class CompletionPopup : public ::testing::Test {
protected:
  QPlainTextEdit Editor;
  // Declared after Editor because it takes its address; it is therefore also destroyed first.
  TCompletionPopup Popup{&Editor, cWords};

  CompletionPopup() {
    Popup.SetEndOfTokenChars("()[].");
    Editor.show();
    Editor.activateWindow();
    // The ASSERT macros return from the function and cannot be used in a constructor, hence
    // EXPECT.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Editor));
  }
  // Text with the caret at the end, as if typed.
  void SetText(const QString &Text) {
    // Setting the text also clears the undo history and puts the caret at the start, so the caret
    // has to be moved afterwards.
    Editor.setPlainText(Text);
    Editor.moveCursor(QTextCursor::End);
  }
  void OpenAfter(const QString &Text) {
    SetText(Text);
    QTest::keyClick(&Editor, Qt::Key_Space, Qt::ControlModifier);
  }
};

TEST_F(CompletionPopup, FirstUseHighlightsTheFirstWord) {
  EXPECT_EQ(Popup.CurrentWord(), "CLR");
}

TEST_F(CompletionPopup, HighlightsTheFirstWordBeginningWithTheToken) {
  // Case is ignored, and blanks, tabs and the end-of-token characters start a new token: "PM=(wt"
  // searches for "wt". An empty token, as after "RPT ", gives the first word.
  const struct {
    const char *Text, *Word;
  } Cases[] = {{"r", "RD"},       {"lv", "LV0"}, {"PC=", "PC="},     {"CLR rp", "RP"},
               {"PM=(wt", "WT="}, {"x.V", "V0"}, {"CLR\tgf", "GF="}, {"", "CLR"},
               {"RPT ", "CLR"},   {"pnT", "PNT"}};
  for (const auto &C : Cases) {
    OpenAfter(C.Text);
    EXPECT_TRUE(Popup.IsOpen()) << C.Text;
    EXPECT_EQ(Popup.CurrentWord(), C.Word) << C.Text;
    // Closes the list so that the next IsOpen check speaks for its own case.
    QTest::keyClick(&Popup, Qt::Key_Escape);
  }
}

// "lv" highlights LV0 and Down moves to LV1; no word begins with "xyz", so LV1 survives both the
// closing and the new opening.
TEST_F(CompletionPopup, NoMatchKeepsTheLastHighlight) {
  OpenAfter("lv");
  QTest::keyClick(&Popup, Qt::Key_Down);
  QTest::keyClick(&Popup, Qt::Key_Escape);
  OpenAfter("CLR xyz");
  EXPECT_TRUE(Popup.IsOpen());
  EXPECT_EQ(Popup.CurrentWord(), "LV1");
}

// Every step starts from the word the previous one reached. A page is six words here, from RD at
// index 26 to V1 at 32, and moves past either end stop there.
TEST_F(CompletionPopup, KeysMoveTheHighlightWithinTheList) {
  OpenAfter("r");
  const struct {
    Qt::Key Key;
    const char *Word;
  } Steps[] = {{Qt::Key_Down, "RP"},   {Qt::Key_Up, "RD"},   {Qt::Key_PageDown, "V1"},
               {Qt::Key_PageUp, "RD"}, {Qt::Key_End, "WT="}, {Qt::Key_Down, "WT="},
               {Qt::Key_Home, "CLR"},  {Qt::Key_Up, "CLR"},  {Qt::Key_PageUp, "CLR"}};
  for (const auto &S : Steps) {
    QTest::keyClick(&Popup, S.Key);
    EXPECT_EQ(Popup.CurrentWord(), S.Word);
  }
  EXPECT_TRUE(Popup.IsOpen());
}

TEST_F(CompletionPopup, EnterReplacesTheIdentifierAtTheCaretAsOneUndoStep) {
  SetText("CLR lv2x NEG");
  QTextCursor C = Editor.textCursor();
  // Position 6 lies between "lv" and "2x". Only "lv" is searched for, giving LV0, yet accepting
  // replaces all of "lv2x"; the caret ends at 4 + 3 = 7.
  C.setPosition(6);
  Editor.setTextCursor(C);
  QTest::keyClick(&Editor, Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(Popup.CurrentWord(), "LV0");
  QTest::keyClick(&Popup, Qt::Key_Down);
  QTest::keyClick(&Popup, Qt::Key_Return);
  EXPECT_FALSE(Popup.IsOpen());
  EXPECT_EQ(Editor.toPlainText(), "CLR LV1 NEG");
  EXPECT_EQ(Editor.textCursor().position(), 7);
  Editor.undo();
  EXPECT_EQ(Editor.toPlainText(), "CLR lv2x NEG");
}

TEST_F(CompletionPopup, TypedTextUndoesSeparatelyFromTheAcceptedWord) {
  Editor.clear();
  QTest::keyClicks(&Editor, "CLR r");
  QTest::keyClick(&Editor, Qt::Key_Space, Qt::ControlModifier);
  QTest::keyClick(&Popup, Qt::Key_Tab);
  EXPECT_EQ(Editor.toPlainText(), "CLR RD");
  Editor.undo();
  EXPECT_EQ(Editor.toPlainText(), "CLR r");
}

// The search counts "=" as part of the token and finds PC=, but replacement does not, so nothing
// before the caret is removed and the word is added: 3 + 3 = 6.
TEST_F(CompletionPopup, EqualsSignIsNotPartOfTheIdentifier) {
  OpenAfter("PC=");
  Popup.Accept();
  EXPECT_EQ(Editor.toPlainText(), "PC=PC=");
  EXPECT_EQ(Editor.textCursor().position(), 6);
}

TEST_F(CompletionPopup, EscapeAndDoubleClickInsertNothing) {
  OpenAfter("r");
  QTest::keyClick(&Popup, Qt::Key_Escape);
  EXPECT_FALSE(Popup.IsOpen());
  OpenAfter("r");
  QWidget *Viewport = Popup.findChild<QAbstractScrollArea *>()->viewport();
  QTest::mouseDClick(Viewport, Qt::LeftButton, {}, QPoint(10, 5));
  EXPECT_EQ(Editor.toPlainText(), "r");
  // Relies on SetText having emptied the undo history; an edit that happened to leave the same
  // text would still show up here.
  EXPECT_FALSE(Editor.document()->isUndoAvailable());
}

TEST_F(CompletionPopup, TypingWhileOpenIsSwallowed) {
  OpenAfter("r");
  QTest::keyClicks(&Popup, "d=");
  EXPECT_TRUE(Popup.IsOpen());
  EXPECT_EQ(Editor.toPlainText(), "r");
}

TEST_F(CompletionPopup, ReadOnlyEditorDoesNotOpenTheList) {
  Editor.setReadOnly(true);
  OpenAfter("r");
  EXPECT_FALSE(Popup.IsOpen());
  EXPECT_FALSE(Popup.Execute());
}

TEST_F(CompletionPopup, ApplicationShortcutsWaitWhileTheListIsOpen) {
  QAction Step;
  Step.setShortcut(Qt::Key_F8);
  Step.setShortcutContext(Qt::ApplicationShortcut);
  Editor.addAction(&Step);
  QSignalSpy Fired(&Step, &QAction::triggered);
  OpenAfter("r");
  QTest::keyClick(&Popup, Qt::Key_F8);
  EXPECT_EQ(Fired.count(), 0);
  EXPECT_TRUE(Popup.IsOpen());
  QTest::keyClick(&Popup, Qt::Key_Escape);
  // The same key now fires the action, which proves that the zero above was due to the open list.
  QTest::keyClick(&Editor, Qt::Key_F8);
  EXPECT_EQ(Fired.count(), 1);
}

TEST_F(CompletionPopup, ShortcutCanBeChanged) {
  Popup.SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_J));
  // OpenAfter still presses Ctrl+Space, which must no longer work.
  OpenAfter("r");
  EXPECT_FALSE(Popup.IsOpen());
  QTest::keyClick(&Editor, Qt::Key_J, Qt::ControlModifier);
  EXPECT_TRUE(Popup.IsOpen());
}

ZS_GUI_TEST_MAIN
