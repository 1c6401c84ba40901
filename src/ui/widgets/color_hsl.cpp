/*
 * Holds a colour as hue, saturation and lightness and lets the mouse set the first two in a field
 * and the third in a bar. A press decides which part is dragged, and later moves keep to it even
 * outside that part. Drag turns the position into fractions and emits the colour; painting does
 * the reverse to place the ring and the arrow.
 */
#include "color_hsl.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

static const QRect cField(1, 1, 220, 190);
// QRect's right() is the last column inside, 220 here, so the bar starts at 234.
static const QRect cBar(cField.right() + 14, 1, 16, cField.height());
static constexpr int cArrow = 6;

static QImage HueSaturationImage() {
  QImage Image(cField.size(), QImage::Format_RGB32);
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X) {
      // Hue is divided by the full width, as 1 would repeat the red of 0; saturation by the height
      // less one, so the bottom row reaches 0.
      qreal Hue = qreal(X) / Image.width(), Saturation = 1 - qreal(Y) / (Image.height() - 1);
      Image.setPixel(X, Y, QColor::fromHslF(Hue, Saturation, 0.5).rgb());
    }
  return Image;
}

// Length - 1 makes the last pixel exactly 1, and the clamp holds a drag outside at the edge.
static qreal Fraction(qreal V, int From, int Length) {
  return std::clamp((V - From) / (Length - 1), 0.0, 1.0);
}

THslColorPicker::THslColorPicker(QWidget *Parent)
    : QWidget(Parent), FieldImage(HueSaturationImage()) {
  setFixedSize(cBar.right() + cArrow + 3, cField.bottom() + 2);
}

QColor THslColorPicker::Color() const {
  return QColor(QColor::fromHslF(Hue, Saturation, Lightness).rgb());
}

void THslColorPicker::SetColor(QColor C) {
  // A colour equal to the present one in 8 bits is dropped, so that a colour just emitted and set
  // back does not replace the finer values with rounded ones.
  if (!C.isValid() || C.rgb() == Color().rgb()) return;
  // Qt reports a hue of -1 for greys.
  if (C.hslHueF() >= 0) Hue = C.hslHueF();
  if (C.lightness() > 0 && C.lightness() < 255) Saturation = C.hslSaturationF();
  Lightness = C.lightnessF();
  update();
}

void THslColorPicker::Drag(QPointF Pos) {
  if (Dragging == Field) {
    // Stops short of 1, which is the same red as 0.
    Hue = std::min(Fraction(Pos.x(), cField.left(), cField.width()), 0.999);
    Saturation = 1 - Fraction(Pos.y(), cField.top(), cField.height());
  } else if (Dragging == Bar) {
    Lightness = 1 - Fraction(Pos.y(), cBar.top(), cBar.height());
  }
  update();
  emit ColorChanged(Color());
}

void THslColorPicker::mousePressEvent(QMouseEvent *E) {
  if (E->button() != Qt::LeftButton) return;
  QPoint Pos = E->position().toPoint();
  // Everything from the bar's left edge on counts as the bar, so its arrow can be grabbed too; the
  // gap before it starts no drag.
  Dragging = Pos.x() >= cBar.left()                        ? Bar
             : cField.adjusted(-1, -1, 1, 1).contains(Pos) ? Field
                                                           : None;
  if (Dragging != None) Drag(E->position());
}

void THslColorPicker::mouseMoveEvent(QMouseEvent *E) {
  if (E->buttons() & Qt::LeftButton) Drag(E->position());
}

void THslColorPicker::paintEvent(QPaintEvent *) {
  QPainter P(this);
  QColor Frame = palette().color(QPalette::Dark);
  P.drawImage(cField.topLeft(), FieldImage);
  P.setPen(Frame);
  P.drawRect(cField.adjusted(-1, -1, 0, 0));

  QLinearGradient Ramp(cBar.topLeft(), cBar.bottomLeft());
  Ramp.setColorAt(0, Qt::white);
  // For a fixed hue and saturation RGB is linear in lightness on each side of 0.5, so three stops
  // give the exact ramp.
  Ramp.setColorAt(0.5, QColor::fromHslF(Hue, Saturation, 0.5));
  Ramp.setColorAt(1, Qt::black);
  P.fillRect(cBar, Ramp);
  P.drawRect(cBar.adjusted(-1, -1, 0, 0));

  P.setRenderHint(QPainter::Antialiasing);
  QPointF Cross(cField.left() + Hue * (cField.width() - 1),
                cField.top() + (1 - Saturation) * (cField.height() - 1));
  P.setPen(QPen(Qt::black, 1.5));
  P.drawEllipse(Cross, 5, 5);
  P.setPen(QPen(Qt::white, 1));
  P.drawEllipse(Cross, 3.5, 3.5);

  qreal Y = cBar.top() + (1 - Lightness) * (cBar.height() - 1);
  qreal X = cBar.right() + 3;
  const QPointF Arrow[] = {{X, Y}, {X + cArrow, Y - cArrow}, {X + cArrow, Y + cArrow}};
  P.setPen(Qt::NoPen);
  P.setBrush(palette().color(QPalette::WindowText));
  P.drawPolygon(Arrow, 3);
}
