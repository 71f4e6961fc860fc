// Start-up database steps (lock, in-use test, schema check and repair,
// compaction) on a test database of 20,000 tests over the same on 200 tests.
// The steps must not grow with the number of stored tests: the check reads
// the schema only, and compaction is skipped when nothing can be reclaimed.
#include "Figures.h"

#include "core/db/Database.h"
#include "database/DBTestData.h"
#include "database/DatabaseStartup.h"

#include <QTemporaryDir>
#include <map>

using namespace parvane;
using namespace parvane::database;

namespace {

// A fresh database holding `tests` synthetic by-lift tests of 25 rows each.
QString databaseWith(int tests)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> dirs;
    auto& dir = dirs[tests];
    if (dir)
        return dir->filePath(kDefaultDatabaseName);
    dir = std::make_unique<QTemporaryDir>();
    const QString path = dir->filePath(kDefaultDatabaseName);
    db::Notices notices;
    CreateNewDatabase(path, notices);
    db::Database db = db::Database::open(path);
    db::Transaction tx(db);
    db::Statement test
        = db.prepare("INSERT INTO TblTest (TestKind, TestName, AvgCFM, Barometer, FudgeFactor, Notes)"
                     " VALUES (5, ?, ?, 29.92, 1, 'synthetic')");
    db::Statement header
        = db.prepare("INSERT INTO TblManualByLift (TestID, Lift1, Lift24) VALUES (?, 0.05, 1.2)");
    db::Statement row
        = db.prepare("INSERT INTO TblByLiftOrDeprData (TestID, ItemNo, Lift, Depr, CCFM, ACFM, Range)"
                     " VALUES (?, ?, ?, 28, ?, ?, 3)");
    for (int t = 1; t <= tests; ++t) {
        test.reset();
        test.bindAll(QString("Head %1").arg(t), 100.0f + t % 50);
        test.execute();
        const qint64 id = db.lastInsertId();
        header.reset();
        header.bindAll(id);
        header.execute();
        for (int r = 0; r < 25; ++r) {
            row.reset();
            row.bindAll(id, r, r * 0.05f, 10.0f * r, 9.5f * r);
            row.execute();
        }
    }
    tx.commit();
    return path;
}

void runStartup(benchmark::State& state, int tests)
{
    const QString path = databaseWith(tests);
    for (auto _ : state) {
        DatabaseStartupResult r = openTestDatabaseAtStartup(path);
        if (r.abort || !r.notices.empty())
            state.SkipWithError("start-up refused the database");
        benchmark::DoNotOptimize(r.compacted);
    }
}

void BM_StartupLarge(benchmark::State& state)
{
    runStartup(state, 20000);
}
void BM_StartupSmall(benchmark::State& state)
{
    runStartup(state, 200);
}

} // namespace

BENCHMARK(BM_StartupLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupSmall)->Unit(benchmark::kMillisecond);
PARVANE_FIGURE(db_startup_scaling, "BM_StartupLarge", "BM_StartupSmall");
PARVANE_BENCH_MAIN();
