// What a screen reader reads of the window, and how it looks on a dark desktop.
#include "gui_main.h"
#include "script_fixture.h"
#include "ui/script_editor/help_window.h"
#include "ui/script_editor/problems_list.h"
#include "ui/widgets/color_contrast.h"
#include "ui/widgets/editor_gutter.h"

#include <QAccessible>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTextBrowser>

namespace {

// Reads the window through Qt's accessibility interfaces, the way a screen reader gets at it. Open
// has to come first in a test that uses the editor or Form, since it creates both windows.
class AccessibilityTest : public WatchedScriptTest {
protected:
  // The result is null for an object without an interface, and callers use it unchecked, so pass
  // only widgets that exist and have one.
  static QAccessibleInterface *Of(QObject *O) { return QAccessible::queryAccessibleInterface(O); }
  static QString Name(QObject *O) { return Of(O)->text(QAccessible::Name); }
  static QPalette Dark() {
    QPalette P;
    P.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    P.setColor(QPalette::Base, QColor(0x2A, 0x2A, 0x2A));
    P.setColor(QPalette::Text, Qt::white);
    P.setColor(QPalette::WindowText, Qt::white);
    return P;
  }
};

TEST_F(AccessibilityTest, TheEditorTheSliderAndTheProblemsListHaveNames) {
  Open({"X"});
  EXPECT_EQ(Name(&Editor()), "Script");
  EXPECT_EQ(Name(W->Parts().RunSpeed), "Auto-execute speed");
  EXPECT_EQ(Of(W->Parts().RunSpeed)->text(QAccessible::Description), "1000 ms per tick");
  EXPECT_EQ(Name(W->Parts().Problems->List), "Problems");
}

// Each find field is named by the label in front of it.
TEST_F(AccessibilityTest, FindFieldsAreLabelledByTheirCaptions) {
  Open({"X"});
  TFindBar *Bar = W->Parts().FindCommands->FindBar;
  // Replace mode, because the test covers the replace field as well as the find field.
  Bar->Open(TFindBar::TMode::Replace);
  const std::pair<QLineEdit *, QString> Fields[] = {{Bar->FindText, "Find:"},
                                                    {Bar->ReplaceText, "Replace:"}};
  for (const auto &[Field, Caption] : Fields) {
    // The relation leads from the field to the label that names it. Exactly one is expected, so
    // that the field is not announced under two captions.
    const auto Labels = Of(Field)->relations(QAccessible::Label);
    ASSERT_EQ(Labels.size(), 1) << Caption.toStdString();
    EXPECT_EQ(Labels[0].first->text(QAccessible::Name), Caption);
  }
}

TEST_F(AccessibilityTest, ThePaintRegistersAreOneGroup) {
  Open({"X"});
  QAccessibleInterface *Group = Of(Form->Panel4);
  EXPECT_EQ(Group->role(), QAccessible::Grouping);
  EXPECT_EQ(Group->text(QAccessible::Name), "Paint registers");
  QStringList Texts;
  // The order of the children is checked too: the three captions first, then their three values.
  for (int I = 0; I < Group->childCount(); I++)
    Texts << Group->child(I)->text(QAccessible::Name);
  EXPECT_EQ(Texts, QStringList({"Bright", "Fade", "Color", "00", "00", "000000"}));
  EXPECT_EQ(Of(Form->ValColor)->text(QAccessible::Description), "Current paint color value");
}

// The gutter's marks of the caret's line are read with the line, and change with it.
TEST_F(AccessibilityTest, TheCaretLinesMarksAreReadWithIt) {
  Open({"PC=FF0000", "XYZ", "PNT"});
  // Asks anew on each call, so each check sees the description as it is after the step before it.
  auto Marks = [&] { return Of(&Editor())->text(QAccessible::Description); };
  EXPECT_EQ(Marks(), "Line 1");
  Editor().ToggleBreakpoint(2);
  Editor().SetCaretRow(2);
  // The problem mark does not come with the edit, so the test waits for it. LineFlagged counts
  // lines from 0 while SetCaretRow counts from 1: 1 here and 2 above are the same line.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Editor().LineFlagged(1); }, 5000));
  EXPECT_EQ(Marks(), "Line 2: breakpoint, problem");
  QTest::keyClick(&Editor(), Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Marks(), "Line 2: breakpoint, problem, bookmark 1");
  Editor().SetCaretRow(3);
  QTest::keyClick(&Editor(), Qt::Key_Space);
  EXPECT_EQ(Marks(), "Line 3: unsaved change");
  Editor().MarkSaved();
  EXPECT_EQ(Marks(), "Line 3: saved change");
}

TEST_F(AccessibilityTest, TheProblemUnderlineStandsOutOnLightAndDarkPalettes) {
  Open({"XYZ"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return Editor().LineFlagged(0); }, 5000));
  // The same editor gets both palettes in turn, so the underline's color has to follow a change of
  // palette, not just the one it started with.
  for (const QPalette &P : {QPalette(Qt::white), Dark()}) {
    Editor().setPalette(P);
    const QColor Base = Editor().palette().color(QPalette::Base);
    const QList<QTextEdit::ExtraSelection> Marks = Editor().extraSelections();
    ASSERT_FALSE(Marks.isEmpty());
    const QColor Line = Marks[0].format.underlineColor();
    EXPECT_GE(ContrastRatio(Line, Base), 3.0) << Base.name().toStdString();
  }
  EXPECT_LT(ContrastRatio(TEditorGutter::cFlagColor, Dark().color(QPalette::Base)), 3.0)
      << "the light palette's red alone would not do";
}

TEST_F(AccessibilityTest, CodeInTheHelpKeepsAFixedPitchFont) {
  THelpWindow Help(nullptr);
  int Code = 0;
  for (QTextBlock B = Help.Browser->document()->begin(); B.isValid(); B = B.next())
    for (auto It = B.begin(); !It.atEnd(); ++It) {
      const QTextCharFormat F = It.fragment().charFormat();
      // Only text whose format asks for a fixed pitch is of interest. QFontInfo then tells about
      // the font really found for it, which can differ from the one asked for.
      if (!F.fontFixedPitch()) continue;
      Code++;
      EXPECT_TRUE(QFontInfo(F.font()).fixedPitch()) << It.fragment().text().toStdString();
    }
  // Without this the test would pass on a help text where no code was found at all.
  EXPECT_GT(Code, 0);
}

} // namespace

ZS_GUI_TEST_MAIN
