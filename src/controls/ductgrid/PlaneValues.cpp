/*
 * Converts region values between the stored units (ft/s and inches of water) and the unit a
 * display mode shows. It also stores typed entries back into a plane record and derives per-plane
 * colour scales and blended colours. regionValue and typedToStored are the two directions of the
 * same unit conversion. colourScales reads every plane through regionValue, so a scale is in the
 * shown unit.
 */
#include "controls/ductgrid/PlaneValues.h"

#include "controls/ductgrid/PlaneGeometry.h"

#include "controls/common/NumberPattern.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ductgrid {

double regionValue(const PlaneRecord& plane, int region, int mode)
{
    switch (mode) {
    case DUCTGRID_DATA_MODE_VEL_FT:
        return plane.velocityAt(region);
    case DUCTGRID_DATA_MODE_VEL_M:
        // A stored -1 stays negative after scaling, so it still reads as no reading.
        return plane.velocityAt(region) / kFeetPerMetre;
    case DUCTGRID_DATA_MODE_INCH:
        return plane.inchesAt(region);
    case DUCTGRID_DATA_MODE_MM:
        return plane.inchesAt(region) * 25.4;
    default:
        return 0.0;
    }
}

float typedToStored(const QString& text, int mode)
{
    if (text.trimmed().isEmpty())
        return -1.0f;
    // Text that does not parse becomes 0, not no reading.
    double v = controlkit::parseNumber(text).value_or(0.0);
    if (v == -1.0) // "no reading" typed as such stays so in any unit
        return -1.0f;
    // Metres to feet and millimetres to inches turn the typed unit into the stored one.
    if (mode == DUCTGRID_DATA_MODE_VEL_M)
        v *= kFeetPerMetre;
    else if (mode == DUCTGRID_DATA_MODE_MM)
        v *= kInchesPerMm;
    return float(v);
}

bool storeRegionValue(PlaneRecord& plane, int region, int mode, float stored)
{
    if (region < 1 || region > PlaneRecord::kMaxRegions || !validMode(mode))
        return false;
    // Modes 0 and 1 write velocity; modes 2 and 3 write inches.
    float& slot = mode <= DUCTGRID_DATA_MODE_VEL_M ? plane.velocity[region - 1] : plane.inches[region - 1];
    // An equal value reports no change.
    if (slot == stored)
        return false;
    slot = stored;
    return true;
}

std::array<ColourScale, kPlaneCount> colourScales(const Planes& planes, int mode, bool unified)
{
    struct Range {
        double lo = std::numeric_limits<double>::infinity();
        double hi = -std::numeric_limits<double>::infinity();
    };
    std::array<Range, kPlaneCount> ranges;
    for (int p = 0; p < kPlaneCount; ++p) {
        // Capped at 64, since only that many regions hold values.
        const int count = std::min(regionCount(planes[p]), int(PlaneRecord::kMaxRegions));
        for (int r = 1; r <= count; ++r) {
            const double v = regionValue(planes[p], r, mode);
            if (!std::isfinite(v))
                continue;
            // The maximum counts every value, negatives included; the minimum counts only readings
            // of 0 or more. Example: 2, 5 and -1 give 2 to 5, a span of 3.
            ranges[p].hi = std::max(ranges[p].hi, v);
            if (v >= 0)
                ranges[p].lo = std::min(ranges[p].lo, v);
        }
    }
    if (unified) {
        Range all;
        for (const Range& r : ranges) {
            all.lo = std::min(all.lo, r.lo);
            all.hi = std::max(all.hi, r.hi);
        }
        ranges.fill(all);
    }
    std::array<ColourScale, kPlaneCount> scales;
    for (int p = 0; p < kPlaneCount; ++p) {
        // A plane without readings keeps the neutral 0..1 scale; it paints no value with it.
        if (!std::isfinite(ranges[p].lo))
            continue;
        scales[p].minimum = ranges[p].lo;
        const double span = ranges[p].hi - ranges[p].lo;
        // When all readings are equal, span 1 avoids dividing by zero in position().
        scales[p].span = span == 0 ? 1.0 : span;
    }
    return scales;
}

uint32_t blendColour(uint32_t from, uint32_t to, double t)
{
    if (!(t >= 0)) // also NaN
        t = 0;
    t = std::min(t, 1.0);
    uint32_t out = 0;
    // Channels at bits 0, 8 and 16 are blended separately, and the top byte of the result stays 0.
    // Example: a channel going from 0 to 255 at t 0.5 rounds 127.5 up to 128.
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = int((from >> shift) & 0xFF), b = int((to >> shift) & 0xFF);
        out |= uint32_t(std::lround(a + t * (b - a))) << shift;
    }
    return out;
}

uint32_t neutralColour(int region, int count)
{
    // A region equal to count gives t = 1.
    return blendColour(kNeutralFrom, kNeutralTo, count > 0 ? double(region) / count : 0.0);
}

} // namespace ductgrid
