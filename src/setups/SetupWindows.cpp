#include "setups/SetupWindows.h"

#include "bench/frmBenchCal.h"
#include "core/AppContext.h"
#include "setups/TestSetupPick.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace parvane::setups {

FlowTest* highlightedTest(AppState& st, const QString& name, int* position)
{
    LoadedTestList* list = nullptr;
    int at = 0;
    if (name.contains(QLatin1String("Carb"))) {
        list = &st.LoadedCarbTests;
        at = st.carbGraphHighlight;
    } else if (name.contains(QLatin1String("Ductgrid")) || name.contains(QLatin1String("Map"))) {
        list = &st.LoadedMapTests;
        at = st.mapHighlight;
    } else if (name.contains(QLatin1String("Graph"))) {
        list = &st.LoadedHeadTests;
        at = st.headGraphHighlight;
    }
    if (!list || at < 1 || at > list->count())
        return nullptr;
    if (position)
        *position = at;
    return &list->test(at);
}

void registerSetupWindows(WindowHost& host, const BenchServices& bench)
{
    AppContext& ctx = host.context();
    CommandOpeners& c = host.commands();
    c.set(CommandId::TestSetups,
        [&host, &ctx] { EditTestSetup(ctx, host.frame(), [&host](bool) { host.refreshCommands(); }); });
    c.set(CommandId::EditHardwareSetup, [&host, &ctx, bench] { bench::EditBench(ctx, bench, host.frame()); });
    c.set(CommandId::EditTestDetails, [&host, &ctx] {
        QMdiSubWindow* active = host.mdiArea() ? host.mdiArea()->activeSubWindow() : nullptr;
        QString name;
        if (active)
            name = active->widget() ? active->widget()->objectName() : active->objectName();
        int position = 0;
        FlowTest* test = highlightedTest(ctx.state(), name, &position);
        if (!test) {
            ctx.prompter().beep();
            return;
        }
        EditTestDetails(ctx, *test, position, host.frame());
    });
}

} // namespace parvane::setups
