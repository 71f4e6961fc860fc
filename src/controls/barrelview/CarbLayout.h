#pragma once
// Plan view of a carburetor: the body circle and up to four barrels with
// their labels, laid out in twips for a drawn size S (the smaller side of the
// control). Barrel geometry is given in units u = S / 2400 (the design size
// of 2400 x 2400 twips); label heights are fixed twips.
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <array>
#include <cstdint>

namespace barrelview {

enum CarbVenturiID : int16_t {
    CARB_VENTURI_ALL = 0,
    CARB_VENTURI_LF = 1,
    CARB_VENTURI_RF = 2,
    CARB_VENTURI_LR = 3,
    CARB_VENTURI_RR = 4,
    CARB_VENTURI_FRONT = 1,
    CARB_VENTURI_REAR = 3,
    CARB_VENTURI_TOTAL = 5,
};

constexpr double kDesignSize = 2400.0;
constexpr uint32_t kBodyFill = 0xFFFFFF; // white
constexpr uint32_t kBarrelFill = 0x808080; // grey
constexpr uint32_t kHighlightFill = 0x00FFFF; // yellow (red and green)

struct Circle {
    bool visible = false;
    QRectF rect; // twips, bounding square
};

struct BarrelLabel {
    bool visible = false;
    QString caption; // lines separated by a carriage return
    QRectF rect; // twips
};

struct CarbLayout {
    int16_t venturiCount = 4; // the count actually laid out: 1, 2 or 4
    Circle body;
    std::array<Circle, 4> barrels; // barrels 1..4 at index 0..3
    std::array<BarrelLabel, 4> labels; // labels 1..4 at index 0..3
};

// 1, 2 and 4 stand; any other count is laid out as 4.
int16_t effectiveVenturiCount(int16_t count);
// The layout for `count` barrels at drawn size `sizeTwips` (> 0); each label
// is `labelWidth` twips wide and centred on its barrel.
CarbLayout layoutCarburetor(int16_t count, double sizeTwips, double labelWidth);
// The square the carburetor is drawn in: as large as `area` allows less
// `margin` on every side, centred in it (empty when nothing is left).
QRectF drawingSquare(const QSizeF& area, double margin);
// Label size in points at drawn size `sizeTwips`: 8 points at the design
// size, growing and shrinking with the barrels.
double labelPointSize(double sizeTwips);

// Fill colours (0x00BBGGRR) of barrels 1..4 for a highlighted barrel number.
std::array<uint32_t, 4> barrelFills(int16_t venturiNumber);

} // namespace barrelview
