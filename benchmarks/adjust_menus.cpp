// Switching between child windows re-evaluates every command and toolbar key:
// the frame's refresh (the rules, then only the changes applied) as the
// operator moves from a graph to the port map and back, over setting the
// enabled state, tip and picture of the same actions unconditionally.
#include "BenchSeams.h"
#include "Figures.h"

#include "app/Program.h"
#include "app/ToolbarPictures.h"
#include "app/frmMain.h"
#include "core/serial/MemorySerialPort.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>

using namespace parvane;

namespace {

struct Frame {
    Program program;
    frmMain frame;
    QMdiSubWindow* graph;
    QMdiSubWindow* map;

    static Seams seams()
    {
        Seams s = Seams::standard();
        s.prompter = std::make_unique<SilentPrompter>();
        s.settings = std::make_unique<MemorySettings>();
        return s;
    }
    Frame()
        : program(seams(), makeMemorySerialPorts(), std::make_unique<QtIoScheduler>())
        , frame(program)
    {
        // Every command has somewhere to go, as once every window has landed.
        for (const MenuEntry& e : menuTree())
            if (e.text && !program.commands().has(e.id))
                program.commands().set(e.id, [] {});
        program.commands().set(CommandId::QuickColor, [] {});
        auto child = [this](const char* name) {
            auto* w = new QWidget;
            w->setObjectName(QString::fromLatin1(name));
            QMdiSubWindow* sub = frame.mdiArea()->addSubWindow(w);
            sub->show();
            return sub;
        };
        graph = child("Graph");
        map = child("frmDuctgrid");
        frame.show();
    }
};

// Kept until the process ends: the widgets must not outlive the application
// object in a static destructor.
Frame& shared()
{
    static Frame* f = new Frame;
    return *f;
}

void BM_AdjustMenus(benchmark::State& state)
{
    Frame& f = shared();
    bool onMap = false;
    for (auto _ : state) {
        // Switching windows is Qt's work, the same for both sides: not timed.
        state.PauseTiming();
        onMap = !onMap;
        f.frame.mdiArea()->setActiveSubWindow(onMap ? f.map : f.graph);
        state.ResumeTiming();
        f.frame.refreshCommands();
    }
}

void BM_SetEveryAction(benchmark::State& state)
{
    Frame& f = shared();
    std::vector<QAction*> actions;
    for (const MenuEntry& e : menuTree())
        if (e.text)
            actions.push_back(f.frame.action(e.id));
    bool onMap = false;
    for (auto _ : state) {
        state.PauseTiming();
        onMap = !onMap;
        f.frame.mdiArea()->setActiveSubWindow(onMap ? f.map : f.graph);
        state.ResumeTiming();
        for (QAction* a : actions) {
            a->setEnabled(!onMap);
            a->setToolTip(QString());
        }
        for (const ToolKeyInfo& k : toolKeys()) {
            QAction* a = f.frame.toolKey(k.key);
            a->setEnabled(true);
            a->setToolTip(QString::fromLatin1(k.tip ? k.tip : k.name));
            a->setIcon(toolbarPicture(k.picture));
        }
    }
}

} // namespace

BENCHMARK(BM_AdjustMenus);
BENCHMARK(BM_SetEveryAction);
PARVANE_FIGURE(adjust_menus_vs_qaction, "BM_AdjustMenus", "BM_SetEveryAction");

PARVANE_BENCH_MAIN()
