#pragma once
// Port map region values as the operator keys them in or the bench records
// them: one of the pair (air speed, pitot reading) is given, the other follows
// from the plane's temperature and the test's barometer and humidity ratio.
// Values are in stored units (ft/s, inches of water); below 0 is no reading.
#include "measure/PlaneNav.h"
#include "model/TestCondition.h"

#include <cstdint>
#include <utility>

namespace parvane::measure {

// The diagram's data entry mode: velocity in m/s or ft/s, else the pitot
// reading in inches (unit systems 0, 1) or mm (2, 3).
int keyedEntryMode(bool velocity, int unitSystem);
bool isVelocityMode(int mode);

// A typed value for region 1..64 of a plane; below 0 clears both values.
// False when the plane or region names none.
bool setRegionReading(TestCondition& c, int plane, int region, float value, bool velocity);

// After the conditions changed: for every plane in use and its regions
// 1..min(count, 64) that have a reading, the quantity that is not typed again
// from the typed one.
void recomputePlanes(TestCondition& c, bool velocity);

// A recorded region: both means go into the current region when it is one of
// the plane's (1..min(count, 64)). False (nothing written) otherwise, and for
// a map with no plane in use.
bool recordRegion(TestCondition& c, const PlaneNav& nav, float velocity, float pitot);

// The diagram's colour scale ends from yellow: (ForeColorMax, ForeColorMin).
std::pair<uint32_t, uint32_t> mapColourEnds();

} // namespace parvane::measure
