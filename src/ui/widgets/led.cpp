#include "ui/widgets/led.h"

#include "picture/led_disc.h"

#include <QImage>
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

// Pixel by pixel by the rule the pictures of a run use, in device pixels: on a
// screen of twice the density the LED is twice as many pixels and its outline two.
void TLed::paintEvent(QPaintEvent *) {
  const qreal Ratio = devicePixelRatioF();
  const int Side = qRound(std::min(width(), height()) * Ratio);
  const std::vector<TDiscPart> Disc = LedDisc(Side, std::max(1, qRound(Ratio)));
  QImage Image(Side, Side, QImage::Format_ARGB32_Premultiplied);
  Image.fill(Qt::transparent);
  const QRgb Fill = Off.rgb(), Outline = OutlineOff.rgb();
  for (int Y = 0; Y < Side; Y++) {
    auto *Row = reinterpret_cast<QRgb *>(Image.scanLine(Y));
    for (int X = 0; X < Side; X++)
      switch (Disc[size_t(Y) * size_t(Side) + size_t(X)]) {
      case TDiscPart::Fill: Row[X] = Fill; break;
      case TDiscPart::Outline: Row[X] = Outline; break;
      case TDiscPart::Background: break;
      }
  }
  Image.setDevicePixelRatio(Ratio);
  QPainter(this).drawImage(0, 0, Image);
}
