/*
 * Measures how far two colours differ in luminance and moves a wanted colour towards white or
 * black until it stands out.
 */
#include "ui/widgets/color_contrast.h"

#include <algorithm>
#include <cmath>

static double Luminance(QColor C) {
  auto Channel = [](double V) {
    return V <= 0.04045 ? V / 12.92 : std::pow((V + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * Channel(C.redF()) + 0.7152 * Channel(C.greenF()) + 0.0722 * Channel(C.blueF());
}

double ContrastRatio(QColor A, QColor B) {
  const double La = Luminance(A), Lb = Luminance(B);
  return (std::max(La, Lb) + 0.05) / (std::min(La, Lb) + 0.05);
}

QColor ReadableOn(QColor Want, QColor Background, double Ratio) {
  // At a luminance of about 0.18 black and white contrast equally with the background; below it
  // white gives more.
  const QColor Towards = Luminance(Background) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
  QColor C = Want;
  // Each step mixes from Want, not from the last C, so step 20 reaches pure white or black.
  for (int Step = 1; Step <= 20 && ContrastRatio(C, Background) < Ratio; Step++) {
    const double T = Step / 20.0;
    C = QColor::fromRgbF(float(Want.redF() + (Towards.redF() - Want.redF()) * T),
                         float(Want.greenF() + (Towards.greenF() - Want.greenF()) * T),
                         float(Want.blueF() + (Towards.blueF() - Want.blueF()) * T));
  }
  return C;
}
