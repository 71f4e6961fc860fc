#pragma once
// Bench flow arithmetic: one raw reading of a bench becomes actual and corrected
// flow, for every supported bench kind. Everything here is pure: no allocation,
// no exception, nothing kept between calls. The measuring window runs it for
// every frame and ReCalcAll for every stored row.
//
// Units in and out: inches of water (depression), inches of mercury (barometer),
// degrees F, CFM. The raw reading's unit depends on the bench kind (percent of
// range, inches, velocity pressure or a sensor value).
#include <array>
#include <cstdint>
#include <optional>

namespace parvane {

// The 24 range calibration values a test was measured with: +1..+12 are the
// intake values I1..I12, -1..-12 the exhaust values E1..E12. Index 0 and
// anything outside -12..12 read 0, as the test record's IERangeCal does.
class RangeCal {
public:
    float operator()(int i) const { return valid(i) ? v_[size_t(i + 12)] : 0.0f; }
    void set(int i, float value)
    {
        if (valid(i))
            v_[size_t(i + 12)] = value;
    }

private:
    static constexpr bool valid(int i) { return i >= -12 && i <= 12 && i != 0; }
    std::array<float, 25> v_ {};
};

// What the arithmetic takes from the test's condition.
struct FlowConditions {
    int testKind = 0; // test kind 10 (keyed-in flow) leaves the flows alone
    float fudgeFactor = 1.0f; // F, flow multiplier
    float leakage = 0.0f; // L, CFM subtracted
    float barometer = 29.92f; // B, inches of mercury
    float humidity = 0.0f; // RH, percent
    float hRatio = 0.0f; // humidity ratio, kg water per kg dry air
    bool weatherCorrection = false;
};

// One reading (or one stored row: columns 33, 34, 31, 32, 4 and 30).
struct FlowReading {
    int range = 0; // +n intake range n, -n exhaust range n
    float raw = 0.0f; // s, the bench's flow signal
    float t1 = 0.0f; // flow temperature, F
    float t2 = 0.0f; // second temperature, F (humidity for some kinds)
    float depression = 0.0f; // d, inches of water
    float auxiliary = 0.0f; // a, kind 110: element inlet pressure, in Hg
};

enum class FlowStatus : uint8_t {
    Ok,
    ZeroCalibration, // a calibration value the arithmetic divides by is 0
    ZeroViscosity, // the viscosity ratio's divisor is 0
    OutOfRange, // the inputs give no finite flow (absolute zero, overflow)
};

// Text for the caller's error report.
const char* flowStatusText(FlowStatus status);

struct BenchFlowResult {
    FlowStatus status = FlowStatus::Ok;
    // On a failure these are the previous flows handed in, unchanged.
    float actual = 0.0f;
    float corrected = 0.0f;
    // Kinds 8 and 9 settle their temperature mode into cal(12) of the test;
    // the caller writes it back.
    std::optional<int8_t> temperatureMode;
    bool ok() const { return status == FlowStatus::Ok; }
};

// Bench brand of a (base) bench kind; 0 for kinds of no known brand.
int BenchBrand(int benchKind);

// Kind 90 keeps up to three (coefficient, pipe diameter, exponent) triples and
// their count in cal(10); a count outside 1..3 (0 included) means one triple.
int probeRangeCount(float stored);

// BenchFlow: `actual` and `corrected` are the row's current flows. Kinds 122 and
// 130 deliver actual flow from their electronics, so `actual` is an input there;
// the other kinds compute it.
BenchFlowResult BenchFlow(int benchKind, const RangeCal& cal, const FlowConditions& cond,
    const FlowReading& reading, float actual, float corrected);

// The corrections BenchFlow is built from; exposed for the measuring window's
// readouts and for tests.
double AirViscosity(double relativeHumidity, double temperatureF);
double HumidityDensityFactor(double relativeHumidity, double temperatureF);
double DensityFactor(double temperatureF, double barometer, double hRatio, int brand);
double SuperflowDepressionFactor(double depression, int range);
double SaenzCorrection(double flow, int range);

} // namespace parvane
