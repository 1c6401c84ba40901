// A framed patch of one colour, or the crossed-out look of no colour.
#pragma once

#include <QColor>
#include <QWidget>

class TColorSwatch : public QWidget {
  Q_OBJECT
public:
  explicit TColorSwatch(QWidget *Parent = nullptr);
  QColor Color() const { return Value; }
  void SetColor(QColor C);

protected:
  void paintEvent(QPaintEvent *) override;

private:
  QColor Value;
};
