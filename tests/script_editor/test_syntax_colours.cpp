#include "gui_main.h"
#include "script_fixture.h"
#include "ui/script_editor/script_highlighter.h"

#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {

class SyntaxColoursTest : public ScriptTest {
protected:
  // Each character of line Line as the letter of its colour: C command word, L loop word,
  // O operand, x passed over, '.' uncoloured.
  std::string Picture(int Line) {
    Editor().findChild<TScriptHighlighter *>()->rehighlight();
    const QTextBlock B = Editor().document()->findBlockByNumber(Line - 1);
    const auto Colours = TScriptHighlighter::ColoursFor(Editor().palette().color(QPalette::Base));
    std::string P(size_t(B.text().size()), '.');
    for (const QTextLayout::FormatRange &R : B.layout()->formats())
      for (int I = R.start; I < R.start + R.length; I++)
        for (size_t K = 0; K < Colours.size(); K++)
          if (R.format.foreground().color() == Colours[K]) P[size_t(I)] = "CLOx"[K];
    return P;
  }
};

TEST_F(SyntaxColoursTest, EachKindOfTextHasItsColour) {
  Make();
  Editor().SetLines({"PC=FF8000 RPT pnt LV0>GG", "\xC3\xA9 PM=001FQ WT=\xFF"});
  EXPECT_EQ(Picture(1), "CCCOOOOOO.LLL.xxx.LLLLxx");
  EXPECT_EQ(Picture(2), "x.CCCOOOOx.CCCx");
  for (int Line : {1, 2})
    EXPECT_EQ(Editor().LineChange(Line - 1), TLineChange::None);
}

TEST_F(SyntaxColoursTest, SwitchOffAndOn) {
  Make();
  Editor().SetLines({"PNT"});
  EXPECT_TRUE(W->ViewSwitches->SyntaxColours());
  W->ViewSwitches->SetSyntaxColours(false);
  EXPECT_FALSE(W->ViewSwitches->SyntaxColours());
  EXPECT_TRUE(Editor().document()->firstBlock().layout()->formats().empty());
  W->ViewSwitches->SetSyntaxColours(true);
  EXPECT_EQ(Picture(1), "CCC");
}

// Dark text on a light background, light text on a dark one, each kind distinct.
TEST_F(SyntaxColoursTest, ColoursFollowThePalettesLightness) {
  for (const QColor Base : {QColor(Qt::white), QColor(0x1E, 0x1E, 0x1E)}) {
    const auto Colours = TScriptHighlighter::ColoursFor(Base);
    for (size_t K = 0; K < Colours.size(); K++) {
      EXPECT_GE(std::abs(Colours[K].lightness() - Base.lightness()), 60) << K;
      for (size_t J = 0; J < K; J++)
        EXPECT_NE(Colours[J], Colours[K]);
    }
  }
  Make();
  Editor().SetLines({"PNT"});
  QPalette Dark = Editor().palette();
  Dark.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
  Editor().setPalette(Dark);
  EXPECT_EQ(Picture(1), "CCC");
  EXPECT_GT(Editor()
                .document()
                ->firstBlock()
                .layout()
                ->formats()[0]
                .format.foreground()
                .color()
                .lightness(),
            128);
}

// Relative luminance, as contrast ratios for text are defined.
double Luminance(const QColor &C) {
  auto Linear = [](double V) {
    return V <= 0.03928 ? V / 12.92 : std::pow((V + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * Linear(C.redF()) + 0.7152 * Linear(C.greenF()) + 0.0722 * Linear(C.blueF());
}

// Passed-over text is drawn readable on the default background and on dark ones.
TEST_F(SyntaxColoursTest, PassedOverTextReadsOnLightAndDarkPalettes) {
  Make();
  Editor().SetLines({"pnt"});
  const QColor Default = Editor().palette().color(QPalette::Base);
  for (const QColor &Base : {Default, QColor(0xF0, 0xF0, 0xF0), QColor(0x1E, 0x1E, 0x1E),
                             QColor(0x35, 0x35, 0x35), QColor(0x3C, 0x3C, 0x3C)}) {
    QPalette P = Editor().palette();
    P.setColor(QPalette::Base, Base);
    Editor().setPalette(P);
    ASSERT_EQ(Picture(1), "xxx");
    const QColor Text =
        Editor().document()->firstBlock().layout()->formats()[0].format.foreground().color();
    const double Lt = Luminance(Text), Lb = Luminance(Base);
    EXPECT_GE((std::max(Lt, Lb) + 0.05) / (std::min(Lt, Lb) + 0.05), 4.5)
        << Base.name().toStdString();
    EXPECT_NE(Text, Editor().palette().color(QPalette::Text)) << "stands back from plain text";
  }
}

} // namespace

ZS_GUI_TEST_MAIN
