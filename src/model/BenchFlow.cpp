/*
 * Turns one raw bench reading into actual and corrected flow, with no state kept between calls.
 * BenchFlow handles kind 130 and keyed-in tests itself and hands every other kind to computeFlows.
 * computeFlows picks the formula by bench kind and by the brand from BenchBrand, and sends laminar
 * benches to laminarFlow and kind 90 to pipeProbeFlow. The public correction functions supply the
 * viscosity, humidity, density, depression and range corrections. A failure comes back as a
 * FlowStatus, and BenchFlow then hands back the flows it was given.
 */
#include "model/BenchFlow.h"

#include "model/AirFunctions.h"

#include <cmath>

namespace parvane {

namespace {

// Per-degree-F temperature coefficient of the percent-of-range benches.
constexpr double kTemperatureSlope = 0.0007636363636363637;
constexpr double kPi = 3.141592654;
// Inches of water per inch of mercury as the laminar-element benches use it.
constexpr double kLfeWaterPerMercury = 13.5951;

// Keeps a flow from going negative once leakage has been subtracted.
double cutAtZero(double v)
{
    return v < 0.0 ? 0.0 : v;
}

// Rounds halves to even, as whole numbers held in Single fields always were.
int whole(double v)
{
    // nearbyint follows the current rounding mode, so with the default mode 2.5 becomes 2 and 3.5
    // becomes 4.
    return int(std::nearbyint(v));
}

// The status defaults to Ok, so every plain { qa, qc } return is a success.
struct Flows {
    double actual;
    double corrected;
    FlowStatus status = FlowStatus::Ok;
};

Flows failed(FlowStatus status)
{
    return { 0.0, 0.0, status };
}

// Laminar flow element benches (brand 5): kinds 31, 32, 33, 34 and 50.
Flows laminarFlow(int kind, const RangeCal& cal, const FlowConditions& c, const FlowReading& rd)
{
    const double s = rd.raw;
    // A negative signal gives zero flows with an Ok status, not a failure.
    if (s < 0.0)
        return { 0.0, 0.0 };
    const double t1 = rd.t1;
    if (kind == 34) {
        // Kind 34: the actual flow is a quadratic in the signal with coefficients cal(1) and
        // cal(2).
        const double qa = s * cal(1) + s * s * cal(2);
        const double standardBarometer = cal(-11);
        if (standardBarometer == 0.0)
            return failed(FlowStatus::ZeroCalibration);
        // The depression is turned into inches of mercury and taken off the barometer, then the
        // result is scaled by the standard barometer in cal(-11).
        double qc = qa * (c.barometer - rd.depression / kLfeWaterPerMercury) / standardBarometer;
        // Outside 0..90 % humidity or 40..100 F, the viscosity step is skipped and the barometric
        // qc is kept.
        if (c.humidity < 0.0f || c.humidity > 90.0f || t1 < 40.0 || t1 > 100.0)
            return { qa, qc };
        const double ts = cal(9);
        const double viscosity = AirViscosity(c.humidity, t1);
        if (viscosity == 0.0)
            return failed(FlowStatus::ZeroViscosity);
        // This replaces the barometric qc with the ratio of dry-air viscosity at cal(9) to
        // moist-air viscosity at t1.
        qc = qa * AirViscosity(0.0, ts) / viscosity;
        if (cal(-9) != 0.0f)
            qc *= HumidityDensityFactor(c.humidity, t1) * kelvinOf(ts) / kelvinOf(t1);
        return { qa, qc };
    }

    // Kinds 31, 32, 33, 50: the reading picks a pair of neighbouring range
    // points and p is interpolated between them.
    const int r = rd.range;
    // Example: s = 2.4 on an intake range gives n = 3, low = cal(2) and high = cal(3), and p = low
    // + 0.4·(high − low). On exhaust ranges sigma negates the indices.
    int n = int(std::ceil(s));
    // Kind 32 has eight range points and the other kinds six, so larger signals clamp to the last
    // pair.
    const int top = kind == 32 ? 8 : 6;
    if (n > top)
        n = top;
    const int sigma = r < 0 ? -1 : 1;
    const double low = n < 2 ? 29.92 - sigma * cal(-11) / kLfeWaterPerMercury : double(cal(sigma * (n - 1)));
    const double high = cal(sigma * n);
    const double p = low + (high - low) * (s - n + 1);
    // Kind 33 uses a quadratic in cal(10) and cal(-10); the other kinds use the linear cal(11).
    double qa = kind == 33 ? (s * cal(10) + s * s * cal(-10)) * p / 29.92 : s * cal(11) * p / 239.36;
    if (kind == 50)
        qa = c.fudgeFactor * qa * (1.0 + 0.00128 * (rd.t2 - 60.0));
    else
        qa = c.fudgeFactor * qa;
    qa -= c.leakage;

    // tr is the temperature in rankine and tk the same in kelvin. mu takes the Sutherland form
    // from t1 alone, with no humidity band.
    const double tr = t1 + 459.67;
    const double tk = tr / 1.8;
    const double mu = 14.58 * std::sqrt(tk * tk * tk) / (110.4 + tk);
    // With toStandard the divisor also includes tr, and the numerator constant changes with it.
    const bool toStandard = kind == 50 || cal(-9) == 1243.0f;
    const double divisor = toStandard ? tr * mu : mu;
    // At t1 = −459.67 F mu is 0, and colder t1 makes the square root NaN. Both report OutOfRange.
    if (divisor == 0.0 || !std::isfinite(divisor))
        return failed(FlowStatus::OutOfRange);
    const double factor = (toStandard ? 96332.05 : 181.87) / divisor;
    double qc = qa * factor * c.barometer / 29.92;
    // Range 0 skips the depression ratio, and so does a zero reference u.
    if (r != 0) {
        const double u = 29.92 - cal(-11) / (sigma * kLfeWaterPerMercury);
        if (u != 0.0)
            qc *= (29.92 - rd.depression / (sigma * kLfeWaterPerMercury)) / u;
    }
    return { qa, qc };
}

// Kind 90: a differential-pressure probe in a pipe; up to three (coefficient,
// pipe diameter, exponent) triples in cal(1..9), their count in cal(10).
double pipeProbeFlow(const RangeCal& cal, const FlowConditions& c, const FlowReading& rd)
{
    // A temperature of exactly −459.67 F would divide by zero, so it falls back to 519.67, which
    // is 60 F in rankine.
    double t = rd.t1 + 459.67;
    if (t == 0.0)
        t = 519.67;
    // The depression over 27.71 is added on exhaust ranges and subtracted on intake ranges.
    double p = c.barometer == 0.0f ? 14.695481 : c.barometer / 2.036;
    if (rd.range < 0)
        p += rd.depression / 27.71;
    else
        p -= rd.depression / 27.71;
    double v = 0.0;
    if (p != 0.0) {
        // A g of zero or below leaves v at 0, so only the leakage clamp below applies.
        const double g = rd.raw * p / t;
        if (g > 0.0) {
            const int n = probeRangeCount(cal(10));
            // Example: range −2 with cal(10) = 3 gives m = 2 and j = 3, so the coefficient is
            // cal(4), the diameter cal(5) and the exponent cal(6).
            int m = rd.range < 0 ? -rd.range : rd.range;
            if (m < 1 || m > n)
                m = 1;
            const int j = 3 * m - 3;
            const double diameter = cal(j + 2);
            v = 128.8 * cal(j + 1) * diameter * diameter * std::sqrt(g);
            v = v * 14.7 / p * t / 519.67;
            // An exponent of 0 means no power is applied.
            if (cal(j + 3) != 0.0f)
                v = std::pow(v, double(cal(j + 3)));
        }
    }
    // The fudge factor is applied by the caller after this clamp.
    return cutAtZero(v - c.leakage);
}

// temperatureMode is written only for kinds 8 and 9.
Flows computeFlows(int kind, const RangeCal& cal, const FlowConditions& c, const FlowReading& rd,
    double actualIn, std::optional<int8_t>& temperatureMode)
{
    const double f = c.fudgeFactor;
    const double lk = c.leakage;
    const double s = rd.raw;
    const int r = rd.range;
    const int brand = BenchBrand(kind);
    // Deferred, so the density is computed only by branches that use it.
    const auto density = [&] { return DensityFactor(rd.t1, c.barometer, c.hRatio, brand); };

    // Kind 35 is brand 5 but is caught before the laminar branch. Its corrected flow equals its
    // actual flow.
    if (kind == 35) {
        // A negative reading has no square root: no flow, as for kind 40.
        const double qa = s < 0.0 ? 0.0 : 166.53 * std::sqrt(s) * f;
        return { qa, qa };
    }
    if (brand == 5)
        return laminarFlow(kind, cal, c, rd);
    if (kind == 40) {
        // Leakage comes off before fudge here, unlike the laminar kinds, where it comes off after.
        const double v = s < 0.0 ? 0.0 : cutAtZero(cal(1) * std::sqrt(s / 0.075) - lk);
        const double qa = f * v;
        return { qa, qa * density() };
    }
    if (kind == 90) {
        const double qa = f * pipeProbeFlow(cal, c, rd);
        return { qa, qa };
    }
    if (kind == 70) {
        // cal(r) is a diameter, and dividing by 144 turns square inches into square feet. Exhaust
        // ranges read the negative indices.
        const double diameter = cal(r);
        const double area = kPi * (diameter / 2.0) * (diameter / 2.0) / 144.0;
        const double v = s < 0.0 ? 0.0 : cutAtZero(4004.4 * std::sqrt(s) * area - lk);
        const double qa = f * v;
        return { qa, qa * density() };
    }
    if (kind == 110) {
        const int sigma = r >= 0 ? 1 : -1;
        const double qa = s * cal(sigma) + s * s * cal(2 * sigma);
        const double ts = cal(9);
        // With cal(9) nonzero, t2 supplies the humidity instead of the condition's value.
        const double h = ts != 0.0 ? double(rd.t2) : double(c.humidity);
        const double viscosity = AirViscosity(h, rd.t1);
        if (viscosity == 0.0)
            return failed(FlowStatus::ZeroViscosity);
        double qc = qa * AirViscosity(0.0, ts) / viscosity;
        if (cal(-9) != 0.0f) {
            if (cal(-11) == 0.0f)
                return failed(FlowStatus::ZeroCalibration);
            qc *= HumidityDensityFactor(h, rd.t1) * rd.auxiliary / cal(-11) * kelvinOf(ts) / kelvinOf(rd.t1);
        }
        return { qa, qc };
    }
    // Only fudge applies to kind 122; leakage does not.
    if (kind == 122)
        return { actualIn, f * actualIn };
    if (kind == 140) {
        // Example: t1 = 80 and t2 = 70 give x = 10, so qc = qa·0.99236. This corrected value is
        // returned as both flows.
        const double v = 0.01 * s * cal(r) - lk;
        const double qa = f * v;
        double x = std::fabs(double(rd.t1) - rd.t2);
        if (cal(r) < 0.0f)
            x = -x;
        const double qc = qa * (1.0 - x * kTemperatureSlope);
        return { qc, qc };
    }

    double v;
    // Kinds 10 and 60 take the square root of the percent, kind 20 takes an area and kind 80 is
    // linear. Every other kind, including kinds of no brand, uses percent of range.
    if (kind == 10 || kind == 60)
        v = s < 0.0 ? 0.0 : std::sqrt(0.01 * s) * cal(r) - lk;
    else if (kind == 20)
        v = s * kPi * (cal(r) / 2.0) * (cal(r) / 2.0) / 144.0 - lk;
    else if (kind == 80)
        v = s * cal(r) - lk;
    else
        v = 0.01 * s * cal(r) - lk;
    v = cutAtZero(v);

    if (kind == 60) {
        // Example: intake with t1 = t2 gives a factor of 1 + 20·slope ≈ 1.01527.
        const double k = r >= 0 ? -20.0 : 20.0;
        const double qa = f * v * (1.0 - (double(rd.t1) - rd.t2 + k) * kTemperatureSlope);
        return { qa, qa };
    }
    if (kind == 80)
        return { f * v, f * v };
    // Other kinds of brand 0 skip this and get the density correction at the end.
    if (kind == 0 || kind == 100) {
        const double qa = f * v * (1.0 - (double(rd.t1) - rd.t2) * kTemperatureSlope);
        return { qa, qa };
    }

    double qa = f * v;
    double qc;
    if (brand == 1 || brand == 2) {
        qc = qa;
        // Kind 8 always uses mode 5. Kind 9 reads a whole cal(12) in 0..6 and otherwise uses 3.
        // The mode is reported even when it changes nothing.
        if (kind == 8 || kind == 9) {
            int8_t m = 5;
            if (kind == 9) {
                const float stored = cal(12);
                const bool wholeInRange = stored == std::floor(stored) && stored >= 0.0f && stored <= 6.0f;
                m = wholeInRange ? int8_t(stored) : int8_t(3);
            }
            temperatureMode = m;
            if (m <= 1) {
                const double x = std::fabs(double(rd.t1) - rd.t2) * 0.000777;
                // Range 0 takes the exhaust branch and increases the flow.
                qa = r > 0 ? qa * (1.0 - x) : qa * (1.0 + x);
                qc = qa;
            }
        } else {
            // Kinds 1–4 get the depression factor instead of a temperature mode.
            qc = qa * SuperflowDepressionFactor(rd.depression, r);
        }
        // Brands 1 and 2 apply density only when weather correction is on. The final branch
        // applies it always.
        if (c.weatherCorrection)
            qc *= density();
    } else if (brand == 13) {
        // Brand 13 corrects only kind 120.
        qc = kind == 120 ? SaenzCorrection(qa, r) : qa;
    } else {
        qc = qa * density();
    }
    return { qa, qc };
}

} // namespace

// The final return covers values outside the enum.
const char* flowStatusText(FlowStatus status)
{
    switch (status) {
    case FlowStatus::Ok:
        return "";
    case FlowStatus::ZeroCalibration:
        return "Division by zero: a calibration value of the bench is 0";
    case FlowStatus::ZeroViscosity:
        return "Division by zero: the air viscosity is 0";
    case FlowStatus::OutOfRange:
        return "The reading gives no flow (overflow or a temperature below absolute zero)";
    }
    return "";
}

// Kind 35 also falls in 31..35 and is brand 5.
int BenchBrand(int kind)
{
    if (kind >= 1 && kind <= 4)
        return 1;
    if (kind >= 31 && kind <= 35)
        return 5;
    if (kind >= 120 && kind <= 123)
        return 13;
    switch (kind) {
    case 8:
    case 9:
        return 2;
    case 10:
        return 3;
    case 20:
        return 4;
    case 50:
        return 5;
    case 40:
        return 6;
    case 60:
        return 7;
    case 70:
        return 8;
    case 80:
        return 9;
    case 90:
        return 10;
    case 100:
        return 11;
    case 110:
        return 12;
    case 140:
        return 15;
    default:
        return 0;
    }
}

int probeRangeCount(float stored)
{
    const int n = whole(stored);
    // Examples: 0 gives 1, 2.5 gives 2 and 4 gives 1.
    return (n < 1 || n > 3) ? 1 : n;
}

double AirViscosity(double rh, double t)
{
    // Sutherland's law for air (reference 110.4 K), in units of 1e-7 Pa s, times
    // a humidity correction fitted per band of relative humidity as a quadratic
    // in temperature (F).
    struct Band {
        double upTo, h0, h1, h2;
    };
    static constexpr Band kBands[] = {
        { 10, 0.998092, 5.892857e-5, -4.52381e-7 },
        { 20, 0.995011, 0.0001560714, -1.214285e-6 },
        { 30, 0.996268, 0.0001360714, -1.214286e-6 },
        { 40, 0.995138, 0.0001821429, -1.666667e-6 },
        { 50, 0.995714, 0.0001742857, -1.714286e-6 },
        { 60, 0.997442, 0.0001521429, -1.809524e-6 },
        { 70, 0.994474, 0.0002446429, -2.595238e-6 },
        { 80, 0.994829, 0.0002407143, -2.714286e-6 },
        { 90, 0.992258, 0.0003296429, -3.547619e-6 },
    };
    const double tk = kelvinOf(t);
    double h = 1.0;
    // Below 3 % humidity or 50 F, h stays 1. Otherwise the first band whose limit covers rh is
    // used, so 25 % uses the 30 % band.
    if (!(rh < 3.0 || t < 50.0)) {
        // The fit stops at 90 %; wetter air keeps the 90 % band rather than a
        // factor of 0, which would make the viscosity 0 and the flow a division
        // by zero.
        const Band* band = &kBands[std::size(kBands) - 1];
        for (const Band& b : kBands) {
            if (rh <= b.upTo) {
                band = &b;
                break;
            }
        }
        h = band->h0 + band->h1 * t + band->h2 * t * t;
    }
    return 14.58 * std::pow(tk, 1.5) / (110.4 + tk) * h;
}

double HumidityDensityFactor(double rh, double t)
{
    // u is the humidity as a fraction, so 50 % becomes 0.5.
    const double u = rh / 100.0;
    return -3.1887755105e-6 * t * u * u - 0.00029761904693 * u * u * u + 0.00065688775389 * u * u
        - 0.0091549319722 * u + 0.00033971938776 * t * u - 4.9107142857e-6 * u * t * t + 1.0061653571
        - 0.00030030952381 * t + 4.5416666667e-6 * t * t - 2.166666666e-8 * t * t * t;
}

double DensityFactor(double t, double barometer, double hRatio, int brand)
{
    // Corrected flow is referred to dry air at 70 F and 29.92 in Hg.
    const double rho = AirDensity(t, barometer, hRatio);
    // A density of zero or below gives k = 1, so both laws return 1.
    const double k = rho <= 0.0 ? 1.0 : kStandardAirDensity / rho;
    const double root = std::sqrt(k);
    // Benches that measure a velocity pressure take the full square-root law;
    // the others a quarter of it.
    if (brand == 4 || brand == 6 || brand == 8)
        return root;
    // Example: k = 1.21 gives root 1.1, so the factor is 4.1/4 = 1.025.
    return (root + 3.0) / 4.0;
}

double SuperflowDepressionFactor(double d, int r)
{
    // Example: intake at d = 15 gives 1.0095, and d = 25 gives 1 on either side. Range 0 uses the
    // exhaust coefficient.
    const double k = r > 0 ? 0.00095 : -0.0008;
    return 1.0 + k * (25.0 - d);
}

double SaenzCorrection(double q, int r)
{
    // Ranges beyond ±2 give 0. Examples: range 2 turns q = 100 into 106.07 and q = 200 into 202.5.
    // Range −2 turns q = 180 into 177 and q = 250 into 251.5228.
    switch (r) {
    case 1:
    case -1:
        return q;
    case 2:
        return q < 140.0 ? q * 1.0607142857142857 : q + (225.0 - q) * 0.1;
    case -2:
        if (q < 150.0)
            return q;
        if (q < 210.0)
            return q + (150.0 - q) * 0.1;
        return q + 0.188 * (q - 241.9);
    default:
        return 0.0;
    }
}

BenchFlowResult BenchFlow(int kind, const RangeCal& cal, const FlowConditions& c, const FlowReading& rd,
    float actual, float corrected)
{
    BenchFlowResult result;
    result.actual = actual;
    result.corrected = corrected;

    Flows flows;
    // Only the corrected flow is clamped; the actual flow stays as handed in.
    if (kind == 130) {
        // The electronics deliver actual flow; only fudge and leakage apply.
        flows = { actual, cutAtZero(double(c.fudgeFactor) * actual - c.leakage) };
    } else if (c.testKind == 10) {
        return result; // keyed-in flow stays as typed
    } else {
        flows = computeFlows(kind, cal, c, rd, actual, result.temperatureMode);
    }
    // On failure the result keeps the flows handed in, and status is the only change.
    if (flows.status != FlowStatus::Ok) {
        result.status = flows.status;
        return result;
    }
    // Narrowing to float can overflow to infinity even when the doubles were finite, so the check
    // comes after the narrowing.
    const float a = float(flows.actual);
    const float q = float(flows.corrected);
    if (!std::isfinite(a) || !std::isfinite(q)) {
        result.status = FlowStatus::OutOfRange;
        return result;
    }
    result.actual = a;
    result.corrected = q;
    return result;
}

} // namespace parvane
