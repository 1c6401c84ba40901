/*
 * Checks the two helpers that type into the script for the user: the completion list opened by
 * Ctrl+Space and the colour dialog. Tests start with Type, which fills the editor with one line
 * and leaves the caret at its end, then start a helper and compare the resulting text. The helpers
 * must also stay off in debug mode or while the text is read-only, as the last test and the debug
 * test show.
 */
#include "gui_main.h"
#include "script_fixture.h"
#include "ui/widgets/color_dialog.h"
#include "ui/widgets/completion_popup.h"

#include <QTest>
#include <QTimer>

namespace {

class EditingAidsTest : public ScriptTest {
protected:
  void Type(const std::string &Line) {
    Make();
    Editor().SetLines({Line});
    W->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(W.get()));
    Editor().setFocus();
    Editor().moveCursor(QTextCursor::End);
  }
  void CtrlSpace() { QTest::keyClick(&Editor(), Qt::Key_Space, Qt::ControlModifier); }
  // Answers the colour dialog once it is open: OK with Color, or Cancel when Color is invalid.
  void AnswerColorDialog(QColor Color) {
    // The dialog is modal, so the action that opens it does not return until it is answered. The
    // answer is therefore queued beforehand and runs inside the dialog's own event loop; call this
    // before each Execute that opens the dialog.
    QTimer::singleShot(0, [Color] {
      auto *Dialog = qobject_cast<TColorDialog *>(QApplication::activeModalWidget());
      ASSERT_NE(Dialog, nullptr);
      if (!Color.isValid()) return Dialog->reject();
      Dialog->SetNewColor(Color);
      Dialog->accept();
    });
  }
};

// Before is the line as typed, Highlight the word the list should start on, and After the line
// once that word is accepted.
struct TCompletionCase {
  const char *Name, *Before, *Highlight, *After;
};

class CompletionTest : public EditingAidsTest,
                       public ::testing::WithParamInterface<TCompletionCase> {};

TEST_P(CompletionTest, HighlightsAndReplacesTheIdentifier) {
  Type(GetParam().Before);
  CtrlSpace();
  ASSERT_TRUE(W->Parts().Completion->IsOpen());
  EXPECT_EQ(W->Parts().Completion->CurrentWord(), GetParam().Highlight);
  QTest::keyClick(W->Parts().Completion, Qt::Key_Return);
  EXPECT_FALSE(W->Parts().Completion->IsOpen());
  EXPECT_EQ(Lines(), std::vector<std::string>{GetParam().After});
  // One undo has to restore the typed text, so removing the identifier and inserting the word must
  // count as a single edit.
  Editor().undo();
  EXPECT_EQ(Lines(), std::vector<std::string>{GetParam().Before});
}

// Letter case is ignored, so "lv" finds LV0. After "PC=" nothing is replaced and the word is
// added, giving "PC=PC="; "xyz" matches nothing, yet accepting the offered CLR still replaces it.
INSTANTIATE_TEST_SUITE_P(Words, CompletionTest,
                         ::testing::Values(TCompletionCase{"OneLetter", "r", "RD", "RD"},
                                           TCompletionCase{"LowerCase", "lv", "LV0", "LV0"},
                                           TCompletionCase{"AfterEquals", "PC=", "PC=", "PC=PC="},
                                           TCompletionCase{"NoMatch", "PM=(xyz", "CLR", "PM=(CLR"}),
                         [](const auto &Info) { return std::string(Info.param.Name); });

TEST_F(EditingAidsTest, NoCompletionInDebugMode) {
  Type("r");
  W->Parts().StartStop->Execute();
  CtrlSpace();
  EXPECT_FALSE(W->Parts().Completion->IsOpen());
  EXPECT_EQ(Lines(), std::vector<std::string>{"r"});
}

TEST_F(EditingAidsTest, ColorHelperTypesTheColourAtTheCaret) {
  Type("PC=");
  AnswerColorDialog(Qt::red);
  W->Action("Выбрать цвет")->Execute();
  AnswerColorDialog(Qt::blue);
  W->Action("Выбрать цвет")->Execute();
  EXPECT_EQ(Lines(), std::vector<std::string>{"PC=FF00000000FF"});
  // Three characters of "PC=" and two colours of six digits put the caret at 15, right behind the
  // second colour.
  EXPECT_EQ(Editor().textCursor().position(), 15);
  Update();
  EXPECT_TRUE(W->Action("Save")->isEnabled());
}

TEST_F(EditingAidsTest, ColorHelperKeepsTheSelection) {
  Type("PC=");
  QTextCursor C = Editor().textCursor();
  // The selection is made backwards, so the caret is at 0. The colour goes in there, and the
  // selected "PC=" is not overwritten.
  C.setPosition(0, QTextCursor::KeepAnchor);
  Editor().setTextCursor(C);
  AnswerColorDialog(Qt::red);
  W->Action("Выбрать цвет")->Execute();
  EXPECT_EQ(Lines(), std::vector<std::string>{"FF0000PC="});
}

TEST_F(EditingAidsTest, CancelledColorHelperInsertsNothing) {
  Type("PC=");
  AnswerColorDialog(QColor());
  W->Action("Выбрать цвет")->Execute();
  EXPECT_EQ(Lines(), std::vector<std::string>{"PC="});
  EXPECT_FALSE(Editor().Modified());
  EXPECT_FALSE(W->Parts().ColorDialog->SelectedColor().isValid());
}

// A line shown cut holds the text read-only: the helpers that type into it are off and
// their hints say why; they come back once the line is gone.
TEST_F(EditingAidsTest, ReadOnlyTextTurnsTheHelpersOffAndSaysWhy) {
  Type(std::string(5000, 'A'));
  Update();
  EXPECT_FALSE(W->Action("Выбрать цвет")->isEnabled());
  EXPECT_EQ(W->Action("Выбрать цвет")->statusTip(),
            "Color select helper: off while a line is shown cut and the text is read-only");
  EXPECT_TRUE(Editor().statusTip().startsWith("Script commands: read-only"));
  CtrlSpace();
  EXPECT_FALSE(W->Parts().Completion->IsOpen());
  Editor().SetLines({"r"});
  Update();
  EXPECT_TRUE(W->Action("Выбрать цвет")->isEnabled());
  EXPECT_EQ(W->Action("Выбрать цвет")->statusTip(), "Color select helper");
  EXPECT_EQ(Editor().statusTip(), "Script commands");
}

} // namespace

ZS_GUI_TEST_MAIN
