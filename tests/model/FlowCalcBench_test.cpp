/*
 * Tests BenchFlow, which turns a bench kind, a range calibration, the air conditions and one meter
 * reading into an actual and a corrected flow. The helpers in the anonymous namespace build those
 * inputs with defaults so each case states only what it changes. The table test checks every kind
 * against hand-worked values. Other tests check that negative readings give zero, that failures
 * and keyed-in tests return the flows passed in, how the temperature mode is settled, how kinds
 * map to brands, the correction helpers, and agreement with physics.
 */
#include "model/BenchFlow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>

using namespace parvane;

namespace {

// Applies each (index, value) pair through set in list order, negative indices included; indices
// that are not listed keep what a default RangeCal holds.
RangeCal calOf(std::initializer_list<std::pair<int, float>> values)
{
    RangeCal cal;
    for (auto [i, v] : values)
        cal.set(i, v);
    return cal;
}

// One row of the kind table: the label shown by SCOPED_TRACE, the bench kind, the inputs, and the
// expected actual and corrected flows.
struct BenchCase {
    const char* what;
    int kind;
    RangeCal cal;
    FlowConditions cond;
    FlowReading reading;
    // Passed to BenchFlow as the previous actual flow. Kinds 130 and 122 take it as the measured
    // flow, and their expectations follow F × flow − L, held at 0: 200 × 1.02 − 1.5 = 202.5, 100 ×
    // 1.1 = 110, and 3 − 5 gives 0.
    float actualIn;
    float actual;
    float corrected;
};

// The defaults are no fudge, no leakage and a barometer of 29.92, so a case that needs none of
// these can call conditions().
FlowConditions conditions(float f = 1.0f, float l = 0.0f, float b = 29.92f)
{
    FlowConditions c;
    c.fudgeFactor = f;
    c.leakage = l;
    c.barometer = b;
    return c;
}

// Both temperatures default to the same value and the depression to 0, so a reading built only
// from range and raw has no temperature or depression effect.
FlowReading reading(int range, float raw, float t1 = 60.0f, float t2 = 60.0f, float depression = 0.0f)
{
    FlowReading r;
    r.range = range;
    r.raw = raw;
    r.t1 = t1;
    r.t2 = t2;
    r.depression = depression;
    return r;
}

} // namespace

// Expected values are worked out by hand (or by a calculator) from the
// formulas of each bench kind, with F = 1 and L = 0 unless given.
TEST(BenchFlow, EveryKindFromItsFormula)
{
    // Weather correction and the humidity ratio are switched on only here, for the exhaust case.
    FlowConditions weather = conditions(1.0f, 0.0f, 29.5f);
    weather.weatherCorrection = true;
    weather.hRatio = 0.01f;
    FlowConditions kind34 = conditions(1.0f, 0.0f, 29.5f);
    kind34.humidity = 50.0f;
    FlowConditions dry34 = kind34;
    dry34.humidity = 95.0f;
    // The auxiliary value is read only by the element-to-standard case, together with meriamStd.
    FlowReading auxiliary = reading(1, 2.0f, 80.0f, 40.0f);
    auxiliary.auxiliary = 29.0f;
    // Per-range values for ranges 1..6 and −1..−6, plus entries 11 and −11. The failure test shows
    // that kind 31 without an entry 11 fails only because of the temperature in that case.
    const RangeCal lfe = calOf({ { 1, 27.83f }, { 2, 27.8f }, { 3, 27.77f }, { 4, 27.75f }, { 5, 27.72f },
        { 6, 27.69f }, { -1, 31.6f }, { -2, 31.7f }, { -3, 31.8f }, { -4, 31.9f }, { -5, 32.1f },
        { -6, 32.2f }, { 11, 1000.0f }, { -11, 28.0f } });
    // Adds entries 10 and −10 on top of the element table for the least-squares kind 33.
    RangeCal lsq = lfe;
    lsq.set(10, 127.418f);
    lsq.set(-10, -0.772896f);
    const RangeCal meriam = calOf({ { 1, 127.418f }, { 2, -0.772896f }, { 9, 70.0f } });
    RangeCal meriamStd = meriam;
    meriamStd.set(-9, 1.0f);
    // Entry −11 holds the standard barometer. Without it, kinds 110-to-standard and 34 end with
    // ZeroCalibration, as FailuresKeepThePreviousFlows checks.
    meriamStd.set(-11, 29.92f);
    RangeCal lfe34 = meriam;
    lfe34.set(-11, 29.92f);

    // Ideal orifice, for example: a raw reading of 25 on a calibration of 200 gives 100, and the
    // physics test checks that this reading gives half of what a reading of 100 gives.
    const BenchCase cases[] = {
        { "SF110 percent of range", 0, calOf({ { 3, 29.00086f } }), conditions(), reading(3, 50, 80, 70), 0,
            14.38970f, 14.38970f },
        { "pitot and pipe", 70, calOf({ { 1, 4.0f } }), conditions(), reading(1, 1), 0, 349.4498f,
            346.1354f },
        { "probe defaults", 90, calOf({ { 1, 0.67f }, { 2, 4.0f } }), conditions(), reading(1, 1), 0,
            232.2588f, 232.2588f },
        { "standard bench", 40, calOf({ { 1, 50.5f } }), conditions(), reading(1, 1), 0, 184.4000f,
            182.6509f },
        { "own electronics", 130, {}, conditions(1.02f, 1.5f), reading(1, 0), 200.0f, 200.0f, 202.5f },
        { "own electronics, leakage above flow", 130, {}, conditions(1.0f, 5.0f), reading(1, 0), 3.0f, 3.0f,
            0.0f },
        { "delivered flow", 122, {}, conditions(1.1f), reading(1, 0), 100.0f, 100.0f, 110.0f },
        { "sonic intake, equal temperatures", 60, calOf({ { 1, 100.0f } }), conditions(),
            reading(1, 50, 70, 70), 0, 71.79062f, 71.79062f },
        { "range flow with depression factor", 2, calOf({ { 2, 72.1f } }), conditions(),
            reading(2, 60, 60, 60, 28), 0, 43.26f, 43.13671f },
        { "exhaust with weather correction", 2, calOf({ { -2, 76.6f } }), weather,
            reading(-2, 60, 80, 60, 10), 0, 45.96f, 45.63110f },
        { "temperature mode 1", 9, calOf({ { 1, 100.0f }, { 12, 1.0f } }), conditions(),
            reading(1, 50, 80, 70), 0, 49.6115f, 49.6115f },
        { "low range correction", 120, calOf({ { 2, 600.0f } }), conditions(), reading(2, 20), 0, 120.0f,
            127.28571f },
        { "high range correction", 120, calOf({ { 2, 600.0f } }), conditions(), reading(2, 50), 0, 300.0f,
            292.5f },
        { "element, humidity sensor", 110, meriam, conditions(), reading(1, 2, 80, 40), 0, 251.7444f,
            248.3781f },
        { "element to standard", 110, meriamStd, conditions(), auxiliary, 0, 251.7444f, 235.0505f },
        { "element, wetter than the fit", 110, meriam, conditions(), reading(1, 2, 80, 95), 0, 251.7444f,
            249.1557f },
        { "element with viscosity", 34, lfe34, kind34, reading(1, 2, 75, 60, 10), 0, 251.7444f, 250.1398f },
        { "element, humidity out of range", 34, lfe34, dry34, reading(1, 2, 75, 60, 10), 0, 251.7444f,
            242.0216f },
        { "element range points", 31, lfe, conditions(), reading(1, 2.5f, 70, 70, 28), 0, 290.2010f,
            290.1981f },
        { "element below the first point", 31, lfe, conditions(1.0f, 0.0f, 29.5f),
            reading(-1, 0.5f, 80, 70, 10), 0, 66.40580f, 61.86376f },
        { "element, two temperatures", 50, lfe, conditions(), reading(1, 2.5f, 70, 80, 20), 0, 297.6301f,
            303.9165f },
        { "element, least squares", 33, lsq, conditions(), reading(1, 2.5f, 70, 70, 28), 0, 291.3287f,
            291.3258f },
        { "two temperatures", 140, calOf({ { 1, 100.0f } }), conditions(), reading(1, 50, 80, 70), 0,
            49.61818f, 49.61818f },
        { "air speed", 20, calOf({ { 1, 3.0f } }), conditions(), reading(1, 100), 0, 4.908739f, 4.862180f },
        { "ideal orifice", 10, calOf({ { 1, 200.0f } }), conditions(), reading(1, 25), 0, 100.0f, 99.76288f },
        { "square law", 35, {}, conditions(), reading(1, 4), 0, 333.06f, 333.06f },
        { "scaled reading", 80, calOf({ { 1, 3.0f } }), conditions(2.0f, 1.0f), reading(1, 10), 0, 58.0f,
            58.0f },
    };
    for (const BenchCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The last argument is the previous corrected flow. Only the failure and keyed-in tests
        // use it to see which values come back.
        const BenchFlowResult r = BenchFlow(c.kind, c.cal, c.cond, c.reading, c.actualIn, 0.0f);
        // ASSERT returns from the whole test function, so a failing status skips the cases after
        // it in the table.
        ASSERT_TRUE(r.ok());
        // Relative tolerance plus a small absolute one, so an expectation of 0 still passes. For
        // 349.4498 the allowed error is about 7.1e-4.
        EXPECT_NEAR(r.actual, c.actual, 2e-6 * std::fabs(c.actual) + 1e-5);
        EXPECT_NEAR(r.corrected, c.corrected, 2e-6 * std::fabs(c.corrected) + 1e-5);
    }
}

// A raw reading of −4 must never reach a square root as NaN. Every kind but 140 must give exactly
// 0 rather than the previous 7.
TEST(BenchFlow, NegativeReadingGivesZeroFlowNeverNaN)
{
    const RangeCal cal = calOf({ { 1, 50.0f }, { 2, 1.0f }, { -11, 28.0f }, { 11, 1000.0f } });
    for (int kind : { 0, 2, 10, 20, 31, 32, 33, 34, 35, 40, 50, 60, 70, 80, 90, 100, 120, 140 }) {
        SCOPED_TRACE(kind);
        const BenchFlowResult r = BenchFlow(kind, cal, conditions(), reading(1, -4.0f), 7.0f, 7.0f);
        ASSERT_TRUE(r.ok());
        EXPECT_TRUE(std::isfinite(r.actual) && std::isfinite(r.corrected));
        // Kind 140 is checked only for finite results.
        if (kind != 140) {
            EXPECT_EQ(r.actual, 0.0f);
            EXPECT_EQ(r.corrected, 0.0f);
        }
    }
}

// On failure, BenchFlow returns the previous flows, 12.5 and 11.5, unchanged along with a status
// that has non-empty text.
TEST(BenchFlow, FailuresKeepThePreviousFlows)
{
    FlowConditions c = conditions();
    c.humidity = 50.0f;
    struct Failure {
        const char* what;
        int kind;
        RangeCal cal;
        FlowReading reading;
        FlowStatus status;
    };
    // −500 lies below absolute zero on the Fahrenheit scale (−459.67), so the calculation must
    // report OutOfRange.
    FlowReading belowAbsoluteZero = reading(1, 2.0f, -500.0f);
    const Failure failures[] = {
        { "element without standard barometer", 34, calOf({ { 1, 100.0f } }), reading(1, 2),
            FlowStatus::ZeroCalibration },
        { "element to standard without barometer", 110, calOf({ { 1, 100.0f }, { 9, 70.0f }, { -9, 1.0f } }),
            reading(1, 2, 80, 40), FlowStatus::ZeroCalibration },
        { "temperature below absolute zero", 31, calOf({ { 1, 27.0f }, { 11, 1000.0f } }), belowAbsoluteZero,
            FlowStatus::OutOfRange },
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what);
        const BenchFlowResult r = BenchFlow(f.kind, f.cal, c, f.reading, 12.5f, 11.5f);
        EXPECT_EQ(r.status, f.status);
        EXPECT_EQ(r.actual, 12.5f);
        EXPECT_EQ(r.corrected, 11.5f);
        EXPECT_STRNE(flowStatusText(r.status), "");
    }
}

// A test kind of 10 returns the flows passed in even though the fudge factor of 2 would otherwise
// change them.
TEST(BenchFlow, KeyedInTestKeepsItsFlows)
{
    FlowConditions c = conditions(2.0f);
    c.testKind = 10;
    const BenchFlowResult r = BenchFlow(2, calOf({ { 1, 100.0f } }), c, reading(1, 50), 123.0f, 120.0f);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.actual, 123.0f);
    EXPECT_EQ(r.corrected, 120.0f);
}

// The mode comes from calibration entry 12. Kind 8 gives 5 when that entry is 0. For kind 9, whole
// values 1 and 6 are kept, while 2.5, 7 and −1 all become 3.
TEST(BenchFlow, TemperatureModeIsSettled)
{
    const struct {
        int kind;
        float stored;
        int mode;
    } cases[]
        = { { 8, 0.0f, 5 }, { 9, 1.0f, 1 }, { 9, 6.0f, 6 }, { 9, 2.5f, 3 }, { 9, 7.0f, 3 }, { 9, -1.0f, 3 } };
    for (const auto& c : cases) {
        const BenchFlowResult r
            = BenchFlow(c.kind, calOf({ { 12, c.stored } }), conditions(), reading(1, 50), 0, 0);
        ASSERT_TRUE(r.temperatureMode.has_value());
        EXPECT_EQ(*r.temperatureMode, c.mode) << c.kind << " " << c.stored;
    }
    // Kind 2 reports no temperature mode at all.
    EXPECT_FALSE(BenchFlow(2, {}, conditions(), reading(1, 50), 0, 0).temperatureMode.has_value());
}

TEST(BenchFlow, ProbeRangeFallsBackToTheFirstTriple)
{
    // cal(10) outside 1..3 counts as one triple, so range 2 uses the first one.
    const RangeCal cal = calOf({ { 1, 0.67f }, { 2, 4.0f }, { 4, 9.0f }, { 5, 9.0f }, { 10, 7.0f } });
    const BenchFlowResult one = BenchFlow(90, cal, conditions(), reading(1, 1), 0, 0);
    const BenchFlowResult two = BenchFlow(90, cal, conditions(), reading(2, 1), 0, 0);
    EXPECT_FLOAT_EQ(one.actual, two.actual);
    RangeCal three = cal;
    three.set(10, 2.0f);
    // With entry 10 set to 2, range 2 uses its own triple, whose larger values raise the flow more
    // than tenfold.
    EXPECT_GT(BenchFlow(90, three, conditions(), reading(2, 1), 0, 0).actual, 10.0f * one.actual);
}

TEST(BenchFlow, BrandsOfKinds)
{
    // Kinds that are not listed as brands, such as 0, 130 and 5, map to brand 0. Kinds 120 and 123
    // share a brand, and so do 31, 35 and 50.
    const std::pair<int, int> brands[] = { { 1, 1 }, { 4, 1 }, { 8, 2 }, { 9, 2 }, { 10, 3 }, { 20, 4 },
        { 31, 5 }, { 35, 5 }, { 50, 5 }, { 40, 6 }, { 60, 7 }, { 70, 8 }, { 80, 9 }, { 90, 10 }, { 100, 11 },
        { 110, 12 }, { 120, 13 }, { 123, 13 }, { 140, 15 }, { 0, 0 }, { 130, 0 }, { 5, 0 } };
    for (auto [kind, brand] : brands)
        EXPECT_EQ(BenchBrand(kind), brand) << kind;
}

TEST(BenchFlow, CorrectionFunctions)
{
    // Standard air (70 F, 29.92 in Hg, dry) needs no density correction.
    EXPECT_NEAR(DensityFactor(70.0, 29.92, 0.0, 6), 1.0, 1e-4);
    // A barometer of 0 gives a factor of exactly 1 when the last argument is 1.
    EXPECT_NEAR(DensityFactor(70.0, 0.0, 0.0, 1), 1.0, 1e-12);
    // No change at 25, 0.95 % more at 15 on the intake side, and 0.8 % less when the second
    // argument is −1.
    EXPECT_DOUBLE_EQ(SuperflowDepressionFactor(25.0, 1), 1.0);
    EXPECT_DOUBLE_EQ(SuperflowDepressionFactor(15.0, 1), 1.0095);
    EXPECT_DOUBLE_EQ(SuperflowDepressionFactor(15.0, -1), 0.992);
    const struct {
        double q;
        int r;
        double expected;
    } saenz[] = { { 100, 1, 100 }, { 100, -1, 100 }, { 100, 2, 106.07142857142857 }, { 200, 2, 202.5 },
        { 140, -2, 140 }, { 200, -2, 195 }, { 300, -2, 310.9228 }, { 100, 3, 0 } };
    for (const auto& s : saenz)
        EXPECT_NEAR(SaenzCorrection(s.q, s.r), s.expected, 1e-9) << s.q << " " << s.r;
    // Humidity correction is 1 for dry air and grows with temperature in each band.
    EXPECT_DOUBLE_EQ(AirViscosity(0.0, 80.0), AirViscosity(2.9, 80.0));
    EXPECT_DOUBLE_EQ(AirViscosity(50.0, 49.0), AirViscosity(0.0, 49.0));
    EXPECT_DOUBLE_EQ(AirViscosity(95.0, 80.0), AirViscosity(90.0, 80.0));
    EXPECT_GT(AirViscosity(95.0, 80.0), 0.0);
}

// Cross-checks against textbook physics, independent of the bench formulas.
TEST(BenchFlow, AgreesWithPhysics)
{
    // Sutherland's law with its reference point: 1.716e-5 Pa s at 273.15 K
    // (32 F), scaling as T^1.5 * (T0 + 110.4) / (T + 110.4). The arithmetic
    // works in 1e-7 Pa s; the reference value is given to four figures, so
    // agreement to 0.05 % is what can be asked.
    for (double f : { 32.0, 68.0, 100.0, 200.0 }) {
        // Fahrenheit to kelvin, for example 68 F to 293.15 K.
        const double t = (f - 32.0) / 1.8 + 273.15;
        const double sutherland = 1.716e-5 * std::pow(t / 273.15, 1.5) * (273.15 + 110.4) / (t + 110.4);
        // AirViscosity works in units of 1e-7 Pa s, hence the scaling before comparison.
        EXPECT_NEAR(AirViscosity(0.0, f) * 1e-7, sutherland, sutherland * 5e-4) << f;
    }

    // Square-root orifice law: a quarter of the pressure drop passes half the flow.
    const RangeCal orifice = calOf({ { 1, 200.0f } });
    // Only the ratio is checked, so the orifice constant cancels out.
    const float full = BenchFlow(10, orifice, conditions(), reading(1, 100), 0, 0).actual;
    const float quarter = BenchFlow(10, orifice, conditions(), reading(1, 25), 0, 0).actual;
    EXPECT_NEAR(quarter / full, 0.5, 1e-6);

    // Pitot in a pipe of 1 ft2: V = sqrt(2 dp / rho) with dp = 1 in H2O
    // (249.0889 Pa) and standard air of 0.075 lb/ft3 (1.20137 kg/m3), in ft/min.
    // The bench's 4004.4 takes a slightly different inch of water (water at
    // 60 F rather than 4 C, 0.1 % apart), so agreement to 0.3 % is expected.
    const double v = std::sqrt(2.0 * 249.0889 / 1.20137) / 0.3048 * 60.0;
    // The diameter in inches of a 144 in² circle, about 13.54. Kind 70 takes the pipe diameter
    // from calibration entry 1.
    const double diameter = std::sqrt(4.0 * 144.0 / 3.141592654);
    const float pitot
        = BenchFlow(70, calOf({ { 1, float(diameter) } }), conditions(), reading(1, 1), 0, 0).actual;
    EXPECT_NEAR(pitot, v, v * 3e-3);
}
