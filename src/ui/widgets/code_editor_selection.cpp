// The selection of a TCodeEditor without the keyboard focus. The text control would draw its
// text in the palette's selected-text colour, which is the plain text colour when the selection
// is hidden, losing the colours a highlighter gave it; these lines are drawn here with the
// selection's background only: a light tint of the selection colour, on which the text's own
// colours stay readable, or nothing where the selection is hidden.
#include "ui/widgets/code_editor.h"

#include <QPainter>
#include <QTextLayout>
#include <algorithm>

std::vector<TCodeEditor::TVisibleLine>
TCodeEditor::SelectedLinesIn(const QRegion &Area, const std::vector<TColoredLine> &Colored) const {
  const QTextCursor C = textCursor();
  std::vector<TVisibleLine> Lines;
  ForEachVisibleBlock(Area.boundingRect().bottom(), [&](const QTextBlock &B, const QRectF &R) {
    const int Start = B.position(), End = Start + B.length();
    if (C.selectionEnd() <= Start || C.selectionStart() >= End ||
        !Area.intersects(R.toAlignedRect()))
      return;
    if (std::any_of(Colored.begin(), Colored.end(),
                    [&](const TColoredLine &L) { return L.Block == B; }))
      return;
    Lines.push_back({B, R});
  });
  return Lines;
}

static QColor Tint(const QColor &Base, const QColor &Highlight) {
  constexpr double cShare = 0.3;
  auto Mix = [&](double B, double H) { return B + (H - B) * cShare; };
  return QColor::fromRgbF(float(Mix(Base.redF(), Highlight.redF())),
                          float(Mix(Base.greenF(), Highlight.greenF())),
                          float(Mix(Base.blueF(), Highlight.blueF())));
}

void TCodeEditor::PaintUnfocusedSelection(const std::vector<TVisibleLine> &Lines) {
  if (Lines.empty()) return;
  QPainter P(viewport());
  P.setPen(palette().text().color());
  QTextCharFormat Selection;
  const QColor Base = palette().color(QPalette::Inactive, QPalette::Base);
  const QColor Highlight = palette().color(QPalette::Inactive, QPalette::Highlight);
  Selection.setBackground(Highlight == Base ? Base : Tint(Base, Highlight));
  const QList<QTextEdit::ExtraSelection> Extra = extraSelections();
  const QTextCursor C = textCursor();
  for (const TVisibleLine &L : Lines) {
    // In the text control's order: the extra selections, then the selection.
    QList<QTextLayout::FormatRange> Ranges;
    auto Add = [&](const QTextCursor &From, const QTextCharFormat &Format) {
      const int Start = From.selectionStart() - L.Block.position();
      const int End = From.selectionEnd() - L.Block.position();
      if (Start < L.Block.length() && End > 0 && End > Start)
        Ranges.push_back({Start, End - Start, Format});
    };
    for (const QTextEdit::ExtraSelection &X : Extra)
      Add(X.cursor, X.format);
    Add(C, Selection);
    L.Block.layout()->draw(&P, L.Rect.topLeft(), Ranges);
  }
}
