// Figures of the head graph window:
//   head_graph_refresh_vs_plotwick: a refresh of 20 tests x 4 curves x 40 rows
//     through the window (each curve's plot data made from its test, both
//     read-out columns filled, the paint) over the chart control's own repaint
//     of the same 80 curves handed over ready-made.
//   head_graph_line_step_vs_cursor_step: a value-line step with the window's
//     answer (58 read-outs, both lists repainted) over the control's bare step.
#include "Figures.h"
#include "controls/plotwick/Plotwick.h"
#include "core/AppContext.h"
#include "core/ProjectFile.h"
#include "core/ProjectTests.h"
#include "model/FlowCalc.h"
#include "model/FlowTest.h"
#include "views/Graph.h"

#include <QCoreApplication>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace parvane;

constexpr int kTests = 20;
constexpr int kRows = 40;
constexpr int kSlots[] = { 2, 3, 4, 6 }; // ACFM, CCFM, DEPRESSION, SWIRL
constexpr QSize kChartSize(900, 600);

std::unique_ptr<FlowTest> makeTest(int t)
{
    auto test = std::make_unique<FlowTest>();
    test->Condition.Kind = testkind::ByLiftManual;
    test->PlotColor = int32_t((0x3050 * (t + 1)) & 0xFFFFFF);
    test->setRecords(kRows);
    for (int i = 1; i <= kRows; ++i) {
        const float lift = 0.6f * float(i) / kRows;
        test->setFlowData(i, 1, lift);
        test->setFlowData(i, 2, float(200 * std::sin(lift * 2.1) + t * 2));
        test->setFlowData(i, 3, float(200 * std::sin(lift * 2.0) + t * 2));
        test->setFlowData(i, 4, 28.0f + 0.01f * float(i));
        test->setFlowData(i, 6, float(100 * lift + t));
    }
    return test;
}

struct Program {
    AppContext ctx { Seams::standard() };
    std::unique_ptr<views::Graph> graph;
    Program()
    {
        AppState& st = ctx.state();
        st.items = buildDataItemTables();
        DefaultIniValues(st, QDate(2024, 5, 17));
        RenameItemsForUnit(st.items, st.units.FlowUnitWord());
        st.project.CfmY = { 0, 260 };
        st.project.Lift = { 0, 0.6f };
        st.project.cursor = { 0.1f, 0.5f, 0.3f, 0.4f, false };
        for (int s : kSlots)
            st.items.HeadItems[size_t(s)].shown = true;
        for (int t = 0; t < kTests; ++t)
            AddTestToList(st, makeTest(t), true);
        graph = std::make_unique<views::Graph>(ctx, views::headGraphDescriptor(), views::GraphHooks {});
        graph->resize(1400, 700);
        graph->show();
        paint();
        // The chart gets the size of the bare chart below.
        graph->resize(graph->size() + kChartSize - graph->chart()->size());
        paint();
    }
    void paint() { QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); }
};

// The same curves, made once, on a bare chart of the same size and scales.
struct BareChart {
    std::vector<std::pair<plotwick::PlotData, int>> curves;
    std::unique_ptr<plotwick::Plotwick> w;
    explicit BareChart(Program& p)
    {
        for (const auto& [row, slot] : p.graph->model().shownCurves()) {
            auto c = p.graph->model().curveDraw(row, slot, views::DrawMode::Screen, 0, 0);
            curves.emplace_back(std::move(c->data), c->scaleNo);
        }
        w = std::make_unique<plotwick::Plotwick>();
        w->resize(p.graph->chart()->size());
        views::applySettings(*w, views::graphSettings(views::headGraphDescriptor(), p.ctx.state()));
        QObject::connect(w.get(), &plotwick::Plotwick::DrawAllGraphs, [this] {
            uint32_t colour = 0x0000FF;
            for (const auto& [data, scale] : curves)
                w->PlotCurve(data, colour = (colour * 7 + 0x3050) & 0xFFFFFF, scale);
        });
        w->show();
        w->Refresh();
        p.paint();
    }
};

void BM_GraphRefresh(benchmark::State& state)
{
    Program p;
    for (auto _ : state) {
        p.graph->FillTestsNumberList();
        p.graph->FillCurveNumberList();
        p.graph->chart()->Refresh();
        p.paint();
    }
}
BENCHMARK(BM_GraphRefresh)->Unit(benchmark::kMicrosecond);

void BM_PlotwickRepaint(benchmark::State& state)
{
    Program p;
    BareChart bare(p);
    p.graph->hide();
    for (auto _ : state) {
        bare.w->Refresh();
        p.paint();
    }
}
BENCHMARK(BM_PlotwickRepaint)->Unit(benchmark::kMicrosecond);

void BM_GraphLineStep(benchmark::State& state)
{
    Program p;
    bool left = false;
    for (auto _ : state) {
        p.graph->chart()->StepVLine(left);
        left = !left;
        p.paint();
    }
}
BENCHMARK(BM_GraphLineStep)->Unit(benchmark::kMicrosecond);

void BM_PlotwickCursorStep(benchmark::State& state)
{
    Program p;
    BareChart bare(p);
    p.graph->hide();
    bool left = false;
    for (auto _ : state) {
        bare.w->StepVLine(left);
        left = !left;
        p.paint();
    }
}
BENCHMARK(BM_PlotwickCursorStep)->Unit(benchmark::kMicrosecond);

} // namespace

PARVANE_FIGURE(head_graph_refresh_vs_plotwick, "BM_GraphRefresh", "BM_PlotwickRepaint");
PARVANE_FIGURE(head_graph_line_step_vs_cursor_step, "BM_GraphLineStep", "BM_PlotwickCursorStep");

PARVANE_BENCH_MAIN()
