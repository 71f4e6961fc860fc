/*
 * Brings the test database into use at start-up and lets the operator switch databases later.
 * openTestDatabaseAtStartup handles a server location separately. For a file it converts an
 * earlier product's file, takes the lock file and creates a missing file. It falls back to
 * read-only for an unwritable folder or a newer schema, offers recovery of a damaged file, then
 * repairs both table groups and compacts, gathering every outcome in a DatabaseStartupResult.
 * loadTestDatabase shows the notices and keeps the path and lock. changeDatabaseFile loops over
 * ChangeDatabaseDialogs questions, which ContextDialogs answers through the AppContext.
 */
#include "database/DatabaseStartup.h"

#include "database/CustomNames.h"
#include "database/DatabaseTransfer.h"
#include "database/TestDelete.h"

#include "core/AppContext.h"
#include "core/FileDialog.h"
#include "core/FileMisc.h"
#include "core/StartupValues.h"
#include "core/db/Dialect.h"
#include "core/db/FileFormat.h"
#include "core/db/JetConvert.h"
#include "core/db/JetReader.h"
#include "core/db/Recover.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace parvane::database {

using namespace parvane::db;

namespace {

const QString kBreak = QStringLiteral("\n");
const QString kAborted = QStringLiteral("Program aborted.");

// The abort message for a file another program holds: the path, a hint and "Program aborted." on
// separate lines.
QString notAvailable(const QString& path)
{
    return QStringLiteral("Test data database file, ") + path + QStringLiteral(", is not available.") + kBreak
        + QStringLiteral("Another program may be using the file.") + kBreak + kAborted;
}

// The abort message with the reason placed between the path line and "Program aborted.".
QString unusable(const QString& path, const QString& why)
{
    return QStringLiteral("Test data database file, ") + path + QStringLiteral(", cannot be used.") + kBreak
        + why + kBreak + kAborted;
}

// "<name> (<word>).mdb", numbered when taken: never over an existing file.
QString siblingName(const QString& path, const QString& word)
{
    // completeBaseName drops only the last suffix. For example, for tests.mdb and "converted", the
    // first candidate is "tests (converted).mdb", then "tests (converted 2).mdb", and so on until
    // a name not on disk turns up.
    const QFileInfo info(path);
    const QString stem = info.completeBaseName();
    for (int n = 1;; ++n) {
        const QString suffix
            = n == 1 ? QStringLiteral(" (%1)").arg(word) : QStringLiteral(" (%1 %2)").arg(word).arg(n);
        const QString candidate = info.dir().filePath(stem + suffix + QStringLiteral(".mdb"));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

// The outcomes of askAboutDamage: Yes, No, and Cancel or no prompter, in that order.
enum class DamagedChoice { Recover, ReadOnly, Abort };

// A file that fails its check: the operator chooses; the file stays as it is whatever the choice.
DamagedChoice askAboutDamage(
    const QString& path, const QStringList& problems, const QString& recoverTo, Prompter* prompter)
{
    // Without a prompter nobody can choose, so the start-up ends.
    if (!prompter)
        return DamagedChoice::Abort;
    // Only the first five problems are listed, each on its own line.
    const QString text = QStringLiteral("Test data database file, ") + path + QStringLiteral(", is damaged:")
        + kBreak + QStringList(problems.mid(0, 5)).join(kBreak) + kBreak
        + QStringLiteral("The file is left as it is: it is not repaired in place.") + kBreak + kBreak
        + QStringLiteral("Yes: copy what can be read into %1 and use that file.").arg(recoverTo) + kBreak
        + QStringLiteral("No: use the damaged file read-only (tests cannot be saved).") + kBreak
        + QStringLiteral("Cancel: end the program.");
    // Any answer other than Yes or No, such as closing the box, ends the program.
    switch (prompter->ask(text, Buttons::YesNoCancel, MessageIcon::Warning)) {
    case Answer::Yes:
        return DamagedChoice::Recover;
    case Answer::No:
        return DamagedChoice::ReadOnly;
    default:
        return DamagedChoice::Abort;
    }
}

// A server database at start-up: made when empty, else checked and repaired
// (in one transaction); no lock, no compaction (the server does its own).
DatabaseStartupResult openServerAtStartup(DatabaseStartupResult r)
{
    // Messages use describeLocation's form of the location. The connection text is checked before
    // any connection is tried.
    const QString shown = describeLocation(r.path);
    const QString problem = connectionTextProblem(r.path);
    if (!problem.isEmpty()) {
        fail(r.notices, unusable(shown, problem));
        r.abort = true;
        return r;
    }
    // The lock is taken here but its state is not tested, unlike on the file path.
    r.lock = DatabaseLock::acquire(r.path);
    try {
        bool empty = false;
        {
            // This read-only connection lives only in the block above. It reads the schema version
            // and whether any tables exist, and is gone before CreateNewDatabase or the repair
            // opens a connection of its own.
            Database db = Database::open(r.path, OpenMode::ReadOnly);
            // A newer schema is used read-only and returned without repair, with the lock kept in
            // the result.
            if (const int version = db.userVersion(); version > db::kSchemaVersion) {
                r.readOnly = true;
                warn(r.notices,
                    QStringLiteral("Test data database %1 was written by a newer version of this program"
                                   " (schema %2; this version knows up to %3). Tests cannot be saved to it.")
                        .arg(shown)
                        .arg(version)
                        .arg(db::kSchemaVersion));
                return r;
            }
            empty = tableNames(db).isEmpty();
        }
        // An empty server database gets the full default content.
        if (empty) {
            if (!CreateNewDatabase(r.path, r.notices)) {
                fail(r.notices, unusable(shown, QStringLiteral("Its tables could not be created.")));
                r.abort = true;
                return r;
            }
            r.created = true;
            inform(r.notices,
                QStringLiteral("Test data database %1 was empty: the program's tables were created.")
                    .arg(shown));
            return r;
        }
        // Both groups are repaired on one read-write connection. Their boolean results are not
        // used; what they did and what failed goes into r.repair and r.notices.
        Database db = Database::open(r.path);
        FixSetupsExportFile(db, false, r.notices, &r.repair);
        FixTestsExportFile(db, false, r.notices, &r.repair);
    } catch (const DbError& e) {
        // A DbError from opening, creating or repairing ends the start-up.
        fail(r.notices, unusable(shown, e.text()));
        r.abort = true;
    }
    return r;
}

} // namespace

QString defaultDatabasePath(const QString& dataRoot)
{
    return QDir(dataRoot).filePath(QLatin1String(parvane::kDefaultDatabaseName));
}

DatabaseStartupResult openTestDatabaseAtStartup(const QString& configuredPath, Prompter* prompter)
{
    DatabaseStartupResult r;
    // Surrounding spaces are dropped before the location is judged.
    r.path = configuredPath.trimmed();
    if (isServerLocation(r.path))
        return openServerAtStartup(std::move(r));

    FileFormat format = detectFileFormat(r.path);
    // The earlier product's file must have a TblTest table. Its tables are converted into a
    // "(converted)" sibling, and the result carries the new path, which loadTestDatabase writes
    // back to the settings. The format is detected again so the checks below judge the converted
    // file.
    if (format.isJet()) {
        // The earlier product's file is only read: its tables move into a new file.
        const QString target = siblingName(r.path, QStringLiteral("converted"));
        try {
            if (!JetFile(r.path).tableNames().contains(QStringLiteral("TblTest"), Qt::CaseInsensitive))
                throw DbError(kErrNotADatabase,
                    QStringLiteral("%1 has no table 'TblTest': it holds no tests.").arg(r.path));
            convertJetToSqlite(r.path, target);
        } catch (const DbError& e) {
            fail(r.notices, unusable(r.path, e.text()));
            r.abort = true;
            return r;
        }
        inform(r.notices,
            QStringLiteral("Test data database file, %1, is a file of the earlier product. Its tables were"
                           " copied into %2, which is used from now on; %1 is left as it was.")
                .arg(r.path, target));
        r.path = target;
        r.pathChanged = true;
        format = detectFileFormat(r.path);
    }
    // Only a missing file or an SQLite file goes further. Any other format aborts with
    // fileFormatProblem's explanation.
    if (format.kind != FileKind::Missing && format.kind != FileKind::SQLite) {
        fail(r.notices, unusable(r.path, fileFormatProblem(r.path, format)));
        r.abort = true;
        return r;
    }

    // Our lock file is taken before the file is created, checked or written, so another copy of
    // this program finds it held.
    r.lock = DatabaseLock::acquire(r.path);
    if (r.lock.state() == DatabaseLock::State::HeldByOther) {
        fail(r.notices, notAvailable(r.path));
        r.abort = true;
        return r;
    }

    if (format.kind == FileKind::Missing) {
        // A missing file is created only while our lock is held. Without the lock, or when
        // creation fails, the start-up aborts.
        if (r.lock.held() && CreateNewDatabase(r.path, r.notices)) {
            r.created = true;
            inform(r.notices,
                r.path + kBreak + QStringLiteral("test data database file was not found.") + kBreak
                    + QStringLiteral("A new file was created."));
        } else {
            fail(r.notices,
                r.path + kBreak + QStringLiteral("test data database file was not successfully created.")
                    + kBreak + kAborted);
            r.lock.release();
            r.abort = true;
            return r;
        }
    } else if (!r.lock.held()) {
        // No lock file can be made beside it: the folder cannot be written.
        r.readOnly = true;
        warn(r.notices,
            QStringLiteral("Test data database file, %1, is in a folder this program cannot write to. It is"
                           " used as it is, without checking, repair or compaction, and tests cannot be"
                           " saved until the folder can be written.")
                .arg(r.path));
        // The file is opened read-only only to prove it can be read. That connection ends at once,
        // and the unheld lock stays in the result.
        try {
            Database::open(r.path, OpenMode::ReadOnly);
        } catch (const DbError& e) {
            fail(r.notices, unusable(r.path, e.text()));
            r.abort = true;
        }
        return r;
    } else {
        std::optional<Database> db;
        try {
            // The version is read on a temporary read-only connection before any write lock is
            // tried, so a file with a newer schema is never opened for writing. Its lock file is
            // given up.
            if (const int version = Database::open(r.path, OpenMode::ReadOnly).userVersion();
                version > db::kSchemaVersion) {
                r.readOnly = true;
                r.lock.release();
                warn(r.notices,
                    QStringLiteral(
                        "Test data database file, %1, was written by a newer version of this program"
                        " (schema %2; this version knows up to %3). It is used read-only, without"
                        " checking, repair or compaction, and tests cannot be saved to it.")
                        .arg(r.path)
                        .arg(version)
                        .arg(db::kSchemaVersion));
                return r;
            }
            // Our own lock is held; what is left to find is another program on the file itself.
            db = Database::open(r.path, OpenMode::ReadWrite, 0);
            db->exec(QStringLiteral("BEGIN IMMEDIATE"));
            db->exec(QStringLiteral("ROLLBACK"));
            // The zero busy timeout makes the probe fail at once on a busy file. After the probe,
            // the normal timeout serves the check, the repair and the compaction.
            db->setBusyTimeout(db::kBusyTimeoutMs);
        } catch (const DbError& e) {
            // A locked error reads as "not available" and anything else as "cannot be used".
            // Either way the lock file is released and the start-up aborts.
            fail(
                r.notices, e.number() == kErrTableLocked ? notAvailable(r.path) : unusable(r.path, e.text()));
            r.lock.release();
            r.abort = true;
            return r;
        }
        // The check, the repair and the compaction share this one connection:
        // each connection reads the whole schema again.
        const QStringList problems = db->quickCheck();
        // The connection is dropped before the operator chooses, so the recovery works without it
        // and db stays empty afterwards.
        if (!problems.isEmpty()) {
            db.reset();
            const QString recovered = siblingName(r.path, QStringLiteral("recovered"));
            const DamagedChoice choice = askAboutDamage(r.path, problems, recovered, prompter);
            // Read-only: the file is marked by keepReadOnly and used without repair or compaction.
            // The lock file stays in the result.
            if (choice == DamagedChoice::ReadOnly) {
                keepReadOnly(r.path);
                r.readOnly = true;
                warn(r.notices,
                    QStringLiteral(
                        "Test data database file, %1, is damaged and is used read-only: tests can be"
                        " opened but not saved.")
                        .arg(r.path));
                return r;
            }
            Recovery recovery;
            try {
                // Cancel is raised as a DbError so it takes the same abort path as a failed
                // recovery, with the first problem in the message.
                if (choice == DamagedChoice::Abort)
                    throw DbError(kErrNotADatabase,
                        QStringLiteral("The file is damaged (%1); it was left as it is.")
                            .arg(problems.first()));
                recovery = recoverInto(r.path, recovered);
            } catch (const DbError& e) {
                fail(r.notices, unusable(r.path, e.text()));
                r.lock.release();
                r.abort = true;
                return r;
            }
            QString text
                = QStringLiteral("Test data database file, %1, is damaged. %2 rows that could be read"
                                 " were copied into %3, which is used from now on; %1 is left as it was.")
                      .arg(r.path)
                      .arg(recovery.rows)
                      .arg(recovered);
            // Tables that the recovery could not read in full are named, so the lost rows are
            // noticed.
            if (!recovery.incomplete.isEmpty())
                text += kBreak + QStringLiteral("Rows of these tables were lost: ")
                    + recovery.incomplete.join(QStringLiteral(", ")) + QStringLiteral(".");
            inform(r.notices, text);
            // The damaged file's lock is released and the recovered file's lock is taken. Because
            // the connection was dropped, the repair and compaction then run on the recovered file
            // through the path overloads below.
            r.lock.release();
            r.path = recovered;
            r.pathChanged = true;
            r.lock = DatabaseLock::acquire(r.path);
        }
        // A sound file: the repair of both groups and the compaction share the connection that was
        // checked.
        if (db) {
            FixSetupsExportFile(*db, false, r.notices, &r.repair);
            FixTestsExportFile(*db, false, r.notices, &r.repair);
            r.compacted = CompactDatabaseFile(*db);
            return r;
        }
        FixSetupsExportFile(r.path, false, r.notices, &r.repair);
        FixTestsExportFile(r.path, false, r.notices, &r.repair);
    }
    // Reached after a missing file was created, or after a recovery. Compaction comes last, so
    // pages freed by any repair are reclaimed too.
    r.compacted = CompactDatabaseFile(r.path);
    return r;
}

bool loadTestDatabase(AppContext& ctx, DatabaseLock& lockHolder)
{
    // The default location is the default file name inside DataRoot. Backslashes become slashes,
    // and an empty setting falls back to the default.
    const QString fallback = defaultDatabasePath(ctx.state().DataRoot);
    QString configured = ctx.settings().read(QStringLiteral("DatabaseFile"), fallback).trimmed();
    configured.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (configured.isEmpty())
        configured = fallback;
    DatabaseStartupResult r = openTestDatabaseAtStartup(configured, &ctx.prompter());
    // Notices are shown before the abort test, so the operator can read why the program stops.
    show(r.notices, ctx.prompter());
    if (r.abort)
        return false;
    // The setting changes only when the file in use differs from the configured one, after a
    // conversion or a recovery.
    if (r.pathChanged)
        ctx.settings().write(QStringLiteral("DatabaseFile"), r.path);
    ctx.state().databaseFile = r.path;
    // The lock moves into the caller's holder, which keeps it for as long as that object lives.
    lockHolder = std::move(r.lock);
    // The names belong to the file: without them lists show "Custom Data A".. and
    // the names window would store its empty list over the saved names.
    loadCustomDataNames(ctx);
    return true;
}

void testDatabaseStartupStep(AppContext& ctx, DatabaseLock& lock)
{
    // A failed load marks the start-up aborted and sets NoProjectWrite.
    if (!loadTestDatabase(ctx, lock)) {
        ctx.state().StartupAborted = true;
        ctx.state().NoProjectWrite = true;
    }
}

// A new, empty database chosen while another is in use: its tests, setups and
// lists may move across (the one in use is left as it is). That is how a
// workshop moves its file onto a server, or takes a copy of the server's.
static void offerCopy(const QString& from, const QString& to, ChangeDatabaseDialogs& ui)
{
    // There is nothing to copy when the source is a local path that is not a file.
    if (!isServerLocation(from) && !QFileInfo(from).isFile())
        return;
    if (!ui.askYesNo(QStringLiteral("Copy every test, setup and list of %1 into %2? %1 is left as it is.")
                         .arg(describeLocation(from), describeLocation(to))))
        return;
    ui.status(QStringLiteral("Copying Tests.  Please Wait"));
    try {
        // copyDatabaseContent returns the number of tests copied. The status line is cleared on
        // success and failure alike.
        const int tests = copyDatabaseContent(from, to);
        ui.status(QString());
        ui.message(QStringLiteral("%1 tests were copied.").arg(tests));
    } catch (const DbError& e) {
        ui.status(QString());
        ui.message(QStringLiteral("The tests could not be copied: ") + e.text());
    }
}

// Returns the chosen location, or nullopt when the operator cancels a chooser. Each refused choice
// goes back to the top, offering the last server text or file name again. This function only
// checks, creates and repairs; it takes no lock and does not switch the database in use.
std::optional<QString> changeDatabaseFile(const QString& currentPath, ChangeDatabaseDialogs& ui)
{
    ui.warning(QStringLiteral("Do NOT change the database file, unless you are SURE of what you are doing."));
    // A server location prefills the server question and a file path prefills the file chooser;
    // the other one starts empty.
    QString initial = isServerLocation(currentPath) ? QString() : currentPath.trimmed();
    QString server = isServerLocation(currentPath) ? currentPath.trimmed() : QString();
    for (;;) {
        const std::optional<QString> where = ui.chooseServer(server);
        // nullopt means cancel, and an empty string means the operator wants a file.
        if (!where)
            return std::nullopt;
        if (!where->isEmpty()) {
            // The server already in use is returned as it is, without checks.
            if (*where == currentPath.trimmed())
                return *where;
            // Checked before any connection is tried. A refused text is not
            // offered again (it may hold a password), and messages name only
            // server and database.
            const QString problem = connectionTextProblem(*where);
            if (!problem.isEmpty()) {
                ui.beep();
                ui.message(QStringLiteral("Not able to use the server: ") + problem);
                continue;
            }
            server = *where;
            Notices notices;
            const QString shown = describeLocation(server);
            try {
                // A short-lived connection only finds out whether the database has tables.
                Database db = Database::open(server);
                const bool empty = tableNames(db).isEmpty();
                db.close();
                if (empty) {
                    if (!ui.askYesNo(QStringLiteral("The server database %1 is empty. Create the program's"
                                                    " tables in it?")
                                         .arg(shown)))
                        continue;
                    ui.status(QStringLiteral("Creating Structures.  Please Wait"));
                    const bool ok = CreateNewDatabase(server, notices);
                    ui.status(QString());
                    if (!ok) {
                        ui.message(QStringLiteral("Error while creating the tables on ") + shown);
                        continue;
                    }
                    // After the tables are created, the contents of the database in use may be
                    // copied onto the server.
                    offerCopy(currentPath, server, ui);
                }
            } catch (const DbError& e) {
                ui.message(QStringLiteral("Not able to use: ") + shown + kBreak + e.text());
                continue;
            }
            // The tests group is repaired first, and the setups group only when that worked; both
            // must succeed.
            if (FixTestsExportFile(server, false, notices) && FixSetupsExportFile(server, false, notices)) {
                ui.message(QStringLiteral("Using ") + shown + QStringLiteral(" for database."));
                return server;
            }
            ui.message(QStringLiteral("Not able to use: ") + shown + kBreak
                + QStringLiteral("Its tables could not be brought in line."));
            continue;
        }
        const std::optional<QString> chosen = ui.chooseFile(QStringLiteral("Select a File for Database"),
            QStringLiteral("TK WIN Database File (*.MDB)|*.MDB"), QStringLiteral("MDB"), initial);
        if (!chosen)
            return std::nullopt;
        const QString path = *chosen;
        initial = path;
        // The file in use is already checked and locked by this program: taking
        // it again changes nothing (the checks below would find our own lock).
        if (sameFile(path, currentPath))
            return path;
        const QFileInfo info(path);
        // Only a plain, writable, visible file with at most one dot in its name.
        const bool oddFile = info.exists() && (!info.isFile() || !info.isWritable() || info.isHidden());
        // For example, "tests.old.mdb" has two dots and is refused. A missing file passes on to
        // the creation question.
        if (oddFile || info.fileName().count(QLatin1Char('.')) > 1) {
            ui.beep();
            ui.message(QStringLiteral("Not able to use: ") + path);
            continue;
        }
        Notices notices;
        // For a new file, the test tables come from CreateTestsExportFile and the setup tables are
        // added by a repair of the setups group. The copy is offered only when the database in use
        // is on a server.
        if (!info.exists()) {
            if (!ui.askYesNo(QStringLiteral("Create new file?")))
                continue;
            ui.status(QStringLiteral("Creating New File.  Please Wait."));
            const bool ok = CreateTestsExportFile(path, notices) && FixSetupsExportFile(path, false, notices);
            ui.status(QString());
            if (ok) {
                if (isServerLocation(currentPath))
                    offerCopy(currentPath, path, ui);
                return path;
            }
            ui.message(QStringLiteral("Error while creating new file."));
            continue;
        }
        // An existing file must be SQLite: a file of the earlier product is refused here, not
        // converted.
        const FileFormat format = detectFileFormat(path);
        if (format.kind != FileKind::SQLite) {
            ui.beep();
            ui.message(QStringLiteral("Not able to use: ") + path + kBreak + fileFormatProblem(path, format));
            continue;
        }
        try {
            // A DatabaseInUse error other than "locked" is caught and shown, and the file is
            // skipped.
            if (DatabaseInUse(path)) {
                ui.message(QStringLiteral("Test data database file, ") + path
                    + QStringLiteral(", is not available.") + kBreak
                    + QStringLiteral("Another program may be using the file."));
                continue;
            }
        } catch (const DbError& e) {
            ui.message(QStringLiteral("Not able to use: ") + path + kBreak + e.text());
            continue;
        }
        // Each group is first checked read-only. A repair runs only after the operator agrees, and
        // a refusal starts the loop again.
        bool good = FixTestsExportFile(path, true, notices);
        if (!good) {
            if (!ui.askYesNo(
                    QStringLiteral(
                        "That file does not have the required structures for test data.  Add structures"
                        " and store tests?")
                    + kBreak + QStringLiteral("Warning:  This may delete data already in this file!")))
                continue;
            ui.status(QStringLiteral("Creating Structures.  Please Wait"));
            good = FixTestsExportFile(path, false, notices);
            ui.status(QString());
        }
        bool setupsGood = FixSetupsExportFile(path, true, notices);
        if (!setupsGood) {
            if (!ui.askYesNo(
                    QStringLiteral("That file does not have the required structures for test setups.  Add"
                                   " structures?")
                    + kBreak + QStringLiteral("Warning:  This may delete setups already in this file!")))
                continue;
            ui.status(QStringLiteral("Creating Structures.  Please Wait"));
            setupsGood = FixSetupsExportFile(path, false, notices);
            ui.status(QString());
        }
        // When a repair still fails, the loop asks again without a message.
        if (good && setupsGood) {
            ui.message(QStringLiteral("Using ") + path + QStringLiteral(" for database."));
            return path;
        }
    }
}

namespace {

// Answers the dialog loop's questions through the application's prompter and file dialog. status_
// may be empty, in which case status text is dropped.
class ContextDialogs : public ChangeDatabaseDialogs {
public:
    ContextDialogs(AppContext& ctx, const std::function<void(const QString&)>& status)
        : ctx_(ctx)
        , status_(status)
    {
    }
    void warning(const QString& text) override { ctx_.prompter().message(text, MessageIcon::Warning); }
    std::optional<QString> chooseFile(const QString& title, const QString& filter, const QString& defaultExt,
        const QString& initialName) override
    {
        FileDialogRequest request;
        request.title = title;
        request.filter
            = filter.section(QLatin1Char('|'), 0, 0); // "text|pattern" becomes Qt's "text (pattern)"
        request.defaultExtension = defaultExt;
        request.initialPath = initialName;
        return ctx_.fileDialog().choose(request);
    }
    void beep() override { ctx_.prompter().beep(); }
    void message(const QString& text) override { ctx_.prompter().message(text, MessageIcon::None); }
    bool askYesNo(const QString& text) override
    {
        // Only a Yes answer counts as yes.
        return ctx_.prompter().ask(text, Buttons::YesNo) == Answer::Yes;
    }
    void status(const QString& text) override
    {
        if (status_)
            status_(text);
    }
    std::optional<QString> chooseServer(const QString& current) override
    {
        // With no server remembered, the operator first picks file or server. Yes gives the empty
        // string, meaning choose a file; No goes on to the server text; anything else cancels. A
        // remembered server skips this question and prefills the text.
        if (current.isEmpty()) {
            const Answer a = ctx_.prompter().ask(QStringLiteral("Where is the test database?") + kBreak
                    + QStringLiteral("Yes: a database file on this computer.") + kBreak
                    + QStringLiteral("No: a database server shared by several benches."),
                Buttons::YesNoCancel);
            if (a == Answer::Yes)
                return QString();
            if (a != Answer::No)
                return std::nullopt;
        }
        return ctx_.prompter().askText(
            QStringLiteral("The database server, as postgresql://host/database or service=name"
                           " (leave it empty to choose a file). No password here: it comes from"
                           " ~/.pgpass, the service file or PGPASSWORD."),
            current);
    }

private:
    AppContext& ctx_;
    std::function<void(const QString&)> status_;
};

} // namespace

std::optional<QString> changeDatabaseFile(
    AppContext& ctx, DatabaseLock& lockHolder, const std::function<void(const QString&)>& status)
{
    // Each round runs the dialog loop starting from the database currently in use.
    ContextDialogs ui(ctx, status);
    for (;;) {
        const std::optional<QString> chosen = changeDatabaseFile(ctx.state().databaseFile, ui);
        if (!chosen)
            return std::nullopt;
        if (sameFile(*chosen, ctx.state().databaseFile))
            return chosen; // nothing changes, and the loaded tests stay
        // Our own lock on the new location is taken before anything is switched. If another
        // program holds it, the operator chooses again.
        DatabaseLock lock = DatabaseLock::acquire(*chosen);
        if (lock.state() == DatabaseLock::State::HeldByOther) {
            ui.message(QStringLiteral("Test data database file, ") + *chosen
                + QStringLiteral(", is not available.") + kBreak
                + QStringLiteral("Another program may be using the file."));
            continue;
        }
        // The loaded tests of the old file go first: their ids would point into
        // the new file, where a colour save or a delete would hit other tests.
        // Tests never stored are kept (they are saved to the new file).
        RemoveStoredTestsFromLists(ctx.state());
        // The setting, the state and the held lock all switch to the new location together.
        ctx.settings().write(QStringLiteral("DatabaseFile"), *chosen);
        ctx.state().databaseFile = *chosen;
        lockHolder = std::move(lock);
        loadCustomDataNames(ctx); // the names belong to the file
        return chosen;
    }
}

} // namespace parvane::database
