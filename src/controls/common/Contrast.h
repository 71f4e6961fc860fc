#pragma once
// Text on coloured fills: the relative luminance and contrast ratio of the
// web's accessibility guidelines, and the choice of black or white text that
// reads best on a fill (always at least 4.58:1, the worst case of the two).
#include <QColor>

namespace controlkit {

// Relative luminance of an sRGB colour, 0 (black) to 1 (white).
double relativeLuminance(const QColor& c);
// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
double contrastRatio(const QColor& a, const QColor& b);
// Black or white, whichever contrasts more with `fill`.
QColor readableTextOn(const QColor& fill);

} // namespace controlkit
