/*
 * Connects the window libraries to the running frame. Each library registers its openers with the
 * frame, seen as a WindowHost, and the measuring, setup and keyboard libraries also get the
 * program's bench services.
 */
#include "app/WindowRegistry.h"

#include "app/Program.h"
#include "app/frmMain.h"
#include "database/DatabaseWindows.h"
#include "measure/KeyboardWindows.h"
#include "measure/frmMeasure.h"
#include "setups/SetupWindows.h"
#include "views/HeadGraphWindow.h"
#include "views/PortMapWindow.h"
#include "views/ReportWindow.h"

namespace parvane {

void registerWindows(Program& program, frmMain& frame)
{
    [[maybe_unused]] WindowHost& host = frame;
    [[maybe_unused]] BenchServices bench = program.benchServices();
    // One line per window library, e.g. views::registerHeadGraph(host);
    views::registerHeadGraph(host);
    views::registerPortMap(host);
    views::registerReports(host);
    database::registerDatabaseWindows(host);
    measure::registerMeasure(host, bench);
    setups::registerSetupWindows(host, bench);
    measure::registerKeyboardWindows(host, bench);
    // Commands without an opener are shown disabled as not available. The refresh lets the newly
    // registered openers enable their menu items and keys.
    frame.refreshCommands();
}

} // namespace parvane
