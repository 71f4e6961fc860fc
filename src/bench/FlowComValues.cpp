/*
 * Turns the values decoded from Flow Com and Companion frames into readings, and moves calibration
 * between the electronics and the sensor calibration in both directions. Every channel uses the
 * same scaling: a count minus its zero Z(i), divided by 32768, times the full scale F(i), divided
 * by 10^e(i). applyFlowComCalibration solves those formulas for the high counts.
 * flowComCalibrationRegisters solves them back for the full scales, so a value written and then
 * read back gives the same counts, up to rounding.
 */
#include "bench/FlowComValues.h"

#include "bench/SensorConversions.h"

#include <cmath>

namespace parvane {
namespace {

// Cubic feet per cubic metre over 60 minutes per hour, so m3/h times this gives CFM.
constexpr double kCfmPerCubicMetrePerHour = 35.31445483391204 / 60.0;
constexpr double kAuxFullCount = 65520; // top of the auxiliary converter's range

// (count - z) / (65520 - z); 0 when z is the top of the range.
double auxFraction(double count, double z)
{
    // The guard prevents a division by zero. For example, z = 0 and count = 32760 give 0.5.
    return z == kAuxFullCount ? 0.0 : (count - z) / (kAuxFullCount - z);
}

} // namespace

double tenTo(int e)
{
    return std::pow(10.0, double(e));
}

void applyFlowComValues(const FlowComRaw& raw, bool companion, int32_t swirlPort, SensorReadings& r)
{
    const auto& e = raw.e;
    const auto& Z = raw.Z;
    const auto& F = raw.F;
    r.ElectronicsMode = int16_t(raw.mode);
    r.FlowCount = raw.flowCount;
    r.DepressionCount = raw.deprCount;
    r.PitotCount = raw.pitotCount;
    r.AuxCount = float(raw.auxCount);
    r.Temp1Count = raw.temp1Count;
    r.Temp2Count = raw.temp2Count;
    // Status bit 6 is the record key.
    r.RecordRequest = (raw.status & 0x40) ? 1 : 0;
    r.RangeStatus = int16_t(raw.rangeStatus);
    // Status bit 0 (exhaust) makes the range negative.
    r.Range = int16_t((raw.rangeStatus & 1) ? -raw.range : raw.range);

    // Percent of the range's full flow: flow goes with the root of the signal.
    // (The Companion's mode-5 negation of x cannot change the root of |x|.)
    const double x = double(F[0]) * (raw.flowCount - Z[0]) / 32768.0;
    // A zero span gives ratio 0 instead of dividing by zero.
    double ratio = raw.span != 0 ? std::fabs(x / raw.span) : 0.0;
    // Ratios below 0.001 (under about 3.2 %) read 0. Example: F0 = 32768, flowCount - Z0 = 8000
    // and span 32000 give x = 8000, ratio 0.25, reading 50.
    r.FlowReading = ratio >= 0.001 ? float(100.0 * std::sqrt(ratio)) : 0.0f;

    // Example: raw 1000 with e(9) = 1 is 100 m3/h, about 58.86 CFM.
    r.RangeFlow = float(raw.rangeFlowRaw * kCfmPerCubicMetrePerHour / tenTo(e[9]));

    // Example: F1 = 2540, count - Z1 = 16384 and e(1) = 1 give 50.
    float depr = float(F[1] * ((raw.deprCount - Z[1]) / 32768.0 / 2.54 / tenTo(e[1])));
    // The Companion's TestPressure keeps the sign, taken before any fabs.
    if (companion) {
        r.TestPressure = depr;
        if (raw.mode == 5)
            depr = std::fabs(depr);
    } else {
        depr = std::fabs(depr);
    }
    // Negative values also fall under the 0.2 cut, so a signed Companion depression below zero
    // reads 0 here.
    r.Depression = depr < 0.2f ? 0.0f : depr;
    if (!companion)
        r.TestPressure = r.Depression;
    // Full scale is the depression at count - Z1 = 32768.
    r.DepressionFullScale = float(F[1] / 2.54 / tenTo(e[1]));
    r.DepressionDecimals = int16_t(e[1]);

    r.Pitot = float(F[2] * ((raw.pitotCount - Z[2]) / 32768.0 / 2.54 / tenTo(e[2])));

    // Port 7 scales the auxiliary count by 1.84. Port 6 uses the swirl count. Any other port reads
    // no swirl.
    if (swirlPort == 7) {
        r.Swirl = float(1.84 * F[7] * (auxFraction(raw.auxCount, Z[7]) / tenTo(e[7])));
    } else if (swirlPort == 6) {
        float s = float(F[6] * (auxFraction(raw.swirlCount, Z[6]) / tenTo(e[6])));
        // Flow Com values under 20, negatives included, read 0.
        if (!companion && s < 20)
            s = 0;
        r.Swirl = s;
    } else {
        r.Swirl = 0;
    }

    r.Temperature2 = SegmentTemperature(raw.temp2Segment, raw.temp2Position);
    r.Temperature1 = SegmentTemperature(raw.temp1Segment, raw.temp1Position);
    r.ReadingStatus = ReadingStatuses::kNew;
}

void applyFlowComCalibration(const FlowComRaw& raw, SensorCalibration& cal)
{
    const auto& e = raw.e;
    const auto& Z = raw.Z;
    const auto& F = raw.F;
    const double d = raw.span;
    // Zero counts are taken over directly from Z.
    cal.FlowLowCount = Z[0];
    cal.DeprLowCount = Z[1];
    cal.PitotLowCount = Z[2];
    cal.AuxLowCount = Z[7];
    // The inverse of register 103 as written below: the span is scaled by
    // (FlowHiReal / 100)^2, so reading back what was written gives the counts.
    if (cal.FlowHiReal > 0 && F[0] > 0) {
        const double k = cal.FlowHiReal / 100.0;
        // Example: FlowHiReal 50 (k = 0.5), d = 32000 and F0 = 32768 give Z0 + 8000, the count
        // that reads 50 in applyFlowComValues.
        cal.FlowHiCount = roundToInt32(Z[0] + 32768.0 * k * k * d / F[0]);
    }
    // A non-positive full scale leaves the old high count in place and avoids a division by zero.
    if (F[1] > 0)
        cal.DeprHiCount = roundToInt32(Z[1] + cal.DeprHiReal / double(F[1]) * 32768.0 * 2.54 * tenTo(e[1]));
    if (F[2] > 0)
        cal.PitotHiCount = roundToInt32(Z[2] + cal.PitotHiReal / double(F[2]) * 32768.0 * 2.54 * tenTo(e[2]));
    if (F[7] >= 1)
        cal.AuxHiCount = roundToInt32(
            Z[7] + cal.AuxHiReal / double(F[7]) * (kAuxFullCount - cal.AuxLowCount) * tenTo(e[7]));
}

std::vector<RegisterWrite> flowComCalibrationRegisters(const FlowComRaw& raw, const SensorCalibration& cal)
{
    std::vector<RegisterWrite> out;
    // Zero counts go as they are (a register holds 0..65535); computed full
    // scales only from 1 to 65535.
    auto put = [&out](int reg, double v, int least = 1) {
        const int32_t n = roundToInt32(v);
        if (n >= least && n <= 65535)
            out.push_back({ reg, n });
    };
    // Zero counts may be 0, so their lower bound is 0.
    put(87, cal.FlowLowCount, 0);
    put(89, cal.DeprLowCount, 0);
    put(91, cal.PitotLowCount, 0);
    put(101, cal.AuxLowCount, 0);
    const double d = raw.span;
    if (cal.FlowHiReal > 0) {
        const double k = 100.0 / cal.FlowHiReal;
        // q is the count span that 100 % flow would take. Example: hi - low = 8000 and FlowHiReal
        // 50 give q = 32000; with d = 32000, register 103 gets 32768.
        const double q = (double(cal.FlowHiCount) - cal.FlowLowCount) * k * k;
        if (q > 0)
            put(103, 32768.0 * d / q);
    }
    // A high count at or below the zero count gives no span, so that register is skipped.
    const double deprSpan = double(cal.DeprHiCount) - cal.DeprLowCount;
    if (deprSpan > 0)
        put(105, cal.DeprHiReal / deprSpan * 32768.0 * 2.54 * tenTo(raw.e[1]));
    const double pitotSpan = double(cal.PitotHiCount) - cal.PitotLowCount;
    if (pitotSpan > 0)
        put(107, cal.PitotHiReal / pitotSpan * 32768.0 * 2.54 * tenTo(raw.e[2]));
    const double auxSpan = double(cal.AuxHiCount) - cal.AuxLowCount;
    if (auxSpan > 0 && kAuxFullCount - cal.AuxLowCount > 0)
        put(117, cal.AuxHiReal / auxSpan * (kAuxFullCount - cal.AuxLowCount) * tenTo(raw.e[7]));
    return out;
}

} // namespace parvane
