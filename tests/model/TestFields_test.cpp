// The texts of the test list fields, one table over representative fields
// and the four unit systems.
#include "model/FlowTest.h"
#include "model/TestFields.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace parvane;

namespace {

// A manual test by lift of an intake port, two pitot readings per lift.
FlowTest headTest()
{
    FlowTest t;
    TestCondition& c = t.Condition;
    c.Kind = testkind::ByLiftManual;
    c.Name = QStringLiteral("RUN 12");
    c.TheDate = dateToDays(QDate(2024, 5, 17));
    c.TheTime = QStringLiteral("10:42 AM");
    c.HeadMfg = QStringLiteral("Brodix");
    c.CylinderNo = 3;
    c.IsIntake = true;
    c.HeadIntake.Per = 2;
    c.HeadIntake.VDia = 1.5f;
    c.HeadIntake.Margin = 0.1f;
    c.HeadIntake.SeatAngle = 45.0f;
    c.HeadIntake.BackcutAngle = 75.0f;
    c.HeadIntake.Edge = 2;
    c.HeadExhaust.VDia = 1.7f;
    c.setCustomData(2, QStringLiteral("Ported"));
    c.PitotPerLift = 2;
    t.TestID = 42;
    t.Operator = QStringLiteral("JK");
    t.MaxCfm = 250.0f;
    t.AvgCfm = 180.26f;
    t.setRecords(2);
    t.setFlowData(1, 4, 28.0f);
    t.setFlowData(2, 4, 28.0f);
    t.setFlowData(1, 8, 100.0f);
    t.setFlowData(1, 9, 150.0f);
    t.setFlowData(2, 8, 120.0f);
    t.setFlowData(2, 9, -1.0f); // no reading
    return t;
}

// A carburetor test at one inch of mercury.
FlowTest carbTest()
{
    FlowTest t;
    t.Condition.Kind = testkind::Carburetor;
    t.setRecords(1);
    t.setFlowData(1, 4, 13.596f);
    return t;
}

// An exhaust test by depression in pitot mode -2, not yet saved.
FlowTest exhaustTest()
{
    FlowTest t;
    t.Condition.Kind = testkind::ByDepression;
    t.Condition.IsIntake = false;
    t.Condition.PitotPerLift = -2;
    t.Condition.HeadExhaust.VDia = 1.7f;
    return t;
}

} // namespace

TEST(TestFieldText, RepresentativeFieldsInEachUnitSystem)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const FlowTest head = headTest();
    const FlowTest carb = carbTest();
    const FlowTest exhaust = exhaustTest();
    const QString customer = QStringLiteral("Smith Racing");

    struct Case {
        int field;
        int32_t system;
        const FlowTest* test;
        const char* text;
    } cases[] = {
        { 1, kEnglish, &head, "5/17/2024" },
        { 2, kEnglish, &head, "10:42 AM" },
        { 3, kEnglish, &head, "By Lift (Manual)" },
        { 3, kEnglish, &carb, "Carburetor" },
        { 4, kEnglish, &head, "RUN 12" },
        { 5, kEnglish, &head, "42" },
        { 5, kEnglish, &exhaust, "-1" },
        { 6, kEnglish, &head, "Smith Racing" },
        { 7, kEnglish, &head, "JK" },
        // Maximum and average flow in the flow format of each system.
        { 8, kEnglish, &head, "  250.0" },
        { 8, kHalfMetric, &head, "  250.0" },
        { 8, kFullMetricCmm, &head, "  7.079" },
        { 8, kFullMetricLps, &head, "  118.0" },
        { 9, kEnglish, &head, "  180.3" },
        { 10, kEnglish, &head, "Brodix" },
        { 13, kEnglish, &head, "3" },
        { 15, kEnglish, &head, " Intake" },
        { 15, kEnglish, &exhaust, "Exhaust" },
        { 16, kEnglish, &head, " 2" },
        // Geometry of the test's own side, as lengths.
        { 17, kEnglish, &head, "    1.5000" },
        { 17, kHalfMetric, &head, "     38.10" },
        { 17, kEnglish, &exhaust, "    1.7000" },
        { 26, kEnglish, &head, " 0.1000" },
        { 26, kFullMetricCmm, &head, "   2.54" },
        // Angles are degrees in every system.
        { 23, kFullMetricCmm, &head, "      75.0000" },
        { 30, kHalfMetric, &head, "     45.00" },
        { 27, kEnglish, &head, "Radius" },
        { 27, kEnglish, &exhaust, "Sharp" },
        { 33, kEnglish, &head, "Ported" },
        { 32, kEnglish, &head, "" },
        // Average depression: test depression, or carburetor depression (in mercury).
        { 58, kEnglish, &head, "  28.00" },
        { 58, kFullMetricCmm, &head, "   711" },
        { 58, kEnglish, &carb, "  1.000" },
        // Air speeds of pitot readings; readings below 0 are no readings.
        { 59, kEnglish, &head, "150.0" },
        { 60, kEnglish, &head, "100.0" },
        { 59, kHalfMetric, &head, "  46" },
        { 59, kEnglish, &exhaust, "" },
        { 60, kEnglish, &exhaust, "" },
        { 59, kEnglish, &carb, "" },
        { 0, kEnglish, &head, "" },
        { 61, kEnglish, &head, "" },
    };
    for (const Case& c : cases) {
        Units units;
        units.UnitSystem = c.system;
        EXPECT_EQ(TestFieldText(*c.test, c.field, units, customer), QString::fromUtf8(c.text))
            << "field " << c.field << ", system " << c.system;
    }

    // Pitot mode -2 of a manual test by lift shows in the maximum column only.
    FlowTest mode2 = headTest();
    mode2.Condition.PitotPerLift = -2;
    EXPECT_EQ(TestFieldText(mode2, 59, Units {}, customer), QStringLiteral("  0.0"));
    EXPECT_EQ(TestFieldText(mode2, 60, Units {}, customer), QString());
    QLocale::setDefault(saved);
}
