#pragma once
// X-axis modes of graphs and reports and how a row's stored x value (lift,
// depression or flow) maps onto them:
//   1 lift, 2 L/D, 3 lift over seat diameter corrected by the seat angle,
//   4 depression, 5 curtain area, 6 flow, 7 depression in inches of mercury.

namespace parvane {

// Geometry of the tested side that the modes scale by.
struct XAxisGeometry {
    float valveDiameter = 0.0f; // in
    float seatDiameter = 0.0f; // inner seat diameter, in
    float seatAngle = 0.0f; // degrees
};

// Row column that holds a mode's x value: 4 (depression) for modes 4 and 7,
// 3 (corrected flow) for mode 6, 1 (lift) otherwise.
int xColumn(int mode);

// Factor from the x column's value to the mode's value.
// Mode 5 gives 2*pi*seat diameter*lift. That is twice the curtain area of a
// valve (pi*D*L), but stored graphs, reports and cursor positions of the
// earlier product are all on this scale, so it stays.
float XModeMultiplier(int mode, const XAxisGeometry& g);

// The inverse: a mode's x value back in the x column's own units.
float NoModeLift(float x, int mode, const XAxisGeometry& g);

} // namespace parvane
