#include "ui/widgets/editor_gutter.h"

#include "ui/widgets/code_editor.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>
#include <array>

TEditorGutter::TEditorGutter(TCodeEditor &Editor) : QWidget(&Editor), Editor(Editor) {}

static int DigitCount(int N) {
  int Digits = 1;
  for (; N >= 10; N /= 10)
    ++Digits;
  return Digits;
}

int TEditorGutter::NumbersWidth() const {
  const int Digits = DigitCount(std::max(1, Editor.LineCount()));
  if (Digits <= 2) return cNumbersWidth;
  return std::max(cNumbersWidth, Digits * fontMetrics().horizontalAdvance(QLatin1Char('9')) + 1);
}

int TEditorGutter::PreferredWidth() const {
  return cMarksWidth + NumbersWidth() + cBarWidth + cSeparatorWidth;
}

void TEditorGutter::FollowView(const QRect &Area, int Dy) {
  if (Dy)
    scroll(0, Dy);
  else
    update(0, Area.y(), width(), Area.height());
}

static void DrawBookmark(QPainter &P, const QRectF &Line, int N) {
  const QRectF Mark(7, Line.top() + 1, 11, Line.height() - 2);
  P.setPen(QColor(0, 70, 140));
  P.setBrush(QColor(200, 225, 255));
  P.drawRoundedRect(Mark.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
  QFont F = P.font();
  F.setPixelSize(9);
  F.setBold(true);
  P.save();
  P.setFont(F);
  P.drawText(Mark, Qt::AlignCenter, QString::number(N));
  P.restore();
}

void TEditorGutter::paintEvent(QPaintEvent *E) {
  QPainter P(this);
  const QRect Area = E->rect();
  const int NumbersX = cMarksWidth;
  const int BarX = NumbersX + NumbersWidth();
  const int SeparatorX = BarX + cBarWidth;
  P.fillRect(Area, palette().button());
  P.fillRect(SeparatorX, Area.top(), 1, Area.height(), palette().mid());
  P.fillRect(SeparatorX + 1, Area.top(), 1, Area.height(), Qt::white);

  std::array<int, TCodeEditor::cBookmarks> Marks;
  for (int N = 0; N < TCodeEditor::cBookmarks; ++N)
    Marks[N] = Editor.BookmarkLine(N);

  Editor.ForEachVisibleBlock(Area.bottom(), [&](const QTextBlock &B, const QRectF &R) {
    const int Line = B.blockNumber() + 1;
    P.setPen(palette().color(QPalette::ButtonText));
    P.drawText(QRectF(NumbersX, R.top(), BarX - NumbersX - 1, R.height()),
               Qt::AlignRight | Qt::AlignTop, QString::number(Line));
    switch (Editor.LineChange(Line - 1)) {
    case TLineChange::Unsaved:
      P.fillRect(QRectF(BarX, R.top(), cBarWidth, R.height()), cUnsavedColor);
      break;
    case TLineChange::Saved:
      P.fillRect(QRectF(BarX, R.top(), cBarWidth, R.height()), cSavedColor);
      break;
    case TLineChange::None: break;
    }
    for (int N = 0; N < TCodeEditor::cBookmarks; ++N)
      if (Marks[N] == Line) DrawBookmark(P, R, N);
  });
}
