#include "ui/widgets/editor_gutter.h"

#include "ui/widgets/code_editor.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <array>

// It paints every pixel it covers, so an update of it need not paint the windows below it.
TEditorGutter::TEditorGutter(TCodeEditor &Editor) : QWidget(&Editor), Editor(Editor) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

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

// The marks column: a breakpoint at x 1..8, a bookmark at x 9..18.
static void DrawBreakpoint(QPainter &P, const QRectF &Line) {
  const double Size = std::min(8.0, Line.height() - 2);
  P.save();
  P.setRenderHint(QPainter::Antialiasing);
  P.setPen(Qt::NoPen);
  P.setBrush(TEditorGutter::cBreakpointColor);
  P.drawEllipse(QRectF(1, Line.center().y() - Size / 2, 8, Size));
  P.restore();
}

static void DrawBookmark(QPainter &P, const QRectF &Line, int N) {
  const QRectF Mark(9, Line.top() + 1, 10, Line.height() - 2);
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

// A flagged line: a red bar at the right edge of the marks column.
static void DrawFlagMark(QPainter &P, const QRectF &Line, QColor Color) {
  P.fillRect(QRectF(19, Line.top() + 1, 5, Line.height() - 2), Color);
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
    // Follow the text's first line: a fallback font can lower its baseline, a margin its top.
    const QTextLine First = B.layout()->lineAt(0);
    const QRectF Text(0, R.top() + First.y(), width(), First.height());
    const int Line = B.blockNumber() + 1;
    const QString Number = QString::number(Line);
    P.setPen(palette().color(QPalette::ButtonText));
    P.drawText(
        QPointF(BarX - 1 - fontMetrics().horizontalAdvance(Number), Text.top() + First.ascent()),
        Number);
    const TLineChange Change = Editor.LineChangeOf(B);
    if (Change != TLineChange::None)
      P.fillRect(QRectF(BarX, Text.top(), cBarWidth, Text.height()),
                 Change == TLineChange::Unsaved ? cUnsavedColor : cSavedColor);
    if (Editor.IsBreakpoint(Line)) DrawBreakpoint(P, Text);
    for (int N = 0; N < TCodeEditor::cBookmarks; ++N)
      if (Marks[N] == Line) DrawBookmark(P, Text, N);
    if (Editor.LineFlagged(Line - 1)) DrawFlagMark(P, Text, Editor.FlagColor());
  });
}

void TEditorGutter::mousePressEvent(QMouseEvent *E) {
  if (E->button() != Qt::LeftButton || E->position().x() >= cMarksWidth) return;
  const int Y = int(E->position().y());
  Editor.ForEachVisibleBlock(Y, [&](const QTextBlock &B, const QRectF &R) {
    if (Y >= R.top() && Y < R.bottom()) Editor.ToggleBreakpoint(B.blockNumber() + 1);
  });
}
