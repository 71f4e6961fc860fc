/*
 * Checks the setup-field entry layer. takeField parses typed text into a TestCondition, refusing
 * or clamping bad input, and returns an Entry holding the refusal flag and the text to show;
 * showField must give the same text back from the stored value. The helpers build a default
 * (English) or half-metric display context and a by-lift manual setup with fixed air readings, so
 * every case starts from the same state. Further tests cover storage in English units, plane
 * limits that depend on the plane kind, the wet-bulb and humidity coupling, the test-kind choice
 * lists and the flow-adjustment calculator.
 */
#include "setups/SetupFields.h"

#include <gtest/gtest.h>

using namespace parvane;
using namespace parvane::setups;

namespace {

FieldContext english()
{
    return {};
}

FieldContext halfMetric()
{
    FieldContext x;
    // Only the unit system differs from the English context. In it a lift typed as 38.1 shows as
    // 38.10 and is stored as 1.5, since 38.1 / 25.4 = 1.5.
    x.units.UnitSystem = kHalfMetric;
    return x;
}

TestCondition liftSetup()
{
    TestCondition c;
    c.Kind = testkind::ByLiftManual;
    c.FudgeFactor = 1;
    c.DryBulb = 70;
    c.WetBulb = 60;
    c.Barometer = 29.92f;
    c.HumidityMethod = true;
    return c;
}

} // namespace

TEST(SetupFields, TypedTextBecomesTheStoredValueAndShowsInItsFormat)
{
    struct Case {
        FieldRef ref;
        const char* typed;
        FieldContext x;
        bool refused;
        const char* shown;
    };
    // A refused entry still gives display text, either the old value or a clamped one. ValvesPer 0
    // shows 1, PitotPerLift 13 and -3 come back as 12 and -2, and Humidity 120 as 100.0. A zero or
    // empty fudge factor keeps the setup's 1, shown as 100.000. CylinderNo 300 is accepted but
    // shown as 0. The leading spaces belong to each field's format.
    const Case cases[] = {
        { { Field::FudgeFactor }, "98.5", english(), false, " 98.500" },
        { { Field::Lift, 3 }, "1.5", english(), false, "1.5000" },
        { { Field::Lift, 3 }, "38.1", halfMetric(), false, " 38.10" },
        { { Field::CylinderNo }, "300", english(), false, " 0" },
        { { Field::ValvesPer, 0, true }, "0", english(), true, "1" },
        { { Field::PitotPerLift }, "13", english(), true, "12" },
        { { Field::PitotPerLift }, "-3", english(), true, "-2" },
        { { Field::FudgeFactor }, "0", english(), true, "100.000" },
        { { Field::FudgeFactor }, "", english(), true, "100.000" },
        { { Field::Leakage }, "abc", english(), true, " 0.0" },
        { { Field::Humidity }, "120", english(), true, "100.0" },
    };
    // A fresh setup for each case, so a value stored by one case cannot change what the next one
    // sees.
    for (const Case& k : cases) {
        TestCondition c = liftSetup();
        const Entry e = takeField(c, k.ref, QString::fromLatin1(k.typed), k.x);
        EXPECT_EQ(e.refused, k.refused) << k.typed;
        EXPECT_EQ(e.shown, QString::fromLatin1(k.shown)) << k.typed;
        // The shown text must come from the stored value, not merely echo what was typed.
        EXPECT_EQ(showField(c, k.ref, k.x), e.shown) << k.typed;
    }
}

TEST(SetupFields, StoresInEnglishUnitsWhateverTheDisplay)
{
    TestCondition c = liftSetup();
    takeField(c, { Field::FudgeFactor }, QStringLiteral("98.5"), english());
    // The fudge factor is typed as a percentage and stored as a fraction, so 98.5 becomes 0.985.
    EXPECT_FLOAT_EQ(c.FudgeFactor, 0.985f);
    takeField(c, { Field::Lift, 2 }, QStringLiteral("38.1"), halfMetric());
    EXPECT_NEAR(c.Lift(2), 1.5f, 1e-6);
    takeField(c, { Field::CylinderNo }, QStringLiteral("300"), english());
    EXPECT_EQ(c.CylinderNo, 0);

    // Names are trimmed and cut to 20 characters, and a short name is padded with spaces to the
    // same 20.
    const Entry name
        = takeField(c, { Field::Name }, QStringLiteral("  A very long setup name indeed "), english());
    EXPECT_EQ(name.shown, QStringLiteral("A very long setup na"));
    takeField(c, { Field::Name }, QStringLiteral(" Short "), english());
    EXPECT_EQ(c.Name, QStringLiteral("Short               "));
}

TEST(SetupFields, PlaneRegionsAreCheckedByShape)
{
    TestCondition c = liftSetup();
    c.Kind = testkind::PortMap;
    c.setPlaneKind(1, 3);
    c.setPlaneWallRow(1, 4);
    c.setPlaneCenterCol(1, 2);
    // With plane kind 3, a center column of 4 is refused and clamped to 3, and a wall row of 1 is
    // clamped to 2. With kind 1, a column of 9 comes down to 8.
    Entry e = takeField(c, { Field::PlaneCenterCol, 1 }, QStringLiteral("4"), english());
    EXPECT_TRUE(e.refused);
    EXPECT_EQ(c.PlaneCenterCol(1), 3);
    e = takeField(c, { Field::PlaneWallRow, 1 }, QStringLiteral("1"), english());
    EXPECT_TRUE(e.refused);
    EXPECT_EQ(c.PlaneWallRow(1), 2);

    c.setPlaneKind(2, 1);
    EXPECT_TRUE(takeField(c, { Field::PlaneCenterCol, 2 }, QStringLiteral("9"), english()).refused);
    EXPECT_EQ(c.PlaneCenterCol(2), 8);
    // An unused plane takes what is typed.
    EXPECT_FALSE(takeField(c, { Field::PlaneCenterCol, 3 }, QStringLiteral("9"), english()).refused);
}

TEST(SetupFields, WetBulbComesDownToTheDryBulbAndHumidityIsRecomputed)
{
    TestCondition c = liftSetup();
    c.HumidityMethod = false;
    // With HumidityMethod off, a wet bulb above the 70 dry bulb is refused and pulled to 70, and
    // the humidity is recomputed to about 100.
    const Entry e = takeField(c, { Field::WetBulb }, QStringLiteral("80"), english());
    EXPECT_TRUE(e.refused);
    EXPECT_FLOAT_EQ(c.WetBulb, 70);
    EXPECT_NEAR(c.Humidity, 100, 0.5);

    c.HumidityMethod = true;
    takeField(c, { Field::Humidity }, QStringLiteral("50"), english());
    EXPECT_LT(c.WetBulb, 70);
}

TEST(SetupFields, TestKindChoicesByMode)
{
    EXPECT_EQ(testKindChoices(true, testkind::ByLiftAuto),
        (std::vector<int32_t> { testkind::ByLiftManual, testkind::ByLiftAuto }));
    EXPECT_EQ(testKindChoices(true, testkind::Carburetor), (std::vector<int32_t> { testkind::Carburetor }));
    EXPECT_EQ(testKindChoices(false, 0).size(), 6u);
    EXPECT_EQ(kindOfText(QStringLiteral("By Test Pressure")), testkind::ByDepression);
}

TEST(SetupFields, FlowAdjustmentCalculator)
{
    // Zero, negative or unparsable input gives an empty string rather than a number.
    EXPECT_EQ(flowAdjustment(QStringLiteral("28"), QStringLiteral("10")), QStringLiteral("59.76"));
    EXPECT_EQ(flowAdjustment(QStringLiteral("0"), QStringLiteral("10")), QString());
    EXPECT_EQ(flowAdjustment(QStringLiteral("10"), QStringLiteral("0")), QString());
    EXPECT_EQ(flowAdjustment(QStringLiteral("28"), QStringLiteral("-10")), QString());
    EXPECT_EQ(flowAdjustment(QStringLiteral("x"), QStringLiteral("10")), QString());
}
