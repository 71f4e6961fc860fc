// Figure of keying in a port map:
//   kbdmap_entry_vs_repaint: one typed region (the entry box's Return: the
//     conversion, the keyboard window's diagram and the port map window's
//     diagram of the same test updated and painted) over bare repaints of
//     both diagrams. Keying should never lag the typist.
#include "Figures.h"
#include "bench/BenchCal.h"
#include "controls/ductgrid/Ductgrid.h"
#include "core/AppContext.h"
#include "core/ProjectFile.h"
#include "core/ProjectTests.h"
#include "core/WindowHost.h"
#include "measure/frmKbdMap.h"
#include "model/FlowTest.h"
#include "views/PortMap.h"
#include "views/PortMapWindow.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <memory>

namespace {

using namespace parvane;

// Builds one port-map test with ten planes, each with the same kind, wall row, centre column and
// temperature, and 64 rows of inches and velocity; the modulo spreads the values, so inches run 2
// to 13 and velocities 100 to 249 (plane 1, row 1: (7 + 3) % 12 = 10, giving 12 inches and a
// velocity of 110).
std::unique_ptr<FlowTest> makeTest()
{
    auto test = std::make_unique<FlowTest>();
    test->Condition.Kind = testkind::PortMap;
    test->Condition.Barometer = 29.92f;
    for (int p = 1; p <= 10; ++p) {
        test->Condition.setPlaneKind(p, 2);
        test->Condition.setPlaneWallRow(p, 8);
        test->Condition.setPlaneCenterCol(p, 8);
        test->Condition.setPlaneTemperature(p, 70);
        for (int r = 1; r <= 64; ++r) {
            test->Condition.setPlaneInches(p, r, float(2 + (r * 7 + p * 3) % 12));
            test->Condition.setPlaneVelocity(p, r, float(100 + (r * 7 + p * 3) % 150));
        }
    }
    return test;
}

// The frame as the two windows see it.
class Host : public WindowHost {
public:
    explicit Host(AppContext& ctx)
        : ctx_(ctx)
    {
        // The MDI area is a child of the frame widget, so the frame deletes it and showing the
        // frame shows it too.
        mdi_ = new QMdiArea(&frame_);
        frame_.resize(1400, 900);
        mdi_->resize(1400, 900);
    }
    AppContext& context() override { return ctx_; }
    CommandOpeners& commands() override { return commands_; }
    QWidget* frame() override { return &frame_; }
    QMdiArea* mdiArea() override { return mdi_; }
    QMenu* popupMenu(const QString&) override { return nullptr; }
    void refreshCommands() override { }

private:
    AppContext& ctx_;
    CommandOpeners commands_;
    QWidget frame_;
    QMdiArea* mdi_ = nullptr;
};

// Members are built in declaration order, and `host` keeps a reference to `ctx`, so `ctx` must
// stay declared first.
struct Program {
    AppContext ctx { Seams::standard() };
    Host host { ctx };
    bench::ActiveBench bench;
    measure::frmKbdMap* keyed = nullptr;
    views::frmDuctgrid* maps = nullptr;
    QLineEdit* entry = nullptr;

    Program()
    {
        AppState& st = ctx.state();
        st.items = buildDataItemTables();
        DefaultIniValues(st, QDate(2024, 5, 17));
        checkProjectValues(st);
        st.project.Nums = true;
        st.project.MapsPer = 2;
        st.project.MKbdMode = false;
        AddTestToList(st, makeTest(), true);
        st.mapHighlight = 1;
        // The port map's command is registered before it is run, and the window it opens is then
        // found under the frame; `maps` stays null if it is not there, which is why both
        // benchmarks check it.
        views::registerPortMap(host);
        host.frame()->show();
        host.commands().run(CommandId::ViewPortMap);
        maps = host.frame()->findChild<views::frmDuctgrid*>();
        keyed = new measure::frmKbdMap(host, bench);
        // addSubWindow wraps the raw `new` in a sub-window that the MDI area owns.
        host.mdiArea()->addSubWindow(keyed)->resize(860, 560);
        keyed->show();
        // Opens the single test added above for editing, so both windows show the same test.
        keyed->logic().EditOldTest(st.LoadedMapTests.test(1));
        entry = keyed->diagram()->findChild<QLineEdit*>();
        paint();
    }
    void paint() { QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); }
};

void BM_TypedRegion(benchmark::State& state)
{
    Program p;
    int n = 0;
    for (auto _ : state) {
        // When no region is waiting after the last Return, region 1 is chosen again, so every
        // iteration types into a region.
        if (!p.keyed->logic().view().nextRegion)
            p.keyed->logic().regionChosen(1);
        // The typed value cycles 3 + n % 9 (n = 1 gives 4, n = 9 gives 3), so it differs from the
        // one before; setText clears the modified flag, so it is set again to make the text look
        // typed.
        p.entry->setText(QString::number(3 + (++n % 9)));
        p.entry->setModified(true);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(p.entry, &enter); // takes the value over, then the next region
        p.paint();
    }
    // Reports how many port-map diagrams took part, or 0 when the window was not found.
    state.counters["diagrams"] = p.maps ? p.maps->diagramCount() : 0;
}
BENCHMARK(BM_TypedRegion)->Unit(benchmark::kMicrosecond);

void BM_BothRepaint(benchmark::State& state)
{
    Program p;
    for (auto _ : state) {
        // Only repaints: no value is converted and no diagram is refilled, so this is the baseline
        // for the typed region.
        p.keyed->diagram()->Refresh();
        if (p.maps)
            for (int i = 0; i < p.maps->diagramCount(); ++i)
                if (p.maps->diagramTest(i))
                    p.maps->diagram(i)->Refresh();
        p.paint();
    }
}
BENCHMARK(BM_BothRepaint)->Unit(benchmark::kMicrosecond);

} // namespace

PARVANE_FIGURE(kbdmap_entry_vs_repaint, "BM_TypedRegion", "BM_BothRepaint");

PARVANE_BENCH_MAIN()
