/*
 * Paints the margin beside an editor's text and keeps in Shown a record of how each painted line
 * looked and where. FollowView compares the editor's visible blocks with those records and
 * requests an update of just the rows that differ; paintEvent then drops the records its region
 * touches and adds fresh ones. Both build their rows with RowOf, so whatever changes a line's
 * picture has to be part of TRow, or the line keeps its old look.
 */
#include "ui/widgets/editor_gutter.h"

#include "ui/widgets/code_editor.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <array>

// It paints every pixel it covers, so an update of it need not paint the windows below it.
TEditorGutter::TEditorGutter(TCodeEditor &Editor) : QWidget(&Editor), Editor(Editor) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// Divides by ten until one digit is left: 1000 goes to 100, 10 and 1, which gives 4. Anything
// below 10 counts as one digit.
static int DigitCount(int N) {
  int Digits = 1;
  for (; N >= 10; N /= 10)
    ++Digits;
  return Digits;
}

// Up to 99 lines the column keeps its fixed width; beyond that it grows with the digits. With
// digits 7 pixels wide, 1000 lines need 4 * 7 + 1 = 29 pixels, the last one being the gap that
// paintEvent leaves before the change bar.
int TEditorGutter::NumbersWidth() const {
  const int Digits = DigitCount(std::max(1, Editor.LineCount()));
  if (Digits <= 2) return cNumbersWidth;
  return std::max(cNumbersWidth, Digits * fontMetrics().horizontalAdvance(QLatin1Char('9')) + 1);
}

int TEditorGutter::PreferredWidth() const {
  return cMarksWidth + NumbersWidth() + cBarWidth + cSeparatorWidth;
}

TEditorGutter::TMarks TEditorGutter::BookmarkLines() const {
  // The header writes the array's size as a plain number; this stops the build if the editor's
  // bookmark count moves away from it.
  static_assert(std::tuple_size_v<TMarks> == TCodeEditor::cBookmarks);
  TMarks Marks;
  for (int N = 0; N < TCodeEditor::cBookmarks; ++N)
    Marks[size_t(N)] = Editor.BookmarkLine(N);
  return Marks;
}

TEditorGutter::TRow TEditorGutter::RowOf(const QTextBlock &B, const QRectF &R,
                                         const TMarks &Marks) const {
  TRow Row;
  Row.Top = R.top();
  Row.Height = R.height();
  // Follow the text's first line: a fallback font can lower its baseline, a margin its top.
  // A line not laid out yet has none, and differs from every painted line.
  const QTextLine First = B.layout()->lineAt(0);
  Row.TextTop = First.isValid() ? R.top() + First.y() : 0;
  Row.TextHeight = First.isValid() ? First.height() : -1;
  Row.Line = B.blockNumber() + 1;
  Row.Change = int(Editor.LineChangeOf(B));
  Row.Breakpoint = Editor.IsBreakpoint(Row.Line);
  // LineFlagged is given a line counted from 0, while Row.Line and IsBreakpoint count from 1.
  Row.Flagged = Editor.LineFlagged(Row.Line - 1);
  for (int N = 0; N < TCodeEditor::cBookmarks; ++N)
    if (Marks[size_t(N)] == Row.Line) Row.Bookmarks |= 1 << N;
  return Row;
}

// Rounds outward to whole pixels, so a row from 10.5 to 25.5 takes the pixels 10 to 25 and may
// share one with its neighbour. Clipping to the widget leaves an empty rectangle for a row out of
// sight.
QRect TEditorGutter::RectOf(const TRow &Row) const {
  return QRectF(0, Row.Top, width(), Row.Height).toAlignedRect() & rect();
}

void TEditorGutter::FollowView(const QRect &Area, int Dy) {
  if (Dy) {
    // The pixels and their records move by the same amount, so later comparisons by Top still
    // match; the strip laid bare is painted through paintEvent.
    scroll(0, Dy);
    for (TRow &S : Shown) {
      S.Top += Dy;
      S.TextTop += Dy;
    }
    return;
  }
  const TMarks Marks = BookmarkLines();
  QRegion Changed;
  std::vector<double> Tops;
  Editor.ForEachVisibleBlock(Area.bottom(), [&](const QTextBlock &B, const QRectF &R) {
    const TRow Row = RowOf(B, R, Marks);
    const QRect Rect = RectOf(Row);
    if (!Area.intersects(Rect)) return;
    Tops.push_back(Row.Top);
    // Rows are matched by their exact top. RowOf leaves Whole true, so a record of a partly
    // painted row never equals the new one and the row is requested again.
    const auto At =
        std::find_if(Shown.begin(), Shown.end(), [&](const TRow &S) { return S.Top == Row.Top; });
    if (At == Shown.end() || !(*At == Row)) Changed += Rect;
  });
  // Lines painted where no line stands any more.
  for (const TRow &S : Shown)
    if (Area.intersects(RectOf(S)) && std::find(Tops.begin(), Tops.end(), S.Top) == Tops.end())
      Changed += RectOf(S);
  if (!Changed.isEmpty()) update(Changed);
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
  // This pen and brush stay set after the call, since the save below comes later and brings back
  // just the font. The caller therefore sets its own pen before each number.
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
  // The widget is declared opaque, so the background has to be filled here before anything is
  // drawn on it.
  P.fillRect(Area, palette().button());
  P.fillRect(SeparatorX, Area.top(), 1, Area.height(), palette().mid());
  P.fillRect(SeparatorX + 1, Area.top(), 1, Area.height(), Qt::white);

  const QRegion &Region = E->region();
  // Records of touched rows go before the loop adds new ones; otherwise FollowView could find an
  // outdated record at the same top.
  std::erase_if(Shown, [&](const TRow &S) { return Region.intersects(RectOf(S)); });
  const TMarks Marks = BookmarkLines();
  Editor.ForEachVisibleBlock(Area.bottom(), [&](const QTextBlock &B, const QRectF &R) {
    TRow Row = RowOf(B, R, Marks);
    const QRect Rect = RectOf(Row);
    // Shaping a number costs more than all else here: only the lines the paint reaches.
    if (!Region.intersects(Rect)) return;
    // Nothing is left of the row after subtracting the region only if the paint covers it all. A
    // region reaching just the lower half leaves a remainder, and Whole becomes false.
    Row.Whole = (QRegion(Rect) - Region).isEmpty();
    Shown.push_back(Row);
    // The box of the block's first line: in a block of several lines the number and marks stand
    // beside that one.
    const QRectF Text(0, Row.TextTop, width(), Row.TextHeight);
    const QString Number = QString::number(Row.Line);
    P.setPen(palette().color(QPalette::ButtonText));
    // Right-aligned to end one pixel before the change bar, on the baseline of the editor's own
    // first line.
    P.drawText(QPointF(BarX - 1 - fontMetrics().horizontalAdvance(Number),
                       Text.top() + B.layout()->lineAt(0).ascent()),
               Number);
    const auto Change = TLineChange(Row.Change);
    if (Change != TLineChange::None)
      P.fillRect(QRectF(BarX, Text.top(), cBarWidth, Text.height()),
                 Change == TLineChange::Unsaved ? cUnsavedColor : cSavedColor);
    if (Row.Breakpoint) DrawBreakpoint(P, Text);
    for (int N = 0; N < TCodeEditor::cBookmarks; ++N)
      if (Row.Bookmarks & (1 << N)) DrawBookmark(P, Text, N);
    if (Row.Flagged) DrawFlagMark(P, Text, Editor.FlagColor());
  });
}

void TEditorGutter::mousePressEvent(QMouseEvent *E) {
  if (E->button() != Qt::LeftButton || E->position().x() >= cMarksWidth) return;
  const int Y = int(E->position().y());
  // The top belongs to a line and the bottom does not, so a press on the border of two lines
  // toggles just the lower one. Below the last line nothing matches.
  Editor.ForEachVisibleBlock(Y, [&](const QTextBlock &B, const QRectF &R) {
    if (Y >= R.top() && Y < R.bottom()) Editor.ToggleBreakpoint(B.blockNumber() + 1);
  });
}
