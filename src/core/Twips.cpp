/*
 * Converts between twips and pixels at the primary screen's logical DPI, one axis at a time:
 * pixels are twips × DPI / 1440 rounded to the nearest whole pixel, while the reverse keeps the
 * fraction.
 */
#include "core/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace parvane {

namespace {

// 96 DPI when there is no screen (15 twips per pixel).
constexpr double kFallbackDpi = 96.0;

} // namespace

double logicalDpiX()
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->logicalDotsPerInchX() : kFallbackDpi;
}

double logicalDpiY()
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->logicalDotsPerInchY() : kFallbackDpi;
}

int twipsToPixelsX(double twips)
{
    // At 96 DPI, 1440 twips gives 96 pixels, and 100 twips gives 6.67, which rounds to 7.
    return int(std::lround(twips * logicalDpiX() / 1440.0));
}

int twipsToPixelsY(double twips)
{
    return int(std::lround(twips * logicalDpiY() / 1440.0));
}

double pixelsToTwipsX(int pixels)
{
    return pixels * 1440.0 / logicalDpiX();
}

double pixelsToTwipsY(int pixels)
{
    return pixels * 1440.0 / logicalDpiY();
}

} // namespace parvane
