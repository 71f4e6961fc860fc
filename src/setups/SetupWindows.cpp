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
    if (name.contains(QLatin1String("Carb"), Qt::CaseInsensitive)) {
        list = &st.LoadedCarbTests;
        at = st.carbGraphHighlight;
    } else if (name.contains(QLatin1String("Ductgrid"), Qt::CaseInsensitive)
        || name.contains(QLatin1String("Port Map"), Qt::CaseInsensitive)) {
        list = &st.LoadedMapTests;
        at = st.mapHighlight;
    } else if (name.contains(QLatin1String("Graph")) || name.contains(QLatin1String("Head Tests"))) {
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
    // The test lists' pop-up "Details" edits the list's highlighted test.
    const std::pair<CommandId, const char*> popups[] = { { CommandId::HeadPopupDetails, "Graph" },
        { CommandId::CarbPopupDetails, "CarbGraph" }, { CommandId::MapPopupDetails, "Ductgrid" } };
    for (const auto& [id, list] : popups)
        c.set(id, [&host, &ctx, list] {
            int position = 0;
            if (FlowTest* test = highlightedTest(ctx.state(), QLatin1String(list), &position))
                EditTestDetails(ctx, *test, position, host.frame());
            else
                ctx.prompter().beep();
        });
    c.set(CommandId::EditTestDetails, [&host, &ctx] {
        QMdiSubWindow* active = host.mdiArea() ? host.mdiArea()->activeSubWindow() : nullptr;
        // The window's form name, else its caption, tells which list it shows.
        QString name;
        if (active) {
            const QWidget* w = active->widget() ? active->widget() : active;
            name = w->objectName() + QLatin1Char(' ') + w->windowTitle();
        }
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
