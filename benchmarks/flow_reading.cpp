// One live reading turned into actual and corrected flow plus the derived
// values of its row (potential flow, coefficients, port velocities), against
// the wire time of the frame that carried it: 25 bytes at 9600 baud, 8N1,
// ten bits a byte.
#include "Figures.h"

#include "model/BenchFlow.h"
#include "model/PotentialFlow.h"

#include <array>

namespace {

using namespace parvane;

constexpr double kFrameWireSeconds = 25.0 * 10.0 / 9600.0;

void BM_FlowReading(benchmark::State& state)
{
    RangeCal cal;
    const float ranges[] = {35.7f, 72.1f, 152, 302, 453, 607};
    for (int i = 0; i < 6; ++i) {
        cal.set(i + 1, ranges[i]);
        cal.set(-(i + 1), ranges[i]);
    }
    FlowConditions cond;
    cond.weatherCorrection = true;
    cond.hRatio = 0.008f;
    const ValveData valve {2, 1.9f, 0.3f, 1};
    const std::array<float, 4> areas {2.1f, 2.0f, 1.9f, 2.4f};
    FlowReading reading;
    reading.range = 3;
    reading.t1 = 78.0f;
    reading.t2 = 76.0f;
    reading.depression = 28.0f;
    float raw = 40.0f;
    for (auto _ : state) {
        reading.raw = raw;
        raw = raw < 90.0f ? raw + 0.25f : 40.0f;
        const BenchFlowResult flow = BenchFlow(2, cal, cond, reading, 0.0f, 0.0f);
        const float lift = 0.3f;
        const float potential = PotentialFlow(reading.depression, lift, valve);
        float derived = potential == 0.0f ? 0.0f : flow.corrected / potential;
        for (float area : areas) {
            const float e = AreaPotentialFlow(valve.method, reading.depression, area, lift);
            derived += e == 0.0f ? 0.0f : flow.corrected / e;
            derived += 2.4f * flow.corrected / area;
        }
        benchmark::DoNotOptimize(derived);
        benchmark::DoNotOptimize(flow);
    }
}
BENCHMARK(BM_FlowReading);

} // namespace

PARVANE_FIGURE_OVER_SECONDS(flow_reading_vs_wire, "BM_FlowReading", kFrameWireSeconds);
PARVANE_BENCH_MAIN()
