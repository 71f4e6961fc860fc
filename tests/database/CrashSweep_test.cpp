// A power cut at every write of a save: a child process runs the save with a
// file layer that ends the process (no rollback, no clean-up) just before
// its N-th write, for every N until the save completes. After each, start-up
// must open the file, the integrity check must pass, and the store must hold
// the old or the new state, never a part of one.
#include "DbTestSupport.h"
#include "common/TestSupport.h"
#include "database/DatabaseStartup.h"
#include "database/TestStore.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace parvane;
using namespace parvane::database;
using parvane::db::Database;

namespace {

// ---- a file layer over the default one that dies before the N-th write

constexpr int kDied = 42;
int g_writesLeft = -1;
sqlite3_vfs* g_real = nullptr;

struct CrashFile {
    sqlite3_file base;
    sqlite3_file* real; // lives right after this struct
};

sqlite3_file* realOf(sqlite3_file* f)
{
    return reinterpret_cast<CrashFile*>(f)->real;
}

int crashWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset)
{
    if (g_writesLeft >= 0 && g_writesLeft-- == 0)
        _exit(kDied);
    return realOf(f)->pMethods->xWrite(realOf(f), data, amount, offset);
}

const sqlite3_io_methods kCrashMethods = {
    1,
    [](sqlite3_file* f) {
        const int rc = realOf(f)->pMethods->xClose(realOf(f));
        f->pMethods = nullptr;
        return rc;
    },
    [](sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
        return realOf(f)->pMethods->xRead(realOf(f), data, amount, offset);
    },
    crashWrite,
    [](sqlite3_file* f, sqlite3_int64 size) { return realOf(f)->pMethods->xTruncate(realOf(f), size); },
    // A killed process loses no write the kernel took, so syncing only costs time here.
    [](sqlite3_file*, int) { return SQLITE_OK; },
    [](sqlite3_file* f, sqlite3_int64* size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); },
    [](sqlite3_file* f, int lock) { return realOf(f)->pMethods->xLock(realOf(f), lock); },
    [](sqlite3_file* f, int lock) { return realOf(f)->pMethods->xUnlock(realOf(f), lock); },
    [](sqlite3_file* f, int* out) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); },
    [](sqlite3_file* f, int op, void* arg) { return realOf(f)->pMethods->xFileControl(realOf(f), op, arg); },
    [](sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); },
    [](sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); },
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

int crashOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* file = reinterpret_cast<CrashFile*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    const int rc = g_real->xOpen(g_real, name, file->real, flags, outFlags);
    f->pMethods = rc == SQLITE_OK ? &kCrashMethods : nullptr;
    return rc;
}

// Every connection opened while it lives goes through the layer; `dieBeforeWrite`
// arms it (in the child).
class CrashLayer {
public:
    CrashLayer()
    {
        g_real = sqlite3_vfs_find(nullptr);
        vfs_ = *g_real;
        vfs_.iVersion = 1;
        vfs_.szOsFile = int(sizeof(CrashFile)) + g_real->szOsFile;
        vfs_.zName = "crash";
        vfs_.xOpen = crashOpen;
        vfs_.xDelete = [](sqlite3_vfs*, const char* name, int) { return g_real->xDelete(g_real, name, 0); };
        vfs_.pAppData = nullptr;
        g_writesLeft = -1;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~CrashLayer()
    {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(g_real, 1);
    }
    CrashLayer(const CrashLayer&) = delete;
    CrashLayer& operator=(const CrashLayer&) = delete;

private:
    sqlite3_vfs vfs_ {};
};

void dieBeforeWrite(int n)
{
    g_writesLeft = n;
}

// Runs `work` in a child that dies before its n-th write. True when it died.
bool diedBeforeWrite(int n, const std::function<void()>& work)
{
    const pid_t pid = fork();
    if (pid == 0) {
        dieBeforeWrite(n);
        try {
            work();
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 1) << "the work failed without a crash";
    return WEXITSTATUS(status) == kDied;
}

// True when the file is shorter than the page count in its header.
bool shorterThanItsHeader(const QString& path)
{
    const QByteArray b = dbtest::bytesOf(path);
    if (b.size() < 100)
        return false;
    auto be = [&](int at, int n) {
        qint64 v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | quint8(b[at + i]);
        return v;
    };
    const qint64 pageSize = be(16, 2) == 1 ? 65536 : be(16, 2);
    return b.size() < pageSize * be(28, 4);
}

FlowTest makeTest(int kind, int records, const QString& name)
{
    FlowTest t;
    t.Condition.Kind = kind;
    t.Condition.Name = name;
    t.Condition.HeadDescription = QString(300, QLatin1Char('d'));
    t.setRecords(records);
    for (int r = 1; r <= records; ++r)
        for (int id = 1; id <= 8; ++id)
            t.setFlowData(r, id, float(r * 10 + id) / 3.0f);
    return t;
}

struct Sweep {
    int points = 0; // crash points tried
    int shortFiles = 0; // of them, files left shorter than their header says
};

// Crashes `operation` on a copy of `pristine` at every write; each result must
// start up, pass the integrity check and hold `before` or `after`.
Sweep sweep(const testsupport::ScratchDataRoot& root, const QString& pristine,
    const std::function<void(const QString&)>& operation)
{
    const QString before = dbtest::dumpRows(pristine);
    const QString done = root.file("done.db");
    QFile::copy(pristine, done);
    operation(done);
    const QString after = dbtest::dumpRows(done);
    EXPECT_NE(before, after);

    Sweep s;
    const CrashLayer layer;
    const QString path = root.file("crash.db");
    for (int n = 0;; ++n) {
        QFile::remove(path);
        QFile::remove(path + "-journal");
        QFile::copy(pristine, path);
        if (!diedBeforeWrite(n, [&] { operation(path); }))
            break;
        SCOPED_TRACE(n);
        ++s.points;
        if (shorterThanItsHeader(path))
            ++s.shortFiles;
        DatabaseStartupResult r = openTestDatabaseAtStartup(path);
        EXPECT_FALSE(r.abort) << (r.notices.empty() ? QString() : r.notices.back().text).toStdString();
        if (r.abort)
            break;
        {
            Database db = Database::open(path);
            EXPECT_EQ(db.integrityCheck(), QStringList());
        }
        const QString now = dbtest::dumpRows(path);
        EXPECT_TRUE(now == before || now == after);
        r.lock.release();
        if (n > 5000) {
            ADD_FAILURE() << "the operation never completed";
            break;
        }
    }
    return s;
}

QString databaseWithOneTest(const testsupport::ScratchDataRoot& root, FlowTest& kept)
{
    const QString path = dbtest::newDatabase(root, "pristine.db");
    kept = makeTest(testkind::ByLiftManual, 4, "kept");
    SaveTest(kept, path, true);
    EXPECT_TRUE(CompactDatabaseFile(path, true)); // no free pages: the next save grows the file
    return path;
}

} // namespace

TEST(CrashSweep, ASaveThatGrowsTheFileComesBackWithoutTheInterruptedTest)
{
    testsupport::ScratchDataRoot root;
    FlowTest kept;
    const QString pristine = databaseWithOneTest(root, kept);
    const Sweep s = sweep(root, pristine, [](const QString& path) {
        FlowTest big = makeTest(testkind::ByLiftManual, 400, "big");
        SaveTest(big, path, true);
    });
    EXPECT_GT(s.points, 5);
    // The case that used to be refused as "cut off while copying" was reached.
    EXPECT_GT(s.shortFiles, 0);
}

TEST(CrashSweep, AReSaveAndADeleteComeBackWholeOrNotAtAll)
{
    testsupport::ScratchDataRoot root;
    FlowTest kept;
    const QString pristine = databaseWithOneTest(root, kept);
    const Sweep resave = sweep(root, pristine, [&kept](const QString& path) {
        FlowTest t;
        t.Clone(kept);
        t.Condition.Kind = testkind::ByLiftAuto;
        t.Condition.Name = "re-saved";
        t.setRecords(30);
        SaveTest(t, path, false);
    });
    EXPECT_GT(resave.points, 5);
    const Sweep removal = sweep(
        root, pristine, [id = kept.TestID](const QString& path) { EXPECT_TRUE(DeleteTest(id, path).found); });
    EXPECT_GT(removal.points, 2);
}
