/*
 * Checks the bench's sensor conversions against worked numbers: 32-bit rounding, the linear count
 * scales under the default calibration, flow counts per bench kind, thermistor and RTD
 * temperatures, segment temperatures, pitot air speed, the bridge calibration and the inlet
 * pressure. Each test starts from DefaultSensorCalibration and changes only the fields it needs,
 * so no case carries state into the next.
 */
#include "bench/SensorConversions.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace parvane;

TEST(SensorConversions, RoundingIsHalfToEvenAndOverflowGivesZero)
{
    // 2.5 and -2.5 go to the even neighbour (2 and -2) while 3.5 goes up to 4, so ties round to
    // even rather than away from zero.
    EXPECT_EQ(roundToInt32(2.5), 2);
    EXPECT_EQ(roundToInt32(3.5), 4);
    EXPECT_EQ(roundToInt32(-2.5), -2);
    EXPECT_EQ(roundToInt32(2.6), 3);
    // 3e9 lies past the int32 range and NaN has no integer value; both must come back as 0, not as
    // a clipped or undefined number.
    EXPECT_EQ(roundToInt32(3e9), 0);
    EXPECT_EQ(roundToInt32(std::nan("")), 0);
}

TEST(SensorConversions, LinearConversionsWithDefaults)
{
    const SensorCalibration cal = DefaultSensorCalibration();
    // The default depression scale puts count 990 at 0 and 2200 at 32 in H2O, so count 993 works
    // out to 3 x 32 / 1210 before the small-reading cutoff.
    EXPECT_FLOAT_EQ(depressionFromCount(2200, cal), 32.0f);
    EXPECT_FLOAT_EQ(depressionFromCount(993, cal), 0.0f); // 0.079 is below 0.1
    EXPECT_FLOAT_EQ(pitotFromCount(2200, cal), 32.0f);
    // Auxiliary count 1500 sits halfway on its 1000..2000 span, giving 50; aux2 reaches its full
    // 100 at 2000.
    EXPECT_FLOAT_EQ(auxValue(1500, cal), 50.0f);
    EXPECT_FLOAT_EQ(aux2Value(2000, cal), 100.0f);
    EXPECT_FLOAT_EQ(humidityFromCount(2400, cal), 50.0f);
    // Equal second and third arguments must yield 0 from both forms rather than a division by a
    // zero span.
    EXPECT_FLOAT_EQ(CountToValue(5, 10, 10, 3), 0.0f);
    EXPECT_FLOAT_EQ(CountToValue2(5, 10, 10, 3, 1), 0.0f);
}

TEST(SensorConversions, FlowCountOnBenchKinds)
{
    struct Case {
        int kind;
        double count;
        float expected;
    };
    // Count 3200 is full scale: (3200 - 990) / 2210 = 1, which is 19.75 in on the inch kinds and
    // 100 on the percent kinds. 2095 is half scale, so the linear kinds 10 and 110 read 50, while
    // 1542.5 is a quarter of the span and kind 140 reads its square root, 50.
    const Case cases[] = {
        { 0, 3200, 103.28f }, // 19.75 in clipped to the table's last row
        { 1, 3200, 100.0f }, // 19.75 in: 98 + 0.75 x 2.67 = 100.0025 -> 100.00
        { 9, 3200, 100.0f }, { 10, 3200, 100.0f }, { 20, 3200, 4004.4f * 10.0f }, { 100, 3200, 100.0f },
        { 140, 3200, 100.0f }, { 1, 990 + 2210 * 10 / 19.75, 71.0f }, // 10 in on the manometer table
        { 10, 2095, 50.0f }, { 110, 2095, 50.0f }, { 140, 1542.5, 50.0f }, // root of a quarter of full scale
    };
    for (const Case& c : cases) {
        // The calibration is rebuilt for every case because FlowCntToPercentOrInches can write
        // into it.
        SensorCalibration cal = DefaultSensorCalibration();
        EXPECT_NEAR(FlowCntToPercentOrInches(c.count, c.kind, cal), c.expected, 1e-3) << "kind " << c.kind;
    }
}

TEST(SensorConversions, FlowBelowLowCountIsZeroOnEveryKind)
{
    // Count 500 lies under the default low count of 990, and every kind must report 0 there, not a
    // negative flow.
    for (int kind : { 0, 1, 9, 10, 20, 31, 100, 110, 140 }) {
        SensorCalibration cal = DefaultSensorCalibration();
        EXPECT_EQ(FlowCntToPercentOrInches(500, kind, cal), 0.0f) << kind;
    }
}

TEST(SensorConversions, ZeroFlowHiRealAndZeroHiCount)
{
    SensorCalibration cal = DefaultSensorCalibration();
    // A zero full-scale real value must give 0 on every kind tried, not a division by zero.
    cal.FlowHiReal = 0;
    for (int kind : { 0, 1, 10, 140 })
        EXPECT_EQ(FlowCntToPercentOrInches(3200, kind, cal), 0.0f) << kind;
    cal = DefaultSensorCalibration();
    cal.FlowHiCount = 0;
    // With FlowHiCount at 0 the call stores the incoming count 3200 as the new high count in the
    // calibration it was given.
    FlowCntToPercentOrInches(3200, 1, cal);
    EXPECT_EQ(cal.FlowHiCount, 3200);
}

TEST(SensorConversions, Temperatures)
{
    SensorCalibration cal = DefaultSensorCalibration();
    // Version 4 works the resistance from the bridge; version 5, set further down, has no bridge
    // and takes R as 0.
    cal.HardwareVer = 4;
    cal.Temp1Kind = 0; // thermistor
    cal.Temp1Adjust = 1.5f;
    // Temp1Adjust is added after the conversion: 32 F + 1.5 gives 33.5.
    EXPECT_FLOAT_EQ(TemperatureFromCount(4095, 1, cal), 33.5f); // R clipped to 7352.9: 32 F
    // Bridge 2210: count 2048 gives 2210 x 2048 / 2047 = 2211.08 ohms, between
    // 25 C (2252.00) and 26 C (2155.69): 25.42 C = 77.8 F (+1.5).
    EXPECT_FLOAT_EQ(TemperatureFromCount(2048, 1, cal), 79.3f);
    // Between the first two rows: 7170 ohms lies between 0 C and 1 C.
    // count = 4095 x 7170 / (7170 + 2210) = 3130.2 -> pick 3130: R = 7167.8.
    const float t = TemperatureFromCount(3130, 1, cal);
    // 32 F and 33.8 F are the 0 C and 1 C rows, each shifted by the 1.5 adjustment, so any value
    // between shows interpolation inside the first table interval.
    EXPECT_GT(t, 32.0f + 1.5f);
    EXPECT_LT(t, 33.8f + 1.5f);

    // "R Style" at bridge balance: R is the bridge resistor.
    cal.Temp2Kind = 1;
    // The expected values, 100 / 3.85 C here and -1000 / 3.85 C for R = 0, are consistent with (R
    // - 1000) / 3.85 C, then converted to Fahrenheit and rounded to a tenth.
    cal.Probe2.BrRes = 1100;
    EXPECT_FLOAT_EQ(
        TemperatureFromCount(0, 2, cal), float(std::nearbyint(10 * (1.8 * (100 / 3.85) + 32)) / 10));
    // Versions without a bridge give R = 0.
    cal.HardwareVer = 5;
    EXPECT_FLOAT_EQ(
        TemperatureFromCount(100, 2, cal), float(std::nearbyint(10 * (1.8 * (-1000 / 3.85) + 32)) / 10));
}

TEST(SensorConversions, SegmentTemperatureIsContinuous)
{
    // Segment 0 reads 0 whatever the count, and segments from 16 up stay at 288.97.
    EXPECT_EQ(SegmentTemperature(0, 2000), 0.0f);
    EXPECT_EQ(SegmentTemperature(16, 0), 288.97f);
    EXPECT_EQ(SegmentTemperature(40, 4095), 288.97f);
    EXPECT_FLOAT_EQ(SegmentTemperature(5, 0), 58.95f);
    // Each segment's count 4095 must meet the next segment's count 0, so the piecewise curve has
    // no steps.
    for (int s = 1; s < 15; ++s)
        EXPECT_NEAR(SegmentTemperature(s, 4095), SegmentTemperature(s + 1, 0), 1e-4) << s;
    // Half of segment 9 lands at 100 + 0.5 x 11.67, so that segment runs linearly from 100 to
    // 111.67.
    EXPECT_NEAR(SegmentTemperature(9, 4095 / 2), 100 + 0.5f * 11.67f, 0.01);
}

TEST(SensorConversions, pitotAirSpeed)
{
    const SensorCalibration cal = DefaultSensorCalibration();
    // 0.15 in H2O: no pitot reading, but an air speed.
    const double count = 990 + 0.15 * 1210 / 32;
    EXPECT_EQ(pitotFromCount(count, cal), 0.0f);
    // A density argument of 0 makes the speed use 1.1995045; the speed is 73.1556667 x sqrt(inches
    // / density).
    EXPECT_NEAR(pitotAirSpeed(count, cal, 0), 73.1556667 * std::sqrt(0.15 / 1.1995045), 1e-3);
    EXPECT_NEAR(pitotAirSpeed(2200, cal, 1.2f), 73.1556667 * std::sqrt(32 / 1.2), 1e-2);
    // Count 992 gives no speed at all, even though 0.15 in just above it still does.
    EXPECT_EQ(pitotAirSpeed(992, cal, 1.2f), 0.0f);
}

TEST(SensorConversions, CalibrateTemperatureBridge)
{
    SensorCalibration cal = DefaultSensorCalibration();
    CalibrateTemperatureBridge(cal);
    // The expected bridge resistance and RTD gain are worked from the default calibration's
    // counts; Probe2's gain reuses the br found for Probe1.
    const double br = (4095.0 - 1260) * 442 / 1260;
    EXPECT_NEAR(cal.Probe1.BrRes, br, 1e-3);
    EXPECT_NEAR(cal.Probe2.RtdGain, 3122 / (4096 * (1335 / (1335 + br) - 0.5)), 1e-3);
}

TEST(SensorConversions, InletPressureForKind110)
{
    SensorCalibration cal = DefaultSensorCalibration();
    SensorReadings r;
    r.AuxCount = 1500; // 50 in H2O
    r.Range = -2;
    // For kind 110 with Range -2, Aux2 becomes the 29.0 barometer plus 50 in H2O / 13.5951, and
    // the auxiliary count is left as read.
    applyInletPressure(r, cal, 110, 29.0f);
    EXPECT_NEAR(r.Aux2, 29.0 + 50 / 13.5951, 1e-4);
    EXPECT_EQ(r.AuxCount, 1500);
    // Any other kind, here 10, clears AuxCount instead.
    applyInletPressure(r, cal, 10, 29.0f);
    EXPECT_EQ(r.AuxCount, 0);
}
