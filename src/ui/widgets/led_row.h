// A row of round indicator lamps on a black strip, painted by one widget: each lamp a disc
// filled with its colour and outlined by a thin line, no bevels. Clicks change nothing. A
// screen reader finds each lamp as a child named by its number and colour ("LED 5: FF6000").
#pragma once

#include "picture/led_disc.h"

#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QWidget>
#include <span>
#include <vector>

class TLedRow : public QWidget {
  Q_OBJECT
public:
  // Count lamps, lamp I standing at First moved right by I x Pitch; all start black.
  TLedRow(int Count, QRect First, int Pitch, QWidget *Parent = nullptr);

  int Count() const { return int(Colors.size()); }
  QColor Color(int I) const { return Colors.at(size_t(I)); }
  // Lamp I takes Colors[I]; a repaint is scheduled for the lamps whose colour really changes.
  void SetColors(std::span<const QColor> Colors);
  QRect LedRect(int I) const { return First.translated(Pitch * I, 0); }
  QColor OutlineColor() const { return Outline; }
  // The lamp whose square holds At, or -1.
  int LedAt(QPoint At) const;

protected:
  void paintEvent(QPaintEvent *E) override;

private:
  const QPixmap &Lamp(QColor C);

  std::vector<QColor> Colors;
  QHash<QRgb, QPixmap> Lamps;
  std::vector<TDiscPart> Disc; // which part of a lamp each of its pixels is, at LampDpr
  qreal LampDpr = 0;
  QRect First;
  int Pitch;
  QColor Outline{0x00, 0x40, 0x00};
};
