/*
 * Sorts data ids into unit classes and converts stored English values to the chosen display system
 * and back. Each FromDisplay method undoes its ToDisplay partner. Half metric converts length,
 * area, velocity and temperature but keeps CFM and inches of water; only full metric converts flow
 * and depression. ItemValueToDisplay and XValueToDisplay choose among these by data id or axis
 * mode.
 */
#include "model/Units.h"

#include "model/DataItems.h"

namespace parvane {

bool isFlowId(int32_t id)
{
    // No id is in two of these classes, so the order of the tests in ItemValueToDisplay does not
    // change the result.
    return id == 2 || id == 3 || id == 20 || id == 33 || id == 38 || id == 39 || (id >= 42 && id <= 45)
        || (id >= 58 && id <= 61);
}

bool isDepressionId(int32_t id)
{
    return id == 4 || id == 5 || (id >= 46 && id <= 53);
}

bool isCarbDepressionId(int32_t id)
{
    return id == 7 || (id >= 54 && id <= 57);
}

bool isVelocityId(int32_t id)
{
    return (id >= 8 && id <= 19) || (id >= 26 && id <= 29);
}

bool isTemperatureId(int32_t id)
{
    return id == 31 || id == 32;
}

bool isFlowRangeId(int32_t id)
{
    return id == 36 || (id >= 66 && id <= 69);
}

QString Units::FlowUnitWord() const
{
    if (UnitSystem == kFullMetricCmm)
        return QStringLiteral("CMM");
    if (UnitSystem == kFullMetricLps)
        return QStringLiteral("l/s");
    return QStringLiteral("CFM");
}

float Units::lengthToDisplay(float v) const
{
    // Any metric system: 1 inch shows as 25.4 mm.
    return metric() ? float(v / kInchPerMm) : v;
}

float Units::lengthFromDisplay(float v) const
{
    return metric() ? float(v * kInchPerMm) : v;
}

float Units::areaToDisplay(float v) const
{
    return metric() ? float(v / kSqInchPerSqMm) : v;
}

float Units::areaFromDisplay(float v) const
{
    return metric() ? float(v * kSqInchPerSqMm) : v;
}

float Units::areaCm2ToDisplay(float v) const
{
    return metric() ? float(v / kSqInchPerSqCm) : v;
}

float Units::areaCm2FromDisplay(float v) const
{
    return metric() ? float(v * kSqInchPerSqCm) : v;
}

float Units::velocityToDisplay(float v) const
{
    // 100 ft/s shows as about 30.48 m/s.
    return metric() ? float(v / kFtPerM) : v;
}

float Units::velocityFromDisplay(float v) const
{
    return metric() ? float(v * kFtPerM) : v;
}

float Units::temperatureToDisplay(float v) const
{
    // 212 deg F gives 100 deg C; the reverse uses 1.8, the inverse of kCelsiusPerF.
    return metric() ? float((v - 32.0) * kCelsiusPerF) : v;
}

float Units::temperatureFromDisplay(float v) const
{
    return metric() ? float(v * 1.8 + 32.0) : v;
}

float Units::temperatureDifferenceToDisplay(float v) const
{
    return metric() ? float(v * kCelsiusPerF) : v;
}

float Units::temperatureDifferenceFromDisplay(float v) const
{
    return metric() ? float(v * 1.8) : v;
}

float Units::flowToDisplay(float v) const
{
    // Half metric leaves flow in CFM: 353.14 CFM shows as about 10 CMM, or about 166.7 l/s.
    if (UnitSystem == kFullMetricCmm)
        return float(v / kCfmPerCmm);
    if (UnitSystem == kFullMetricLps)
        return float(v / kCfmPerLps);
    return v;
}

float Units::flowFromDisplay(float v) const
{
    if (UnitSystem == kFullMetricCmm)
        return float(v * kCfmPerCmm);
    if (UnitSystem == kFullMetricLps)
        return float(v * kCfmPerLps);
    return v;
}

float Units::depressionToDisplay(float v) const
{
    // Keyed to full metric, not metric(): half metric still shows inches of water.
    return fullMetric() ? float(v / kInchPerMm) : v;
}

float Units::depressionFromDisplay(float v) const
{
    return fullMetric() ? float(v * kInchPerMm) : v;
}

float Units::carbDepressionToDisplay(float v) const
{
    // The mercury step comes first: 27.192 inches of water gives 2.0 inches of mercury, and in
    // full metric 50.8 mm of mercury.
    if (CarbInHg)
        v = float(v / kWaterPerMercury);
    return depressionToDisplay(v);
}

float Units::carbDepressionFromDisplay(float v) const
{
    // The reverse runs in the opposite order: length units first, then mercury back to water.
    v = depressionFromDisplay(v);
    return CarbInHg ? float(v * kWaterPerMercury) : v;
}

float Units::XValueToDisplay(float v, int32_t mode) const
{
    // Mode 7 takes the plain depression conversion, not the carburetor one. Modes 2 and 3 and
    // unknown modes pass through unchanged.
    switch (mode) {
    case kXLift:
        return lengthToDisplay(v);
    case kXDepression:
    case kXDepressionHg:
        return depressionToDisplay(v);
    case kXCurtainArea:
        return areaToDisplay(v);
    case kXFlow:
        return flowToDisplay(v);
    default:
        return v;
    }
}

float Units::XValueFromDisplay(float v, int32_t mode) const
{
    switch (mode) {
    case kXLift:
        return lengthFromDisplay(v);
    case kXDepression:
    case kXDepressionHg:
        return depressionFromDisplay(v);
    case kXCurtainArea:
        return areaFromDisplay(v);
    case kXFlow:
        return flowFromDisplay(v);
    default:
        return v;
    }
}

float Units::ItemValueToDisplay(float v, int32_t id, bool carb) const
{
    if (isFlowId(id))
        return flowToDisplay(v);
    if (id == dataid::Lift)
        return lengthToDisplay(v);
    if (isDepressionId(id))
        return carb ? carbDepressionToDisplay(v) : depressionToDisplay(v);
    if (isCarbDepressionId(id))
        return carbDepressionToDisplay(v);
    if (isVelocityId(id))
        return velocityToDisplay(v);
    if (isTemperatureId(id))
        return temperatureToDisplay(v);
    return v;
}

float Units::itemValueFromDisplay(float v, int32_t id, bool carb) const
{
    if (isFlowId(id))
        return flowFromDisplay(v);
    if (id == dataid::Lift)
        return lengthFromDisplay(v);
    if (isDepressionId(id))
        return carb ? carbDepressionFromDisplay(v) : depressionFromDisplay(v);
    if (isCarbDepressionId(id))
        return carbDepressionFromDisplay(v);
    if (isVelocityId(id))
        return velocityFromDisplay(v);
    if (isTemperatureId(id))
        return temperatureFromDisplay(v);
    return v;
}

} // namespace parvane
