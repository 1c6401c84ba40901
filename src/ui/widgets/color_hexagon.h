// A honeycomb of colour cells, white at the centre, with a row of greys below; a click picks one.
#pragma once

#include <QColor>
#include <QPointF>
#include <QWidget>
#include <vector>

struct THexCell {
  QPointF Center;
  QColor Color;
};

// The cells around the origin, each a pointy-top hexagon of the given corner radius.
std::vector<THexCell> HexCells(qreal Radius);

class THexColorPicker : public QWidget {
  Q_OBJECT
public:
  explicit THexColorPicker(QWidget *Parent = nullptr);
  // Cells with their centres in widget coordinates.
  const std::vector<THexCell> &Cells() const { return Items; }
  // The outlined cell's colour; invalid when no cell is outlined.
  QColor Color() const;
  // Outlines the cell of exactly this colour, or none when no cell has it.
  void SetColor(QColor C);

signals:
  void ColorPicked(QColor C);

protected:
  void paintEvent(QPaintEvent *) override;
  void mousePressEvent(QMouseEvent *E) override;
  void mouseMoveEvent(QMouseEvent *E) override;
  // The arrow keys pick the neighbouring cell in their direction.
  void keyPressEvent(QKeyEvent *E) override;

private:
  std::vector<THexCell> Items;
  int Picked = -1;

  int CellAt(QPointF Pos) const;
  void Pick(QPointF Pos);
  void PickCell(int Cell);
};
