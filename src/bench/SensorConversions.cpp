/*
 * Turns raw counts from the electronics into engineering values using a SensorCalibration. Most
 * channels go through two-point straight lines, with small readings cut to zero. Flow goes through
 * a switch on bench kind that may look up a manometer table. Temperature comes from a bridge or
 * divider resistance, converted by a linear formula or a thermistor table.
 * CalibrateTemperatureBridge derives each probe's BrRes and RtdGain, which TemperatureFromCount
 * then uses for bridge electronics. completeReadings applies these conversions to a SensorReadings
 * according to HardwareVer, and applyInletPressure adjusts the aux channel afterwards.
 */
#include "bench/SensorConversions.h"

#include <algorithm>
#include <array>
#include <cfenv>
#include <cmath>

namespace parvane {
namespace {

// One table row: x is the manometer reading in inches and y the percent of full flow.
struct TablePoint {
    float x;
    float y;
};

// Manometer inches against percent of full flow.
constexpr std::array<TablePoint, 22> kSuperflowManometerTable { {
    { 0, 0 },
    { 1, 22.5f },
    { 2, 33.5f },
    { 3, 39.5f },
    { 4, 45 },
    { 5, 50.1f },
    { 6, 55 },
    { 7, 59.5f },
    { 8, 63.6f },
    { 9, 67.5f },
    { 10, 71 },
    { 11, 74.4f },
    { 12, 77.75f },
    { 13, 81 },
    { 14, 84.1f },
    { 15, 87 },
    { 16, 89.8f },
    { 17, 92.55f },
    { 18, 95.28f },
    { 19, 98 },
    { 20, 100.67f },
    { 21, 103.28f },
} };

// Bench kind 0's own manometer.
constexpr std::array<TablePoint, 23> kSF110ManometerTable { {
    { 0, 0 },
    { .125f, 12 },
    { .25f, 18 },
    { .5f, 25 },
    { 1, 34 },
    { 1.5f, 42 },
    { 2, 48.3f },
    { 2.5f, 54 },
    { 3, 59 },
    { 3.5f, 63.6f },
    { 4, 67.9f },
    { 4.5f, 71.8f },
    { 5, 75.9f },
    { 5.5f, 79.5f },
    { 6, 83.1f },
    { 6.5f, 86.4f },
    { 7, 89.6f },
    { 7.5f, 92.8f },
    { 8, 95.9f },
    { 8.5f, 98.7f },
    { 8.6875f, 100 },
    { 8.79747f, 100.7f },
    { 9.23735f, 103.28f },
} };

// Thermistor resistance (ohms) at 0..90 C in steps of 1, then 95, 100, 105 C.
constexpr std::array<float, 94> kThermistorOhms {
    7352.9f,
    6988.42f,
    6643.38f,
    6317.41f,
    6009.39f,
    5718.10f,
    5442.68f,
    5182.12f,
    4935.54f,
    4702.12f,
    4481.09f,
    4271.72f,
    4073.33f,
    3885.28f,
    3706.99f,
    3537.9f,
    3377.47f,
    3225.23f,
    3080.7f,
    2943.46f,
    2813.11f,
    2689.26f,
    2571.54f,
    2459.64f,
    2353.22f,
    2252.00f,
    2155.69f,
    2064.02f,
    1976.76f,
    1893.67f,
    1814.51f,
    1739.09f,
    1667.22f,
    1598.51f,
    1533.2f,
    1470.89f,
    1411.58f,
    1354.91f,
    1300.77f,
    1249.08f,
    1199.72f,
    1152.57f,
    1107.52f,
    1064.47f,
    1023.3f,
    983.97f,
    946.02f,
    909.99f,
    875.92f,
    842.96f,
    811.42f,
    780.92f,
    752.29f,
    724.59f,
    698.03f,
    672.58f,
    648.23f,
    624.83f,
    602.45f,
    580.9f,
    560.34f,
    540.56f,
    521.58f,
    503.35f,
    485.85f,
    469.05f,
    452.92f,
    437.42f,
    422.52f,
    408.21f,
    394.47f,
    381.22f,
    368.5f,
    356.27f,
    344.5f,
    333.13f,
    324.24f,
    311.74f,
    301.7f,
    292.02f,
    282.64f,
    273.65f,
    265.0f,
    256.67f,
    248.61f,
    240.91f,
    233.35f,
    226.14f,
    219.27f,
    212.58f,
    206.13f,
    177.12f,
    152.78f,
    132.28f,
};

// Thermistor table temperature (F) of 0-based row i.
float thermistorF(int i)
{
    // Rows 0..90 are 1 C apart and later rows are 5 C apart; for example, row 92 is 100 C, which
    // is 212 F.
    const float c = i <= 90 ? float(i) : 90.0f + 5.0f * float(i - 90);
    return 32.0f + 1.8f * c;
}

// Segment temperatures for SegmentTemperature; only entries 1..16 are ever read.
constexpr std::array<float, 17> kSegmentTemperatureTable {
    0,
    0,
    15.77f,
    32.19f,
    45.46f,
    58.95f,
    68,
    78.53f,
    89.06f,
    100,
    111.67f,
    124.68f,
    139.82f,
    158.7f,
    185.05f,
    231.62f,
    288.97f,
};

// Linear interpolation in a manometer table, x clipped to the last row.
template <size_t N> float interpolateTable(const std::array<TablePoint, N>& table, float x)
{
    // x is clipped only from above, so a negative x falls in the first segment and extrapolates
    // below row 0.
    x = std::min(x, table[N - 1].x);
    // Stops at the first row from 1 whose x is not below x, at most the last row. Example in kind
    // 0's table: x = 3.25 stops at the 3.5 row and gives 59 + 0.25 * 4.6 / 0.5 = 61.3.
    size_t i = 1;
    while (i < N - 1 && table[i].x < x)
        ++i;
    const TablePoint& a = table[i - 1];
    const TablePoint& b = table[i];
    return a.y + (x - a.x) * (b.y - a.y) / (b.x - a.x);
}

// A manometer reading: rounded to 0.01, and below 0.9 it is 0.
float roundPercent(float percent)
{
    // Rounds half to even through roundToInt32: 61.304 gives 61.3, and 0.894 gives 0.89, which is
    // then cut to 0.
    const float r = float(roundToInt32(100.0 * percent)) / 100.0f;
    return r < 0.9f ? 0.0f : r;
}

float nonNegative(float v)
{
    return v < 0 ? 0.0f : v;
}

} // namespace

int32_t roundToInt32(double value)
{
    // NaN and magnitudes beyond the int32_t range give 0 instead of an out-of-range conversion; in
    // range, 2.5 gives 2 and 3.5 gives 4.
    if (!(std::fabs(value) <= 2147483647.0))
        return 0;
    // The default floating-point rounding mode rounds half to even.
    return int32_t(std::nearbyint(value));
}

// A straight line through (lowCount, 0) and (hiCount, hiReal), extended past both points. With the
// depression defaults 990, 2200 and 32, count 1595 gives 605 * 32 / 1210 = 16. Equal counts give 0
// instead of dividing by zero.
float CountToValue(double count, int32_t hiCount, int32_t lowCount, double hiReal)
{
    if (hiCount == lowCount)
        return 0;
    return float((count - lowCount) * hiReal / (double(hiCount) - lowCount));
}

// The same line, but through (lowCount, loReal); with the aux defaults 1000, 2000, 0 and 100,
// count 1500 gives 50.
float CountToValue2(double count, int32_t hiCount, int32_t lowCount, double hiReal, double loReal)
{
    if (hiCount == lowCount)
        return 0;
    return float(loReal + (count - lowCount) * (hiReal - loReal) / (double(hiCount) - lowCount));
}

float FlowCntToPercentOrInches(double count, int kind, SensorCalibration& cal)
{
    // A zero full-scale reading would divide by zero: such a meter reads 0.
    const double inchesAtHi = cal.FlowHiReal != 0 ? 1975.0 / cal.FlowHiReal : 0.0;
    switch (kind) {
    case 0: {
        // FlowHiCount maps to 1975 / FlowHiReal inches. With FlowHiReal 100 that is 19.75 in,
        // which this table clips to its last row, giving 103.28.
        const float x = CountToValue(count, cal.FlowHiCount, cal.FlowLowCount, inchesAtHi);
        return roundPercent(interpolateTable(kSF110ManometerTable, x));
    }
    case 9:
    case 31:
    case 32:
    case 33:
    case 34:
    case 40:
    case 50:
    case 110: {
        // The value is scaled by 100000, rounded to a whole number and divided back, so it keeps
        // five decimals; negatives become 0.
        const float v
            = CountToValue(count, cal.FlowHiCount, cal.FlowLowCount, double(cal.FlowHiReal) * 100000.0);
        return nonNegative(float(roundToInt32(v)) / 100000.0f);
    }
    case 10:
    case 35:
    case 60:
    case 70:
    case 80:
    case 90:
        // A plain linear value, with negatives cut to 0.
        return nonNegative(CountToValue(count, cal.FlowHiCount, cal.FlowLowCount, cal.FlowHiReal));
    case 20: {
        const float v = nonNegative(CountToValue(count, cal.FlowHiCount, cal.FlowLowCount, cal.FlowHiReal));
        // The linear value is cut at 0 first, so the square root is never taken of a negative.
        return 4004.4f * std::sqrt(v);
    }
    case 100: {
        const float v
            = CountToValue(count, cal.FlowHiCount, cal.FlowLowCount, double(cal.FlowHiReal) * 100.0);
        // Rounded to 0.01 and cut below 0.9, like a manometer reading, but without a table.
        const float r = float(roundToInt32(v)) / 100.0f;
        return r < 0.9f ? 0.0f : r;
    }
    case 140: {
        // The count's fraction of the calibrated span, cut at 0, is square-rooted and scaled by
        // FlowHiReal; a count halfway along gives about 0.707 * FlowHiReal.
        const float v = nonNegative(CountToValue(count, cal.FlowHiCount, cal.FlowLowCount, 1.0));
        return std::sqrt(v) * cal.FlowHiReal;
    }
    default: {
        // A zero FlowHiCount is replaced with 3200 in cal itself, which is why cal is not const;
        // the change stays for later calls and any later save.
        if (cal.FlowHiCount == 0)
            cal.FlowHiCount = 3200;
        const float x = CountToValue(count, cal.FlowHiCount, cal.FlowLowCount, inchesAtHi);
        // With the defaults 990, 3200 and FlowHiReal 100, count 3200 gives 19.75 in, which lies
        // between rows 19 and 20: 98 + 0.75 * 2.67 = 100.0025, rounded to 100.
        return roundPercent(interpolateTable(kSuperflowManometerTable, x));
    }
    }
}

float TemperatureFromCount(double count, int probe, const SensorCalibration& cal)
{
    const TemperatureProbeCal& p = cal.probe(probe);
    const float adjust = probe == 2 ? cal.Temp2Adjust : cal.Temp1Adjust;
    const int32_t kind = probe == 2 ? cal.Temp2Kind : cal.Temp1Kind;
    const int v = cal.HardwareVer;
    // Versions 3, 4, 7, 9 and 11 use the bridge formulas, and version 2 uses only the divider
    // formula; any other version leaves r at 0.
    const bool bridgeElectronics = v == 3 || v == 4 || v == 7 || v == 9 || v == 11;

    double r = 0;
    if (bridgeElectronics && kind != 0) {
        // For bridge electronics with a probe kind other than 0, f is the count over RtdGain *
        // 4096 plus 0.5, and r = BrRes / (1/f - 1). A zero gain or a degenerate fraction leaves r
        // at 1000, which kind 1 reads as 32 F.
        const double scale = double(p.RtdGain) * 4096.0;
        r = 1000;
        if (scale != 0) {
            const double f = count / scale + 0.5;
            if (f != 0 && (1.0 / f - 1.0) != 0)
                r = p.BrRes / (1.0 / f - 1.0);
        }
    } else if (v == 2 || bridgeElectronics) {
        // This divider formula serves version 2 and bridge electronics with kind 0; a count at or
        // above 4095 reads as 100000 ohms before clipping.
        r = count < 4095 ? count * p.BrRes / (4095.0 - count) : 100000.0;
    }
    // Clips r to the first row, 7352.9 ohms at 0 C, so the thermistor search always finds a pair
    // of rows to interpolate between.
    r = std::min(r, double(kThermistorOhms[0]));

    double t;
    if (kind == 1) {
        // For example, r = 1000 gives 32 F, and r = 1385 gives 100 C, which is 212 F.
        t = 1.8 * ((r - 1000.0) / 3.85) + 32.0;
    } else {
        // Rows fall in resistance: take the last row (0-based 92 down to 1)
        // whose resistance is at least r and interpolate towards the next; a
        // resistance above row 1's lies between the first two rows.
        int g = 0;
        for (int i = 92; i >= 1; --i) {
            if (kThermistorOhms[size_t(i)] >= r) {
                g = i;
                break;
            }
        }
        const double rg = kThermistorOhms[size_t(g)], rn = kThermistorOhms[size_t(g + 1)];
        const double tg = thermistorF(g), tn = thermistorF(g + 1);
        // Example: r = 2252 matches row 25 exactly and gives 25 C, 77 F. An r below row 93's
        // resistance extrapolates past 105 C.
        t = tn + (r - rn) * (tg - tn) / (rg - rn);
    }
    // Adds the probe's adjustment and rounds half to even to 0.1 F.
    return float(roundToInt32(10.0 * (t + adjust))) / 10.0f;
}

// position runs from 0 to 4095 across the segment and is not clipped. Example: segment 9 at
// position 2048 gives 100 + 2048 / 4095 * 11.67, about 105.84.
float SegmentTemperature(int segment, int position)
{
    if (segment > 15)
        return kSegmentTemperatureTable[16];
    if (segment < 1)
        return 0;
    const float lo = kSegmentTemperatureTable[size_t(segment)];
    const float hi = kSegmentTemperatureTable[size_t(segment + 1)];
    return lo + float(position) / 4095.0f * (hi - lo);
}

// For each probe, BrRes comes from the T calibration count and resistor, then RtdGain from the R
// calibration count using that new BrRes, so the order matters. With the defaults 1260, 442, 3122
// and 1335: BrRes = 2835 * 442 / 1260 = 994.5, and RtdGain = 3122 / (4096 * (1335 / 2329.5 -
// 0.5)), about 10.43. A zero TCalCount keeps the old BrRes, and a zero divisor keeps the old
// RtdGain.
void CalibrateTemperatureBridge(SensorCalibration& cal)
{
    for (int n = 1; n <= 2; ++n) {
        TemperatureProbeCal& p = cal.probe(n);
        if (p.TCalCount != 0)
            p.BrRes = float((4095.0 - p.TCalCount) * cal.TCalResistor / p.TCalCount);
        double e = double(cal.RCalResistor) + p.BrRes;
        if (e != 0) {
            e = 4096.0 * (cal.RCalResistor / e - 0.5);
            if (e != 0)
                p.RtdGain = float(p.RCalCount / e);
        }
    }
}

float depressionFromCount(double count, const SensorCalibration& cal)
{
    const float v = CountToValue(count, cal.DeprHiCount, cal.DeprLowCount, cal.DeprHiReal);
    // Readings below 0.1, negatives included, read as 0.
    return v < 0.1f ? 0.0f : v;
}

float pitotFromCount(double count, const SensorCalibration& cal)
{
    const float v = CountToValue(count, cal.PitotHiCount, cal.PitotLowCount, cal.PitotHiReal);
    // The cut here is 0.2, while pitotAirSpeed cuts its own pressure at 0.1.
    return v < 0.2f ? 0.0f : v;
}

float pitotAirSpeed(double pitotCount, const SensorCalibration& cal, float density)
{
    float p = CountToValue(pitotCount, cal.PitotHiCount, cal.PitotLowCount, cal.PitotHiReal);
    // Cutting small and negative pressures to 0 also keeps the square root off negatives.
    if (p < 0.1f)
        p = 0;
    // A non-positive or NaN density takes the fixed default.
    if (!(density > 0))
        density = 1.1995045f;
    return 73.1556667f * std::sqrt(p / density);
}

float auxValue(double count, const SensorCalibration& cal)
{
    return CountToValue2(count, cal.AuxHiCount, cal.AuxLowCount, cal.AuxHiReal, cal.AuxLoReal);
}

float aux2Value(double count, const SensorCalibration& cal)
{
    return CountToValue2(count, cal.Aux2HiCount, cal.Aux2LowCount, cal.Aux2HiReal, cal.Aux2LoReal);
}

float humidityFromCount(double count, const SensorCalibration& cal)
{
    return CountToValue2(count, cal.RHHiCount, cal.RHLowCount, cal.RHHiReal, cal.RHLoReal);
}

// Uses the aux calibration but ignores AuxLoReal, so the line passes through zero at AuxLowCount.
float swirlFromAuxCount(double count, const SensorCalibration& cal)
{
    return CountToValue(count, cal.AuxHiCount, cal.AuxLowCount, cal.AuxHiReal);
}

void completeReadings(SensorReadings& r, SensorCalibration& cal, int baseBenchKind, float density)
{
    const int v = cal.HardwareVer;
    // Versions 8 and 12 keep every value as the frame reader set it, and only ElectronicsMode is
    // marked.
    if (v == 8 || v == 12) {
        r.ElectronicsMode = -1;
        return;
    }
    // Versions 5, 6 and 10 convert only the air speed and leave ElectronicsMode untouched.
    if (v == 5 || v == 10 || v == 6) {
        r.AirSpeed = pitotAirSpeed(r.PitotCount, cal, density);
        return;
    }
    r.ElectronicsMode = -1;
    // cal is passed on as non-const because the default flow case may set FlowHiCount.
    r.FlowReading = FlowCntToPercentOrInches(r.FlowCount, baseBenchKind, cal);
    r.Depression = depressionFromCount(r.DepressionCount, cal);
    r.Pitot = pitotFromCount(r.PitotCount, cal);
    r.AirSpeed = pitotAirSpeed(r.PitotCount, cal, density);
    if (v == 7) {
        // The probe is read on the auxiliary channel; humidity rides in the range word.
        r.Temperature1 = auxValue(roundToInt32(r.AuxCount), cal);
        r.Humidity = humidityFromCount(r.RHCount, cal);
    } else {
        r.Temperature1 = TemperatureFromCount(r.Temp1Count, 1, cal);
        r.Temperature2 = TemperatureFromCount(r.Temp2Count, 2, cal);
    }
    r.Aux2 = aux2Value(r.Aux2Count, cal);
}

void applyInletPressure(
    SensorReadings& readings, const SensorCalibration& cal, int baseBenchKind, float barometer)
{
    // For bench kind 110, except on version 7 where the range word carries humidity, the aux
    // channel is an inlet pressure. It is scaled with CountToValue, so AuxLoReal is ignored.
    if (baseBenchKind == 110 && cal.HardwareVer != 7) {
        // in H2O to in Hg
        const float a
            = CountToValue(readings.AuxCount, cal.AuxHiCount, cal.AuxLowCount, cal.AuxHiReal) / 13.5951f;
        // The pressure is added to the barometer when Range is negative and subtracted otherwise;
        // in ReadTKB a negative Range is an exhaust range.
        readings.Aux2 = readings.Range < 0 ? barometer + a : barometer - a;
    } else {
        // Every other case clears AuxCount.
        readings.AuxCount = 0;
    }
}

} // namespace parvane
