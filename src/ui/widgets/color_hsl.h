// A hue-saturation field beside a lightness bar; dragging in either changes the colour.
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

class THslColorPicker : public QWidget {
  Q_OBJECT
public:
  explicit THslColorPicker(QWidget *Parent = nullptr);
  QColor Color() const;
  // Keeps hue and saturation where the colour does not fix them (greys, black, white).
  void SetColor(QColor C);

signals:
  void ColorChanged(QColor C);

protected:
  void paintEvent(QPaintEvent *) override;
  void mousePressEvent(QMouseEvent *E) override;
  void mouseMoveEvent(QMouseEvent *E) override;

private:
  enum TPart { None, Field, Bar };
  QImage FieldImage;
  qreal Hue = 0, Saturation = 0, Lightness = 1;
  TPart Dragging = None;

  void Drag(QPointF Pos);
};
