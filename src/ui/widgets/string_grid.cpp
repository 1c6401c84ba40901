/*
 * Paints the grid through two pixmaps: Face holds backgrounds, headers, stored texts and lines,
 * and Picture is a copy of it with the owner's drawing on top. The setters here end in Relayout,
 * which throws both away, and the next paint builds them again. Repaint fills Picture ahead of
 * time and marks it fresh, so the paint event that follows only copies it. A paint that finds no
 * fresh picture calls the owner's OnDrawCell again for every cell.
 */
#include "ui/widgets/string_grid.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QVarLengthArray>
#include <cmath>

#include "ui/widgets/string_grid_accessible.h"

TStringGrid::TStringGrid(QWidget *Parent) : QWidget(Parent) {
  InstallStringGridAccessible();
  // Every pixel is painted here, so the parent need not paint beneath.
  setAttribute(Qt::WA_OpaquePaintEvent);
  RefreshLook();
}

// Texts lie row by row, so a new column count moves the cells: with 3 columns cell (1, 2) is at
// index 7, with 4 at index 9. That is why they are copied one by one. Columns cut off lose their
// texts and added ones start empty.
void TStringGrid::SetColCount(int N) {
  std::vector<QString> Old = std::move(Texts);
  int OldCols = Cols;
  Cols = qMax(0, N);
  Texts.assign(size_t(Cols) * Rows, QString());
  for (int R = 0; R < Rows; R++)
    for (int C = 0; C < qMin(OldCols, Cols); C++)
      Texts[Index(C, R)] = Old[R * OldCols + C];
  // Added columns get 0, the default width; the ones that stay keep theirs.
  Widths.resize(Cols, 0);
  Relayout();
}

void TStringGrid::SetRowCount(int N) {
  Rows = qMax(0, N);
  // Rows come and go at the end of the list, so the other texts keep their index.
  Texts.resize(size_t(Cols) * Rows);
  Relayout();
}

// Bounded by the column count of the moment, so the columns must be set first: asking for 1 on a
// grid without columns gives 0. SetFixedRows depends on the row count in the same way.
void TStringGrid::SetFixedCols(int N) {
  FixedC = qBound(0, N, Cols);
  Relayout();
}

void TStringGrid::SetFixedRows(int N) {
  FixedR = qBound(0, N, Rows);
  Relayout();
}

void TStringGrid::SetDefaultColWidth(int W) {
  DefColWidth = W;
  Relayout();
}

void TStringGrid::SetDefaultRowHeight(int H) {
  DefRowHeight = H;
  Relayout();
}

int TStringGrid::ColWidth(int ACol) const {
  if (ACol < 0 || ACol >= Cols) return 0;
  return Widths[ACol] > 0 ? Widths[ACol] : DefColWidth;
}

void TStringGrid::SetColWidth(int ACol, int W) {
  if (ACol < 0 || ACol >= Cols) return;
  Widths[ACol] = W;
  Relayout();
}

QString TStringGrid::Cells(int ACol, int ARow) const {
  if (ACol < 0 || ACol >= Cols || ARow < 0 || ARow >= Rows) return {};
  return Texts[Index(ACol, ARow)];
}

void TStringGrid::SetCells(int ACol, int ARow, const QString &Text) {
  if (ACol < 0 || ACol >= Cols || ARow < 0 || ARow >= Rows) return;
  Texts[Index(ACol, ARow)] = Text;
  Relayout();
}

QString TStringGrid::ShownText(int ACol, int ARow) const {
  const QString Own = Cells(ACol, ARow);
  // The cell's own text wins; the owner is asked only for an empty cell inside the grid.
  if (!Own.isEmpty() || !OnCellText || ACol < 0 || ACol >= Cols || ARow < 0 || ARow >= Rows)
    return Own;
  return OnCellText(ACol, ARow);
}

QRect TStringGrid::CellRect(int ACol, int ARow) const {
  if (ACol < 0 || ACol >= Cols || ARow < 0 || ARow >= Rows) return {};
  int X = 0;
  // Columns differ in width, so those to the left are summed: after widths 64 and 100, column 2
  // starts at 164.
  for (int C = 0; C < ACol; C++)
    X += ColWidth(C);
  return {X, ARow * DefRowHeight, ColWidth(ACol), DefRowHeight};
}

void TStringGrid::changeEvent(QEvent *E) {
  switch (E->type()) {
  case QEvent::FontChange:
  case QEvent::PaletteChange:
  case QEvent::StyleChange: RefreshLook(); break;
  default: break;
  }
  QWidget::changeEvent(E);
}

// Both pixmaps have the widget's size. No update() is needed, as Qt follows a resize with a paint.
void TStringGrid::resizeEvent(QResizeEvent *) {
  Face = QPixmap();
  Picture = QPixmap();
  PictureFresh = false;
}

void TStringGrid::SetOpaqueCells(bool Opaque) {
  OpaqueCells = Opaque;
  Relayout();
}

void TStringGrid::Relayout() {
  Face = QPixmap();
  Picture = QPixmap();
  PictureFresh = false;
  update();
}

// Relative luminance, from 0 for black to 1 for white, each channel made linear before it is
// weighted.
static double Luminance(QColor C) {
  auto Channel = [](double V) {
    return V <= 0.03928 ? V / 12.92 : std::pow((V + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * Channel(C.redF()) + 0.7152 * Channel(C.greenF()) + 0.0722 * Channel(C.blueF());
}

// From 1 for equal luminance to 21 for black on white, whichever colour comes first.
static double Contrast(QColor A, QColor B) {
  const double La = Luminance(A), Lb = Luminance(B);
  return (std::max(La, Lb) + 0.05) / (std::min(La, Lb) + 0.05);
}

// The palette's mid tone, unless it nearly vanishes on the cells' background, as it does in
// many dark palettes: then a tone between the background and the text.
static QColor LineColor(const QPalette &Palette) {
  const QColor Mid = Palette.color(QPalette::Mid), Base = Palette.color(QPalette::Base);
  constexpr double cVisible = 1.8;
  if (Contrast(Mid, Base) >= cVisible) return Mid;
  const QColor Text = Palette.color(QPalette::Text);
  // Starts 30 % of the way to the text colour and goes on by tenths. Black text on white stops at
  // once: the grey of 0.7 gives 1.05 / 0.498, about 2.1. The test on T ends the loop even where
  // the text itself contrasts too little.
  for (double T = 0.3;; T += 0.1) {
    const QColor Mix = QColor::fromRgbF(float(Base.redF() + (Text.redF() - Base.redF()) * T),
                                        float(Base.greenF() + (Text.greenF() - Base.greenF()) * T),
                                        float(Base.blueF() + (Text.blueF() - Base.blueF()) * T));
    if (T >= 1 || Contrast(Mix, Base) >= cVisible) return QColor(Mix.rgb());
  }
}

void TStringGrid::RefreshLook() {
  Bold = font();
  Bold.setBold(true);
  // Width 0 makes a cosmetic pen, one pixel wide at any scale.
  LinePen = QPen(LineColor(palette()), 0);
  BaseBrush = palette().brush(QPalette::Base);
  Relayout();
}

void TStringGrid::PaintFaceCell(QPainter &P, int ACol, int ARow, const QRect &Cell) {
  const QString &Text = Texts[Index(ACol, ARow)];
  if (!IsFixed(ACol, ARow)) {
    P.fillRect(Cell, BaseBrush);
    P.drawText(Cell.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, Text);
    return;
  }
  QStyleOptionHeader Opt;
  Opt.initFrom(this);
  // After initFrom, which sets the rectangle to that of the whole widget.
  Opt.rect = Cell;
  Opt.text = Text;
  Opt.textAlignment = Qt::AlignCenter;
  // The row is tested first, so a corner cell counts as a column's header.
  Opt.orientation = ARow < FixedR ? Qt::Horizontal : Qt::Vertical;
  Opt.position = QStyleOptionHeader::Middle;
  // The style may leave its own state (clip, brush, pen) on the painter.
  P.save();
  P.setFont(Bold);
  style()->drawControl(QStyle::CE_Header, &Opt, &P, this);
  P.restore();
}

// Headers and cell texts change rarely, so they are painted once into a pixmap.
const QPixmap &TStringGrid::CachedFace() {
  if (!Face.isNull()) return Face;
  const qreal Dpr = devicePixelRatioF();
  // At a ratio of 1.5 a grid of 400 x 200 gets 600 x 300 pixels; with the ratio set on the pixmap,
  // the drawing below keeps to widget coordinates.
  Face = QPixmap(size() * Dpr);
  Face.setDevicePixelRatio(Dpr);
  // Also covers what lies right of and below the cells, which nothing else paints.
  Face.fill(palette().color(QPalette::Window));
  QPainter P(&Face);
  P.setPen(palette().color(QPalette::Text));
  for (int C = 0, X = 0; C < Cols; X += ColWidth(C), C++)
    for (int R = 0; R < Rows; R++)
      PaintFaceCell(P, C, R, QRect(X, R * DefRowHeight, ColWidth(C), DefRowHeight));
  PaintLines(P);
  return Face;
}

void TStringGrid::Repaint() {
  PaintPicture();
  PictureFresh = true;
  update();
}

// The cells go into a picture of the whole grid; a paint of the widget only copies it.
void TStringGrid::PaintPicture() {
  const QPixmap &Base = CachedFace();
  // True after Relayout or a resize dropped the picture, or when the face has another size or
  // ratio.
  const bool Fresh = Picture.size() != Base.size() ||
                     Picture.devicePixelRatio() != Base.devicePixelRatio() || Picture.isNull();
  if (Fresh) Picture = Base.copy();
  QPainter P(&Picture);
  // Wipes what the owner drew last time. Opaque cells cover that themselves, so the old picture
  // stays beneath them.
  if (!Fresh && !OpaqueCells) P.drawPixmap(0, 0, Base);
  P.setPen(LinePen);
  P.setBrush(BaseBrush);
  for (int C = 0, X = 0; C < Cols && OnDrawCell; X += ColWidth(C), C++)
    for (int R = 0; R < Rows; R++) {
      OnDrawCell(C, R, QRect(X, R * DefRowHeight, ColWidth(C), DefRowHeight), P);
      // Setting them is dearer than the comparison, and most cells leave them as they were.
      if (P.pen() != LinePen) P.setPen(LinePen);
      if (P.brush() != BaseBrush) P.setBrush(BaseBrush);
    }
  if (!OpaqueCells) PaintLines(P);
}

// Each cell's lines lie on its right and bottom edges.
void TStringGrid::PaintLines(QPainter &P) const {
  QVarLengthArray<QRect, 64> Lines;
  int X = 0;
  for (int C = 0; C < Cols; C++) {
    // Moved on first, so X - 1 is the column's last pixel: two columns of 64 have lines at 63 and
    // 127. After the loop X is the width of all columns, the length of the horizontal lines.
    X += ColWidth(C);
    Lines.append(QRect(X - 1, 0, 1, Rows * DefRowHeight));
  }
  for (int R = 1; R <= Rows; R++)
    Lines.append(QRect(0, R * DefRowHeight - 1, X, 1));
  P.save();
  // An outline would make the one-pixel rectangles thicker.
  P.setPen(Qt::NoPen);
  P.setBrush(LinePen.color());
  P.drawRects(Lines.constData(), int(Lines.size()));
  P.restore();
}

void TStringGrid::paintEvent(QPaintEvent *) {
  if (!PictureFresh) PaintPicture();
  // A fresh picture serves one paint only; the next paint draws the cells anew unless Repaint has
  // run again.
  PictureFresh = false;
  QPainter P(this);
  P.drawPixmap(0, 0, Picture);
}
