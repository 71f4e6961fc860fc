#pragma once
// Unit systems. Every stored value is in English units (inches, square inches,
// inches of water, inches of mercury, CFM, ft/s, deg F); only display and input
// convert. Conversions take and return single precision, computing in double.
#include <QString>
#include <cstdint>

namespace parvane {

// `UnitSystem` values (project-file key "Metric").
inline constexpr int32_t kEnglish = 0; // inches, CFM, inches of water
inline constexpr int32_t kHalfMetric = 1; // mm, m/s, deg C; CFM and inches of water
inline constexpr int32_t kFullMetricCmm = 2; // mm, m/s, deg C, CMM, mm of water
inline constexpr int32_t kFullMetricLps = 3; // the same with flow in l/s

// X-axis modes of graphs and reports.
inline constexpr int32_t kXLift = 1;
inline constexpr int32_t kXLOverD = 2;
inline constexpr int32_t kXLOverSeat = 3;
inline constexpr int32_t kXDepression = 4;
inline constexpr int32_t kXCurtainArea = 5;
inline constexpr int32_t kXFlow = 6;
inline constexpr int32_t kXDepressionHg = 7;

// Conversion factors between stored English units and the metric display.
inline constexpr double kInchPerMm = 0.03937007874015748;
inline constexpr double kSqInchPerSqMm = 0.0015500031000062;
inline constexpr double kSqInchPerSqCm = 0.15500031000062;
inline constexpr double kFtPerM = 3.2808333333333333;
inline constexpr double kCelsiusPerF = 0.5555555555555556;
inline constexpr double kCfmPerCmm = 35.31445483391204;
inline constexpr double kCfmPerLps = 2.1188672900347223;
inline constexpr double kWaterPerMercury = 13.596; // inches of water per inch of mercury

struct Units {
    int32_t UnitSystem = kEnglish;
    bool CarbInHg = true; // carburetor depressions in inches (mm) of mercury

    bool metric() const { return UnitSystem != kEnglish; }
    bool fullMetric() const { return UnitSystem == kFullMetricCmm || UnitSystem == kFullMetricLps; }
    // "CMM", "l/s" or "CFM".
    QString FlowUnitWord() const;

    float lengthToDisplay(float v) const;
    float lengthFromDisplay(float v) const;
    float areaToDisplay(float v) const;
    float areaFromDisplay(float v) const;
    float areaCm2ToDisplay(float v) const;
    float areaCm2FromDisplay(float v) const;
    float velocityToDisplay(float v) const;
    float velocityFromDisplay(float v) const;
    float temperatureToDisplay(float v) const;
    float temperatureFromDisplay(float v) const;
    float temperatureDifferenceToDisplay(float v) const;
    float temperatureDifferenceFromDisplay(float v) const;
    float flowToDisplay(float v) const;
    float flowFromDisplay(float v) const;
    float depressionToDisplay(float v) const;
    float depressionFromDisplay(float v) const;
    float carbDepressionToDisplay(float v) const;
    float carbDepressionFromDisplay(float v) const;

    // By x-axis mode: 1 as length, 4 and 7 as test depression, 5 as area, 6 as
    // flow, other modes unchanged.
    float XValueToDisplay(float v, int32_t mode) const;
    float XValueFromDisplay(float v, int32_t mode) const;

    // By data id; `carb` marks a carburetor test's row.
    float ItemValueToDisplay(float v, int32_t dataId, bool carb) const;
    float itemValueFromDisplay(float v, int32_t dataId, bool carb) const;
};

// Data-id classes shared by conversion and formatting.
bool isFlowId(int32_t id); // 2, 3, 20, 33, 38, 39, 42..45, 58..61
bool isDepressionId(int32_t id); // 4, 5, 46..53
bool isCarbDepressionId(int32_t id); // 7, 54..57
bool isVelocityId(int32_t id); // 8..19, 26..29
bool isTemperatureId(int32_t id); // 31, 32
bool isFlowRangeId(int32_t id); // 36, 66..69

} // namespace parvane
