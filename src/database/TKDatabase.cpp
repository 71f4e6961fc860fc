/*
 * Reads one test either from the test database by id or from a DOS file, and hands it on in two
 * ways: LoadTKTest puts it into a loaded-test list, and ImportTKTest stores it as a new test.
 * openTKTest picks the reader from TKSource::fromDatabase and sorts the carburetor rows of any
 * test it reads. loadedTestReader builds a loader for project entries that reads every stored
 * entry on one read-only connection. Failures come back as a TKRead with a null test, a flag and a
 * message for the operator.
 */
#include "database/TKDatabase.h"

#include "core/ProjectTests.h"
#include "model/DosFiles.h"
#include "model/ErrorTrace.h"
#include "model/TestFields.h"

#include <QFile>
#include <QFileInfo>
#include <optional>

namespace parvane::database {
namespace {

dos::ReadStep stepOf(Progress* progress)
{
    // With no progress object the step is left empty.
    if (!progress)
        return {};
    return [progress] { progress->advance(); };
}

TKRead failed(int16_t flag, const QString& message)
{
    // The test stays null, which is what makes ok() false.
    TKRead r;
    r.flag = flag;
    r.message = message;
    return r;
}

QByteArray leadingBytes(const QString& path, qint64 n)
{
    QFile f(path);
    // A file that can't be opened gives an empty array, which matches neither mark, so it is read
    // as multi-test only when a kind other than -1 was asked.
    return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
}

// The directory entry a multi-test read is to take (see the header).
const dos::DirEntry* chooseEntry(const dos::Tk3Head& head, const QString& name, int32_t kind)
{
    // Directory names are compared with the first eight characters of the name, trimmed: "INTAKE
    // PORT 1" is looked up as "INTAKE P".
    const QString key = name.left(8).trimmed();
    for (const dos::DirEntry& e : head.entries) {
        if (e.fullKind == kind && e.name == key)
            return &e;
    }
    // A kind of 100 or more gets no second pass, so only an exact full-kind match is taken.
    if (kind >= 100)
        return nullptr;
    // Second pass: the first entry of that name whose full kind splits to the asked base kind,
    // whatever its averaged and totaled marks.
    for (const dos::DirEntry& e : head.entries) {
        int base = 0;
        bool averaged = false, totaled = false;
        dos::splitFullKind(e.fullKind, base, averaged, totaled);
        if (base == kind && e.name == key)
            return &e;
    }
    return nullptr;
}

TKRead readDosFile(const QString& path, const QString& name, int32_t kind, Progress* progress)
{
    auto test = std::make_unique<FlowTest>();
    test->PathFile = path;
    const QByteArray magic = leadingBytes(path, 4);
    // The four-byte multi-test mark always selects the multi-test reader. A file with the
    // three-byte single-test mark is read as single-test even when a kind was asked, so a kind
    // remembered by a project can't send it to the wrong reader. Any other file is multi-test only
    // when kind is not -1.
    const bool multi = magic.startsWith(QByteArray("TK3\x1e", 4))
        || (kind != -1 && !magic.startsWith(QByteArray("TK\x1e", 3)));
    dos::Result r;
    if (multi) {
        dos::Tk3Head head;
        r = dos::Read3Head(path, head);
        if (!r.ok())
            return failed(r.flag, r.message);
        const dos::DirEntry* e = chooseEntry(head, name, kind);
        if (!e)
            return failed(
                dos::Failed, QStringLiteral("The test \"%1\" is not in the DOS file.").arg(name.trimmed()));
        TestCondition& c = test->Condition;
        c.Name = e->name;
        // The condition gets the entry's name and its full kind split into base kind and marks
        // before the test is handed to R3DataFile.
        dos::splitFullKind(e->fullKind, c.Kind, c.AveragedTest, c.TotaledTest);
        r = dos::R3DataFile(*test, dos::WholeTest, stepOf(progress));
    } else {
        r = dos::R2DataFile(*test, dos::WholeTest, stepOf(progress));
    }
    if (!r.ok())
        return failed(r.flag, r.message);
    TKRead out;
    out.test = std::move(test);
    return out;
}

// `shared`, when given, is an open connection to `dbPath`.
TKRead readStoredTest(
    const QString& dbPath, int32_t testId, int32_t kind, Progress* progress, db::Database* shared = nullptr)
{
    ETracker et("TKDatabase", "LoadTKTest");
    auto test = std::make_unique<FlowTest>();
    test->TestID = testId;
    bool found = false;
    // runStep reports a thrown failure through the tracker and returns false, while found being
    // false means the read ran but the id was absent. With shared, the read uses that connection
    // instead of opening dbPath.
    if (!runStep(et,
            [&] { found = shared ? ReadTest(*shared, *test, progress) : ReadTest(*test, dbPath, progress); }))
        return failed(
            dos::Failed, QStringLiteral("Test No. %1 could not be read from the test database.").arg(testId));
    if (!found)
        return failed(dos::Failed, QStringLiteral("Test No. %1 is not in the test database.").arg(testId));
    // kAnyKind skips this check; otherwise a test of another kind is refused even though it was
    // read.
    if (kind != kAnyKind && test->Condition.Kind != kind)
        return failed(dos::Failed,
            QStringLiteral("Test No. %1 in the test database is a \"%2\" test, not \"%3\".")
                .arg(testId)
                .arg(KindText(test->Condition.Kind), KindText(kind)));
    TKRead out;
    out.test = std::move(test);
    return out;
}

} // namespace

TKRead openTKTest(const QString& dbPath, const TKSource& source, Progress* progress, db::Database* shared)
{
    TKRead r = source.fromDatabase ? readStoredTest(dbPath, source.testId, source.kind, progress, shared)
                                   : readDosFile(source.path, source.name, source.kind, progress);
    // Sorting runs only on success, as a failed read has no test.
    if (r.ok())
        r.test->SortCarbTestRecords();
    return r;
}

int16_t LoadTKTest(AppState& st, const QString& path, const QString& name, int32_t kind, bool fromDatabase,
    int32_t testId, Progress* progress, QString* why)
{
    TKRead r = openTKTest(st.databaseFile, { fromDatabase, testId, path, name, kind }, progress);
    if (!r.ok()) {
        if (why)
            *why = r.message;
        // A failure never returns 0: a zero flag is replaced by dos::Failed.
        return r.flag != 0 ? r.flag : int16_t(dos::Failed);
    }
    AddTestToList(st, std::move(r.test), true);
    return 0;
}

int32_t ImportTKTest(const QString& dbPath, const QString& path, const QString& name, int32_t& kind,
    bool addPath, int32_t customerId, Progress* progress, QString* why)
{
    // The progress value restarts at zero for each imported test.
    if (progress)
        progress->value = 0;
    TKRead r = readDosFile(path, name, kind, progress);
    if (!r.ok()) {
        if (why)
            *why = r.message;
        return -1;
    }
    FlowTest& test = *r.test;
    // Kind -1 (a single-test file) is replaced by the kind actually read, returned through the
    // reference.
    if (kind == -1)
        kind = test.Condition.Kind;
    if (addPath)
        test.setNotes(path + QStringLiteral("\r\n") + test.Notes());
    test.CustomerID = customerId;
    // Cleared so the test is stored under a new id, which is then read back from test.TestID after
    // SaveTest.
    test.InDB = false;
    test.TestID = -1;
    ETracker et("TKDatabase", "ImportTKTest");
    if (!runStep(et, [&] { SaveTest(test, dbPath, true, progress); })) {
        if (why)
            *why = QStringLiteral("The test could not be stored in the test database.");
        return -1;
    }
    return test.TestID;
}

QString importingText(const QString& path, const QString& name, int32_t kind)
{
    QString text = QStringLiteral("Importing: ") + QFileInfo(path).fileName();
    if (kind != -1)
        text += QStringLiteral(": ") + name;
    return text;
}

ProjectHooks::TestLoader loadedTestReader(AppContext& ctx)
{
    // Twenty reopened tests on twenty connections cost twenty schema reads.
    struct Shared {
        QString path;
        std::optional<db::Database> db;
        bool openFailed = false;
    };
    // The state sits behind a shared_ptr captured by the loader, so the connection lasts as long
    // as any copy of the loader and closes with the last one.
    auto shared = std::make_shared<Shared>();
    shared->path = ctx.state().databaseFile;
    return [shared](const LoadedEntry& entry) -> std::unique_ptr<FlowTest> {
        db::Database* db = nullptr;
        // Entries read from DOS files never touch the connection; it is opened at the first stored
        // entry only.
        if (entry.inDB && !shared->openFailed) {
            if (!shared->db) {
                try {
                    shared->db = db::Database::open(shared->path, db::OpenMode::ReadOnly);
                } catch (const db::DbError&) {
                    shared->openFailed = true; // each entry then reports its own failure
                }
            }
            if (shared->db)
                db = &*shared->db;
        }
        // With db still null after a failed open, readStoredTest falls back to opening
        // shared->path for each entry on its own.
        TKRead r = openTKTest(
            shared->path, { entry.inDB, entry.ID, entry.File, entry.Nam, entry.Kind }, nullptr, db);
        // A failed read gives a null test, and its message is dropped here.
        return std::move(r.test);
    };
}

} // namespace parvane::database
