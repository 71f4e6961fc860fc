/*
 * Ties each graph x-axis mode to the data column it reads and to a factor that turns lift into
 * that axis value; NoModeLift undoes XModeMultiplier case by case. A zero diameter gives a factor
 * of 0. Mode 3 with a zero cosine gives a lift of 0.
 */
#include "model/XAxis.h"

#include <cmath>

namespace parvane {

namespace {
constexpr double kRadiansPerDegree = 0.017453292522222223;
}

int xColumn(int mode)
{
    // The two depression modes share column 4 and flow uses column 3; every other mode reads
    // column 1.
    if (mode == 4 || mode == 7)
        return 4;
    if (mode == 6)
        return 3;
    return 1;
}

float XModeMultiplier(int mode, const XAxisGeometry& g)
{
    switch (mode) {
    case 2:
        return g.valveDiameter == 0.0f ? 0.0f : float(1.0 / g.valveDiameter);
    case 3:
        return g.seatDiameter == 0.0f ? 0.0f
                                      : float(std::cos(g.seatAngle * kRadiansPerDegree) / g.seatDiameter);
    case 5:
        return float(6.283185308 * g.seatDiameter);
    case 7:
        // 1 / 13.596, the inverse of the factor NoModeLift uses for mode 7.
        return 0.073551044f; // inches of mercury per inch of water
    default:
        return 1.0f;
    }
}

float NoModeLift(float x, int mode, const XAxisGeometry& g)
{
    switch (mode) {
    case 2:
        return float(double(x) * g.valveDiameter);
    case 3: {
        const double c = std::cos(g.seatAngle * kRadiansPerDegree);
        return c == 0.0 ? 0.0f : float(double(x) * g.seatDiameter / c);
    }
    case 5:
        return g.seatDiameter == 0.0f ? 0.0f : float(double(x) * 0.15915494307111402 / g.seatDiameter);
    case 7:
        return float(double(x) * 13.596);
    default:
        return x;
    }
}

} // namespace parvane
