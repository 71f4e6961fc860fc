/*
 * Unit tests for TestCondition's value behaviour: its defaults, SameAs and Clone over every
 * property, plane region counts, how indexed accessors handle out-of-range indices, setters that
 * follow IsIntake, derived carburetor values and the humidity calculations. everyPropertyChange
 * supplies one labelled change per property, so a single loop can check comparison in both
 * directions and copying. withGridPlane builds a full grid plane for the region comparison test.
 */
#include "model/TestCondition.h"

#include <functional>
#include <gtest/gtest.h>

using namespace parvane;

namespace {

using Mutation = std::function<void(TestCondition&)>;

// One change per property (and per list end), each distinct from the defaults.
#define M(stmt)                                                                                              \
    {                                                                                                        \
#stmt, [](TestCondition & c) { c.stmt; }                                                             \
    }
// Builds the table once, on the first call, as a function-local static. The M macro pairs each
// statement's own text (#stmt) with a lambda that applies it, so a failing check names the exact
// change. Indexed lists get one entry at each end of their range (Lift 1 and 40, CustomData 1 and
// 26, PlaneKind 1 and 10). This catches a SameAs or Clone that stops one element short or starts
// one late.
const std::vector<std::pair<const char*, Mutation>>& everyPropertyChange()
{
    static const std::vector<std::pair<const char*, Mutation>> changes = {
        M(AveragedTest = true),
        M(TotaledTest = true),
        M(UseLDRatio = true),
        M(SwirlTumble = 2),
        M(WeatherCorrection = true),
        M(StdFlowMethod = 3),
        M(PitotPerLift = -2),
        M(ValveArea = 1.5f),
        M(SeatArea = 1.25f),
        M(FudgeFactor = 1.01f),
        M(TheDate = 46000.0),
        M(TheTime = "10:15"),
        M(Leakage = 0.5f),
        M(Barometer = 29.5f),
        M(WetBulb = 55.0f),
        M(DryBulb = 75.0f),
        M(Humidity = 40.0f),
        M(HRatio = 0.01f),
        M(HumidityMethod = true),
        M(HeadDescription = "d"),
        M(HeadMfg = "m"),
        M(HeadModelNo = "n"),
        M(HeadSerialNo = "s"),
        M(IsIntake = true),
        M(CylinderNo = 3),
        M(HeadIntake.Per = 2),
        M(HeadIntake.VDia = 2.02f),
        M(HeadIntake.StemDia = 0.31f),
        M(HeadIntake.ProfileDia = 1.9f),
        M(HeadIntake.SeatAngle = 45.0f),
        M(HeadIntake.InnerDia = 1.8f),
        M(HeadIntake.XArea[0] = 1.0f),
        M(HeadIntake.XArea[3] = 4.0f),
        M(HeadIntake.ProfileLength = 0.2f),
        M(HeadIntake.EdgeRadius = 0.03f),
        M(HeadIntake.Edge = 2),
        M(HeadIntake.BackcutWidth = 0.04f),
        M(HeadIntake.BackcutAngle = 30.0f),
        M(HeadIntake.ProfileTaper = 0.01f),
        M(HeadIntake.Margin = 0.06f),
        M(HeadIntake.BackAngle = 20.0f),
        M(HeadIntake.BackRadius = 0.1f),
        M(HeadIntake.SeatWidth = 0.07f),
        M(HeadExhaust.Per = 2),
        M(HeadExhaust.VDia = 1.6f),
        M(HeadExhaust.StemDia = 0.31f),
        M(HeadExhaust.ProfileDia = 1.5f),
        M(HeadExhaust.SeatAngle = 45.0f),
        M(HeadExhaust.InnerDia = 1.4f),
        M(HeadExhaust.XArea[1] = 2.0f),
        M(HeadExhaust.XArea[2] = 3.0f),
        M(HeadExhaust.ProfileLength = 0.2f),
        M(HeadExhaust.EdgeRadius = 0.03f),
        M(HeadExhaust.Edge = 1),
        M(HeadExhaust.BackcutWidth = 0.04f),
        M(HeadExhaust.BackcutAngle = 30.0f),
        M(HeadExhaust.ProfileTaper = 0.01f),
        M(HeadExhaust.Margin = 0.06f),
        M(HeadExhaust.BackAngle = 20.0f),
        M(HeadExhaust.BackRadius = 0.1f),
        M(HeadExhaust.SeatWidth = 0.07f),
        M(CarbVenturis = 4),
        M(CarbRestrictor = 1.0f),
        M(CarbJetSize = 70.0f),
        M(CarbJetMethod = true),
        M(CarbAirBleed = 0.03f),
        M(CarbPrimaryVenturi = 1.1f),
        M(CarbPrimaryBody = 1.5f),
        M(CarbPrimaryBoosterID = 0.3f),
        M(CarbPrimaryBoosterOD = 0.4f),
        M(CarbSecondaryVenturi = 1.2f),
        M(CarbSecondaryBody = 1.6f),
        M(CarbSecondaryBoosterID = 0.35f),
        M(CarbSecondaryBoosterOD = 0.45f),
        M(Kind = testkind::Carburetor),
        M(Name = "TEST NO 000001"),
        M(setLift(1, 0.05f)),
        M(setLift(40, 1.0f)),
        M(setCustomData(1, "A")),
        M(setCustomData(26, "Z")),
        M(setPlaneKind(1, 2)),
        M(setPlaneKind(10, 1)),
        M(setPlaneDepression(3, 28.0f)),
        M(setPlaneTemperature(3, 70.0f)),
    };
    return changes;
}
#undef M

// A full 8 x 8 grid plane: all 64 regions in use.
TestCondition withGridPlane()
{
    // Uses kind 2 with 8 rows and 8 columns. The region count table counts kind 2 as rows times
    // columns (4 x 5 gives 20), so this plane has 8 x 8 = 64 regions.
    TestCondition c;
    c.setPlaneKind(2, 2);
    c.setPlaneWallRow(2, 8);
    c.setPlaneCenterCol(2, 8);
    return c;
}

} // namespace

TEST(TestCondition, NewInstanceDefaults)
{
    const TestCondition c;
    EXPECT_EQ(c.Kind, 0);
    EXPECT_EQ(c.Lift(1), 0.0f);
    EXPECT_EQ(c.CustomData(1), QString());
    // Unset readings of a valid region read -1, even in the last cell (plane 10, region 64). A
    // region outside the range reads 0 instead, as IndexedPropertiesIgnoreOutOfRange expects.
    EXPECT_EQ(c.PlaneInches(1, 1), -1.0f);
    EXPECT_EQ(c.PlaneVelocity(10, 64), -1.0f);
    EXPECT_EQ(c.PlaneKind(1), 0);
}

TEST(TestCondition, SameAsNoticesEveryPropertyAndCloneCopiesIt)
{
    // Collects every change, so the final Clone check covers all properties together, not just one
    // at a time.
    TestCondition all;
    for (const auto& [what, change] : everyPropertyChange()) {
        TestCondition c;
        change(c);
        // Checks both directions, because a SameAs that compared only one side's fields could pass
        // one way and fail the other.
        EXPECT_FALSE(c.SameAs(TestCondition())) << what;
        EXPECT_FALSE(TestCondition().SameAs(c)) << what;
        TestCondition copy;
        copy.Clone(c);
        EXPECT_TRUE(copy.SameAs(c)) << what;
        change(all);
    }
    TestCondition copy;
    copy.Clone(all);
    EXPECT_TRUE(copy.SameAs(all));
    EXPECT_EQ(copy.CustomData(26), QStringLiteral("Z"));
    EXPECT_EQ(copy.Lift(40), 1.0f);
}

TEST(TestCondition, SameAsComparesEveryRegionThePlaneHas)
{
    // A change is expected to be noticed only inside the plane's region count. For kind 1 with 4
    // rows and 5 columns that count is the border, 2*4 + 2*5 - 4 = 14, so region 14 counts and
    // region 15 does not. Kind 3 at 4 x 5 has 9 regions, and a plane of kind 0 has none.
    struct Case {
        int32_t kind;
        int16_t rows, columns;
        int region;
        bool noticed;
    } cases[] = {
        { 2, 8, 8, 17, true }, // beyond the old limit of 16
        { 2, 8, 8, 64, true }, { 1, 4, 5, 14, true }, // wall of 14 border cells
        { 1, 4, 5, 15, false }, // no such region
        { 3, 4, 5, 9, true }, { 3, 4, 5, 10, false }, { 0, 8, 8, 1, false }, // unused plane
    };
    for (const Case& k : cases) {
        TestCondition a;
        a.setPlaneKind(4, k.kind);
        a.setPlaneWallRow(4, k.rows);
        a.setPlaneCenterCol(4, k.columns);
        for (auto set : { &TestCondition::setPlaneInches, &TestCondition::setPlaneVelocity }) {
            // Copies a fresh b each time, so each comparison differs from a in exactly one region
            // of one reading.
            TestCondition b = a;
            (b.*set)(4, k.region, 5.0f);
            EXPECT_EQ(!a.SameAs(b), k.noticed) << k.kind << " region " << k.region;
        }
    }
    TestCondition a = withGridPlane();
    TestCondition b = a;
    // Changing only the row count of a plane with no readings must still make the two conditions
    // differ.
    b.setPlaneWallRow(2, 7);
    EXPECT_FALSE(a.SameAs(b));
}

TEST(TestCondition, PlaneRegionCountTable)
{
    struct Case {
        int plane;
        int32_t kind;
        int16_t rows, columns;
        int16_t count;
    } cases[] = {
        { 1, 1, 4, 5, 14 },
        { 1, 1, 2, 5, 10 },
        { 1, 3, 4, 5, 9 },
        { 1, 2, 4, 5, 20 },
        { 1, 7, 3, 3, 9 },
        { 1, 0, 4, 5, 0 },
        { 10, 1, 3, 3, 8 },
        { 0, 1, 4, 5, 0 },
        { 11, 1, 4, 5, 0 },
        { 1, 2, -3, -4, 0 },
        { 1, 3, -2, 5, 5 },
    };
    for (const Case& k : cases) {
        TestCondition c;
        c.setPlaneKind(k.plane, k.kind);
        c.setPlaneWallRow(k.plane, k.rows);
        c.setPlaneCenterCol(k.plane, k.columns);
        EXPECT_EQ(c.PlaneRegionCnt(k.plane), k.count) << k.plane << "/" << k.kind;
    }
}

TEST(TestCondition, IndexedPropertiesIgnoreOutOfRange)
{
    TestCondition c;
    const TestCondition before = c;
    // For XArea, index 0 and indices beyond 4 either way are ignored on write and read back 0.
    for (int i : { 0, 5, -5 }) {
        c.setXArea(i, 9.0f);
        EXPECT_EQ(c.XArea(i), 0.0f) << i;
    }
    c.setLift(0, 1.0f);
    c.setLift(41, 1.0f);
    c.setCustomData(0, "x");
    c.setCustomData(27, "x");
    c.setPlaneKind(0, 1);
    c.setPlaneKind(11, 1);
    c.setPlaneInches(1, 0, 1.0f);
    c.setPlaneInches(1, 65, 1.0f);
    // Every write above was outside its range, so the condition must still equal its earlier copy.
    EXPECT_TRUE(c.SameAs(before));
    // Plane 11 is out of range, and Plane() is expected to return a plane of kind 0 for it rather
    // than fail.
    EXPECT_EQ(c.Plane(11).kind, 0);
    EXPECT_EQ(c.PlaneInches(1, 65), 0.0f);

    // A positive index picks the intake side and a negative index picks the exhaust side, both
    // offset by one. setXArea(2) writes HeadIntake.XArea[1], and setXArea(-3) writes
    // HeadExhaust.XArea[2].
    c.setXArea(2, 2.0f);
    c.setXArea(-3, 3.0f);
    EXPECT_EQ(c.IntakeXArea(2), 2.0f);
    EXPECT_EQ(c.HeadIntake.XArea[1], 2.0f);
    EXPECT_EQ(c.ExhaustXArea(3), 3.0f);
    EXPECT_EQ(c.HeadExhaust.XArea[2], 3.0f);
}

TEST(TestCondition, SideDependentPropertiesFollowIsIntake)
{
    TestCondition c;
    // Each setter writes the side chosen by IsIntake at call time, so looping over both values
    // fills intake and exhaust separately.
    for (bool intake : { true, false }) {
        c.IsIntake = intake;
        c.setValveDiameter(intake ? 2.0f : 1.6f);
        c.setSeatDiameter(intake ? 1.8f : 1.4f);
        c.setBackcutAngle(intake ? 30.0f : 35.0f);
        c.setNumValves(intake ? 2 : 1);
        c.setEdge(intake ? 2 : 1);
    }
    EXPECT_EQ(c.HeadIntake.VDia, 2.0f);
    EXPECT_EQ(c.HeadExhaust.VDia, 1.6f);
    EXPECT_EQ(c.HeadIntake.InnerDia, 1.8f);
    EXPECT_EQ(c.HeadExhaust.BackcutAngle, 35.0f);
    EXPECT_EQ(c.HeadIntake.Per, 2);
    EXPECT_EQ(c.HeadExhaust.Edge, 1);
    c.IsIntake = true;
    EXPECT_EQ(c.ValveDiameter(), 2.0f);
    // IntExhCylinderNo is the side letter followed by CylinderNo: "I0" with the default cylinder,
    // "E7" for exhaust cylinder 7.
    EXPECT_EQ(c.IntExhCylinderNo(), QStringLiteral("I0"));
    c.IsIntake = false;
    c.CylinderNo = 7;
    EXPECT_EQ(c.SeatDiameter(), 1.4f);
    EXPECT_EQ(c.IntExhCylinderNo(), QStringLiteral("E7"));
}

TEST(TestCondition, DerivedValues)
{
    TestCondition c;
    c.Kind = testkind::Carburetor;
    c.AveragedTest = true;
    // FullTestKind combines Kind with the averaged and totaled flags. The expected results are
    // fixed codes.
    EXPECT_EQ(c.FullTestKind(), 106);
    c.Kind = testkind::ByLiftAuto;
    c.TotaledTest = true;
    EXPECT_EQ(c.FullTestKind(), 302);

    c.CarbJetMethod = true;
    c.CarbJetSize = 0.0f;
    // With CarbJetMethod set, the diameter is 0.0185 * exp(size * 0.0193), so size 0 gives exactly
    // 0.0185. With CarbJetMethod cleared, the size itself is returned (70).
    EXPECT_FLOAT_EQ(c.CarbJetDia(), 0.0185f);
    c.CarbJetSize = 70.0f;
    EXPECT_NEAR(c.CarbJetDia(), 0.0185 * std::exp(70 * 0.0193), 1e-6);
    c.CarbJetMethod = false;
    EXPECT_EQ(c.CarbJetDia(), 70.0f);
}

TEST(TestCondition, HumidityBothWays)
{
    TestCondition c;
    c.Barometer = 29.92f;
    c.DryBulb = 70.0f;
    c.WetBulb = 60.0f;
    // From dry bulb 70, wet bulb 60 and barometer 29.92, the relative humidity is expected near
    // 55.5.
    c.CalcHumidity();
    EXPECT_NEAR(c.Humidity, 55.5, 1.5);
    const float rh = c.Humidity;
    // With HumidityMethod set, CalcHumidity runs the other way. It derives the wet bulb from
    // Humidity (about 60 again) and leaves Humidity itself unchanged.
    c.HumidityMethod = true;
    c.WetBulb = 0.0f;
    c.CalcHumidity();
    EXPECT_NEAR(c.WetBulb, 60.0f, 0.05f);
    EXPECT_EQ(c.Humidity, rh);
    c.SetHRatio();
    EXPECT_NEAR(c.HRatio, 0.0088, 0.0005);
}
