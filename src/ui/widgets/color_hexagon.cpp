/*
 * Lays out coloured hexagons in rings around a white centre, adds a row of greys and lets mouse or
 * arrow keys pick one. HexCells computes the cells around the origin and the constructor shifts
 * them into the widget; painting, hit testing and key steps then all work on those same centres.
 * Mouse and keys both end in PickCell, which emits the signal, while SetColor moves the outline
 * silently.
 */
#include "color_hexagon.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

static constexpr qreal cRadius = 10;
static constexpr qreal cMargin = 6;
static constexpr int cRings = 6;
// As many greys as the middle row has cells, 13 for 6 rings, so both rows are equally wide.
static constexpr int cGreys = 2 * cRings + 1;
static const qreal cSqrt3 = std::sqrt(3.0);

static QPainterPath Hexagon(QPointF Center, qreal Radius) {
  QPainterPath Path;
  for (int I = 0; I < 6; ++I) {
    // Corners at 30, 90, 150 degrees and so on put one at the top and one at the bottom.
    qreal A = (60 * I + 30) * std::numbers::pi / 180;
    QPointF Corner = Center + QPointF(Radius * std::cos(A), Radius * std::sin(A));
    I == 0 ? Path.moveTo(Corner) : Path.lineTo(Corner);
  }
  Path.closeSubpath();
  return Path;
}

// Hue follows the angle around the centre; lightness falls from white through pure hues at ring 4.
static QColor RingColor(QPointF Center, int Ring) {
  if (Ring == 0) return Qt::white;
  // Widget y grows downwards; negating it makes the hue run anticlockwise, with red to the right.
  qreal Hue = std::atan2(-Center.y(), Center.x()) / (2 * std::numbers::pi);
  if (Hue < 0) Hue += 1;
  // Ring 1 has lightness 0.875, ring 4 has 0.5 and ring 6 has 0.25.
  return QColor(QColor::fromHslF(Hue, 1, 1 - Ring / 8.0).rgb());
}

// Q counts along a row and R counts rows. The bounds on Q keep Q + R within the rings too, which
// cuts the grid to a hexagon: 7 cells in the top row, 13 in the middle, 127 in all. The greys come
// last, and the constructor relies on that.
std::vector<THexCell> HexCells(qreal Radius) {
  std::vector<THexCell> Cells;
  qreal Width = cSqrt3 * Radius, Row = 1.5 * Radius;
  for (int R = -cRings; R <= cRings; ++R)
    for (int Q = std::max(-cRings, -cRings - R); Q <= std::min(cRings, cRings - R); ++Q) {
      QPointF Center(Width * (Q + R / 2.0), Row * R);
      // The number of steps from the centre: Q = 2, R = -1 gives (2 + 1 + 1) / 2 = 2.
      int Ring = (std::abs(Q) + std::abs(R) + std::abs(Q + R)) / 2;
      Cells.push_back({Center, RingColor(Center, Ring)});
    }
  // Rows lie 1.5 radii apart; 2.6 leaves a gap between the honeycomb and the greys.
  qreal GreyY = Row * cRings + 2.6 * Radius;
  for (int I = 0; I < cGreys; ++I) {
    // Runs from white to black in steps of 21.25, rounded: 255, 234, 213 down to 0.
    int Level = std::lround(255.0 * (cGreys - 1 - I) / (cGreys - 1));
    Cells.push_back({QPointF(Width * (I - cRings), GreyY), QColor(Level, Level, Level)});
  }
  return Cells;
}

THexColorPicker::THexColorPicker(QWidget *Parent) : QWidget(Parent), Items(HexCells(cRadius)) {
  // Half the honeycomb's extent plus the margin: 6.5 cell widths across and 10 radii down, which
  // puts the centre at about 118.6, 106.
  QPointF Origin(cMargin + cSqrt3 * cRadius * (cRings + 0.5),
                 cMargin + cRadius * (1.5 * cRings + 1));
  for (THexCell &Cell : Items)
    Cell.Center += Origin;
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName("Colour cells");
  // The last item is a grey, the lowest cell, so its centre fixes the height.
  setFixedSize(int(std::ceil(2 * Origin.x())),
               int(std::ceil(Items.back().Center.y() + cRadius + cMargin)));
}

QColor THexColorPicker::Color() const {
  return Picked < 0 ? QColor() : Items[Picked].Color;
}

void THexColorPicker::SetColor(QColor C) {
  // White is both the centre cell and the first grey; the search finds the centre first.
  auto Same = [&](const THexCell &Cell) { return C.isValid() && Cell.Color.rgb() == C.rgb(); };
  auto It = std::find_if(Items.begin(), Items.end(), Same);
  Picked = It == Items.end() ? -1 : int(It - Items.begin());
  update();
}

int THexColorPicker::CellAt(QPointF Pos) const {
  // The nearest centre of a honeycomb is the hexagon the point lies in.
  int Best = -1;
  // Starting from the squared radius makes points outside the honeycomb and the grey row miss:
  // with no centre nearer than 10 pixels the result is -1.
  qreal BestDistance = cRadius * cRadius;
  for (size_t I = 0; I < Items.size(); ++I) {
    QPointF D = Items[I].Center - Pos;
    qreal Distance = QPointF::dotProduct(D, D);
    if (Distance < BestDistance) {
      Best = int(I);
      BestDistance = Distance;
    }
  }
  return Best;
}

void THexColorPicker::Pick(QPointF Pos) {
  PickCell(CellAt(Pos));
}

void THexColorPicker::PickCell(int Cell) {
  // A miss keeps the last pick, and dragging within one cell emits nothing more.
  if (Cell < 0 || Cell == Picked) return;
  Picked = Cell;
  setAccessibleDescription(Items[Cell].Color.name().mid(1).toUpper());
  update();
  emit ColorPicked(Items[Cell].Color);
}

// The nearest cell ahead, a step sideways counting double. Of two cells as near, Down takes the
// right one and Up the left, so that Up undoes Down.
void THexColorPicker::keyPressEvent(QKeyEvent *E) {
  QPointF Dir;
  switch (E->key()) {
  case Qt::Key_Left: Dir = {-1, 0}; break;
  case Qt::Key_Right: Dir = {1, 0}; break;
  case Qt::Key_Up: Dir = {0, -1}; break;
  case Qt::Key_Down: Dir = {0, 1}; break;
  default: return QWidget::keyPressEvent(E);
  }
  // With nothing picked the search starts at the top middle, so Down takes the middle cell of the
  // top row.
  const QPointF From = Picked >= 0 ? Items[Picked].Center : QPointF(width() / 2.0, 0);
  int Best = -1;
  qreal BestScore = 0;
  for (size_t I = 0; I < Items.size(); ++I) {
    const QPointF D = Items[I].Center - From;
    const qreal Ahead = QPointF::dotProduct(D, Dir), Aside = D.x() * Dir.y() - D.y() * Dir.x();
    // Leaves out the starting cell itself and those level with it or behind.
    if (Ahead < 1) continue;
    const qreal Score = Ahead + 2 * std::abs(Aside) - Aside / 1000;
    if (Best < 0 || Score < BestScore) {
      Best = int(I);
      BestScore = Score;
    }
  }
  PickCell(Best);
}

void THexColorPicker::mousePressEvent(QMouseEvent *E) {
  if (E->button() == Qt::LeftButton) Pick(E->position());
}

void THexColorPicker::mouseMoveEvent(QMouseEvent *E) {
  // A move event has no button of its own, so the held buttons are asked.
  if (E->buttons() & Qt::LeftButton) Pick(E->position());
}

void THexColorPicker::paintEvent(QPaintEvent *) {
  QPainter P(this);
  P.setRenderHint(QPainter::Antialiasing);
  QColor Edge = palette().color(QPalette::Dark);
  Edge.setAlpha(70);
  P.setPen(QPen(Edge, 0.8));
  for (const THexCell &Cell : Items) {
    P.setBrush(Cell.Color);
    P.drawPath(Hexagon(Cell.Center, cRadius - 0.6));
  }
  if (Picked < 0) return;
  // The outline is drawn after all cells so that no neighbour covers it; black outside and white
  // inside show on any colour.
  P.setBrush(Qt::NoBrush);
  P.setPen(QPen(Qt::black, 2));
  P.drawPath(Hexagon(Items[Picked].Center, cRadius + 0.5));
  P.setPen(QPen(Qt::white, 1.5));
  P.drawPath(Hexagon(Items[Picked].Center, cRadius - 1.5));
}
