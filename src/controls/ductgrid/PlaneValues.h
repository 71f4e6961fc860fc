#pragma once
// Region values as shown and typed, and the colour scale they are painted in.
// Colours here are plain RGB packed 0x00BBGGRR (system colours resolved by the
// caller).
#include "controls/ductgrid/PlaneRecord.h"

#include <QString>
#include <array>
#include <cstdint>

// Which value of a region is shown and typed, and in which unit.
enum DUCTGRID_DATA_MODE : int16_t {
    DUCTGRID_DATA_MODE_VEL_FT = 0, // velocity, ft/s (as stored)
    DUCTGRID_DATA_MODE_VEL_M = 1, // velocity, m/s
    DUCTGRID_DATA_MODE_INCH = 2, // pitot reading, inches of water (as stored)
    DUCTGRID_DATA_MODE_MM = 3, // pitot reading, mm of water
};

namespace ductgrid {

constexpr int kPlaneCount = 10;
using Planes = std::array<PlaneRecord, kPlaneCount>; // index 0 is plane 1

constexpr double kFeetPerMetre = 3.2808333333333333;
constexpr double kInchesPerMm = 0.03937007874015748;

inline bool validMode(int mode)
{
    return mode >= DUCTGRID_DATA_MODE_VEL_FT && mode <= DUCTGRID_DATA_MODE_MM;
}

// The value of region 1.. in the mode's unit; below 0 means no reading.
// Regions beyond the 64 stored ones have no reading; an unknown mode gives 0.
double regionValue(const PlaneRecord& plane, int region, int mode);

// The typed text of the entry box as a value in stored units: blank is no
// reading (-1), a text that is no number counts as 0.
float typedToStored(const QString& text, int mode);

// Replaces the stored value (velocity or inches by mode) of region 1..64 and
// tells whether it changed; any other region is left alone.
bool storeRegionValue(PlaneRecord& plane, int region, int mode, float stored);

// ---- Colour scale

struct ColourScale {
    double minimum = 0.0;
    double span = 1.0;
    double position(double v) const { return (v - minimum) / span; }
};

// One scale per plane, from the values of its regions: the maximum over all
// values, the minimum over the readings (0 or more). Unified: one pair over
// every plane.
std::array<ColourScale, kPlaneCount> colourScales(const Planes& planes, int mode, bool unified);

// The colour at t (clamped to 0..1) between two RGB colours, each part rounded.
uint32_t blendColour(uint32_t from, uint32_t to, double t);

// Default ends of the scale (dark brown to yellow), the grey-scale printout's
// ends, the neutral shades of regions without a reading, and the highlight.
constexpr uint32_t kDefaultMinColour = 18536;
constexpr uint32_t kDefaultMaxColour = 65535;
constexpr uint32_t kGreyMinColour = 526344;
constexpr uint32_t kGreyMaxColour = 15790320;
constexpr uint32_t kNeutralFrom = 6316144;
constexpr uint32_t kNeutralTo = 14213360;
constexpr uint32_t kHighlightColour = 2303;

// The neutral fill of a region without a reading: shades by region number,
// so the pattern of the plane stays visible.
uint32_t neutralColour(int region, int count);

} // namespace ductgrid
