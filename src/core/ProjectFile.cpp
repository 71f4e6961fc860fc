/*
 * Reads, writes and opens the project file and applies it to the running program. ProjectFileRw
 * loads the INI file once, then either replaces the program's sections and saves, or checks the ID
 * purpose and reads every section. openProject wraps it: at start-up any failure falls back to the
 * built-in defaults, the factory-reset file is protected, and the settings are activated through
 * callbacks that are each skipped when empty.
 */
#include "core/ProjectFile.h"

#include "core/AppContext.h"
#include "core/FileMisc.h"
#include "core/ProjectTests.h"
#include "core/StartupValues.h"
#include "model/AirFunctions.h"
#include "model/ErrorTrace.h"
#include "model/TestFields.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <type_traits>

namespace parvane {

bool ProjectFileRw(
    AppContext& ctx, const QString& path, bool reading, bool startup, const ProjectHooks& hooks)
{
    ETracker et("ProjectFile", "ProjectFileRw");
    AppState& st = ctx.state();
    IniFile ini;
    // Loaded even for writing, so sections the program does not own survive the save.
    const IniFile::LoadStatus status = ini.load(path);
    if (!reading) {
        // A file too large or unreadable to keep its other sections is not
        // replaced by a fresh one.
        if (status == IniFile::LoadStatus::Unreadable)
            throw Failure(kErrPathFileAccess, path + QStringLiteral(" could not be read to be updated."));
        writeProjectSections(st, ini, ctx.clock().today());
        QString error;
        if (!ini.save(path, &error))
            throw Failure(kErrPathFileAccess, path + QStringLiteral(" could not be written: ") + error);
        return true;
    }

    if (startup && hooks.splashStatus)
        hooks.splashStatus(QStringLiteral("READING PROJECT FILE"));
    // Anything but kProjectPurpose under ID/Purpose rejects the file.
    const bool accepted = ini.value(QStringLiteral("ID"), QStringLiteral("Purpose")) == kProjectPurpose;
    if (!accepted) {
        ctx.prompter().beep();
        const QString text = path + QStringLiteral(" is not a Tarvik or Parvane project file.");
        // From the menu a rejected file changes nothing; at start-up reading goes on with an empty
        // ini.
        if (!startup) {
            ctx.prompter().message(text, MessageIcon::Warning);
            return false;
        }
        ctx.prompter().message(text + QStringLiteral("\r\nUsing default values"), MessageIcon::Warning);
        ini = IniFile(); // every key takes its default
    }
    readProjectSections(st, ini, ctx.clock().today(), hooks);
    if (startup && hooks.splashStatus)
        hooks.splashStatus(QStringLiteral("INITIALIZING"));
    // Still false at start-up after the defaults were read, which tells openProject the file was
    // not used.
    return accepted;
}

QString factoryResetProjectFile(const AppState& st)
{
    return projectFolder(st) + QLatin1String(kFactoryResetProject);
}
QString defaultProjectFile(const AppState& st)
{
    return projectFolder(st) + QLatin1String(kDefaultProject);
}

QString freshProjectFileName(const AppState& st)
{
    const QString path = defaultProjectFile(st);
    // Example: with Parvane.PRJ absent its path is returned; otherwise the first numbered name, or
    // the next free one after it.
    if (!find_file(path))
        return path;
    const QString numbered = projectFolder(st) + QLatin1String(kFirstNumberedProject);
    return find_file(numbered) ? nextFreeName(numbered) : numbered;
}

void ProtectFactoryResetProjectFile(AppContext& ctx)
{
    // Writes at once only when the name was moved, so the settings exist under the fresh name.
    if (ProtectFactoryResetProjectFile(ctx.state()))
        ProjectFileRw(ctx, ctx.state().projectFile, false, false);
}

ProjectHooks programHooksFor(AppContext& ctx)
{
    ProjectHooks hooks;
    if (auto make = ctx.projectHooks().testLoader)
        hooks.loadTest = make(ctx);
    return hooks;
}

ProjectActivation programActivationFor(AppContext& ctx, bool startup)
{
    const ProgramProjectHooks& program = ctx.projectHooks();
    ProjectActivation activation;
    if (auto retrieve = program.retrieveCurrentCondition)
        activation.retrieveCurrentCondition = [&ctx, retrieve, startup] { retrieve(ctx, startup); };
    activation.showBars = program.showBars;
    activation.setStatusText = program.setStatusText;
    activation.rebuildReportMenu = program.rebuildReportMenu;
    activation.refreshWindows = program.refreshWindows;
    return activation;
}

void ActivateNewProjectFile(AppContext& ctx, bool startup, const ProjectActivation& activation)
{
    AppState& st = ctx.state();
    if (activation.retrieveCurrentCondition)
        activation.retrieveCurrentCondition();
    if (activation.showBars)
        activation.showBars(st.toolbarShown, st.statusWindowShown);
    if (activation.setStatusText)
        activation.setStatusText();
    if (activation.rebuildReportMenu)
        activation.rebuildReportMenu();
    st.items.HeadItems[29].name = st.auxName;
    selectReferenceTests(st);
    st.headGraphHighlight = 1;
    if (activation.refreshWindows)
        activation.refreshWindows(startup);
    ctx.notifier().projectActivated();
}

bool openProject(AppContext& ctx, const QString& requested, bool startup, const ProjectHooks& hooks,
    const ProjectActivation& activation)
{
    AppState& st = ctx.state();
    const QString path = localPath(requested);
    bool ok = false;
    try {
        ok = ProjectFileRw(ctx, path, true, startup, hooks);
    } catch (...) {
        if (!startup)
            throw;
    }
    if (!ok && !startup)
        return false;
    st.projectFile = path;
    if (!ok) {
        // Example: at start-up an existing but rejected Parvane.PRJ gets the defaults and the
        // settings move to a fresh name, so the exit write does not overwrite it.
        DefaultIniValues(st, ctx.clock().today());
        // As after every read: the defaults alone leave the carburetor x scale unusable.
        checkProjectValues(st);
        // A file that is there but could not be used is left as it is.
        if (QFileInfo::exists(path))
            st.projectFile = freshProjectFileName(st);
    }
    // Runs once the path is final, so a factory-reset path is moved and written before activation.
    ProtectFactoryResetProjectFile(ctx);
    ActivateNewProjectFile(ctx, startup, activation);
    return ok;
}

void loadProjectAtStartup(AppContext& ctx, const ProjectHooks& hooks, const ProjectActivation& activation)
{
    readProjectFilePath(ctx.state(), ctx.settings());
    // The result is ignored: at start-up openProject always goes on to activate.
    openProject(ctx, ctx.state().projectFile, true, hooks, activation);
}

void saveProjectAtExit(AppContext& ctx)
{
    const AppState& st = ctx.state();
    // Skipped when start-up aborted or no write was chosen; a failed write throws Failure.
    if (!st.StartupAborted && !st.NoProjectWrite)
        ProjectFileRw(ctx, st.projectFile, false, false);
}

} // namespace parvane
