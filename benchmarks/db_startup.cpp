// Start-up database steps (lock, in-use test, schema check and repair,
// compaction) on a test database of 20,000 tests over the same on 200 tests.
// The steps must not grow with the number of stored tests: the check reads
// the schema only, and compaction is skipped when nothing can be reclaimed.
#include "Figures.h"
#include "SyntheticDatabase.h"

#include "core/db/Database.h"
#include "database/DBTestData.h"
#include "database/DatabaseStartup.h"

using namespace parvane;
using namespace parvane::database;

namespace {

void runStartup(benchmark::State& state, int tests)
{
    const QString path = benchdata::databaseWith(tests);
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
