#pragma once
// The test database's part of the program's start-up, and the checks behind
// "Change Database File". Messages come back as Notices; only a database
// that cannot be used at all ends the start-up (abort).
#include "core/Prompter.h"
#include "core/db/DatabaseLock.h"
#include "database/DBTestData.h"

#include <functional>
#include <optional>

namespace parvane::database {

QString defaultDatabasePath(const QString& dataRoot);

struct DatabaseStartupResult {
    bool abort = false; // unusable: the program ends after showing the notices
    QString path; // the database in use from now on
    bool pathChanged = false; // write `path` to the "DatabaseFile" setting
    bool created = false;
    bool readOnly = false; // used as it is: not locked, repaired or compacted
    bool compacted = false;
    Notices notices;
    RepairReport repair;
    db::DatabaseLock lock; // keep it while the program runs
};

// 1. No file: create it with its default content (failure aborts).
//    A Jet file of the earlier product: its tables are copied once into a new
//    SQLite file beside it, which is used from then on.
// 2. Held by another program (lock file or SQLite lock): refused, abort.
// 3. Repair the setup tables, then the test tables (a copy of the file is
//    kept before the first change).
//    Before that a quick integrity check: a damaged file is never repaired or
//    compacted in place. `prompter` asks the operator whether to copy what can
//    be read into a new file (used from then on) or to use the damaged file
//    read-only; without a prompter, or when the operator declines, abort.
// 4. Compact when there is free space to reclaim.
DatabaseStartupResult openTestDatabaseAtStartup(const QString& configuredPath, Prompter* prompter = nullptr);

} // namespace parvane::database

namespace parvane {
class AppContext;
} // namespace parvane

namespace parvane::database {

// The load sequence's test-database step: reads the "DatabaseFile" setting
// (default: "PV Tests.mdb" in DataRoot; backslashes read as slashes), runs
// openTestDatabaseAtStartup, shows its notices through the prompter, stores a
// changed path back, sets AppState::databaseFile and reads the file's custom
// data names (loadCustomDataNames). `lockHolder` receives the lock, to be kept
// while the program runs. False: start-up must end.
bool loadTestDatabase(AppContext& ctx, db::DatabaseLock& lockHolder);

// The same as a step of the start-up sequence: the lock goes to `lock` (the
// program keeps it while it runs); an unusable database sets StartupAborted
// and NoProjectWrite.
void testDatabaseStartupStep(AppContext& ctx, db::DatabaseLock& lock);

// "Change Database File": the window supplies the dialogs.
class ChangeDatabaseDialogs {
public:
    virtual ~ChangeDatabaseDialogs() = default;
    virtual void warning(const QString& text) = 0;
    // The file dialog; nullopt when cancelled.
    virtual std::optional<QString> chooseFile(
        const QString& title, const QString& filter, const QString& defaultExt, const QString& initialName)
        = 0;
    virtual void beep() = 0;
    virtual void message(const QString& text) = 0; // an OK box
    virtual bool askYesNo(const QString& text) = 0;
    virtual void status(const QString& text) = 0; // the dialog's message line ("" clears it)
    // Asked before the file dialog: the connection text of a server database,
    // "" to choose a file, nullopt to cancel. `current` is the server in use
    // ("" when a file is). Files only, unless a window offers servers.
    virtual std::optional<QString> chooseServer(const QString& current)
    {
        (void)current;
        return QString();
    }
};

// Runs the command; returns the accepted path (the caller stores it in the
// settings, moves its lock and closes the loaded tests) or nullopt when the
// operator cancelled. The file in use (`currentPath`) is accepted as it is.
std::optional<QString> changeDatabaseFile(const QString& currentPath, ChangeDatabaseDialogs& ui);

// The same through the context's prompter and file dialog; `status` shows the
// dialog window's message line. Choosing the file in use changes nothing.
// When the file does change, the loaded tests stored in the old file are
// closed (removeStoredTestsFromLists; the caller refreshes its windows), the
// path goes to the "DatabaseFile" setting and AppState::databaseFile,
// `lockHolder` moves to the new file and its custom data names are read.
std::optional<QString> changeDatabaseFile(
    AppContext& ctx, db::DatabaseLock& lockHolder, const std::function<void(const QString&)>& status);

} // namespace parvane::database
