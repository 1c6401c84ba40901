/*
 * Follows lint findings through a whole window: an edit starts a pause, the checker then checks
 * the text, its findings become flags in the editor, and underlines, gutter marks, the count, the
 * status text and the list are derived from those. Results arrive later than the edit, so tests
 * wait in Checked() before they look. Expected places come from running LintScript on the same
 * text; it counts lines and columns from 1 and columns in bytes, while flags count from 0 and in
 * characters.
 */
#include "gui_main.h"
#include "lint/lint.h"
#include "script_fixture.h"
#include "ui/script_editor/problem_checker.h"
#include "ui/script_editor/problems.h"
#include "ui/script_editor/problems_list.h"
#include "ui/widgets/editor_gutter.h"
#include "ui/widgets/hint_router.h"

#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <random>

namespace {

class ProblemsTest : public ScriptTest {
protected:
  // The text is set after the window is up and replaces the placeholder of a new script, which by
  // itself is not checked.
  void Show(const std::vector<std::string> &Text) {
    Make();
    W->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(W.get()));
    Editor().setFocus();
    Editor().SetLines(Text);
  }
  // Waits for the check after the typing pause.
  bool Checked(int Count) {
    // Needs both conditions: an idle checker may have finished with an older text, and a matching
    // count may be left from before a check still under way. Returns false after 5 seconds.
    return QTest::qWaitFor(
        [&] { return !W->Parts().Problems->Checker->Busy() && Flags().Count() == Count; }, 5000);
  }
  const TTextFlags &Flags() const { return Editor().Flags(); }
  // Line and Column both count from 0, as the flags do, and Column is in characters.
  void CaretAt(int Line, int Column) {
    QTextCursor C(Editor().document()->findBlockByNumber(Line));
    C.setPosition(C.position() + Column);
    Editor().setTextCursor(C);
  }
  // The height comes from the editor's viewport and is used in the gutter's picture, which works
  // as long as both start at the same top edge. Line counts from 0.
  QColor GutterMark(int Line) {
    auto *Gutter = Editor().findChild<TEditorGutter *>();
    const QRect Caret =
        Editor().cursorRect(QTextCursor(Editor().document()->findBlockByNumber(Line)));
    return Gutter->grab().toImage().pixelColor(21, Caret.center().y());
  }
  QString ProblemCount() {
    Update();
    return W->Parts().Problems->Panel->text();
  }
};

TEST_F(ProblemsTest, TypoIsUnderlinedAndMarkedAfterThePause) {
  Show({"CLR", "PNT", ""});
  ASSERT_TRUE(Checked(0));
  // Behind the T of PNT, so that the X typed next makes the unknown word PNTX.
  CaretAt(1, 3);
  QTest::keyClicks(&Editor(), "X");
  ASSERT_TRUE(Checked(1));
  const TWarning Expected = LintScript({"CLR", "PNTX", ""}).at(0);
  EXPECT_EQ(Flags().Flag(0), (TTextFlag{1, Expected.Column - 1, Expected.Length}));
  const auto Marks = Editor().extraSelections();
  ASSERT_EQ(Marks.size(), 1);
  EXPECT_EQ(Marks[0].format.underlineStyle(), QTextCharFormat::WaveUnderline);
  // The 4 is where the second line starts in the document: three characters of "CLR" and the line
  // break.
  EXPECT_EQ(Marks[0].cursor.selectionStart(), 4 + Expected.Column - 1);
  EXPECT_EQ(Marks[0].cursor.selectionEnd(), 4 + Expected.Column - 1 + Expected.Length);
  EXPECT_EQ(GutterMark(1), TEditorGutter::cFlagColor);
  EXPECT_NE(GutterMark(0), TEditorGutter::cFlagColor);
  EXPECT_EQ(ProblemCount(), "1 problem");
  EXPECT_EQ(W->Parts().StatusPanel[1]->text(),
            QString::fromStdString(Expected.Message)); // caret on it
}

// The message is written when the caret enters a span, not on each move within it. A hint that
// arrives meanwhile therefore stays, and leaving the span brings back the current pointer hint.
TEST_F(ProblemsTest, CaretInASpanShowsItsMessage) {
  Show({"CLR", "GC=FF00 PNT", ""});
  ASSERT_TRUE(Checked(1));
  const TWarning Expected = LintScript({"CLR", "GC=FF00 PNT", ""}).at(0);
  // Puts another text in the panel first, so that the message seen next must come from the caret
  // move.
  W->StatusLong("Script commands");
  CaretAt(1, 1);
  EXPECT_EQ(W->Parts().StatusPanel[1]->text(), QString::fromStdString(Expected.Message));
  CaretAt(1, 2);
  W->StatusLong("a pointer hint");
  CaretAt(1, 3);
  EXPECT_EQ(W->Parts().StatusPanel[1]->text(), "a pointer hint"); // still the same span
  CaretAt(0, 1);
  EXPECT_EQ(W->Parts().StatusPanel[1]->text(), W->Parts().AppProp->CurrentHint());
}

TEST_F(ProblemsTest, KeysGoRoundTheProblems) {
  Show({"PNTX", "CLR", "GC=FF00", ""});
  ASSERT_TRUE(Checked(2));
  EXPECT_EQ(ProblemCount(), "2 problems");
  CaretAt(1, 0);
  auto Caret = [&] {
    const QTextCursor C = Editor().textCursor();
    return std::pair(C.blockNumber(), C.positionInBlock());
  };
  const int First = Flags().Flag(0).Start;
  QTest::keyClick(&Editor(), Qt::Key_F4);
  EXPECT_EQ(Caret(), std::pair(2, 0));
  QTest::keyClick(&Editor(), Qt::Key_F4);
  EXPECT_EQ(Caret(), std::pair(0, First));
  QTest::keyClick(&Editor(), Qt::Key_F4, Qt::ShiftModifier);
  EXPECT_EQ(Caret(), std::pair(2, 0));
}

TEST_F(ProblemsTest, FindingsOfAnOlderTextAreDropped) {
  Show({"PNTX", ""});
  // A pause of a minute keeps the edit below from starting a check of its own within the test, so
  // only the CheckNow() calls do.
  W->Parts().Problems->Checker->SetPause(60000);
  W->Parts().Problems->Checker->CheckNow();
  CaretAt(1, 0);
  Editor().InsertAtCaret("GC=FF00\n"); // before the check can report
  ASSERT_TRUE(QTest::qWaitFor([&] { return !W->Parts().Problems->Checker->Busy(); }, 5000));
  // The finished check had seen just "PNTX". Its finding is dropped, although that line did not
  // change, because the text as a whole is newer. The next check finds both problems.
  EXPECT_EQ(Flags().Count(), 0);
  W->Parts().Problems->Checker->CheckNow();
  ASSERT_TRUE(Checked(2));
}

// Loop pairing looks at the whole text, so an edit on one line can flag another.
TEST_F(ProblemsTest, EditOnOneLineRechecksTheLoopsOfAll) {
  Show({"RPT", "PNT LV0<05", ""});
  ASSERT_TRUE(Checked(0));
  CaretAt(0, 0);
  for (int I = 0; I < 3; I++)
    QTest::keyClick(&Editor(), Qt::Key_Delete);
  ASSERT_TRUE(Checked(1));
  EXPECT_EQ(Flags().Flag(0).Line, 1);
  QTest::keyClicks(&Editor(), "RPT");
  ASSERT_TRUE(Checked(0));
}

// The checker keeps its own copy of the lines up to date edit by edit.
TEST_F(ProblemsTest, CheckedLinesFollowEveryEdit) {
  Show({"CLR", "RPT PNT", "LV0<05", ""});
  // A fixed seed repeats the same edits on each run, so a failing step number can be reproduced.
  std::mt19937 Random(12);
  // Gives a number from 0 to N, both included.
  auto Pick = [&](int N) { return int(Random() % unsigned(N + 1)); };
  // Covers line breaks alone, doubled, at the end and in the middle, a character beyond ASCII, and
  // an empty piece, which deletes when it replaces a selection.
  const QString Pieces[] = {"x", "PNT ", "\n", "a\nb", "\n\n", "", "\u041F\n"};
  for (int Step = 0; Step < 300; Step++) {
    QTextDocument *Doc = Editor().document();
    QTextCursor C(Doc);
    // The character count includes the document's closing separator, so one less is the last valid
    // position.
    C.setPosition(Pick(Doc->characterCount() - 1));
    // Of each six steps one undoes, one redoes, one replaces a random selection and three insert
    // at a point. Undo and redo matter because they can change several lines without any typing.
    switch (Step % 6) {
    case 0: Doc->undo(); break;
    case 1: Doc->redo(); break;
    case 2:
      C.setPosition(Pick(Doc->characterCount() - 1), QTextCursor::KeepAnchor);
      [[fallthrough]];
    default: C.insertText(Pieces[Random() % std::size(Pieces)]);
    }
    // Stops at the first difference, since the copy is updated step by step and later mismatches
    // would only follow from it.
    ASSERT_EQ(W->Parts().Problems->Checker->Lines(), Lines()) << Step;
  }
  // Replacing the whole text and emptying it are the extremes of an edit; the insert after them
  // starts from an empty document.
  Editor().SetLines({"A", "B"});
  EXPECT_EQ(W->Parts().Problems->Checker->Lines(), Lines());
  Editor().SetLines({});
  EXPECT_EQ(W->Parts().Problems->Checker->Lines(), Lines());
  Editor().InsertAtCaret("PNT");
  EXPECT_EQ(W->Parts().Problems->Checker->Lines(), Lines());
}

TEST_F(ProblemsTest, ShowProblemsOffHidesThemAll) {
  Show({"PNTX", ""});
  ASSERT_TRUE(Checked(1));
  W->Action("Show problems")->trigger();
  Update();
  EXPECT_EQ(Flags().Count(), 0);
  EXPECT_TRUE(Editor().extraSelections().isEmpty());
  EXPECT_FALSE(W->Parts().Problems->Panel->isVisible());
  EXPECT_FALSE(W->Action("Next problem")->isEnabled());
  W->Action("Show problems")->trigger();
  // Switching problems on again checks the text without waiting for an edit.
  ASSERT_TRUE(Checked(1));
  EXPECT_EQ(ProblemCount(), "1 problem");
  EXPECT_TRUE(W->Parts().Problems->Panel->isVisible());
}

// A new user's first sight is the placeholder of a new script: it is no work of theirs to fault.
TEST_F(ProblemsTest, TheStartingTextIsCheckedOnlyOnceEdited) {
  Make();
  W->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(W.get()));
  ASSERT_EQ(Lines(), std::vector<std::string>{"r"});
  // Off and on again, because switching on checks a text at once; the placeholder must be spared
  // there too.
  W->Action("Show problems")->trigger();
  W->Action("Show problems")->trigger();
  // Nothing signals that a check did not happen, so the test waits four times the typing pause
  // instead.
  QTest::qWait(4 * TProblemChecker::cPauseMs);
  EXPECT_FALSE(W->Parts().Problems->Checker->Busy());
  EXPECT_EQ(ProblemCount(), "No problems");
  Editor().setFocus();
  QTest::keyClick(&Editor(), Qt::Key_End);
  QTest::keyClicks(&Editor(), "x");
  ASSERT_TRUE(Checked(1));
  EXPECT_EQ(ProblemCount(), "1 problem");
}

// The text equals the placeholder of a new script, but it comes from a file and so is checked
// without an edit.
TEST_F(ProblemsTest, AScriptOpenedAtStartIsChecked) {
  WriteBytes(Path("r.sc"), "r\r\n");
  Make({Path("r.sc")});
  ASSERT_EQ(Lines(), std::vector<std::string>{"r"});
  ASSERT_TRUE(Checked(1));
}

// View > Problems opens the panel under the editor; an entry clicked puts the caret on its problem.
TEST_F(ProblemsTest, PanelListsTheProblemsAndLeadsToThem) {
  const std::vector<std::string> Text = {"CLR", "PC=FF00 PNT", "PNT PNTX", ""};
  Show(Text);
  auto *Panel = W->findChild<TProblemsList *>();
  ASSERT_TRUE(Panel);
  EXPECT_FALSE(Panel->isVisible()) << "off from the start";
  W->Action("Problems")->trigger();
  ASSERT_TRUE(Panel->isVisible());
  ASSERT_TRUE(Checked(2));
  // The list is awaited separately from the flags, as it need not be filled at the same moment.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Panel->count() == 2; }));
  const std::vector<TWarning> Expected = LintScript(Text);
  // EntryText takes line and column counted from 0, hence the subtractions.
  EXPECT_EQ(Panel->item(1)->text(),
            TProblemsList::EntryText(Expected[1].Line - 1, Expected[1].Column - 1,
                                     QString::fromStdString(Expected[1].Message)));
  // Under the editor, within the window at its designed size, the editor keeping the most room.
  const QRect PanelAt(Panel->mapTo(W.get(), QPoint(0, 0)), Panel->size());
  EXPECT_EQ(W->size(), QSize(488, 267));
  EXPECT_GE(PanelAt.top(), Editor().mapTo(W.get(), QPoint(0, Editor().height())).y());
  EXPECT_TRUE(W->rect().contains(PanelAt));
  EXPECT_GE(Editor().height(), 80);
  QTest::mouseClick(Panel->viewport(), Qt::LeftButton, {},
                    Panel->visualItemRect(Panel->item(1)).center());
  const QTextCursor C = Editor().textCursor();
  EXPECT_EQ(std::pair(C.blockNumber(), C.positionInBlock()),
            std::pair(Expected[1].Line - 1, Expected[1].Column - 1));
  // Focus moves to the editor, so the user can correct the problem without another click.
  EXPECT_TRUE(Editor().hasFocus());
  W->Action("Problems")->trigger();
  EXPECT_FALSE(Panel->isVisible());
}

TEST_F(ProblemsTest, AClickOnTheCountOpensThePanelAndItIsKept) {
  Show({"PNTX", ""});
  ASSERT_TRUE(Checked(1));
  Update();
  QTest::mouseClick(W->Parts().Problems->Panel, Qt::LeftButton);
  EXPECT_TRUE(W->findChild<TProblemsList *>()->isVisible());
  Update();
  EXPECT_TRUE(W->Action("Problems")->isChecked());
  ASSERT_TRUE(W->close());
  // The state is written when the window closes; the second Make() below reads it back from the
  // same settings.
  EXPECT_NE(ReadBytes(Ini()).find("ProblemsPanel=1"), std::string::npos);
  Make();
  W->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(W.get()));
  EXPECT_TRUE(W->findChild<TProblemsList *>()->isVisible());
  EXPECT_TRUE(W->Action("Problems")->isChecked());
}

// Characters beyond ASCII take more bytes than characters: the span still covers the token.
TEST_F(ProblemsTest, SpansFollowCharactersNotBytes) {
  Show({"\xD0\x9F\xD1\x80 PNTX", ""});
  ASSERT_TRUE(Checked(2));
  // The two leading characters take two bytes each, so the lint column runs two ahead of the
  // flag's start. The first flag shows the same for lengths: four bytes become two characters.
  const TWarning Glued = LintScript({"\xD0\x9F\xD1\x80 PNTX", ""}).at(1);
  EXPECT_EQ(Flags().Flag(0), (TTextFlag{0, 0, 2}));
  EXPECT_EQ(Flags().Flag(1).Start, Glued.Column - 1 - 2);
}

} // namespace

ZS_GUI_TEST_MAIN
