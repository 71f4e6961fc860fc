/*
 * Builds the carburetor plan view in twips. effectiveVenturiCount folds the requested count to 1,
 * 2 or 4, and layoutCarburetor scales fixed design coordinates by u to place the body and barrels,
 * centring a label on each barrel. drawingSquare, labelPointSize and barrelFills supply the square
 * to draw in, the caption size and the barrel colours.
 */
#include "controls/barrelview/CarbLayout.h"

#include <algorithm>

namespace barrelview {
namespace {

// Position of the barrel's top-left corner in design units, plus the array slot the barrel fills.
struct BarrelSpot {
    int index; // 0..3 for barrels 1..4
    double left, top;
    const char* caption;
};

} // namespace

int16_t effectiveVenturiCount(int16_t count)
{
    // A count of 0 or 3 is laid out as 4.
    return count == 1 || count == 2 || count == 4 ? count : int16_t(4);
}

CarbLayout layoutCarburetor(int16_t count, double sizeTwips, double labelWidth)
{
    CarbLayout l;
    l.venturiCount = effectiveVenturiCount(count);
    // Example: a sizeTwips of 1200 gives u = 0.5, so a four-barrel diameter of 900 becomes 450
    // twips.
    const double u = sizeTwips / kDesignSize;
    l.body = { true, QRectF(0, 0, sizeTwips, sizeTwips) };
    // Label heights are not scaled by u; four-barrel captions span two lines and so get 500.
    double diameter = 0, labelHeight = 240;
    std::array<BarrelSpot, 4> spots {};
    int shown = 0;
    switch (l.venturiCount) {
    case 1:
        diameter = 1800;
        spots[0] = { 0, 300, 300, "" };
        shown = 1;
        break;
    case 2:
        diameter = 1100;
        spots[0] = { 0, 650, 75, "FRONT" };
        // The rear barrel goes into slot 2, the slot of barrel 3, so slots 1 and 3 stay invisible.
        spots[1] = { 2, 650, 1225, "REAR" };
        shown = 2;
        break;
    default:
        diameter = 900;
        labelHeight = 500;
        spots[0] = { 0, 275, 275, "LEFT\rFRONT" };
        spots[1] = { 1, 1225, 275, "RIGHT\rFRONT" };
        spots[2] = { 2, 275, 1225, "LEFT\rREAR" };
        spots[3] = { 3, 1225, 1225, "RIGHT\rREAR" };
        shown = 4;
        break;
    }
    for (int i = 0; i < shown; ++i) {
        const BarrelSpot& s = spots[size_t(i)];
        const QRectF barrel(s.left * u, s.top * u, diameter * u, diameter * u);
        l.barrels[size_t(s.index)] = { true, barrel };
        // When the label width equals the barrel width, the label's left edge coincides with the
        // barrel's; a wider label overhangs on both sides.
        const QRectF label(barrel.left() + (barrel.width() - labelWidth) / 2,
            barrel.top() + (barrel.height() - labelHeight) / 2, labelWidth, labelHeight);
        l.labels[size_t(s.index)] = { true, QString::fromLatin1(s.caption), label };
    }
    return l;
}

QRectF drawingSquare(const QSizeF& area, double margin)
{
    // Example: an area of 100 x 80 with margin 5 gives a side of 70 and the rectangle (15, 5, 70,
    // 70).
    const double side = std::min(area.width(), area.height()) - 2 * margin;
    if (side <= 0)
        return {};
    return QRectF((area.width() - side) / 2, (area.height() - side) / 2, side, side);
}

double labelPointSize(double sizeTwips)
{
    return 8.0 * sizeTwips / kDesignSize;
}

std::array<uint32_t, 4> barrelFills(int16_t venturiNumber)
{
    std::array<uint32_t, 4> fills;
    fills.fill(venturiNumber == CARB_VENTURI_ALL ? kHighlightFill : kBarrelFill);
    // A number from 1 to 4 marks only that barrel; any other nonzero number leaves all four grey.
    if (venturiNumber >= 1 && venturiNumber <= 4)
        fills[size_t(venturiNumber - 1)] = kHighlightFill;
    return fills;
}

} // namespace barrelview
