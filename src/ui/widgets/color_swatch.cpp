/*
 * Paints its colour inside a thin frame, or a red diagonal on white while the colour is invalid,
 * as it is until one is set.
 */
#include "color_swatch.h"

#include <QPainter>

TColorSwatch::TColorSwatch(QWidget *Parent) : QWidget(Parent) {
  setFixedSize(64, 32);
}

void TColorSwatch::SetColor(QColor C) {
  Value = C;
  update();
}

void TColorSwatch::paintEvent(QPaintEvent *) {
  QPainter P(this);
  // A one-pixel outline extends one pixel beyond the rectangle's size, so the rectangle is shrunk
  // to keep the right and bottom edges visible.
  QRect Inner = rect().adjusted(0, 0, -1, -1);
  if (Value.isValid()) {
    P.fillRect(Inner, Value);
  } else {
    P.fillRect(Inner, Qt::white);
    P.setRenderHint(QPainter::Antialiasing);
    P.setPen(QPen(QColor(200, 0, 0), 1.5));
    P.drawLine(Inner.bottomLeft(), Inner.topRight());
    P.setRenderHint(QPainter::Antialiasing, false);
  }
  P.setPen(palette().color(QPalette::Dark));
  P.drawRect(Inner);
}
