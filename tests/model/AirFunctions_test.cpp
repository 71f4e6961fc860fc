#include "model/AirFunctions.h"
#include "model/Colours.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace parvane;

// Reference values come from published tables, not from this code:
// - saturation pressure of water at 20 C: 2338.8 Pa (Hyland-Wexler, ASHRAE
//   Fundamentals); the correlation is good to well under 0.1 Pa there, the table
//   is given to 0.1 Pa, so 0.5 Pa allows for the table's rounding.
// - psychrometric chart at sea level, dry bulb 70 F, wet bulb 60 F: 56 % RH
//   (read to about +-0.5 %).
// - dry air at 70 F and 29.92 inHg: 1.1995 kg/m3 (ideal gas, R = 287.055 J/kg K),
//   given to four places.
// - 1 inch of water moves standard air (0.075 lb/ft3 = 1.2014 kg/m3) at
//   4005 ft/min; scaled to 1.1995 kg/m3 that is 66.80 ft/s (chart value, +-0.05).
TEST(AirFunctions, AgreeWithPublishedValues)
{
    EXPECT_NEAR(SaturationPressure(293.15), 2338.8, 0.5);
    EXPECT_NEAR(RelativeHumidity(60, 70, 29.92f), 56.1, 0.5);
    EXPECT_NEAR(AirDensity(70, 29.92, 0), 1.1995, 0.0005);
    EXPECT_NEAR(VelocityFromPressure(1, 70, 29.92f, 0), 4005.0 / 60 * std::sqrt(1.2014 / 1.1995), 0.05);
    EXPECT_NEAR(MassFlow(100, 70, 29.92, 0), 100 * 60 * 1.1995 * 0.062428, 0.1); // lb/ft3 per kg/m3
    EXPECT_NEAR(HumidityRatio(70, 60, 29.92), 0.0088, 0.0002); // chart: 8.8 g/kg
}

TEST(AirFunctions, EdgeValues)
{
    EXPECT_EQ(AirDensity(70, 0, 0), kStandardAirDensity);
    EXPECT_EQ(VelocityFromPressure(-1, 70, 29.92f, 0), 0.0f);
    float v = VelocityFromPressure(28, 85, 29.5f, 0.01);
    EXPECT_NEAR(PressureFromVelocity(v, 85, 29.5f, 0.01), 28.0f, 1e-4);
    // Saturated air: wet bulb equals dry bulb.
    EXPECT_NEAR(RelativeHumidity(70, 70, 29.92f), 100.0, 0.2);
}

// A barometer of 0 (no reading yet) means standard pressure, not a vacuum:
// at 70 F dry and 60 F wet bulb that is about 1410 Pa of vapour (chart: 8.8 g/kg
// at sea level, 0.0088 x 101325 / 0.6308).
TEST(AirFunctions, VapourPressureWithNoBarometerUsesStandardPressure)
{
    EXPECT_NEAR(VapourPressure(60, 70, 0), 1413, 25);
    EXPECT_NEAR(VapourPressure(60, 70, 0), VapourPressure(60, 70, 101321.088 / kPascalPerInHg), 1e-9);
    EXPECT_GT(std::abs(VapourPressure(60, 70, 20) - VapourPressure(60, 70, 0)), 1.0); // a real one counts
}

TEST(AirFunctions, ImpossibleInputsClampAtZero)
{
    // A wet bulb this far below the dry bulb has no humidity; the formula alone
    // gives a negative ratio.
    EXPECT_EQ(HumidityRatio(110, 40, 29.92), 0.0);
    EXPECT_EQ(RelativeHumidity(40, 110, 29.92f), 0.0f);
    // Pressure below the saturation pressure.
    EXPECT_EQ(HumidityRatio(70, 60, 0.1), 0.0);
}

TEST(AirFunctions, WetBulbFromHumidity)
{
    struct Case {
        float wet, dry, barometer;
    };
    for (Case c : { Case { 60, 70, 29.92f }, Case { 65, 95, 29.0f }, Case { 70, 70, 30.1f },
             Case { 45, 50, 29.92f } }) {
        float rh = RelativeHumidity(c.wet, c.dry, c.barometer);
        EXPECT_NEAR(WetBulbFromHumidity(rh, c.dry, c.barometer), c.wet, 0.05) << c.wet << "/" << c.dry;
    }
    // 0 % cannot be reached exactly: the secant meets the flat part of the
    // clamped curve and stops with a finite estimate instead of dividing by zero.
    float w = WetBulbFromHumidity(0, 100, 29.92f);
    EXPECT_TRUE(std::isfinite(w));
    EXPECT_NEAR(RelativeHumidity(w, 100, 29.92f), 0.0f, 0.5f);
}

TEST(Colors, HexconeAndShades)
{
    HSV red = ColorToHSV(rgb(255, 0, 0));
    EXPECT_DOUBLE_EQ(red.hue, 0);
    EXPECT_DOUBLE_EQ(red.saturation, 1);
    EXPECT_DOUBLE_EQ(red.value, 1);
    HSV teal = ColorToHSV(rgb(0, 128, 128));
    EXPECT_DOUBLE_EQ(teal.hue, 180);
    EXPECT_EQ(HSVToColor(120, 1, 1), rgb(0, 255, 0));
    EXPECT_EQ(HSVToColor(360, 1, 1), rgb(255, 0, 0));
    EXPECT_EQ(HSVToColor(0, 0, 0.5), rgb(128, 128, 128));
    for (uint32_t c : { rgb(12, 200, 99), rgb(255, 255, 0), rgb(1, 2, 3) }) {
        HSV h = ColorToHSV(c);
        EXPECT_EQ(HSVToColor(h.hue, h.saturation, h.value), c);
    }
    auto [bright, dark] = ShadesOf(rgb(128, 0, 0));
    EXPECT_EQ(bright, rgb(255, 0, 0));
    EXPECT_EQ(dark, rgb(77, 0, 38));
    EXPECT_EQ(ColorToQBIndex(rgb(200, 100, 150)), 5);
    EXPECT_EQ(ColorToQBIndex(rgb(128, 128, 128)), 7);
}
