/*
 * Tests the data item tables and the unit conversions. Item positions and ids map back and forth,
 * and the built tables hold the expected ids and names. Renaming by flow unit rewrites those
 * names. Units turns stored values into display values and back for each unit system, item, area,
 * temperature difference and x-axis mode.
 */
#include "model/DataItems.h"
#include "model/Units.h"

#include <gtest/gtest.h>

using namespace parvane;

TEST(DataItems, PositionAndIdAreInverse)
{
    // Head positions 0 to 40 and carb positions 1 to kCarbItemCount must survive ItemIdOf followed
    // by ItemIndexOf, with the carb flag coming back as it went in.
    for (int p = 0; p <= 40; ++p) {
        ItemPosition back = ItemIndexOf(ItemIdOf(p, false));
        EXPECT_EQ(back.position, p) << p;
        EXPECT_FALSE(back.carb) << p;
    }
    for (int p = 1; p <= kCarbItemCount; ++p) {
        ItemPosition back = ItemIndexOf(ItemIdOf(p, true));
        EXPECT_EQ(back.position, p) << p;
        EXPECT_TRUE(back.carb) << p;
    }
    // Booster has no position, reported as -1, and no head position from 0 to kHeadItemCount maps
    // onto its id.
    EXPECT_EQ(ItemIndexOf(dataid::Booster).position, -1);
    for (int p = 0; p <= kHeadItemCount; ++p)
        EXPECT_NE(ItemIdOf(p, false), dataid::Booster);
}

TEST(DataItems, TablesAsBuilt)
{
    DataItemTables t = buildDataItemTables();
    struct Case {
        bool carb;
        int position;
        int32_t id;
        const char* name;
    };
    // Head ids equal positions up to 6, then run one ahead from position 7 (id 8), so id 7 is
    // skipped; position 29 has an empty name, and positions from 35 take ids from 74. Carb
    // position p has id 37 + p, so 1 gives 38 and 28 gives 65.
    const Case cases[] = {
        { false, 1, 1, "LIFT" },
        { false, 6, 6, "SWIRL" },
        { false, 7, 8, "VELOCITY 1" },
        { false, 18, 19, "VELOCITY 12" },
        { false, 19, 20, "POTENTIAL CFM" },
        { false, 20, 21, "VALVE COEFF" },
        { false, 28, 29, "A4 VELOCITY" },
        { false, 29, 30, "" },
        { false, 30, 31, "TEMP 1" },
        { false, 34, 35, "PERCENT OF" },
        { false, 35, 74, "TUMBLE LEFT" },
        { false, 38, 77, "TUMBLE TOTAL" },
        { true, 1, 38, "TOTAL CFM" },
        { true, 4, 41, "EQUIVALENT JET" },
        { true, 17, 54, "LF/F BOOSTER" },
        { true, 28, 65, "RR PERCENT DIF" },
    };
    for (const Case& c : cases) {
        const DataItem& item = c.carb ? t.CarbItems[c.position] : t.HeadItems[c.position];
        EXPECT_EQ(item.dataId, c.id) << c.position;
        EXPECT_EQ(item.name, QLatin1String(c.name)) << c.position;
        // Every freshly built item is hidden and has colour 0.
        EXPECT_FALSE(item.shown);
        EXPECT_EQ(item.color, 0u);
    }
    // Default colours differ by item: 0x800000 for item 1, 0 for item 7 and 0x008080 for item 13.
    EXPECT_EQ(defaultItemColor(1), 0x800000u);
    EXPECT_EQ(defaultItemColor(7), 0u);
    EXPECT_EQ(defaultItemColor(13), 0x008080u);
}

TEST(DataItems, RenamedByFlowUnit)
{
    DataItemTables t = buildDataItemTables();
    Units u { kFullMetricLps, true };
    // The l/s flow word goes into each name that carries a flow unit. Carb position 3 has none and
    // keeps PERCENT.
    RenameItemsForUnit(t, u.FlowUnitWord());
    EXPECT_EQ(t.HeadItems[2].name, QStringLiteral("Al/s"));
    EXPECT_EQ(t.HeadItems[3].name, QStringLiteral("Cl/s"));
    EXPECT_EQ(t.HeadItems[19].name, QStringLiteral("POTENTIAL l/s"));
    EXPECT_EQ(t.CarbItems[1].name, QStringLiteral("TOTAL l/s"));
    EXPECT_EQ(t.CarbItems[2].name, QStringLiteral("TOTAL l/s DIF"));
    EXPECT_EQ(t.CarbItems[24].name, QStringLiteral("RR l/s DIF"));
    EXPECT_EQ(t.CarbItems[3].name, QStringLiteral("TOTAL PERCENT DIF"));
}

TEST(Units, ConversionsByItem)
{
    struct Case {
        int32_t system;
        bool carbInHg;
        int32_t id;
        bool carb;
        float stored;
        float shown;
    };
    // Worked factors: 100 x 0.028316847 = 2.83 under kFullMetricCmm, and 100 x 0.47194744 = 47.19
    // under kFullMetricLps. Half metric scales item 1 by 25.4 (0.5 to 12.7) but leaves item 4 at
    // 28. Full metric turns 28 on item 4 into 711.2. 13.596 on carb item 4 shows as 1 only when
    // carbInHg is set. 328.08333 becomes 100 on item 8, and 212 becomes 100 on item 31.
    const Case cases[] = {
        { kEnglish, true, 2, false, 100.0f, 100.0f },
        { kFullMetricCmm, true, 2, false, 100.0f, 2.8316847f },
        { kFullMetricLps, true, 42, true, 100.0f, 47.194744f },
        { kHalfMetric, true, 2, false, 100.0f, 100.0f },
        { kHalfMetric, true, 1, false, 0.5f, 12.7f },
        { kHalfMetric, true, 4, false, 28.0f, 28.0f },
        { kFullMetricCmm, true, 4, false, 28.0f, 711.2f },
        { kEnglish, true, 4, true, 13.596f, 1.0f },
        { kEnglish, false, 54, true, 13.596f, 13.596f },
        { kFullMetricCmm, true, 7, false, 13.596f, 25.4f },
        { kHalfMetric, true, 8, false, 328.08333f, 100.0f },
        { kHalfMetric, true, 31, false, 212.0f, 100.0f },
        { kHalfMetric, true, 21, false, 0.5f, 0.5f },
    };
    for (const Case& c : cases) {
        Units u { c.system, c.carbInHg };
        // Each case is checked in both directions, with a tolerance of 1e-4 scaled up for values
        // above 1.
        EXPECT_NEAR(u.ItemValueToDisplay(c.stored, c.id, c.carb), c.shown, 1e-4 * std::max(1.0f, c.shown))
            << c.system << " id " << c.id;
        EXPECT_NEAR(u.itemValueFromDisplay(c.shown, c.id, c.carb), c.stored, 1e-4 * std::max(1.0f, c.stored))
            << c.system << " id " << c.id;
    }
}

// Square centimetres and temperature differences: 1 square inch is 6.4516 cm2,
// a difference of 18 F is one of 10 C (no 32 F offset); English shows as stored.
TEST(Units, SquareCentimetresAndTemperatureDifferences)
{
    struct Case {
        int32_t system;
        float areaIn2, areaShown, differenceF, differenceShown;
    };
    // Worked cases: 0.31 x 6.4516 = 2.0 and 1.55 x 6.4516 = 10.0, while -9 F of difference is -5 C
    // and 0 stays 0.
    const Case cases[] = {
        { kEnglish, 1.0f, 1.0f, 18.0f, 18.0f },
        { kHalfMetric, 1.0f, 6.4516f, 18.0f, 10.0f },
        { kFullMetricCmm, 0.31f, 2.0f, -9.0f, -5.0f },
        { kFullMetricLps, 1.55f, 10.0f, 0.0f, 0.0f },
    };
    for (const Case& c : cases) {
        Units u { c.system, true };
        EXPECT_NEAR(u.areaCm2ToDisplay(c.areaIn2), c.areaShown, 1e-4f) << c.system;
        EXPECT_NEAR(u.areaCm2FromDisplay(c.areaShown), c.areaIn2, 1e-5f) << c.system;
        EXPECT_NEAR(u.temperatureDifferenceToDisplay(c.differenceF), c.differenceShown, 1e-5f) << c.system;
        EXPECT_NEAR(u.temperatureDifferenceFromDisplay(c.differenceShown), c.differenceF, 1e-5f) << c.system;
    }
}

TEST(Units, XAxisModes)
{
    Units u { kFullMetricCmm, true };
    // Under full metric, lift is multiplied by 25.4, curtain area by 645.16 (25.4 squared) and
    // depression 10 becomes 254. L/D is shown unchanged, and flow must survive a round trip.
    EXPECT_NEAR(u.XValueToDisplay(1.0f, kXLift), 25.4f, 1e-4);
    EXPECT_NEAR(u.XValueToDisplay(1.0f, kXCurtainArea), 645.16f, 1e-2);
    EXPECT_NEAR(u.XValueToDisplay(10.0f, kXDepressionHg), 254.0f, 1e-3);
    EXPECT_EQ(u.XValueToDisplay(0.25f, kXLOverD), 0.25f);
    EXPECT_NEAR(u.XValueFromDisplay(u.XValueToDisplay(100.0f, kXFlow), kXFlow), 100.0f, 1e-4);
}
