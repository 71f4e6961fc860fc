/*
 * Defines the frame's own start-up and exit steps, each with the LoadStep signature. Each step
 * works on AppContext's state and settings through core helpers. It reaches the window only
 * through LoadHost, for placement, geometry and splash text. runSteps runs a caller-ordered list
 * of these steps.
 */
#include "app/StartupSequence.h"

#include "core/AppContext.h"
#include "core/ProjectFile.h"
#include "core/StartupValues.h"
#include "model/ErrorTrace.h"

namespace parvane::startup {

void createFolders(AppContext& ctx, LoadHost&)
{
    createDataFolders(ctx.state());
}

void readGeometry(AppContext& ctx, LoadHost& host)
{
    readMainWindowGeometry(ctx.state(), ctx.settings());
    // The decision rests on whether the stored main-width setting is empty. Nothing stored means
    // the first-time placement.
    if (ctx.settings().read(QLatin1String(kMainWidth), QString()).isEmpty())
        host.placeMainWindowFirstTime();
    else
        host.placeMainWindow(ctx.state().mainWindow);
}

void buildTables(AppContext& ctx, LoadHost&)
{
    AppState& s = ctx.state();
    s.items = buildDataItemTables();
    // The three graph highlights start on the first test.
    s.headGraphHighlight = 1;
    s.carbGraphHighlight = 1;
    s.mapHighlight = 1;
}

void ambientDefaults(AppContext& ctx, LoadHost&)
{
    applyAmbientDefaults(ctx.state());
}

void defaultIniValues(AppContext& ctx, LoadHost&)
{
    DefaultIniValues(ctx.state(), ctx.clock().today());
    // The installation customer is read from the settings store and is empty when nothing is
    // stored.
    ctx.state().InstallationCustomer = ctx.settings().read(QLatin1String(kInstallationCustomer), QString());
}

void databasePath(AppContext& ctx, LoadHost&)
{
    readDatabaseFilePath(ctx.state(), ctx.settings());
}

void projectPath(AppContext& ctx, LoadHost&)
{
    readProjectFilePath(ctx.state(), ctx.settings());
}

void projectFile(AppContext& ctx, LoadHost& host)
{
    ProjectHooks hooks = programHooksFor(ctx);
    // Status text raised while the project opens is sent to the splash through the host.
    hooks.splashStatus = [&host](const QString& text) { host.setSplashStatus(text); };
    openProject(ctx, ctx.state().projectFile, true, hooks, programActivationFor(ctx, true));
}

void writeProjectFile(AppContext& ctx, LoadHost&)
{
    saveProjectAtExit(ctx);
}

void writeGeometry(AppContext& ctx, LoadHost& host)
{
    // A minimized, maximized or full-screen window writes nothing, so the last normal geometry
    // stays stored.
    if (!host.mainWindowIsNormal())
        return;
    ctx.state().mainWindow = host.mainWindowGeometry();
    writeMainWindowGeometry(ctx.state(), ctx.settings());
}

void writeProjectPath(AppContext& ctx, LoadHost&)
{
    ctx.settings().write(QLatin1String(kProjectFile), ctx.state().projectFile);
}

void runSteps(AppContext& ctx, LoadHost& host, const std::vector<LoadStep>& steps, const char* procedure,
    bool stopOnAbort)
{
    // One trace frame for the whole run. Each step nests its own frame, named for its module and
    // procedure, inside it.
    ETracker et("frmMain", procedure);
    for (const LoadStep& step : steps) {
        runStep(et, [&] {
            ETracker st(step.module, step.procedure);
            step.run(ctx, host);
        });
        // Checked after each step, so the step that aborts still finishes and only the later ones
        // are skipped.
        if (stopOnAbort && ctx.state().StartupAborted)
            return;
    }
}

} // namespace parvane::startup
