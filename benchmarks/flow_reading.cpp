// One live reading turned into actual and corrected flow plus the derived
// values of its row (potential flow, coefficients, port velocities), against
// the wire time of the frame that carried it: 25 bytes at 9600 baud, 8N1,
// ten bits a byte. And a stored 40-row test recalculated whole.
#include "Figures.h"

#include "model/BenchFlow.h"
#include "model/FlowCalc.h"
#include "model/FlowTest.h"
#include "model/PotentialFlow.h"

namespace {

using namespace parvane;

constexpr double kFrameWireSeconds = 25.0 * 10.0 / 9600.0;

// An intake test by lift on a six-range bench with weather correction on.
void setUpTest(FlowTest& test)
{
    TestCondition& c = test.Condition;
    c.Kind = testkind::ByLiftManual;
    c.IsIntake = true;
    c.StdFlowMethod = 2;
    c.HeadIntake.VDia = 1.9f;
    c.HeadIntake.StemDia = 0.3f;
    c.HeadIntake.Per = 1;
    for (int j = 1; j <= 4; ++j)
        c.setXArea(j, 1.8f + 0.1f * j);
    c.FudgeFactor = 1.0f;
    c.Barometer = 29.5f;
    c.HRatio = 0.008f;
    c.WeatherCorrection = true;
    test.BenchKind = 2;
    const float ranges[] = { 35.7f, 72.1f, 152, 302, 453, 607 };
    for (int i = 0; i < 6; ++i) {
        test.setIERangeCal(i + 1, ranges[i]);
        test.setIERangeCal(-(i + 1), ranges[i]);
    }
}

void BM_FlowReading(benchmark::State& state)
{
    FlowTest test;
    setUpTest(test);
    const TestCondition& c = test.Condition;
    const ValveData valve { c.StdFlowMethod, c.ValveDiameter(), c.StemDiameter(), c.NumValves() };
    FlowReading reading;
    reading.range = 3;
    reading.t1 = 78.0f;
    reading.t2 = 76.0f;
    reading.depression = 28.0f;
    const float lift = 0.3f;
    float raw = 40.0f;
    for (auto _ : state) {
        reading.raw = raw;
        raw = raw < 90.0f ? raw + 0.25f : 40.0f;
        const BenchFlowResult flow = BenchFlow(test, reading, 0.0f, 0.0f);
        const float potential = PotentialFlow(reading.depression, lift, valve);
        float derived = potential == 0.0f ? 0.0f : flow.corrected / potential;
        for (int j = 1; j <= 4; ++j) {
            const float area = c.XArea(j);
            const float e = AreaPotentialFlow(valve.method, reading.depression, area, lift);
            derived += e == 0.0f ? 0.0f : flow.corrected / e;
            derived += 2.4f * flow.corrected / area;
        }
        benchmark::DoNotOptimize(derived);
        benchmark::DoNotOptimize(flow);
    }
}
BENCHMARK(BM_FlowReading);

// As editing a test's details does: every row's flows, then potential flow,
// coefficients, velocities and averages.
void BM_ReCalcAll40(benchmark::State& state)
{
    FlowTest test;
    setUpTest(test);
    test.setRecords(40);
    for (int r = 1; r <= 40; ++r) {
        float* row = test.row(r);
        row[flowcol::Lift] = 0.02f * r;
        row[flowcol::Depression] = 28.0f;
        row[flowcol::FlowRange] = 4.0f;
        row[flowcol::RawFlow] = 20.0f + r;
        row[flowcol::Temp1] = 78.0f;
        row[flowcol::Temp2] = 76.0f;
    }
    for (auto _ : state) {
        const RecalcReport report = ReCalcAll(test);
        CalcStdFlowAndDC(test);
        Calc_Max_Avg_Cfm(test);
        benchmark::DoNotOptimize(report);
        benchmark::DoNotOptimize(test.AvgCfm);
    }
}
BENCHMARK(BM_ReCalcAll40);

} // namespace

PARVANE_FIGURE_OVER_SECONDS(flow_reading_vs_wire, "BM_FlowReading", kFrameWireSeconds);
PARVANE_BENCH_MAIN()
