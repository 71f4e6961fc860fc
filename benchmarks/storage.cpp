// Saving and reading tests.
//   save_test_vs_raw   SaveTest of a 40-row by-lift test (new row each time)
//                      over raw prepared inserts of the same 40 rows in one
//                      transaction, both on an open connection.
//   read_test_vs_raw   ReadTest of that test over a raw query of its 40 rows.
//   save_test_scaling  SaveTest with 100,000 tests stored over 1,000 stored:
//                      every look-up goes through an index, so this stays near 1.
#include "Figures.h"

#include "core/db/Database.h"
#include "database/DBTestData.h"
#include "database/TestStore.h"

#include <QTemporaryDir>
#include <map>
#include <memory>

using namespace parvane;
using namespace parvane::database;

namespace {

// Forty records over 13 channel ids; the value is 0.05 × row + id, so row 2 of id 30 holds 30.1.
FlowTest fortyRowTest()
{
    FlowTest t;
    t.Condition.Kind = testkind::ByLiftAuto;
    t.Condition.Name = "Bench";
    t.Condition.FudgeFactor = 1;
    t.Condition.Barometer = 29.92f;
    t.setRecords(40);
    for (int r = 1; r <= 40; ++r)
        for (int id : { 1, 2, 3, 4, 5, 6, 30, 31, 32, 36, 37, 74, 75 })
            t.setFlowData(r, id, 0.05f * float(r) + float(id));
    return t;
}

// A fresh database with `tests` synthetic tests (header row and 10 rows each),
// filled with set-based SQL so that the 100,000 case stays quick to build.
QString databaseWith(int tests)
{
    // Static cache keyed by test count, so each database is built once per process, and its
    // QTemporaryDir deletes it when the program ends.
    static std::map<int, std::unique_ptr<QTemporaryDir>> dirs;
    auto& dir = dirs[tests];
    // A later call with the same count reuses the file already built.
    if (dir)
        return dir->filePath("bench.db");
    dir = std::make_unique<QTemporaryDir>();
    const QString path = dir->filePath("bench.db");
    db::Notices notices;
    CreateDatabaseFile(path, {}, notices);
    db::Database db = db::Database::open(path);
    db::Transaction tx(db);
    // The recursive CTE counts from 1 up to tests, so the test IDs run 1..tests, each with kind 2.
    db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
               "INSERT INTO TblTest (ID, TestKind, TestName, Barometer, FudgeFactor) SELECT i, 2, 'T' || i, "
               "29.92, 1 FROM n",
        tests);
    // One TblAutoByLift row for every test.
    db.exec("INSERT INTO TblAutoByLift (TestID, Lift1) SELECT ID, 0.05 FROM TblTest");
    // The cross join with r gives 10 data rows per test: 10,000 rows for 1,000 tests and 1,000,000
    // for 100,000.
    db.exec("WITH RECURSIVE r(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM r WHERE k < 10) "
            "INSERT INTO TblByLiftOrDeprData (TestID, ItemNo, Lift, Depr, CCFM, ACFM, Range) "
            "SELECT ID, k, k * 0.05, 28, k * 10.0, k * 9.5, 3 FROM TblTest, r");
    tx.commit();
    return path;
}

void BM_SaveTest(benchmark::State& state, int tests)
{
    // The connection is opened before the loop, so only the saves are timed, and every pass saves
    // the same test again.
    db::Database db = db::Database::open(databaseWith(tests));
    FlowTest t = fortyRowTest();
    for (auto _ : state)
        SaveTest(db, t, true);
}

void BM_SaveTest1k(benchmark::State& state)
{
    BM_SaveTest(state, 1000);
}
void BM_SaveTest100k(benchmark::State& state)
{
    BM_SaveTest(state, 100000);
}

void BM_RawInsert(benchmark::State& state)
{
    db::Database db = db::Database::open(databaseWith(1000));
    const FlowTest t = fortyRowTest();
    // Starts far above the synthetic IDs (1 to 1,000 here), and each pass takes the next one.
    qint64 id = 5000000;
    for (auto _ : state) {
        db::Transaction tx(db);
        // Prepared inside the loop, so preparing the statement counts in each save, as it does for
        // the other benchmarks' SaveTest calls.
        db::Statement st = db.prepare("INSERT INTO TblByLiftOrDeprData (TestID, ItemNo, Lift, Temperature1, "
                                      "Temperature2, Depr, ActualDepr, Range, "
                                      "Mano, CCFM, ACFM, Swirl, Aux, TumbleLeft, TumbleRight) VALUES (?, ?, "
                                      "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        ++id;
        for (int r = 1; r <= t.Records(); ++r) {
            // The statement must be reset before it is bound and run again for the next row.
            st.reset();
            // Channel to column: 1 Lift, 31/32 temperatures, 4 Depr, 5 ActualDepr, 36 Range (as
            // integer), 37 Mano, 3 CCFM, 2 ACFM, 6 Swirl, 30 Aux, 74/75 tumble.
            st.bindAll(id, r, t.FlowData(r, 1), t.FlowData(r, 31), t.FlowData(r, 32), t.FlowData(r, 4),
                t.FlowData(r, 5), qint64(t.FlowData(r, 36)), t.FlowData(r, 37), t.FlowData(r, 3),
                t.FlowData(r, 2), t.FlowData(r, 6), t.FlowData(r, 30), t.FlowData(r, 74), t.FlowData(r, 75));
            st.execute();
        }
        tx.commit();
    }
}

qint32 savedTestId()
{
    // Runs once: it saves through the path form and keeps the TestID that SaveTest leaves in t,
    // and both read benchmarks query that ID.
    static qint32 id = [] {
        FlowTest t = fortyRowTest();
        const QString path = databaseWith(1000);
        SaveTest(t, path, true);
        return t.TestID;
    }();
    return id;
}

void BM_ReadTest(benchmark::State& state)
{
    const qint32 id = savedTestId();
    db::Database db = db::Database::open(databaseWith(1000), db::OpenMode::ReadOnly);
    for (auto _ : state) {
        FlowTest t;
        t.TestID = id;
        benchmark::DoNotOptimize(ReadTest(db, t));
    }
}

void BM_RawRead(benchmark::State& state)
{
    const qint32 id = savedTestId();
    db::Database db = db::Database::open(databaseWith(1000), db::OpenMode::ReadOnly);
    const char* cols[] = { "Lift", "Temperature1", "Temperature2", "Depr", "ActualDepr", "Range", "Mano",
        "CCFM", "ACFM", "Swirl", "Aux", "TumbleLeft", "TumbleRight" };
    for (auto _ : state) {
        FlowTest t;
        t.setRecords(40);
        // Ordering by rowid returns the rows in insertion order, so r counts from 1 in the order
        // the rows were saved.
        db::Statement st = db.prepare("SELECT * FROM TblByLiftOrDeprData WHERE TestID = ? ORDER BY rowid");
        st.bind(1, id);
        int r = 0;
        while (st.next()) {
            ++r;
            const db::Row row = st.row();
            for (int c = 0; c < 13; ++c)
                t.row(r)[c + 1] = row.readSingle(cols[c]);
        }
        benchmark::DoNotOptimize(t.row(1));
    }
}

} // namespace

BENCHMARK(BM_SaveTest1k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveTest100k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawInsert)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadTest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawRead)->Unit(benchmark::kMicrosecond);

PARVANE_FIGURE(save_test_vs_raw, "BM_SaveTest1k", "BM_RawInsert");
PARVANE_FIGURE(read_test_vs_raw, "BM_ReadTest", "BM_RawRead");
// The 100,000-test time over the 1,000-test time.
PARVANE_FIGURE(save_test_scaling, "BM_SaveTest100k", "BM_SaveTest1k");

PARVANE_BENCH_MAIN()
