#include "model/FlowCalc.h"

#include "model/FlowTest.h"
#include "model/TestCondition.h"
#include "model/Units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

using namespace parvane;

namespace {

// ---- building small tests ------------------------------------------------------

// A row as (column, value) pairs; columns 1..37.
using Row = std::vector<std::pair<int, float>>;

void setRows(FlowTest& t, const std::vector<Row>& rows)
{
    t.setRecords(int16_t(rows.size() - 1));
    for (size_t r = 0; r < rows.size(); ++r)
        for (auto [column, value] : rows[r])
            t.setFDataForClone(column, int(r), value);
}

// A head test by lift whose corrected flow is 100 x lift at lifts 0.1, 0.2, 0.3.
void liftCurve(FlowTest& t, float scale = 100.0f)
{
    t.Condition.Kind = 5;
    setRows(t,
        { {}, { { 1, 0.1f }, { 3, 0.1f * scale } }, { { 1, 0.2f }, { 3, 0.2f * scale } },
            { { 1, 0.3f }, { 3, 0.3f * scale } } });
}

} // namespace

TEST(FDataVal, InterpolatesOnALiftCurve)
{
    FlowTest t;
    liftCurve(t);
    const struct {
        float x;
        bool found;
        float value;
        int nextRow;
    } cases[] = {
        { 0.15f, true, 15.0f, 2 }, // between rows 1 and 2
        { 0.05f, true, 5.0f, 1 }, // between the origin and row 1
        { 0.2f, true, 20.0f, 3 }, // on row 2: the next row moves on
        { 0.30055f, true, 30.055f, 3 }, // just past the end, within the tolerance of the last row
        { 0.31f, false, 0.0f, 0 }, // beyond it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        const FDataResult r = FDataVal(t, c.x, 1, 3, nullptr);
        ASSERT_EQ(r.value.has_value(), c.found);
        EXPECT_EQ(r.nextRow, c.nextRow);
        if (c.found) {
            EXPECT_NEAR(*r.value, c.value, 1e-3);
        }
    }
    // L/D with a 2 in valve: 0.075 is a lift of 0.15.
    t.Condition.IsIntake = true;
    t.Condition.HeadIntake.VDia = 2.0f;
    EXPECT_NEAR(*FDataVal(t, 0.075f, 2, 3, nullptr).value, 15.0f, 1e-3);
    // No rows, no value.
    FlowTest empty;
    EXPECT_FALSE(FDataVal(empty, 0.0f, 1, 3, nullptr).value);
    // The row's range, raw reading and tumble by their data ids.
    t.setFDataForClone(33, 2, -3.0f);
    t.setFDataForClone(34, 2, 42.0f);
    t.setFDataForClone(36, 2, 10.0f);
    t.setFDataForClone(37, 2, 30.0f);
    const std::pair<int, float> derived[]
        = { { 36, -3.0f }, { 37, 42.0f }, { 74, 10.0f }, { 75, 30.0f }, { 76, 20.0f }, { 77, 40.0f } };
    for (auto [id, value] : derived) {
        EXPECT_FLOAT_EQ(*FDataAtPoint(t, 2, 1, id, nullptr), value) << id;
        EXPECT_FLOAT_EQ(*FDataVal(t, 0.2f, 1, id, nullptr).value, value) << id;
    }
}

TEST(FDataVal, DepressionModeSkipsTheZeroRow)
{
    FlowTest t;
    t.Condition.Kind = 3;
    setRows(t,
        { {}, { { 4, 10.0f }, { 3, 100.0f } }, { { 4, 20.0f }, { 3, 140.0f } },
            { { 4, 28.0f }, { 3, 170.0f } } });
    EXPECT_FALSE(FDataVal(t, 5.0f, 4, 3, nullptr).value);
    EXPECT_FLOAT_EQ(*FDataVal(t, 10.0f, 4, 3, nullptr).value, 100.0f);
    EXPECT_FLOAT_EQ(*FDataVal(t, 15.0f, 4, 3, nullptr).value, 120.0f);
    EXPECT_FALSE(FDataVal(t, 30.0f, 4, 3, nullptr).value);
    // Inches of mercury: 20 in H2O is 1.47102 in Hg.
    EXPECT_NEAR(*FDataVal(t, 20.0f * 0.073551044f, 7, 3, nullptr).value, 140.0f, 1e-2);
}

TEST(FDataVal, ReferenceDifferences)
{
    FlowTest t;
    liftCurve(t, 110.0f);
    FlowTest ref;
    liftCurve(ref, 100.0f);
    // Without a reference nothing is known.
    for (int id : { 33, 34, 35 }) {
        EXPECT_FALSE(FDataVal(t, 0.15f, 1, id, nullptr).value) << id;
        EXPECT_FALSE(FDataAtPoint(t, 2, 1, id, nullptr)) << id;
    }
    EXPECT_NEAR(*FDataVal(t, 0.15f, 1, 33, &ref).value, 1.5f, 1e-4);
    EXPECT_NEAR(*FDataVal(t, 0.15f, 1, 34, &ref).value, 10.0f, 1e-3);
    EXPECT_NEAR(*FDataVal(t, 0.15f, 1, 35, &ref).value, 110.0f, 1e-3);
    EXPECT_NEAR(*FDataAtPoint(t, 2, 1, 33, &ref), 2.0f, 1e-4);
    // Percent of a reference flow of 0: 100 at x = 0 (row 0), else 0.
    EXPECT_FLOAT_EQ(*FDataAtPoint(t, 0, 1, 35, &ref), 100.0f);
    EXPECT_FLOAT_EQ(*FDataVal(t, 0.0f, 1, 35, &ref).value, 100.0f);
    EXPECT_FLOAT_EQ(*FDataAtPoint(t, 0, 1, 34, &ref), 0.0f);
    // Beyond the reference's curve the difference is not found.
    FlowTest shortRef;
    shortRef.Condition.Kind = 5;
    setRows(shortRef, { {}, { { 1, 0.1f }, { 3, 10.0f } } });
    EXPECT_FALSE(FDataVal(t, 0.25f, 1, 33, &shortRef).value);
}

TEST(AreaUnderCurve, TrapezoidsBetweenTwoPositions)
{
    FlowTest t;
    liftCurve(t); // y = 100 x, so the area from a to b is 50 (b^2 - a^2)
    const struct {
        float left, right;
        bool ok;
        float area;
    } cases[] = {
        { 0.1f, 0.3f, true, 4.0f },
        { 0.05f, 0.25f, true, 3.0f },
        { 0.0f, 0.3f, true, 4.5f },
        { 0.1f, 0.4f, false, 0.0f }, // the curve ends first
        { 0.2f, 0.2f, false, 0.0f }, // no interval
        { 0.3f, 0.1f, false, 0.0f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << ".." << c.right);
        const std::optional<float> a = AreaUnderCurve(t, c.left, c.right, 1, 3, nullptr);
        ASSERT_EQ(a.has_value(), c.ok);
        if (c.ok) {
            EXPECT_NEAR(*a, c.area, 1e-4);
        }
    }
    EXPECT_FALSE(AreaUnderCurve(t, 0.1f, 0.2f, 1, 33, nullptr));
}

TEST(MakePlotData, PointsInDisplayUnits)
{
    FlowTest t;
    liftCurve(t);
    Units english;
    const std::vector<PlotPoint> flow = MakePlotData(t, 3, 1, nullptr, english);
    ASSERT_EQ(flow.size(), 4u); // the origin and three rows
    EXPECT_FLOAT_EQ(flow[0].x, 0.0f);
    EXPECT_FLOAT_EQ(flow[3].x, 0.3f);
    EXPECT_FLOAT_EQ(flow[3].y, 30.0f);
    Units metric;
    metric.UnitSystem = kFullMetricLps;
    const std::vector<PlotPoint> lps = MakePlotData(t, 3, 1, nullptr, metric);
    EXPECT_NEAR(lps[3].x, 7.62f, 1e-4); // mm
    EXPECT_NEAR(lps[3].y, 30.0f / 2.1188672900347223f, 1e-4); // l/s
    // Coefficients start at row 1.
    EXPECT_FLOAT_EQ(MakePlotData(t, 21, 1, nullptr, english).front().x, 0.1f);
    // Nothing to plot: one zero point.
    FlowTest empty;
    empty.Condition.Kind = 4;
    const std::vector<PlotPoint> none = MakePlotData(empty, 3, 1, nullptr, english);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].x, 0.0f);
    EXPECT_EQ(none[0].y, 0.0f);
    EXPECT_EQ(MakePlotData(t, 33, 1, nullptr, english).size(), 1u);
}

TEST(MakePlotData, ReferencePointsAreMergedIn)
{
    FlowTest t;
    liftCurve(t, 110.0f);
    FlowTest ref;
    ref.Condition.Kind = 5;
    setRows(ref,
        { {}, { { 1, 0.15f }, { 3, 15.0f } }, { { 1, 0.2f }, { 3, 20.0f } },
            { { 1, 0.25f }, { 3, 25.0f } } });
    const std::vector<PlotPoint> diff = MakePlotData(t, 33, 1, &ref, Units {});
    // Test rows 0, 0.1 (before the reference's curve, still inside it from the
    // origin), reference 0.15, test 0.2 (the reference's 0.2 passed over),
    // reference 0.25; test 0.3 lies beyond the reference and is skipped.
    std::vector<float> xs;
    for (const PlotPoint& p : diff)
        xs.push_back(p.x);
    EXPECT_EQ(xs, (std::vector<float> { 0.0f, 0.1f, 0.15f, 0.2f, 0.25f }));
    EXPECT_NEAR(diff[2].y, 1.5f, 1e-4);
    EXPECT_NEAR(diff[3].y, 2.0f, 1e-4);
}

TEST(FlowTestArithmetic, ReCalcAllKeepsFailedRows)
{
    FlowTest t;
    t.Condition.Kind = 5;
    t.Condition.FudgeFactor = 1.0f;
    t.Condition.Barometer = 29.92f;
    t.BenchKind = 0;
    t.setIERangeCal(3, 29.00086f);
    setRows(t,
        { {}, { { 33, 3 }, { 34, 50 }, { 31, 80 }, { 32, 70 } },
            { { 33, 3 }, { 34, -5 }, { 2, 9 }, { 3, 9 } } });
    EXPECT_TRUE(ReCalcAll(t).ok());
    EXPECT_NEAR(t.FlowData(1, 3), 14.38970f, 1e-4);
    EXPECT_NEAR(t.FlowData(1, 2), 14.38970f, 1e-4);
    EXPECT_EQ(t.FlowData(2, 3), 0.0f);

    // A laminar element without its standard barometer cannot be corrected:
    // the rows keep their flows and the caller hears of it.
    FlowTest lfe;
    lfe.Condition.Kind = 5;
    lfe.BenchKind = 34;
    lfe.setIERangeCal(1, 100.0f);
    setRows(lfe, { { { 2, 1 }, { 3, 2 } }, { { 33, 1 }, { 34, 2 }, { 2, 7 }, { 3, 8 } } });
    const RecalcReport report = ReCalcAll(lfe);
    EXPECT_EQ(report.failedRows, 2);
    EXPECT_EQ(report.firstFailedRow, 0);
    EXPECT_EQ(report.firstFailure, FlowStatus::ZeroCalibration);
    EXPECT_EQ(lfe.FlowData(1, 2), 7.0f);
    EXPECT_EQ(lfe.FlowData(1, 3), 8.0f);
}

TEST(FlowTestArithmetic, TemperatureModeIsWrittenToTheTest)
{
    FlowTest t;
    t.Condition.Kind = testkind::ByLiftManual;
    t.Condition.FudgeFactor = 1.0f;
    t.BenchKind = 9;
    t.setIERangeCal(1, 100.0f);
    t.setIERangeCal(12, 2.5f); // not a whole number: mode 3
    setRows(t, { {}, { { 33, 1 }, { 34, 50 }, { 31, 80 }, { 32, 70 } } });
    EXPECT_TRUE(ReCalcAll(t).ok());
    EXPECT_EQ(t.IERangeCal(12), 3.0f);
    EXPECT_FLOAT_EQ(t.FlowData(1, 2), 50.0f);

    t.setIERangeCal(12, 1.0f); // mode 1: temperature difference corrects
    FlowReading reading;
    reading.range = 1;
    reading.raw = 50.0f;
    reading.t1 = 80.0f;
    reading.t2 = 70.0f;
    const BenchFlowResult r = BenchFlow(t, reading, 0.0f, 0.0f);
    EXPECT_NEAR(r.actual, 49.6115f, 1e-4);
    EXPECT_EQ(t.IERangeCal(12), 1.0f);
}

TEST(FlowTestArithmetic, PotentialFlowCoefficientsAndVelocities)
{
    FlowTest t;
    TestCondition& c = t.Condition;
    c.Kind = 2;
    c.IsIntake = true;
    c.StdFlowMethod = 2;
    c.HeadIntake.VDia = 2.0f;
    c.HeadIntake.StemDia = 0.3f;
    c.setXArea(1, 2.0f);
    c.setXArea(2, -1.0f); // not positive: no coefficient, no velocity
    c.setXArea(-1, 9.0f); // exhaust side: not the tested one
    setRows(t, { {}, { { 1, 0.5f }, { 4, 48.0f }, { 3, 300.0f } } });
    CalcStdFlowAndDC(t);
    EXPECT_NEAR(t.FlowData(1, 20), 387.548f, 1e-3);
    EXPECT_NEAR(t.FlowData(1, 21), 300.0f / 387.548f, 1e-5);
    // Area 2 in2 is a 1.596 in circle: L/D 0.313, k = 137.2 (method 2 table).
    const double dia = 2.0 * std::sqrt(2.0 / 3.141592654);
    const double k = 136.0 + (140.6 - 136.0) * (0.5 / dia - 0.3) / 0.05;
    EXPECT_NEAR(t.FlowData(1, 22), 300.0 / (k * 2.0), 1e-4);
    EXPECT_EQ(t.FlowData(1, 23), 0.0f);
    EXPECT_NEAR(t.FlowData(1, 26), 2.4f * 300.0f / 2.0f, 1e-3);
    EXPECT_EQ(t.FlowData(1, 27), 0.0f);
    // Row 0 has no depression: nothing to divide by, zeros rather than NaN.
    EXPECT_EQ(t.FlowData(0, 20), 0.0f);
    EXPECT_EQ(t.FlowData(0, 21), 0.0f);
    // A carburetor test keeps its columns.
    FlowTest carb;
    carb.Condition.Kind = 6;
    setRows(carb, { {}, { { 1, 0.5f }, { 4, 48.0f }, { 3, 300.0f }, { 20, 5.0f } } });
    CalcStdFlowAndDC(carb);
    EXPECT_EQ(carb.FlowData(1, 20), 5.0f);
}

TEST(FlowTestArithmetic, AveragesAndAirSpeeds)
{
    FlowTest t;
    t.Condition.Kind = 5;
    t.Condition.PitotPerLift = 14; // more than the twelve pitot columns
    Row first { { 3, 100.0f }, { 4, 28.0f }, { 8, 50.0f }, { 9, -1.0f }, { 19, 120.0f } };
    Row second { { 3, 200.0f }, { 4, 27.0f }, { 8, 40.0f }, { 9, 60.0f }, { 20, 999.0f } };
    setRows(t, { { { 3, 50.0f }, { 8, 1.0f } }, first, second });
    Calc_Max_Avg_Cfm(t);
    EXPECT_FLOAT_EQ(t.MaxCfm, 200.0f);
    EXPECT_FLOAT_EQ(t.AvgCfm, 150.0f); // rows 1..2 only
    EXPECT_FLOAT_EQ(AverageDepression(t), 27.5f);
    EXPECT_FLOAT_EQ(MaxAirSpeed(t), 120.0f); // column 20 is no pitot column
    t.Condition.PitotPerLift = 2;
    EXPECT_FLOAT_EQ(MaxAirSpeed(t), 60.0f);
    EXPECT_FLOAT_EQ(MinAirSpeed(t), 40.0f); // -1 is no reading; row 0 is not measured

    FlowTest map;
    map.Condition.Kind = 4;
    Calc_Max_Avg_Cfm(map);
    EXPECT_EQ(map.AvgCfm, 0.0f);
    EXPECT_EQ(MinAirSpeed(map), 0.0f);
}

TEST(FlowTestArithmetic, PortMapVelocitiesCoverEveryRegion)
{
    FlowTest t;
    TestCondition& c = t.Condition;
    c.Kind = 4;
    c.Barometer = 29.92f;
    c.HRatio = 0.0f;
    c.setPlaneKind(2, 2);
    c.setPlaneWallRow(2, 5);
    c.setPlaneCenterCol(2, 5); // 25 regions
    c.setPlaneTemperature(2, 70.0f);
    c.setPlaneInches(2, 1, 1.0f);
    c.setPlaneInches(2, 25, 4.0f);
    EXPECT_TRUE(ReCalcAll(t).ok());
    // V = sqrt(2 dp / rho): 1 in H2O is 249.0889 Pa, air at 70 F and 29.92 in Hg
    // 1.1995 kg/m3; the program's constant takes a 0.1 % different inch of
    // water, so 0.2 % is the tolerance.
    const double v1 = std::sqrt(2.0 * 249.0889 / 1.1995) / 0.3048;
    EXPECT_NEAR(c.PlaneVelocity(2, 1), v1, v1 * 2e-3);
    EXPECT_NEAR(c.PlaneVelocity(2, 25), 2.0 * v1, 2.0 * v1 * 2e-3);
    EXPECT_EQ(c.PlaneVelocity(2, 2), -1.0f); // no reading, no velocity
    EXPECT_NEAR(MaxAirSpeed(t), 2.0 * v1, 2.0 * v1 * 2e-3);
    EXPECT_NEAR(MinAirSpeed(t), v1, v1 * 2e-3);
}

namespace {

// A two-barrel carburetor: LF/F (barrel 1) at 1 and 2 in, RF (barrel 2) at 1.5
// and 3 in, RF holding the highest depression and so the total. Flows scaled
// by `flow`, booster signals by `booster`.
void carburetor(FlowTest& t, float flow = 1.0f, float booster = 1.0f)
{
    t.Condition.Kind = testkind::Carburetor;
    t.Condition.CarbVenturis = 2;
    t.Condition.CarbJetSize = 0.07f;
    setRows(t,
        { {}, { { 1, 2 }, { 4, 3.0f }, { 3, 130 * flow }, { 7, 0.9f * booster } },
            { { 1, 1 }, { 4, 2.0f }, { 3, 140 * flow }, { 7, 1.0f * booster } },
            { { 1, 2 }, { 4, 1.5f }, { 3, 90 * flow }, { 7, 0.4f * booster } },
            { { 1, 1 }, { 4, 1.0f }, { 3, 100 * flow }, { 7, 0.5f * booster } } });
    t.SortCarbTestRecords();
}

} // namespace

TEST(Carburetor, GroupsAndTheirCurves)
{
    FlowTest t;
    carburetor(t);
    const struct {
        int group, k, column;
        bool found;
        float value;
    } groups[] = {
        { 1, 0, 3, true, 0.0f }, // position 0 is the origin of every group
        { 2, 0, 3, true, 0.0f },
        { 1, 2, 3, true, 140.0f },
        { 2, 1, 3, true, 90.0f },
        { 2, 3, 3, false, 0.0f },
        { 3, 1, 3, false, 0.0f }, // LR/R has no rows
        { 5, 2, 19, true, 130.0f }, // the total group is RF's
        { 1, 1, 19, true, 0.0f },
    };
    for (const auto& g : groups) {
        SCOPED_TRACE(testing::Message() << g.group << "/" << g.k << "/" << g.column);
        const std::optional<float> v = GroupValue(t, g.group, g.k, g.column);
        ASSERT_EQ(v.has_value(), g.found);
        if (g.found) {
            EXPECT_FLOAT_EQ(*v, g.value);
        }
    }
    EXPECT_FLOAT_EQ(*FDataAtPoint(t, 2, 4, 42, nullptr), 140.0f); // LF/F flow
    EXPECT_FLOAT_EQ(*FDataAtPoint(t, 1, 4, 44, nullptr), 90.0f); // RF flow
    EXPECT_FLOAT_EQ(*FDataAtPoint(t, 1, 4, 38, nullptr), 90.0f); // total
    EXPECT_FLOAT_EQ(*FDataAtPoint(t, 2, 4, 48, nullptr), 3.0f); // RF depression
    EXPECT_FALSE(FDataAtPoint(t, 1, 4, 43, nullptr)); // LR/R
    // Range and raw reading of a barrel's rows.
    t.setFDataForClone(33, 4, -2.0f);
    t.setFDataForClone(34, 4, 55.0f);
    EXPECT_FLOAT_EQ(*FDataAtPoint(t, 2, 4, 68, nullptr), -2.0f);
    EXPECT_FLOAT_EQ(*FDataAtPoint(t, 2, 4, 72, nullptr), 55.0f);
    // Carburetor depressions are shown in inches of mercury.
    EXPECT_NEAR(MakePlotData(t, 48, 4, nullptr, Units {})[0].y, 1.5f / 13.596f, 1e-6);

    // RF's curve takes its x from RF's own rows.
    const std::vector<PlotPoint> rf = MakePlotData(t, 44, 4, nullptr, Units {});
    ASSERT_EQ(rf.size(), 2u);
    EXPECT_FLOAT_EQ(rf[0].x, 1.5f);
    EXPECT_FLOAT_EQ(rf[0].y, 90.0f);
    EXPECT_FLOAT_EQ(rf[1].x, 3.0f);
    // Against flow, the curve starts at the origin.
    const std::vector<PlotPoint> lf = MakePlotData(t, 42, 6, nullptr, Units {});
    ASSERT_EQ(lf.size(), 3u);
    EXPECT_FLOAT_EQ(lf[0].x, 0.0f);
    EXPECT_FLOAT_EQ(lf[2].x, 140.0f);

    EXPECT_FLOAT_EQ(*FDataVal(t, 2.25f, 4, 44, nullptr).value, 110.0f);
    EXPECT_FLOAT_EQ(*FDataVal(t, 1.25f, 4, 42, nullptr).value, 110.0f);
    EXPECT_FALSE(FDataVal(t, 1.0f, 4, 44, nullptr).value); // below RF's first row
    EXPECT_NEAR(*AreaUnderCurve(t, 1.5f, 3.0f, 4, 44, nullptr), 165.0f, 1e-3);
    // LF/F ends at 2 in: its area does not run on into RF's rows.
    EXPECT_FALSE(AreaUnderCurve(t, 1.0f, 2.5f, 4, 42, nullptr));
}

TEST(Carburetor, ReferenceDifferencesAndEquivalentJet)
{
    FlowTest t;
    carburetor(t);
    for (int id : { 39, 40, 41, 58, 62 }) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(FDataAtPoint(t, 1, 4, id, nullptr));
        EXPECT_FALSE(FDataVal(t, 2.0f, 4, id, nullptr).value);
        EXPECT_EQ(MakePlotData(t, id, 4, nullptr, Units {}).size(), 1u);
    }
    EXPECT_FALSE(AreaUnderCurve(t, 1.5f, 3.0f, 4, 39, nullptr));

    FlowTest lean;
    carburetor(lean, 0.9f);
    EXPECT_NEAR(*FDataAtPoint(t, 1, 4, 39, &lean), 9.0f, 1e-4);
    EXPECT_NEAR(*FDataAtPoint(t, 1, 4, 40, &lean), 100.0f / 0.9f - 100.0f, 1e-3);
    EXPECT_NEAR(*FDataVal(t, 2.25f, 4, 60, &lean).value, 11.0f, 1e-4); // RF CFM DIF
    EXPECT_NEAR(*AreaUnderCurve(t, 1.5f, 3.0f, 4, 39, &lean), 16.5f, 1e-3);
    EXPECT_NEAR(*AreaUnderCurve(t, 1.5f, 3.0f, 4, 40, &lean), 100.0f / 0.9f - 100.0f, 1e-3);

    // Against itself the jet is the reference's own. A reference with four times
    // the booster signal at the same flow: the jet grows by the fourth root of 4.
    EXPECT_NEAR(*FDataAtPoint(t, 1, 4, 41, &t), 0.07f, 1e-6);
    FlowTest strong;
    carburetor(strong, 1.0f, 4.0f);
    EXPECT_NEAR(*FDataAtPoint(t, 1, 4, 41, &strong), 0.07f * std::sqrt(2.0f), 1e-6);
    strong.Condition.CarbJetMethod = true;
    strong.Condition.CarbJetSize = 0.0f; // jet number 0: 0.0185 in
    EXPECT_NEAR(*FDataAtPoint(t, 1, 4, 41, &strong), 0.0185f * std::sqrt(2.0f), 1e-6);
}
