#include "model/PotentialFlow.h"
#include "model/XAxis.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace parvane;

TEST(PotentialFlow, WorkedExample)
{
    // Valve 2.0 in, stem 0.3 in, lift 0.5 in (L/D 0.25), 48 in H2O, method 2.
    const ValveData valve { 2, 2.0f, 0.3f, 0 };
    EXPECT_NEAR(PotentialFlow(48.0f, 0.5f, valve), 126.2 * 0.7853981635 * (4.0 - 0.09), 1e-3);
    EXPECT_NEAR(PotentialFlow(48.0f, 0.5f, valve), 387.548f, 1e-3);
    ValveData twoValves = valve;
    twoValves.numValves = 2;
    EXPECT_NEAR(PotentialFlow(48.0f, 0.5f, twoValves), 2 * 387.548f, 2e-3);
}

TEST(PotentialFlow, MethodTablesAndTheirEnds)
{
    const struct {
        int method;
        double ratio;
        double k;
    } cases[] = {
        { 2, 0.0, 0 },
        { 2, 0.025, 17.5 },
        { 2, 0.05, 35 },
        { 2, 0.25, 126.2 },
        { 2, 0.35, 140.6 },
        { 2, 0.375, 140.35 },
        { 2, 0.4, 140.1 },
        { 2, 0.9, 140.1 },
        { 1, 0.175, 96.85 },
        { 1, 0.3, 114.5 },
        { 1, 0.35, 114.5 },
        { 1, 2.0, 114.5 },
        { 0, 0.25, 0 },
        { 3, 0.25, 0 },
        { 7, 0.25, 0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR(methodCoefficient(c.method, c.ratio), c.k, 1e-9) << c.method << " " << c.ratio;
}

TEST(PotentialFlow, ZeroOutsideItsDomain)
{
    const struct {
        const char* what;
        ValveData valve;
        float depression;
        float lift;
    } zeros[] = {
        { "no valve", { 2, 0.0f, 0.3f, 1 }, 28.0f, 0.3f },
        { "no depression", { 2, 2.0f, 0.3f, 1 }, 0.0f, 0.3f },
        { "no lift", { 0, 2.0f, 0.3f, 1 }, 28.0f, 0.0f },
        { "stem as wide as the valve", { 1, 2.0f, 2.0f, 1 }, 28.0f, 0.3f },
        { "unknown method", { 4, 2.0f, 0.3f, 1 }, 28.0f, 0.3f },
        { "throat without valve", { 3, 0.0f, 0.3f, 1 }, 28.0f, 0.3f },
    };
    for (const auto& z : zeros)
        EXPECT_EQ(PotentialFlow(z.depression, z.lift, z.valve), 0.0f) << z.what;
    // The throat method needs neither lift nor a narrower stem.
    EXPECT_NEAR(PotentialFlow(28.0f, 0.0f, { 3, 2.0f, 2.0f, 1 }), 146.0 * 0.7853981635 * 4.0, 1e-3);
}

TEST(PotentialFlow, AreaForm)
{
    // A circle of 3.14159 in2 has a 2 in diameter: the curtain law then agrees
    // with the valve form.
    const float area = 3.141592654f;
    EXPECT_NEAR(
        AreaPotentialFlow(0, 28.0f, area, 0.5f), PotentialFlow(28.0f, 0.5f, { 0, 2.0f, 0.0f, 1 }), 1e-2);
    EXPECT_NEAR(AreaPotentialFlow(2, 48.0f, area, 0.5f), 126.2 * area, 1e-3);
    EXPECT_NEAR(AreaPotentialFlow(3, 28.0f, 2.0f, 0.0f), 292.0f, 1e-4);
    EXPECT_EQ(AreaPotentialFlow(3, 28.0f, 0.0f, 0.5f), 0.0f);
    EXPECT_EQ(AreaPotentialFlow(0, 28.0f, area, 0.0f), 0.0f);
    EXPECT_EQ(AreaPotentialFlow(1, -1.0f, area, 0.5f), 0.0f);
    EXPECT_EQ(AreaPotentialFlow(5, 28.0f, area, 0.5f), 0.0f);
}

// Textbook ideal flows, in CFM, for air at V = sqrt(2 dp / rho):
// 1 in H2O = 249.0889 Pa, standard air 1.2 kg/m3. The bench constants take a
// slightly different standard density, so agreement to 1.5 % is expected.
TEST(PotentialFlow, AgreesWithIdealFlow)
{
    const auto idealCfm = [](double areaIn2, double inchesWater) {
        const double v = std::sqrt(2.0 * inchesWater * 249.0889 / 1.2) / 0.3048 * 60.0; // ft/min
        return v * areaIn2 / 144.0;
    };
    // Throat area at 28 in H2O.
    EXPECT_NEAR(AreaPotentialFlow(3, 28.0f, 1.0f, 0.0f), idealCfm(1.0, 28.0), idealCfm(1.0, 28.0) * 0.015);
    // Curtain of a 2 in valve at 0.4 in lift: area pi * D * L.
    const double curtain = 3.141592654 * 2.0 * 0.4;
    EXPECT_NEAR(PotentialFlow(28.0f, 0.4f, { 0, 2.0f, 0.3f, 1 }), idealCfm(curtain, 28.0),
        idealCfm(curtain, 28.0) * 0.015);
}

TEST(XAxis, ModesAndTheirInverse)
{
    const XAxisGeometry g { 2.0f, 1.6f, 45.0f };
    const struct {
        int mode;
        int column;
        float multiplier;
    } modes[] = {
        { 1, 1, 1.0f },
        { 2, 1, 0.5f },
        { 3, 1, float(std::cos(3.141592654 / 4) / 1.6) },
        { 4, 4, 1.0f },
        { 5, 1, float(6.283185308 * 1.6) },
        { 6, 3, 1.0f },
        { 7, 4, 0.073551044f },
        { 9, 1, 1.0f },
    };
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        EXPECT_EQ(xColumn(m.mode), m.column);
        EXPECT_NEAR(XModeMultiplier(m.mode, g), m.multiplier, 1e-6);
        // NoModeLift undoes the multiplier (mode 7 up to the rounding of 13.596).
        const float x = 0.35f;
        EXPECT_NEAR(NoModeLift(x * XModeMultiplier(m.mode, g), m.mode, g), x, 2e-5);
    }
    const XAxisGeometry none {};
    for (int mode : { 2, 3, 5 }) {
        EXPECT_EQ(XModeMultiplier(mode, none), 0.0f) << mode;
    }
    EXPECT_EQ(NoModeLift(1.0f, 5, none), 0.0f);
}
