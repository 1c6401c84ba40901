#include "gui_main.h"
#include "script_fixture.h"
#include "ui/script_editor/script_highlighter.h"

#include <QTest>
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
    Editor().findChild<TScriptHighlighter *>()->ColourAll();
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
  EXPECT_TRUE(W->Parts().ViewSwitches->SyntaxColours());
  W->Parts().ViewSwitches->SetSyntaxColours(false);
  EXPECT_FALSE(W->Parts().ViewSwitches->SyntaxColours());
  EXPECT_TRUE(Editor().document()->firstBlock().layout()->formats().empty());
  W->Parts().ViewSwitches->SetSyntaxColours(true);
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

// A big text is coloured as it is seen: opening it colours no line out of view, an edit or a
// scroll colours what comes into view.
TEST_F(SyntaxColoursTest, LinesAreColouredAsTheyAreSeen) {
  Make();
  W->resize(600, 400);
  W->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(W.get()));
  Editor().SetLines(std::vector<std::string>(20000, "PNT"));
  auto Formatted = [&](int Line) {
    return !Editor().document()->findBlockByNumber(Line - 1).layout()->formats().empty();
  };
  Editor().viewport()->repaint();
  EXPECT_TRUE(Formatted(1));
  EXPECT_FALSE(Formatted(15000));
  Editor().SetCaretRow(15000);
  QTextCursor C = Editor().textCursor();
  C.insertText("RPT ");
  Editor().viewport()->repaint();
  EXPECT_TRUE(Formatted(15001));
  const QTextBlock B = Editor().document()->findBlockByNumber(14999);
  ASSERT_EQ(B.layout()->formats().size(), 2);
  EXPECT_EQ(B.layout()->formats()[1].start, 4); // the edited line coloured afresh
  EXPECT_FALSE(Formatted(5000));
}

// Typing into a coloured line repaints that line, not the view.
TEST_F(SyntaxColoursTest, AKeyRepaintsItsOwnLine) {
  Make();
  W->resize(600, 400);
  W->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(W.get()));
  Editor().SetLines(std::vector<std::string>(200, "RPT PM=00 PNT"));
  Editor().SetCaretRow(5);
  Editor().setFocus();
  QTest::qWait(50);
  struct TPaints : QObject {
    QRegion Painted;
    bool eventFilter(QObject *, QEvent *E) override {
      if (E->type() == QEvent::Paint) Painted += static_cast<QPaintEvent *>(E)->region();
      return false;
    }
  } Paints;
  Editor().viewport()->installEventFilter(&Paints);
  for (int I = 0; I < 3; ++I) {
    QTest::keyClick(&Editor(), Qt::Key_P);
    QTest::qWait(20);
  }
  const int Line = Editor().cursorRect().height();
  EXPECT_LE(Paints.Painted.boundingRect().height(), 2 * Line);
  EXPECT_EQ(Editor().LineBytes(4), "pppRPT PM=00 PNT");
}

// Without the focus, selected text keeps its colours, on a tint of the selection colour or,
// with the selection hidden, on the plain background.
TEST_F(SyntaxColoursTest, AnUnfocusedSelectionKeepsItsColours) {
  Make();
  W->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(W.get()));
  Editor().SetLines({"PNT PNT", "PNT"});
  QTextCursor C(Editor().document());
  C.setPosition(0);
  C.setPosition(8, QTextCursor::KeepAnchor);
  Editor().setTextCursor(C);
  Editor().clearFocus();
  const QColor Base = Editor().palette().color(QPalette::Base);
  const QColor Command = TScriptHighlighter::ColoursFor(Base)[0];
  for (bool Hide : {false, true}) {
    Editor().SetHideSelection(Hide);
    const QImage Shot = Editor().viewport()->grab().toImage();
    const QRect Line = Editor().cursorRect(QTextCursor(Editor().document())).adjusted(0, 0, 200, 0);
    int Coloured = 0;
    for (int Y = Line.top(); Y <= Line.bottom(); ++Y)
      for (int X = 0; X < Line.right(); ++X)
        Coloured += QColor(Shot.pixel(X, Y)) == Command;
    EXPECT_GT(Coloured, 20) << "hidden " << Hide;
    // Between the two words: the selection's background.
    const QRect Gap = Editor().cursorRect(QTextCursor(Editor().document()->findBlockByNumber(0)));
    const int GapX = Editor()
                         .cursorRect([&] {
                           QTextCursor At(Editor().document());
                           At.setPosition(3);
                           return At;
                         }())
                         .right() +
                     3;
    const QColor Back(Shot.pixel(GapX, Gap.center().y()));
    EXPECT_EQ(Back == Base, Hide) << Back.name().toStdString();
    EXPECT_GT(Back.lightness(), 160) << "readable under dark text";
  }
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
