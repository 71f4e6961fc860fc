#pragma once
// The project file: the operator's working state from one run to the next, an
// INI-style text file (extension PRJ) in DataRoot's "PRJ/" folder. One list of
// keys is walked to read, to write and to set the defaults, so the three
// cannot drift apart.
#include "core/AppState.h"
#include "core/IniFile.h"
#include "core/ProjectHooks.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

namespace parvane {

class AppContext;

inline const QString kProjectPurpose = QStringLiteral("Tarvik Project File");

// The program's hooks bound to `ctx` (the splash status is the caller's).
ProjectHooks programHooksFor(AppContext& ctx);
ProjectActivation programActivationFor(AppContext& ctx, bool startup);

// Every key takes the default listed with it.
void applyProjectKeyDefaults(AppState& st, const QDate& today);
// "DefaultIniValues": the built-in defaults (the key defaults, with the
// program's own choices where they differ). Loaded tests are left alone.
void DefaultIniValues(AppState& st, const QDate& today);

// Reads every section (the "ID" check is the caller's), collecting the
// "LOADED" entries, then runs the checks. The loaded-test lists are emptied
// and refilled through `hooks.loadTest`.
void readProjectSections(AppState& st, const IniFile& ini, const QDate& today, const ProjectHooks& hooks);
// Replaces every section the program owns; other sections stay where they are.
// Dates equal to `today` are left out, as they read back as today.
void writeProjectSections(const AppState& st, IniFile& ini, const QDate& today);
// The checks after reading.
void checkProjectValues(AppState& st);

// Reads (reading set) or writes the project file at `path`; true when the
// file was read as a project file or written. Messages go to the prompter.
bool ProjectFileRw(
    AppContext& ctx, const QString& path, bool reading, bool startup, const ProjectHooks& hooks = {});

// The fixed names in DataRoot's "PRJ/" folder.
QString factoryResetProjectFile(const AppState& st);
QString defaultProjectFile(const AppState& st);
// "Parvane.PRJ" when free, else the first free of "PV000000.PRJ", "PV000001.PRJ"...
QString freshProjectFileName(const AppState& st);

// The factory-reset file is only ever read: when it is the current project
// file, the settings move to a fresh name and are written there at once.
// (ProtectFactoryResetProjectFile(AppState&) moves the name.)
void ProtectFactoryResetProjectFile(AppContext& ctx);
// Applies the settings just read to the running program.
void ActivateNewProjectFile(AppContext& ctx, bool startup, const ProjectActivation& activation);

// The one way a project file is opened, at start-up and from the menu: read,
// protect the factory-reset file, activate. At start-up a file that cannot be
// used gives the built-in defaults, and an existing one that was rejected is
// left alone (the settings go to a fresh name). From the menu a rejected file
// changes nothing and false is returned.
bool openProject(AppContext& ctx, const QString& path, bool startup, const ProjectHooks& hooks,
    const ProjectActivation& activation);

// Start-up steps 11..14: the path from the settings store ("ProjectFile"), or
// the factory-reset file when present, else "Parvane.PRJ"; then openProject.
// (The load sequence runs the two halves as steps of their own.)
void loadProjectAtStartup(AppContext& ctx, const ProjectHooks& hooks, const ProjectActivation& activation);

// At exit: the project file, unless "Exit -- No PR&J write" was chosen or
// start-up aborted. (The load sequence stores its path in the settings store.)
void saveProjectAtExit(AppContext& ctx);

} // namespace parvane
