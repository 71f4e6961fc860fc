/*
 * Registers the setup commands with the window host: the test setups editor, the bench editor, and
 * the "Details" commands, which find the highlighted test of a list window and open the test
 * details editor on it, beeping when there is none. The lambdas hold the host and context by
 * reference, so both must outlive the command table.
 */
#include "setups/SetupWindows.h"

#include "bench/frmBenchCal.h"
#include "core/AppContext.h"
#include "core/MenuRules.h"
#include "core/ProjectTests.h"
#include "setups/TestSetupPick.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace parvane::setups {

namespace {

// The highlighted test of the list the window named shows, with its position.
FlowTest* highlightedOf(AppState& st, const QString& windowName, int* position)
{
    // A window name with no test list gives nullptr, which makes the caller beep.
    const std::optional<LoadedList> list = listOfWindow(windowName);
    if (!list)
        return nullptr;
    FlowTest* test = highlightedTest(st, *list);
    // The position is looked up only when a test was found.
    if (test && position)
        *position = highlightRow(st, *list);
    return test;
}

} // namespace

void registerSetupWindows(WindowHost& host, const BenchServices& bench)
{
    AppContext& ctx = host.context();
    CommandOpeners& c = host.commands();
    c.set(CommandId::TestSetups,
        [&host, &ctx] { EditTestSetup(ctx, host.frame(), [&host](bool) { host.refreshCommands(); }); });
    c.set(CommandId::EditHardwareSetup, [&host, &ctx, bench] { bench::EditBench(ctx, bench, host.frame()); });
    // The test lists' pop-up "Details" edits the list's highlighted test.
    const std::pair<CommandId, const char*> popups[]
        = { { CommandId::HeadPopupDetails, windowname::HeadGraph },
              { CommandId::CarbPopupDetails, windowname::CarbGraph },
              { CommandId::MapPopupDetails, windowname::PortMap } };
    for (const auto& popup : popups)
        c.set(popup.first, [&host, &ctx, list = popup.second] {
            int position = 0;
            if (FlowTest* test = highlightedOf(ctx.state(), QLatin1String(list), &position))
                EditTestDetails(ctx, *test, position, host.frame());
            else
                ctx.prompter().beep();
        });
    c.set(CommandId::EditTestDetails, [&host, &ctx] {
        // No active window, or one with no widget, leaves the name empty, so no list is found and
        // the command beeps.
        QMdiSubWindow* active = host.mdiArea() ? host.mdiArea()->activeSubWindow() : nullptr;
        // The window's name tells which list it shows.
        const QString name = active && active->widget() ? active->widget()->objectName() : QString();
        int position = 0;
        FlowTest* test = highlightedOf(ctx.state(), name, &position);
        if (!test) {
            ctx.prompter().beep();
            return;
        }
        EditTestDetails(ctx, *test, position, host.frame());
    });
}

} // namespace parvane::setups
