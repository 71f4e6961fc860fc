// Figure of the port map window:
//   portmap_fill_vs_paint: a highlight step with 20 loaded tests (the list,
//     the refill, the repaint of the shown diagrams) over bare repaints of the
//     same loaded diagrams. Stepping through tests should be paging, not
//     reloading.
#include "Figures.h"
#include "controls/ductgrid/Ductgrid.h"
#include "core/AppContext.h"
#include "core/ProjectFile.h"
#include "core/ProjectTests.h"
#include "model/FlowTest.h"
#include "views/PortMap.h"

#include <QCoreApplication>
#include <QScreen>

#include <memory>

namespace {

using namespace parvane;

constexpr int kTests = 20;

// Each test's velocities are shifted by `t` (plane 1, row 1: 110 for test 0, 111 for test 1), so
// the diagrams of different tests differ; the colour is masked to 24 bits.
std::unique_ptr<FlowTest> makeTest(int t)
{
    auto test = std::make_unique<FlowTest>();
    test->Condition.Kind = testkind::PortMap;
    test->PlotColor = int32_t((0x3050 * (t + 1)) & 0xFFFFFF);
    for (int p = 1; p <= 10; ++p) {
        test->Condition.setPlaneKind(p, 2);
        test->Condition.setPlaneWallRow(p, 8);
        test->Condition.setPlaneCenterCol(p, 8);
        for (int r = 1; r <= 64; ++r)
            test->Condition.setPlaneVelocity(p, r, float(100 + (r * 7 + p * 3 + t) % 150));
    }
    return test;
}

struct Program {
    AppContext ctx { Seams::standard() };
    std::unique_ptr<views::frmDuctgrid> window;
    Program()
    {
        AppState& st = ctx.state();
        st.items = buildDataItemTables();
        DefaultIniValues(st, QDate(2024, 5, 17));
        checkProjectValues(st);
        st.project.Nums = true;
        st.project.MapsPer = 4;
        for (int t = 0; t < kTests; ++t)
            AddTestToList(st, makeTest(t), true);
        st.mapHighlight = 1;
        window = std::make_unique<views::frmDuctgrid>(ctx, views::PortMapHooks {});
        const QScreen* s = window->screen();
        // Falls back to a height of 900 when the window has no screen.
        window->resize(1400, s ? s->geometry().height() : 900);
        window->show();
        // The first fill and paint happen here, so the timed loops start from diagrams that are
        // already drawn.
        window->refreshWindow();
        paint();
    }
    void paint() { QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); }
};

void BM_HighlightStep(benchmark::State& state)
{
    Program p;
    int row = 1;
    for (auto _ : state) {
        // Alternating between rows 1 and 2 makes every call a real change of highlight.
        row = row == 1 ? 2 : 1;
        p.window->testRowChanged(row); // refills and redraws the diagrams
        p.paint();
    }
    state.counters["diagrams"] = p.window->diagramCount();
}
BENCHMARK(BM_HighlightStep)->Unit(benchmark::kMicrosecond);

void BM_DiagramRepaint(benchmark::State& state)
{
    Program p;
    for (auto _ : state) {
        // Repaints every loaded diagram without changing the highlight, so no list update or
        // refill is timed.
        for (int i = 0; i < p.window->diagramCount(); ++i)
            p.window->diagram(i)->Refresh();
        p.paint();
    }
}
BENCHMARK(BM_DiagramRepaint)->Unit(benchmark::kMicrosecond);

} // namespace

PARVANE_FIGURE(portmap_fill_vs_paint, "BM_HighlightStep", "BM_DiagramRepaint");

PARVANE_BENCH_MAIN()
