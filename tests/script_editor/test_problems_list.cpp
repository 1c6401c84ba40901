/*
 * Tests the problems list with just an editor and a checker, without the main window. Text set or
 * typed in the editor is checked after a pause, the list refills when the check ends, and choosing
 * an entry moves the editor's caret. Show() comes first in each test, and Checked() must succeed
 * before entries are read.
 */
#include "gui_main.h"
#include "lint/lint.h"
#include "ui/script_editor/problem_checker.h"
#include "ui/script_editor/problems_list.h"
#include "ui/widgets/code_editor.h"

#include <QTest>
#include <QVBoxLayout>

namespace {

// The editor and the list under it, at the main window's designed width.
class ProblemsListTest : public ::testing::Test {
protected:
  // The order of these members matters: each is built from the ones above it. Window is the Qt
  // parent of the editor and the list and deletes them, so the plain pointers need no clean-up.
  QWidget Window;
  TCodeEditor *Editor = new TCodeEditor(&Window);
  TProblemChecker *Checker = new TProblemChecker(Editor);
  TProblemsList *List = new TProblemsList(Editor, Checker, &Window);

  // Call it once per test, since a widget takes a single layout.
  void Show(const std::vector<std::string> &Text) {
    auto *L = new QVBoxLayout(&Window);
    L->addWidget(Editor);
    L->addWidget(List);
    Window.resize(488, 420);
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    Editor->SetLines(Text);
  }
  bool Checked(int Count) {
    // Also waits for the list's own count, so a test that goes on can read entries by row.
    return QTest::qWaitFor(
        [&] {
          return !Checker->Busy() && Editor->Flags().Count() == Count && List->count() == Count;
        },
        5000);
  }
  // The point is in viewport coordinates, so clicks have to be sent to the viewport and not to the
  // list itself.
  QPoint EntryPoint(int Row) { return List->visualItemRect(List->item(Row)).center(); }
  std::pair<int, int> Caret() const {
    const QTextCursor C = Editor->textCursor();
    return {C.blockNumber(), C.positionInBlock()};
  }
};

TEST_F(ProblemsListTest, ListsEveryProblemWholeInLineOrder) {
  const std::vector<std::string> Text = {"CLR", "PC=FF00 RPT PNT", "LV0<2G", "PNTX INF", ""};
  Show(Text);
  const std::vector<TWarning> Expected = LintScript(Text);
  // Guards the loops below: with too few findings they would prove little about order or wrapping.
  ASSERT_GE(Expected.size(), 3u);
  ASSERT_TRUE(Checked(int(Expected.size())));
  for (int Row = 0; Row < List->count(); Row++) {
    const TWarning &W = Expected[size_t(Row)];
    EXPECT_EQ(List->item(Row)->text(), TProblemsList::EntryText(W.Line - 1, W.Column - 1,
                                                                QString::fromStdString(W.Message)));
    if (Row > 0) {
      // Equal lines are allowed because one line can hold several problems.
      EXPECT_GE(W.Line, Expected[size_t(Row) - 1].Line);
    }
  }
  // The whole message can be read: wrapped within the list's width, every line of it shown.
  for (int Width : {488, 300}) {
    Window.resize(Width, 420);
    // Lets the resize reach the list, whose entries have to wrap anew before they are measured.
    QCoreApplication::processEvents();
    for (int Row = 0; Row < List->count(); Row++) {
      const QRect Shown = List->visualItemRect(List->item(Row));
      EXPECT_LE(Shown.width(), List->viewport()->width());
      // Measures the same text wrapped to 4 pixels less than the entry's width, in a box tall
      // enough never to limit it. An entry lower than this would cut off its last lines.
      const QRect Needed = List->fontMetrics().boundingRect(
          QRect(0, 0, Shown.width() - 4, 10000), Qt::TextWordWrap, List->item(Row)->text());
      EXPECT_GE(Shown.height(), Needed.height()) << Width << " " << Row;
    }
  }
}

TEST_F(ProblemsListTest, ClickOrEnterMovesTheCaretToTheProblem) {
  const std::vector<std::string> Text = {"CLR", "PC=FF00 PNT", "PNT  PNTX", ""};
  Show(Text);
  ASSERT_TRUE(Checked(2));
  const std::vector<TWarning> Expected = LintScript(Text);
  QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, EntryPoint(1));
  EXPECT_EQ(Caret(), std::pair(Expected[1].Line - 1, Expected[1].Column - 1));
  EXPECT_TRUE(Editor->hasFocus());
  // The click before gave the focus to the editor, so the list takes it back before Enter is
  // pressed.
  List->setFocus();
  List->setCurrentRow(0);
  QTest::keyClick(List, Qt::Key_Return);
  EXPECT_EQ(Caret(), std::pair(Expected[0].Line - 1, Expected[0].Column - 1));
}

// The list follows the checker: a new problem shows once the check after the typing pause ends.
TEST_F(ProblemsListTest, FollowsEachFinishedCheck) {
  Show({"CLR", "PNT", ""});
  ASSERT_TRUE(Checked(0));
  QTextCursor C(Editor->document()->findBlockByNumber(1));
  C.movePosition(QTextCursor::EndOfBlock);
  Editor->setTextCursor(C);
  QTest::keyClicks(Editor, "X");
  ASSERT_TRUE(Checked(1));
  EXPECT_TRUE(List->item(0)->text().startsWith("Line 2, column 1: "));
  QTest::keyClick(Editor, Qt::Key_Backspace);
  ASSERT_TRUE(Checked(0));
}

} // namespace

ZS_GUI_TEST_MAIN
