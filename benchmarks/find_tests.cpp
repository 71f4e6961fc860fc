// The test finder.
//   find_tests_vs_raw    the finder with its default settings (any date, any
//                        kind: a union of six selects; date, time, type, name
//                        and number shown) on 20,000 stored tests: the query
//                        built, run and turned into the rows and texts of the
//                        grid, over raw SQLite stepping the same SQL and
//                        reading every column as text.
//   find_tests_scaling   a search by date range and customer that returns the
//                        same 50 tests with 20,000 tests stored over 2,000:
//                        the indexed criteria never scan, so this stays near 1.
#include "Figures.h"
#include "SyntheticDatabase.h"

#include "core/db/Database.h"
#include "database/DBTestData.h"
#include "database/TestQuery.h"

using namespace parvane;
using namespace parvane::database;

namespace {

// `tests` manual tests by lift over 400 days and 40 customers; the 50 tests
// of customer "Wanted" all lie on 2026-06-01..02, whatever the size.
QString databaseWith(int tests)
{
    return benchdata::keptDatabase(QString::number(tests), [tests](db::Database& db) {
        db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
                "INSERT INTO TblCustomer (ID, Name) SELECT i, 'Customer ' || i FROM n");
        db.exec("INSERT INTO TblCustomer (ID, Name) VALUES (41, 'Wanted')");
        db.execute(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "INSERT INTO TblTest (ID, TestKind, TestName, Date, Time, CustomerID, Operator, AvgCFM) "
            "SELECT i, 5, 'RUN ' || i, date('2025-06-01', '+' || (i % 400) || ' days') || ' 10:00:00', "
            "'10:00', 1 + i % 40, 'Ann', 100 + i % 50 FROM n",
            tests);
        db.exec("UPDATE TblTest SET CustomerID = 41, Date = '2026-06-01 09:00:00' WHERE ID <= 50");
        db.exec("INSERT INTO TblManualByLift (TestID, HeadIntakeVDia) SELECT ID, 1.5 FROM TblTest");
    });
}

FindCriteria defaults()
{
    FindCriteria f;
    f.LdADat = true;
    f.ShCol = { 1, 2, 3, 4, 5 };
    return f;
}

void BM_Finder(benchmark::State& state)
{
    db::Database db = db::Database::open(databaseWith(20000), db::OpenMode::ReadOnly);
    const FindCriteria f = defaults();
    for (auto _ : state) {
        const TestQuery q = BuildTestQuery(f, kAnyTestKind, {}, {}, QDate(2026, 6, 1));
        const FoundTests rows = FillTestList(db, q, f, {}, {}, {});
        benchmark::DoNotOptimize(rows.rows.data());
    }
}

void BM_RawFinderSql(benchmark::State& state)
{
    db::Database db = db::Database::open(databaseWith(20000), db::OpenMode::ReadOnly);
    const FindCriteria f = defaults();
    const TestQuery q = BuildTestQuery(f, kAnyTestKind, {}, {}, QDate(2026, 6, 1));
    for (auto _ : state) {
        db::Statement st = db.prepare(q.sql);
        std::vector<QString> texts;
        texts.reserve(20000 * 6);
        while (st.next())
            for (int c = 0; c < st.columnCount(); ++c)
                texts.push_back(st.row().textAt(c));
        benchmark::DoNotOptimize(texts.data());
    }
}

void BM_Search(benchmark::State& state, int tests)
{
    db::Database db = db::Database::open(databaseWith(tests), db::OpenMode::ReadOnly);
    FindCriteria f = defaults();
    f.LdADat = false;
    f.LdFDat = QDate(2026, 6, 1);
    f.LdTDat = QDate(2026, 6, 2);
    f.LdCust = "Wanted";
    f.LdTKind = 1; // manual tests by lift
    for (auto _ : state) {
        const TestQuery q = BuildTestQuery(f, kindOfTypePosition(f.LdTKind), {}, {}, QDate(2026, 6, 1));
        const FoundTests rows = FillTestList(db, q, f, {}, {}, {});
        if (rows.rows.size() != 50)
            state.SkipWithError("the search should find 50 tests");
    }
}

void BM_Search2k(benchmark::State& state)
{
    BM_Search(state, 2000);
}
void BM_Search20k(benchmark::State& state)
{
    BM_Search(state, 20000);
}

} // namespace

BENCHMARK(BM_Finder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawFinderSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search2k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Search20k)->Unit(benchmark::kMicrosecond);

PARVANE_FIGURE(find_tests_vs_raw, "BM_Finder", "BM_RawFinderSql");
PARVANE_FIGURE(find_tests_scaling, "BM_Search20k", "BM_Search2k");

PARVANE_BENCH_MAIN();
