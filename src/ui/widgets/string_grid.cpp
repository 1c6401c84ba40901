#include "ui/widgets/string_grid.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QVarLengthArray>

TStringGrid::TStringGrid(QWidget *Parent) : QWidget(Parent) {
  // Every pixel is painted here, so the parent need not paint beneath.
  setAttribute(Qt::WA_OpaquePaintEvent);
  RefreshLook();
}

void TStringGrid::SetColCount(int N) {
  std::vector<QString> Old = std::move(Texts);
  int OldCols = Cols;
  Cols = qMax(0, N);
  Texts.assign(size_t(Cols) * Rows, QString());
  for (int R = 0; R < Rows; R++)
    for (int C = 0; C < qMin(OldCols, Cols); C++)
      Texts[Index(C, R)] = Old[R * OldCols + C];
  Widths.resize(Cols, 0);
  Relayout();
}

void TStringGrid::SetRowCount(int N) {
  Rows = qMax(0, N);
  Texts.resize(size_t(Cols) * Rows);
  Relayout();
}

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
  Headers[Index(ACol, ARow)] = QPixmap();
  update(CellRect(ACol, ARow));
}

QRect TStringGrid::CellRect(int ACol, int ARow) const {
  if (ACol < 0 || ACol >= Cols || ARow < 0 || ARow >= Rows) return {};
  int X = 0;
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

void TStringGrid::Relayout() {
  Headers.assign(Texts.size(), QPixmap());
  update();
}

void TStringGrid::RefreshLook() {
  Bold = font();
  Bold.setBold(true);
  LineColor = palette().color(QPalette::Mid);
  Headers.assign(Texts.size(), QPixmap());
  update();
}

const QPixmap &TStringGrid::Header(int ACol, int ARow, QSize Size) {
  QPixmap &Pm = Headers[Index(ACol, ARow)];
  if (!Pm.isNull()) return Pm;
  qreal Dpr = devicePixelRatioF();
  Pm = QPixmap(Size * Dpr);
  Pm.setDevicePixelRatio(Dpr);
  QPainter P(&Pm);
  P.setFont(Bold);
  QStyleOptionHeader Opt;
  Opt.initFrom(this);
  Opt.rect = QRect(QPoint(), Size);
  Opt.text = Texts[Index(ACol, ARow)];
  Opt.textAlignment = Qt::AlignCenter;
  Opt.orientation = ARow < FixedR ? Qt::Horizontal : Qt::Vertical;
  Opt.position = QStyleOptionHeader::Middle;
  style()->drawControl(QStyle::CE_Header, &Opt, &P, this);
  return Pm;
}

void TStringGrid::paintEvent(QPaintEvent *E) {
  QPainter P(this);
  const QRect Dirty = E->rect();
  const QColor Base = palette().color(QPalette::Base);
  P.fillRect(Dirty, palette().color(QPalette::Window));
  QVarLengthArray<QLine, 256> Lines;
  int X = 0;
  for (int C = 0; C < Cols; X += ColWidth(C), C++) {
    const int W = ColWidth(C);
    if (X > Dirty.right()) break;
    if (X + W <= Dirty.left()) continue;
    for (int R = 0; R < Rows; R++) {
      const QRect Cell(X, R * DefRowHeight, W, DefRowHeight);
      if (!Cell.intersects(Dirty)) continue;
      const QString &Text = Texts[Index(C, R)];
      if (IsFixed(C, R)) {
        P.drawPixmap(Cell.topLeft(), Header(C, R, Cell.size()));
      } else {
        P.fillRect(Cell, Base);
        if (!Text.isEmpty()) {
          P.setPen(palette().color(QPalette::Text));
          P.drawText(Cell.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, Text);
        }
      }
      if (OnDrawCell) {
        P.setPen(LineColor);
        P.setBrush(Base);
        OnDrawCell(C, R, Cell, P);
      }
      Lines.append({Cell.topRight(), Cell.bottomRight()});
      Lines.append({Cell.bottomLeft(), Cell.bottomRight()});
    }
  }
  P.setPen(LineColor);
  P.drawLines(Lines.constData(), int(Lines.size()));
}
