// A light grid of text cells with fixed header rows and columns, drawn in one
// pass and cheap enough to repaint on every millisecond tick. A screen reader reads it as a
// table: the fixed rows and columns are its headers.
#pragma once

#include <QBrush>
#include <QPen>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class TStringGrid : public QWidget {
  Q_OBJECT
public:
  // Runs after the grid has painted a cell and before the cell's grid lines; the
  // painter carries the grid's font and a neutral line pen.
  using TDrawCellFn = std::function<void(int ACol, int ARow, QRect ARect, QPainter &)>;
  // The text a cell shows when its owner draws it; a screen reader reads it.
  using TCellTextFn = std::function<QString(int ACol, int ARow)>;

  explicit TStringGrid(QWidget *Parent = nullptr);

  int ColCount() const { return Cols; }
  void SetColCount(int N);
  int RowCount() const { return Rows; }
  void SetRowCount(int N);
  int FixedCols() const { return FixedC; }
  void SetFixedCols(int N);
  int FixedRows() const { return FixedR; }
  void SetFixedRows(int N);
  int DefaultColWidth() const { return DefColWidth; }
  void SetDefaultColWidth(int W);
  int DefaultRowHeight() const { return DefRowHeight; }
  void SetDefaultRowHeight(int H);
  int ColWidth(int ACol) const;
  void SetColWidth(int ACol, int W);

  QString Cells(int ACol, int ARow) const;
  void SetCells(int ACol, int ARow, const QString &Text);

  QRect CellRect(int ACol, int ARow) const;
  QColor GridLineColor() const { return LinePen.color(); }
  // Text of the cell as the grid shows it: its own text, or what its owner draws.
  QString ShownText(int ACol, int ARow) const;

  void SetOnDrawCell(TDrawCellFn Fn) { OnDrawCell = std::move(Fn); }
  // Opaque: every time the owner draws in a cell it covers the cell's rectangle shrunk by one
  // pixel on each side with opaque colour, so the grid paints nothing before it and its lines,
  // which that leaves alone, need not be drawn again after it.
  void SetOpaqueCells(bool Opaque);
  void SetOnCellText(TCellTextFn Fn) { OnCellText = std::move(Fn); }
  // Paints every cell now into the grid's picture, which reaches the screen at the next paint
  // cycle. Any other paint paints the cells afresh.
  void Repaint();

protected:
  void paintEvent(QPaintEvent *E) override;
  void changeEvent(QEvent *E) override;
  void resizeEvent(QResizeEvent *E) override;

private:
  bool IsFixed(int ACol, int ARow) const { return ACol < FixedC || ARow < FixedR; }
  int Index(int ACol, int ARow) const { return ARow * Cols + ACol; }
  void Relayout();
  void RefreshLook();
  void PaintFaceCell(QPainter &P, int ACol, int ARow, const QRect &Cell);
  const QPixmap &CachedFace();
  void PaintPicture();
  void PaintLines(QPainter &P) const;

  int Cols = 0;
  int Rows = 0;
  int FixedC = 0;
  int FixedR = 0;
  int DefColWidth = 64;
  int DefRowHeight = 24;
  std::vector<int> Widths; // 0 takes the default width
  std::vector<QString> Texts;
  QPixmap Face;              // everything but the owner drawing and the grid lines
  QPixmap Picture;           // the whole grid as last painted
  bool PictureFresh = false; // painted by Repaint and not shown yet
  bool OpaqueCells = false;
  QFont Bold;
  QPen LinePen;
  QBrush BaseBrush;
  TDrawCellFn OnDrawCell;
  TCellTextFn OnCellText;
};
