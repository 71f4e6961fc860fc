// The start-up and stop sequences in one place.
//
// To bring a new store up at start-up (or save one at exit), write a function
//     void myStep(AppContext& ctx, LoadHost& host);
// and add ONE line for it to startupSteps() (or stopSteps()) at its place in the
// order below. Nothing else needs to change: the runner reports a failing step
// through the error trace and goes on with the next one. A step that finds the
// program cannot go on (only an unusable test database does) sets
// `StartupAborted` and `NoProjectWrite`; no later step runs and nothing is saved.
//
// Libraries built on this one (test database, custom data names, bench
// calibration, sensor calibration file) cannot be named here; the program's
// entry (main.cpp) adds their steps with addStartupStep before start-up.
//
// The order at start-up:
//   data folders, window geometry, data-item tables, ambient defaults,
//   built-in settings, test database path,
//   [test database: create, or check in use and repair; compact; custom names]
//   [bench calibration database]
//   project file path,
//   [project file read, factory-reset protection, activation]
//   [sensor calibration file]
// and at exit: window geometry, project file path, [project file write].
#include "app/StartupSequence.h"

#include "core/AppContext.h"
#include "core/ProjectFile.h"
#include "core/StartupValues.h"
#include "model/ErrorTrace.h"

#include <cstring>

namespace parvane {

namespace {

void createFoldersStep(AppContext& ctx, LoadHost&)
{
    createDataFolders(ctx.state());
}

void readGeometryStep(AppContext& ctx, LoadHost& host)
{
    readMainWindowGeometry(ctx.state(), ctx.settings());
    host.placeMainWindow(ctx.state().mainWindow);
}

void buildTablesStep(AppContext& ctx, LoadHost&)
{
    AppState& s = ctx.state();
    s.items = buildDataItemTables();
    s.headGraphHighlight = 1;
    s.carbGraphHighlight = 1;
    s.mapHighlight = 1;
}

void ambientStep(AppContext& ctx, LoadHost&)
{
    applyAmbientDefaults(ctx.state());
}

void defaultIniValuesStep(AppContext& ctx, LoadHost&)
{
    DefaultIniValues(ctx.state(), ctx.clock().today());
    ctx.state().InstallationCustomer = ctx.settings().read(QLatin1String(kInstallationCustomer), QString());
}

void databasePathStep(AppContext& ctx, LoadHost&)
{
    readDatabaseFilePath(ctx.state(), ctx.settings());
}

void projectPathStep(AppContext& ctx, LoadHost&)
{
    readProjectFilePath(ctx.state(), ctx.settings());
}

void projectFileStep(AppContext& ctx, LoadHost& host)
{
    ProjectHooks hooks = programHooksFor(ctx);
    hooks.splashStatus = [&host](const QString& text) { host.setSplashStatus(text); };
    openProject(ctx, ctx.state().projectFile, true, hooks, programActivationFor(ctx, true));
}

void writeProjectFileStep(AppContext& ctx, LoadHost&)
{
    saveProjectAtExit(ctx);
}

void writeGeometryStep(AppContext& ctx, LoadHost& host)
{
    if (!host.mainWindowIsNormal())
        return;
    ctx.state().mainWindow = host.mainWindowGeometry();
    writeMainWindowGeometry(ctx.state(), ctx.settings());
}

void writeProjectPathStep(AppContext& ctx, LoadHost&)
{
    ctx.settings().write(QLatin1String(kProjectFile), ctx.state().projectFile);
}

void runSteps(AppContext& ctx, LoadHost& host, const std::vector<LoadStep>& steps, const char* procedure,
    bool stopOnAbort)
{
    ETracker et("frmMain", procedure);
    for (const LoadStep& step : steps) {
        runStep(et, [&] {
            ETracker st(step.module, step.procedure);
            step.run(ctx, host);
        });
        if (stopOnAbort && ctx.state().StartupAborted)
            return;
    }
}

std::vector<LoadStep>& startupList()
{
    static std::vector<LoadStep> steps = {
        { "Module1", "CreateDataFolders", createFoldersStep },
        { "frmMain", "ReadWindowGeometry", readGeometryStep },
        { "Module1", "BuildDataItems", buildTablesStep },
        { "Module1", "AmbientDefaults", ambientStep },
        { "Module1", "DefaultIniValues", defaultIniValuesStep },
        { "frmMain", "ReadDatabaseFile", databasePathStep },
        { "frmMain", "ReadProjectFile", projectPathStep },
        { "ProjectFile", "ProjectFileRw", projectFileStep },
    };
    return steps;
}

std::vector<LoadStep>& stopList()
{
    static std::vector<LoadStep> steps = {
        { "frmMain", "WriteWindowGeometry", writeGeometryStep },
        { "frmMain", "WriteProjectFile", writeProjectPathStep },
        { "ProjectFile", "ProjectFileRw", writeProjectFileStep },
    };
    return steps;
}

void insertAfter(std::vector<LoadStep>& steps, const char* afterProcedure, const LoadStep& step)
{
    for (auto it = steps.begin(); it != steps.end(); ++it) {
        if (std::strcmp(it->procedure, afterProcedure) == 0) {
            steps.insert(it + 1, step);
            return;
        }
    }
    steps.push_back(step);
}

} // namespace

const std::vector<LoadStep>& startupSteps()
{
    return startupList();
}
const std::vector<LoadStep>& stopSteps()
{
    return stopList();
}

void addStartupStep(const char* afterProcedure, const LoadStep& step)
{
    insertAfter(startupList(), afterProcedure, step);
}
void addStopStep(const char* afterProcedure, const LoadStep& step)
{
    insertAfter(stopList(), afterProcedure, step);
}

void runStartupSequence(AppContext& ctx, LoadHost& host)
{
    runSteps(ctx, host, startupSteps(), "MDIForm_Load", true);
}

void runStopSequence(AppContext& ctx, LoadHost& host)
{
    if (ctx.state().StartupAborted)
        return;
    runSteps(ctx, host, stopSteps(), "MDIForm_Unload", false);
}

} // namespace parvane
