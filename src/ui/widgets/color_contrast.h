// Contrast between colours as the accessibility guidelines for the web measure it.
#pragma once

#include <QColor>

// From 1 (the same luminance) to 21 (black on white).
double ContrastRatio(QColor A, QColor B);
// Want itself when it stands out from Background by at least Ratio, else Want made lighter
// (on a dark background) or darker (on a light one) just until it does.
QColor ReadableOn(QColor Want, QColor Background, double Ratio = 3.0);
