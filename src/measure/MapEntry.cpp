/*
 * Keeps each port map region's pair of readings in step. Whichever of air speed and pitot reading
 * was typed is stored as given, and the other is computed from it with the plane's temperature and
 * the test's barometer and humidity ratio. setRegionReading handles one typed value, and
 * recomputePlanes redoes every plane after the conditions change. recordRegion stores both bench
 * means as they come, without computing either one.
 */
#include "measure/MapEntry.h"

#include "model/AirFunctions.h"
#include "model/Colours.h"

#include <algorithm>

namespace parvane::measure {

// Example: velocity with unit system 0 gives mode 0, and with 1, 2 or 3 gives mode 1. Pitot entry
// with system 0 or 1 gives mode 2, and with 2 or 3 gives mode 3.
int keyedEntryMode(bool velocity, int unitSystem)
{
    if (velocity)
        return unitSystem != 0 ? 1 : 0;
    return unitSystem >= 2 ? 3 : 2;
}

bool isVelocityMode(int mode)
{
    return mode == 0 || mode == 1;
}

namespace {

// A plane whose kind is 0 is not in use, so none of its regions takes a value. Regions are checked
// against kRegions, not against the plane's own count.
bool validRegion(const TestCondition& c, int plane, int region)
{
    return plane >= 1 && plane <= TestCondition::kPlanes && region >= 1 && region <= TestCondition::kRegions
        && c.PlaneKind(plane) != 0;
}

// The given quantity is stored as it is, and the other one is derived from it at the plane's
// temperature. A later recomputation from the typed side therefore gives the same pair.
void fillOther(TestCondition& c, int plane, int region, float value, bool velocity)
{
    const float t = c.PlaneTemperature(plane);
    if (velocity) {
        c.setPlaneVelocity(plane, region, value);
        c.setPlaneInches(plane, region, PressureFromVelocity(value, t, c.Barometer, c.HRatio));
    } else {
        c.setPlaneInches(plane, region, value);
        c.setPlaneVelocity(plane, region, VelocityFromPressure(value, t, c.Barometer, c.HRatio));
    }
}

} // namespace

bool setRegionReading(TestCondition& c, int plane, int region, float value, bool velocity)
{
    if (!validRegion(c, plane, region))
        return false;
    // A cleared region is no reading at all, not a reading of 0 speed.
    if (value < 0) {
        c.setPlaneVelocity(plane, region, -1);
        c.setPlaneInches(plane, region, -1);
        return true;
    }
    fillOther(c, plane, region, value, velocity);
    return true;
}

void recomputePlanes(TestCondition& c, bool velocity)
{
    for (int p = 1; p <= TestCondition::kPlanes; ++p) {
        if (c.PlaneKind(p) == 0)
            continue;
        // Regions past the plane's count are left untouched. A count above kRegions is cut to
        // kRegions, and a negative count visits no region.
        const int n = std::clamp<int>(c.PlaneRegionCnt(p), 0, TestCondition::kRegions);
        for (int r = 1; r <= n; ++r) {
            const float typed = velocity ? c.PlaneVelocity(p, r) : c.PlaneInches(p, r);
            // Regions below 0 are cleared ones, and both of their values stay at -1.
            if (typed >= 0)
                fillOther(c, p, r, typed, velocity);
        }
    }
}

bool recordRegion(TestCondition& c, const PlaneNav& nav, float velocity, float pitot)
{
    // nav decides the target. Nothing is written unless a plane is in use and the current region
    // is one of its regions.
    if (!nav.anyPlane() || !nav.onRegion())
        return false;
    c.setPlaneVelocity(nav.plane(), nav.region(), velocity);
    c.setPlaneInches(nav.plane(), nav.region(), pitot);
    return true;
}

std::pair<uint32_t, uint32_t> mapColourEnds()
{
    return ShadesOf(0xFFFF);
}

} // namespace parvane::measure
