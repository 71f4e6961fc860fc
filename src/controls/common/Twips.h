#pragma once
// Control geometry is kept in twips (1/1440 inch) and converted to pixels at
// the device's logical DPI here and nowhere else. Pure cores carry a TwipScale
// (plain numbers) so that they can be tested at any DPI without a device.
#include <cmath>

class QPaintDevice;

namespace controlkit {

constexpr double kTwipsPerInch = 1440.0;
constexpr double kPointsPerInch = 72.0;

struct TwipScale {
    double dpiX = 96.0;
    double dpiY = 96.0;

    // The logical DPI of `device` (a widget, image or printer).
    static TwipScale of(const QPaintDevice& device);
    // The logical DPI of the primary screen, 96 when there is none.
    static TwipScale ofScreen();

    double twipsPerPixelX() const { return kTwipsPerInch / dpiX; }
    double twipsPerPixelY() const { return kTwipsPerInch / dpiY; }
    double toPixelsX(double twips) const { return twips * dpiX / kTwipsPerInch; }
    double toPixelsY(double twips) const { return twips * dpiY / kTwipsPerInch; }
    double toTwipsX(double pixels) const { return pixels * kTwipsPerInch / dpiX; }
    double toTwipsY(double pixels) const { return pixels * kTwipsPerInch / dpiY; }
    // Whole pixels, rounded to the nearest, for window geometry.
    int roundedPixelsX(double twips) const { return int(std::lround(toPixelsX(twips))); }
    int roundedPixelsY(double twips) const { return int(std::lround(toPixelsY(twips))); }
    // Font points to vertical pixels.
    double pointsToPixels(double points) const { return points * dpiY / kPointsPerInch; }
};

} // namespace controlkit
