// The bench calibration database reader on any file: it reads what it can and
// reports the rest, never crashes.
#include "FuzzFiles.h"
#include "bench/BenchCal.h"
#include "core/db/Database.h"

#include <cstdlib>

using namespace parvane;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzfiles::seedRequested([](const QString& path) {
        db::Notices notices;
        bench::ActiveBench active;
        if (!bench::CreateBenchCalDatabase(path, QString(), notices)
            || !bench::UseDefaultBenchCal(path, active, notices))
            std::abort();
        db::Database db = db::Database::open(path);
        db.exec(QStringLiteral("PRAGMA page_size=512"));
        db.vacuum();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = fuzzfiles::scratchPath(QStringLiteral("FlowBenchCal.mdb"));
    fuzzfiles::writeInput(path, data, size);
    bench::BenchCalTable table;
    bench::ActiveBench active;
    try {
        bench::ReadBenchCalFromFile(path, table, active);
    } catch (const db::DbError&) {
        // Reported to the caller as a file that cannot be used.
    }
    return 0;
}
