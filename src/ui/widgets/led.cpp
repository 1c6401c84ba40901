#include "ui/widgets/led.h"

#include <QPainter>

TLed::TLed(QWidget *Parent) : QWidget(Parent) {
  resize(25, 25);
}

void TLed::SetOffColor(QColor C) {
  if (C == Off) return;
  Off = C;
  update();
}

void TLed::SetOutlineOffColor(QColor C) {
  if (C == OutlineOff) return;
  OutlineOff = C;
  update();
}

void TLed::paintEvent(QPaintEvent *) {
  QPainter P(this);
  P.setPen(OutlineOff);
  P.setBrush(Off);
  P.drawEllipse(rect().adjusted(0, 0, -1, -1));
}
