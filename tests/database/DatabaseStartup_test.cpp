/*
 * Covers start-up opening of the test-data database and the "Change Database File" flow.
 * openTestDatabaseAtStartup returns a DatabaseStartupResult whose abort, created, readOnly,
 * compacted and pathChanged flags, notices, repair report and lock are inspected. A missing file
 * is created and locked, and a file held or busy elsewhere is refused. Unusable or foreign files
 * are refused with their bytes untouched, and a file with corrupt pages is reported and never
 * changed in place, while tables out of line are repaired and the file compacted. ScriptedDialogs
 * and ServerDialogs feed queued answers to changeDatabaseFile and record every dialog call in
 * order. FakeContext drives loadTestDatabase, the context overload of changeDatabaseFile and
 * testDatabaseStartupStep.
 */
#include "DbTestSupport.h"
#include "common/TestSupport.h"
#include "core/db/DatabaseLock.h"
#include "database/DatabaseStartup.h"
#include "database/TestStore.h"

#include <QDir>
#include <QLockFile>
#include <deque>
#include <gtest/gtest.h>
#include <optional>

using namespace parvane::db;
using namespace parvane::database;
using parvane::MessageIcon;

namespace {

// Path of a fixture database under PARVANE_FIXTURES that holds tables of another kind and no
// TblTest.
QString nwind()
{
    return QStringLiteral(PARVANE_FIXTURES "/jet/nwind.mdb");
}

// Lists files and folders, without . and .., so a test can show that no lock file, backup or
// folder was left beside the database.
QStringList filesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
}

} // namespace

TEST(DatabaseStartup, AMissingDatabaseIsCreatedAndHeldWhileTheProgramRuns)
{
    testsupport::ScratchDataRoot root;
    // The default path is built from the data root and ends with "/PV Tests.mdb".
    const QString path = defaultDatabasePath(root.path());
    EXPECT_TRUE(path.endsWith("/PV Tests.mdb"));
    DatabaseStartupResult r = openTestDatabaseAtStartup(path);
    EXPECT_FALSE(r.abort);
    EXPECT_TRUE(r.created);
    ASSERT_EQ(r.notices.size(), 1u);
    EXPECT_EQ(r.notices[0].icon, MessageIcon::Information);
    // The notice text is pinned exactly, path first, followed by two fixed lines.
    EXPECT_EQ(r.notices[0].text, path + "\ntest data database file was not found.\nA new file was created.");
    // The lock lives in the result: it stays held and its lock file stays on disk until released.
    EXPECT_TRUE(r.lock.held());
    EXPECT_TRUE(QFile::exists(DatabaseLock::lockPathFor(path)));
    Notices n;
    EXPECT_TRUE(FixTestsExportFile(path, true, n));
    EXPECT_TRUE(FixSetupsExportFile(path, true, n));
    // A second start while this one runs is refused.
    EXPECT_TRUE(openTestDatabaseAtStartup(path).abort);
    // Releasing the lock removes its file.
    r.lock.release();
    EXPECT_FALSE(QFile::exists(DatabaseLock::lockPathFor(path)));
}

// Two different ways of being in use elsewhere are refused, first another program's lock file and
// then a write transaction with no lock file. Neither refusal may write to the database.
TEST(DatabaseStartup, ADatabaseHeldByAnotherProgramIsRefusedAndNothingIsWritten)
{
    testsupport::ScratchDataRoot root;
    const QString path = root.file("PV Tests.mdb");
    Notices n;
    ASSERT_TRUE(CreateNewDatabase(path, n));
    // Byte snapshot taken before either refusal.
    const QByteArray bytes = dbtest::bytesOf(path);
    const QString refusal = "Test data database file, " + path
        + ", is not available.\nAnother program may be using the file.\nProgram aborted.";
    {
        QLockFile other(DatabaseLock::lockPathFor(path)); // the other program's lock file
        // A zero timeout means the lock is taken at once or the test stops.
        ASSERT_TRUE(other.tryLock(0));
        // DatabaseInUse sees the other program's lock file.
        EXPECT_TRUE(DatabaseInUse(path));
        const DatabaseStartupResult r = openTestDatabaseAtStartup(path);
        EXPECT_TRUE(r.abort);
        ASSERT_EQ(r.notices.size(), 1u);
        EXPECT_EQ(r.notices[0].icon, MessageIcon::Critical);
        EXPECT_EQ(r.notices[0].text, refusal);
    }
    {
        // No lock file exists here; only the database's own exclusive transaction marks the file
        // as busy.
        Database other = Database::open(path); // another program writing the file itself
        other.exec("BEGIN EXCLUSIVE");
        EXPECT_TRUE(DatabaseInUse(path));
        const DatabaseStartupResult r = openTestDatabaseAtStartup(path);
        EXPECT_TRUE(r.abort);
        // More than one notice may come back in this case, but the last one is always the refusal.
        ASSERT_FALSE(r.notices.empty());
        EXPECT_EQ(r.notices.back().text, refusal);
        // The refused start leaves no lock file of its own behind.
        EXPECT_FALSE(QFile::exists(DatabaseLock::lockPathFor(path)));
        other.exec("ROLLBACK");
    }
    // After both refusals the file is byte-for-byte as it was, and once the other program stops,
    // it is no longer in use.
    EXPECT_EQ(dbtest::bytesOf(path), bytes);
    EXPECT_FALSE(DatabaseInUse(path));
}

TEST(DatabaseStartup, AFileThatIsNotAUsableDatabaseAbortsWithAMessageAndIsLeftAsItWas)
{
    testsupport::ScratchDataRoot root;
    Notices n;
    ASSERT_TRUE(CreateNewDatabase(root.file("whole.mdb"), n));
    const QByteArray whole = dbtest::bytesOf(root.file("whole.mdb"));
    // A copy of the fixture's first 8192 bytes with one header byte changed; the case below
    // expects the message to mention version 5.
    QByteArray later = dbtest::bytesOf(nwind()).left(8192);
    later[0x14] = 5;
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* says;
    };
    // A plain text file, a real database with its last 4096 bytes cut off, and the altered header
    // copy. Each case must abort with a message containing its own phrase.
    const Case cases[] = {
        { "notes.mdb", "Flow bench notes\n", "is not a database file" },
        { "cut.mdb", whole.left(whole.size() - 4096), "is damaged" },
        { "later.mdb", later, "version 5" },
    };
    for (const Case& c : cases) {
        // Each case gets its own folder, so the listing can show that nothing but the file itself
        // was created.
        testsupport::ScratchDataRoot folder;
        const QString path = folder.file(c.name);
        dbtest::writeBytes(path, c.bytes);
        const DatabaseStartupResult r = openTestDatabaseAtStartup(path);
        EXPECT_TRUE(r.abort) << c.name;
        ASSERT_EQ(r.notices.size(), 1u);
        // Every message follows the same frame: the path and "cannot be used.", the reason, then
        // "Program aborted.".
        EXPECT_TRUE(r.notices[0].text.startsWith("Test data database file, " + path + ", cannot be used.\n"));
        EXPECT_TRUE(r.notices[0].text.contains(c.says)) << r.notices[0].text.toStdString();
        EXPECT_TRUE(r.notices[0].text.endsWith("\nProgram aborted."));
        EXPECT_EQ(dbtest::bytesOf(path), c.bytes) << c.name;
        EXPECT_EQ(filesIn(folder.path()), QStringList { c.name }) << c.name;
    }
}

TEST(DatabaseStartup, AFileOfTheEarlierProductWithoutTestsIsRefusedAndLeftAsItWas)
{
    testsupport::ScratchDataRoot root;
    const QString old = root.file("PV Tests.mdb");
    QFile::copy(nwind(), old); // tables of another kind, no TblTest
    const QByteArray bytes = dbtest::bytesOf(old);
    const DatabaseStartupResult r = openTestDatabaseAtStartup(old);
    EXPECT_TRUE(r.abort);
    // The start-up does not switch to another path when it refuses a file.
    EXPECT_FALSE(r.pathChanged);
    ASSERT_EQ(r.notices.size(), 1u);
    EXPECT_EQ(r.notices[0].icon, MessageIcon::Critical);
    EXPECT_EQ(r.notices[0].text,
        "Test data database file, " + old + ", cannot be used.\n" + old
            + " has no table 'TblTest': it holds no tests.\nProgram aborted.");
    // The foreign file is untouched, and no lock file or other file is left beside it.
    EXPECT_EQ(dbtest::bytesOf(old), bytes);
    EXPECT_EQ(filesIn(root.path()), QStringList { "PV Tests.mdb" });
}

// When no lock file can be made, the database opens read-only with a warning instead of aborting.
TEST(DatabaseStartup, ADatabaseWhoseFolderCannotTakeALockFileIsUsedAsItIs)
{
    testsupport::ScratchDataRoot root;
    const QString path = root.file("PV Tests.mdb");
    Notices n;
    ASSERT_TRUE(CreateNewDatabase(path, n));
    {
        Database db = Database::open(path);
        // A missing table would normally be repaired; the unchanged bytes at the end show that
        // read-only mode skipped the repair.
        db.exec("DROP TABLE TblOperator");
    }
    const QByteArray bytes = dbtest::bytesOf(path);
    // What a read-only folder does to the lock file, without needing one.
    ASSERT_TRUE(QDir(root.path()).mkpath(QFileInfo(DatabaseLock::lockPathFor(path)).fileName() + "/blocked"));
    const DatabaseStartupResult r = openTestDatabaseAtStartup(path);
    EXPECT_FALSE(r.abort);
    // The result reports read-only, and its one notice is a warning saying the folder cannot be
    // written to.
    EXPECT_TRUE(r.readOnly);
    ASSERT_EQ(r.notices.size(), 1u);
    EXPECT_EQ(r.notices[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(r.notices[0].text.contains("cannot write to"));
    EXPECT_EQ(dbtest::bytesOf(path), bytes);
}

// Drops TblOperator and frees many pages, so a normal start both repairs and compacts, silently.
TEST(DatabaseStartup, ADamagedDatabaseIsRepairedAndCompacted)
{
    testsupport::ScratchDataRoot root;
    const QString path = root.file("PV Tests.mdb");
    Notices n;
    ASSERT_TRUE(CreateNewDatabase(path, n));
    {
        Database db = Database::open(path);
        db.exec("DROP TABLE TblOperator");
        Transaction tx(db);
        // 300 rows with 400-character notes, of which all but the first 10 are then deleted,
        // leaving free pages.
        for (int i = 0; i < 300; ++i)
            db.execute("INSERT INTO TblTest (TestKind, Notes) VALUES (2, ?)", QString(400, QChar('x')));
        tx.commit();
        db.exec("DELETE FROM TblTest WHERE ID > 10");
    }
    const DatabaseStartupResult r = openTestDatabaseAtStartup(path);
    EXPECT_FALSE(r.abort);
    // No notices: the repair and compaction are reported only through the result's fields.
    EXPECT_TRUE(r.notices.empty());
    EXPECT_EQ(r.repair.created, QStringList { "TblOperator" });
    EXPECT_TRUE(r.compacted);
    Database db = Database::open(path);
    // No free pages remain after compaction, and the 10 kept rows are still there.
    EXPECT_EQ(db.freePageCount(), 0);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM TblTest").toInt(), 10);
}

namespace {

// The dialogs of "Change Database File", scripted: each call takes the next answer.
struct ScriptedDialogs : ChangeDatabaseDialogs {
    // Queued file answers, where nullopt stands for a cancelled dialog. A test must queue one
    // entry for each expected call.
    std::deque<std::optional<QString>> files;
    std::deque<bool> answers;
    // Every call is recorded with a prefix, in call order, so a test can compare the whole dialog
    // sequence.
    QStringList shown;
    void warning(const QString& text) override { shown << "warning: " + text; }
    std::optional<QString> chooseFile(
        const QString& title, const QString& filter, const QString& ext, const QString&) override
    {
        // The last parameter is not recorded.
        shown << "dialog: " + title + " " + filter + " " + ext;
        auto f = files.front();
        files.pop_front();
        return f;
    }
    void beep() override { shown << "beep"; }
    void message(const QString& text) override { shown << "message: " + text; }
    bool askYesNo(const QString& text) override
    {
        shown << "ask: " + text;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    void status(const QString& text) override
    {
        // An empty status, which clears the status line, is not recorded, so expected lists hold
        // only non-empty statuses.
        if (!text.isEmpty())
            shown << "status: " + text;
    }
};

} // namespace

TEST(DatabaseStartup, ChangeDatabaseFileRejectsOddNamesAndCreatesANewFile)
{
    testsupport::ScratchDataRoot root;
    ScriptedDialogs ui;
    // A name with a second dot is rejected with a beep and a message, then the dialog is shown
    // again.
    const QString odd = root.file("my.tests.mdb"), fresh = root.file("Shop.mdb");
    ui.files = { odd, fresh };
    ui.answers = { true };
    // The returned path is the second, accepted file, which is created after the operator answers
    // yes.
    EXPECT_EQ(changeDatabaseFile(root.file("PV Tests.mdb"), ui), fresh);
    EXPECT_EQ(ui.shown,
        (QStringList {
            "warning: Do NOT change the database file, unless you are SURE of what you are doing.",
            "dialog: Select a File for Database TK WIN Database File (*.MDB)|*.MDB MDB",
            "beep",
            "message: Not able to use: " + odd,
            "dialog: Select a File for Database TK WIN Database File (*.MDB)|*.MDB MDB",
            "ask: Create new file?",
            "status: Creating New File.  Please Wait.",
        }));
    Notices n;
    EXPECT_TRUE(FixTestsExportFile(fresh, true, n));
    EXPECT_TRUE(FixSetupsExportFile(fresh, true, n));

    // Cancelling the first file dialog ends the flow with no path.
    ScriptedDialogs cancel;
    cancel.files = { std::nullopt };
    EXPECT_EQ(changeDatabaseFile(fresh, cancel), std::nullopt);
}

// A file holding only the test tables needs the setup tables added. The first refusal leads back
// to the file dialog, where the same file is chosen again and the addition accepted.
TEST(DatabaseStartup, ChangeDatabaseFileAddsMissingStructuresWhenTheOperatorAgrees)
{
    testsupport::ScratchDataRoot root;
    const QString path = root.file("Other.mdb");
    Notices n;
    ASSERT_TRUE(CreateTestsExportFile(path, n)); // test tables only
    ScriptedDialogs ui;
    ui.files = { path, path };
    ui.answers = { false, true }; // first refuse the setup tables, then accept
    // An empty current path is accepted.
    EXPECT_EQ(changeDatabaseFile(QString(), ui), path);
    EXPECT_TRUE(ui.shown.contains(
        "ask: That file does not have the required structures for test setups.  Add structures?\n"
        "Warning:  This may delete setups already in this file!"));
    // The flow ends by saying which file is now in use.
    EXPECT_EQ(ui.shown.last(), "message: Using " + path + " for database.");
    EXPECT_TRUE(FixSetupsExportFile(path, true, n));
}

#include "common/FakeSeams.h"

// loadTestDatabase works through a FakeContext: it takes the database path from the DatabaseFile
// setting or the default, shows its notices through the prompter, and leaves the lock held.
TEST(DatabaseStartup, TheLoadStepReadsTheSettingShowsItsMessagesAndKeepsTheLock)
{
    testsupport::ScratchDataRoot root;
    testsupport::FakeContext ctx;
    // The data root is given with a trailing slash.
    ctx->state().DataRoot = root.path() + "/";
    DatabaseLock lock;
    ASSERT_TRUE(loadTestDatabase(*ctx, lock)); // no setting: the default file, created
    EXPECT_EQ(ctx->state().databaseFile, root.file("PV Tests.mdb"));
    // Creating the default file produces one information notice.
    ASSERT_EQ(ctx.prompter->shown.size(), 1u);
    EXPECT_EQ(ctx.prompter->shown[0].icon, MessageIcon::Information);
    EXPECT_TRUE(lock.held());

    // A second program instance with the same setting, written with backslashes, is refused.
    testsupport::FakeContext second;
    second->state().DataRoot = root.path() + "/";
    second.settings->values["DatabaseFile"] = QString(root.file("PV Tests.mdb")).replace('/', '\\');
    DatabaseLock secondLock;
    // The second instance is refused, which shows that the backslash form is taken as the same
    // locked file.
    EXPECT_FALSE(loadTestDatabase(*second, secondLock));
    ASSERT_EQ(second.prompter->shown.size(), 1u);
    EXPECT_EQ(second.prompter->shown[0].icon, MessageIcon::Critical);
    EXPECT_TRUE(second.prompter->shown[0].text.endsWith("Program aborted."));

    // Change Database File through the context: the setting and the lock follow.
    const QString other = root.file("Shop.mdb");
    ctx.fileDialog->answers = { other };
    ctx.prompter->answers = { parvane::Answer::Yes, parvane::Answer::Yes }; // a file; create it
    EXPECT_EQ(changeDatabaseFile(*ctx, lock, {}), other);
    // The new path is written to the setting, and the lock moves to the new file and stays held.
    EXPECT_EQ(ctx.settings->values["DatabaseFile"], other);
    EXPECT_EQ(lock.databasePath(), other);
    EXPECT_TRUE(lock.held());
    // The file dialog is asked for the database filter.
    EXPECT_EQ(ctx.fileDialog->requests.back().filter, "TK WIN Database File (*.MDB)");
}

#include "core/ProjectTests.h"

namespace {

// Builds a loaded test of the given kind; a stored test gets the ID, and an unsaved one gets -1
// with InDB false.
std::unique_ptr<parvane::FlowTest> loadedTest(int32_t kind, bool stored, int32_t id)
{
    auto t = std::make_unique<parvane::FlowTest>();
    t->Condition.Kind = kind;
    t->InDB = stored;
    t->TestID = stored ? id : -1;
    return t;
}

} // namespace

// Choosing the file already in use changes nothing. Choosing another file closes every loaded test
// stored in the old file, keeps unsaved ones and moves the head reference.
TEST(DatabaseStartup, ChangeDatabaseFileKeepsTheFileInUseAndClosesTheOldFilesTestsWhenItChanges)
{
    testsupport::ScratchDataRoot root;
    testsupport::FakeContext ctx;
    ctx->state().DataRoot = root.path() + "/";
    DatabaseLock lock;
    ASSERT_TRUE(loadTestDatabase(*ctx, lock));
    const QString inUse = ctx->state().databaseFile;
    parvane::AppState& st = ctx->state();
    // Three ByLiftManual tests go to the head list, one of them unsaved, plus one carb test and
    // one map test.
    parvane::AddTestToList(st, loadedTest(parvane::testkind::ByLiftManual, true, 7), true);
    parvane::AddTestToList(st, loadedTest(parvane::testkind::ByLiftManual, false, 0), true); // never saved
    parvane::AddTestToList(st, loadedTest(parvane::testkind::ByLiftManual, true, 8), true);
    parvane::AddTestToList(st, loadedTest(parvane::testkind::Carburetor, true, 9), true);
    parvane::AddTestToList(st, loadedTest(parvane::testkind::PortMap, true, 10), true);
    st.HeadReference = 3;
    // Clears earlier prompts so the count below covers only this change.
    ctx.prompter->shown.clear();

    // The file in use, spelt another way: accepted with no check, nothing changes.
    ctx.fileDialog->answers = { root.path() + "/./PV Tests.mdb" };
    ctx.prompter->answers = { parvane::Answer::Yes }; // a file
    // The function returns the spelling that was given, while the state keeps the original path.
    EXPECT_EQ(changeDatabaseFile(*ctx, lock, {}), root.path() + "/./PV Tests.mdb");
    ASSERT_EQ(ctx.prompter->shown.size(), 2u); // the opening warning and "file or server" only
    EXPECT_EQ(st.databaseFile, inUse);
    // No setting is written for the unchanged file.
    EXPECT_FALSE(ctx.settings->values.contains("DatabaseFile"));
    EXPECT_TRUE(lock.held());
    EXPECT_EQ(lock.databasePath(), inUse);
    EXPECT_EQ(st.LoadedHeadTests.count(), 3);
    EXPECT_EQ(st.LoadedCarbTests.count(), 1);
    EXPECT_EQ(st.LoadedMapTests.count(), 1);

    // Another file: every test stored in the old one is closed; the unsaved one stays.
    const QString other = root.file("Shop.mdb");
    ctx.fileDialog->answers = { other };
    ctx.prompter->answers = { parvane::Answer::Yes, parvane::Answer::Yes }; // a file; create it
    EXPECT_EQ(changeDatabaseFile(*ctx, lock, {}), other);
    EXPECT_EQ(st.databaseFile, other);
    // Only the unsaved head test remains, and HeadReference moves from 3 to 1, that remaining
    // test.
    ASSERT_EQ(st.LoadedHeadTests.count(), 1);
    EXPECT_FALSE(st.LoadedHeadTests.test(1).InDB);
    EXPECT_EQ(st.HeadReference, 1);
    EXPECT_EQ(st.LoadedCarbTests.count(), 0);
    EXPECT_EQ(st.LoadedMapTests.count(), 0);
    EXPECT_EQ(lock.databasePath(), other);
}

TEST(DatabaseStartup, AnUnusableDatabaseAbortsTheStartupSequence)
{
    testsupport::ScratchDataRoot root;
    testsupport::FakeContext ctx;
    ctx->state().DataRoot = root.path() + "/";
    // A non-database file at the default path.
    dbtest::writeBytes(root.file("PV Tests.mdb"), "not a database");
    parvane::db::DatabaseLock lock;
    testDatabaseStartupStep(*ctx, lock);
    // The step marks the start-up as aborted, forbids project writes, and holds no lock.
    EXPECT_TRUE(ctx->state().StartupAborted);
    EXPECT_TRUE(ctx->state().NoProjectWrite);
    EXPECT_FALSE(lock.held());
}

namespace {

// A test database whose tests fill many pages, one of them overwritten with noise.
QString damagedDatabase(const testsupport::ScratchDataRoot& root)
{
    const QString path = root.file("PV Tests.mdb");
    Notices n;
    EXPECT_TRUE(CreateNewDatabase(path, n));
    // Page count read after the commit, so the file size below can be checked against it.
    qint64 pages = 0;
    {
        Database db = Database::open(path);
        Transaction tx(db);
        // 300 rows of 400 characters, with the letter cycling through a to z, spread over many
        // pages.
        for (int i = 0; i < 300; ++i)
            db.execute(
                "INSERT INTO TblTest (TestKind, Notes) VALUES (2, ?)", QString(400, QChar('a' + i % 26)));
        tx.commit();
        pages = db.pageCount();
    }
    QByteArray bytes = dbtest::bytesOf(path);
    // The page size is taken as 4096, and the size check confirms the file is a whole number of
    // such pages.
    const qint64 pageSize = 4096;
    EXPECT_EQ(bytes.size(), pages * pageSize);
    // Overwrites every byte of the page at index pages - 3, the third page from the end, with a
    // fixed sequence.
    for (qint64 i = 0; i < pageSize; ++i)
        bytes[(pages - 3) * pageSize + i] = char((i * 7919 + 13) % 251);
    dbtest::writeBytes(path, bytes);
    return path;
}

} // namespace

// A file with a corrupt page is never rebuilt in place. With no prompter or on Cancel, the
// start-up aborts; on No, the file opens read-only; on Yes, the rows are recovered into a new file
// beside it.
TEST(DatabaseStartup, ADamagedDatabaseIsReportedAndNeverChangedInPlace)
{
    struct Case {
        const char* name;
        std::optional<parvane::Answer> answer; // none: no prompter
        bool abort;
        bool readOnly;
        bool recovered;
    };
    const Case cases[] = {
        { "no one to ask", std::nullopt, true, false, false },
        { "cancel", parvane::Answer::Cancel, true, false, false },
        { "read-only", parvane::Answer::No, false, true, false },
        { "recover", parvane::Answer::Yes, false, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScratchDataRoot root;
        const QString path = damagedDatabase(root);
        const QByteArray bytes = dbtest::bytesOf(path);
        // Compaction with true also refuses the damaged file and leaves its bytes unchanged.
        EXPECT_FALSE(CompactDatabaseFile(path, true)); // never rebuilt in place
        EXPECT_EQ(dbtest::bytesOf(path), bytes);

        testsupport::RecordingPrompter prompter;
        if (c.answer)
            prompter.answers = { *c.answer };
        ReadOnlyFiles readOnlyFiles;
        // readOnlyFiles stays in use for this iteration; it should list the path only in the
        // read-only case.
        const ReadOnlyFiles::InForce inForce(readOnlyFiles);
        // With no answer queued, no prompter is passed, which is the "no one to ask" case.
        DatabaseStartupResult r = openTestDatabaseAtStartup(path, c.answer ? &prompter : nullptr);
        EXPECT_EQ(r.abort, c.abort);
        EXPECT_EQ(r.readOnly, c.readOnly);
        if (c.answer) {
            // The one prompt names the path, says the file is damaged, and says it is not repaired
            // in place.
            ASSERT_EQ(prompter.shown.size(), 1u);
            EXPECT_TRUE(
                prompter.shown[0].text.startsWith("Test data database file, " + path + ", is damaged:\n"));
            EXPECT_TRUE(prompter.shown[0].text.contains("it is not repaired in place."));
        }
        ASSERT_EQ(r.notices.size(), 1u);
        if (c.abort) {
            EXPECT_TRUE(r.notices[0].text.contains("The file is damaged")) << r.notices[0].text.toStdString();
        }
        EXPECT_EQ(readOnlyFiles.contains(path), c.readOnly);
        // In read-only mode the original path is used, and any write to it throws.
        if (c.readOnly) {
            EXPECT_EQ(r.path, path);
            Database db = Database::open(path);
            EXPECT_THROW(db.execute("DELETE FROM TblTest"), DbError);
        }
        if (c.recovered) {
            // The recovered copy sits beside the original, with " (recovered)" added to its name.
            const QString copy = root.file("PV Tests (recovered).mdb");
            EXPECT_EQ(r.path, copy);
            EXPECT_TRUE(r.pathChanged);
            EXPECT_EQ(r.notices[0].icon, MessageIcon::Information);
            // The notice names the tables that lost rows.
            EXPECT_TRUE(r.notices[0].text.contains("Rows of these tables were lost: TblTest."))
                << r.notices[0].text.toStdString();
            Database db = Database::open(copy);
            EXPECT_EQ(db.integrityCheck(), QStringList());
            const int kept = db.scalar("SELECT count(*) FROM TblTest").toInt();
            // Losing one page costs some but not most of the 300 rows.
            EXPECT_GT(kept, 250);
            EXPECT_LT(kept, 300);
            Notices n;
            // The recovered copy passes the strict check of the test tables.
            EXPECT_TRUE(FixTestsExportFile(copy, true, n));
        }
        // In every case the damaged original is byte-for-byte unchanged.
        EXPECT_EQ(dbtest::bytesOf(path), bytes);
    }
}

namespace {

// Adds a queue of server answers to the scripted dialogs and records the current location shown.
struct ServerDialogs : ScriptedDialogs {
    std::deque<std::optional<QString>> servers;
    std::optional<QString> chooseServer(const QString& current) override
    {
        shown << "server: " + current;
        auto s = servers.front();
        servers.pop_front();
        return s;
    }
};

} // namespace

TEST(ServerStartup, ChangeDatabaseAcceptsAServerRefusingAPasswordAndFillsAnEmptyDatabase)
{
    // Skipped unless the server engine is available.
    if (!testsupport::serverEngine())
        GTEST_SKIP() << "runs in the server run of the storage tests";
    testsupport::ScratchDataRoot root;
    const QString server = testsupport::databaseLocation(root, "shared");
    ServerDialogs ui;
    // The first location carries a password and is refused; the second, plain location is
    // accepted.
    ui.servers = { server + " password=secret", server };
    ui.answers = { true }; // create the tables
    EXPECT_EQ(changeDatabaseFile(root.file("PV Tests.mdb"), ui), server);
    // The refusal mentions a password but never shows its value.
    EXPECT_TRUE(ui.shown.join('\n').contains("holds a password"));
    EXPECT_FALSE(ui.shown.join('\n').contains("secret"));
    Notices notices;
    EXPECT_TRUE(FixTestsExportFile(server, true, notices));
    EXPECT_TRUE(FixSetupsExportFile(server, true, notices));
    // Nothing is left marking the server database as in use after the change.
    EXPECT_FALSE(DatabaseInUse(server));
}

TEST(ServerStartup, AnEmptyServerDatabaseCanTakeTheTestsOfTheFileInUse)
{
    if (!testsupport::serverEngine())
        GTEST_SKIP() << "runs in the server run of the storage tests";
    testsupport::ScratchDataRoot root;
    Notices notices;
    const QString file = root.file("PV Tests.mdb");
    ASSERT_TRUE(CreateNewDatabase(file, notices));
    parvane::FlowTest t;
    t.Condition.Kind = parvane::testkind::ByLiftManual;
    t.Condition.Name = "Port 1";
    // Saves one test to the file in use, so there is something to copy.
    parvane::database::SaveTest(t, file, true);
    const QString server = testsupport::databaseLocation(root, "shared");
    ServerDialogs ui;
    ui.servers = { server };
    // Two yes answers, first to create the tables and then to copy the tests.
    ui.answers = { true, true }; // create the tables; copy the tests
    EXPECT_EQ(changeDatabaseFile(file, ui), server);
    EXPECT_TRUE(ui.shown.contains("message: 1 tests were copied.")) << ui.shown.join('\n').toStdString();
    parvane::FlowTest back;
    // Reading the test back from the server by its saved ID shows that it was copied with its
    // name.
    back.TestID = t.TestID;
    ASSERT_TRUE(parvane::database::ReadTest(back, server));
    EXPECT_EQ(back.Condition.Name, "Port 1");
}

// Start-up on a server database: an empty one gets the program's tables, a
// damaged one is repaired in place keeping its rows, and two stations use it
// at once (no lock).
TEST(ServerStartup, AServerDatabaseIsCreatedCheckedAndRepairedAtStartUp)
{
    if (!testsupport::serverEngine())
        GTEST_SKIP() << "runs in the server run of the storage tests";
    testsupport::ScratchDataRoot root;
    const QString server = testsupport::databaseLocation(root, "workshop");
    // The first start on an empty server database creates the tables.
    DatabaseStartupResult first = openTestDatabaseAtStartup(server);
    EXPECT_FALSE(first.abort);
    EXPECT_TRUE(first.created);
    {
        parvane::db::Database db = parvane::db::Database::open(server);
        db.execute("INSERT INTO TblOperator (Name) VALUES ('Ann')");
        // Damages TblTest by dropping an index and a column after the user row is added.
        db.exec("DROP INDEX \"ix.TblTest.Date\"; ALTER TABLE TblTest DROP COLUMN Notes");
    }
    const DatabaseStartupResult second = openTestDatabaseAtStartup(server);
    EXPECT_FALSE(second.abort);
    EXPECT_FALSE(second.created);
    // The second start repairs TblTest in place and keeps the user row.
    EXPECT_TRUE(second.repair.fixed.contains("TblTest")) << second.repair.fixed.join(',').toStdString();
    EXPECT_TRUE(second.lock.held()); // nothing to hold: the first station keeps working too
    Notices notices;
    EXPECT_TRUE(FixTestsExportFile(server, true, notices));
    EXPECT_TRUE(FixSetupsExportFile(server, true, notices));
    parvane::db::Database db = parvane::db::Database::open(server);
    EXPECT_EQ(db.scalar("SELECT Name FROM TblOperator").toString(), "Ann");
    // The repaired database carries the current schema version.
    EXPECT_EQ(db.userVersion(), parvane::db::kSchemaVersion);
    EXPECT_TRUE(CompactDatabaseFile(server, true)); // VACUUM and ANALYZE on the server
    // A location that carries a password aborts the start-up.
    EXPECT_TRUE(openTestDatabaseAtStartup(server + " password=x").abort);
}
