/*
 * Measures how well two colours contrast and picks black or white text for a fill; readableTextOn
 * compares two contrastRatio results, and each ratio comes from relativeLuminance of both colours.
 */
#include "controls/common/Contrast.h"

#include <algorithm>
#include <cmath>

namespace controlkit {

namespace {

double linear(int channel)
{
    const double c = channel / 255.0;
    // Undoes the sRGB transfer curve: channels up to 0.04045 lie on the linear segment, the rest
    // on the 2.4 power curve.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

double relativeLuminance(const QColor& c)
{
    const QColor rgb = c.toRgb();
    return 0.2126 * linear(rgb.red()) + 0.7152 * linear(rgb.green()) + 0.0722 * linear(rgb.blue());
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableTextOn(const QColor& fill)
{
    // A tie goes to black.
    return contrastRatio(fill, Qt::black) >= contrastRatio(fill, Qt::white) ? QColor(Qt::black)
                                                                            : QColor(Qt::white);
}

} // namespace controlkit
