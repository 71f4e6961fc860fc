// Reading tests and setups from an export file written elsewhere: whatever the
// file holds, the readers return or throw DbError, never crash.
#include "FuzzFiles.h"
#include "core/db/Database.h"
#include "database/DBTestData.h"
#include "database/TestStore.h"
#include "setups/SetupStore.h"

using namespace parvane;

namespace {

// Writes a valid export database holding one 3-row test and one blank setup; it aborts if creation
// fails, so no broken seed is left.
void makeSeed(const QString& path)
{
    database::Notices notices;
    if (!database::CreateNewDatabase(path, notices))
        std::abort();
    FlowTest test;
    test.Condition.Kind = testkind::ByLiftManual;
    test.Condition.Name = QStringLiteral("seed");
    test.setRecords(3);
    for (int r = 1; r <= 3; ++r)
        for (int id = 1; id <= 8; ++id)
            test.setFlowData(r, id, float(r * id));
    database::SaveTest(test, path, true);
    db::Database db = db::Database::open(path);
    TestCondition c;
    setups::NewBlankSetup(c, false);
    c.Name = QStringLiteral("seed setup");
    setups::SetupKeys keys;
    keys.id = setups::addSetupRow(db);
    setups::dataFromConditionToDB(db, keys, c);
    // Vacuum rebuilds the file with 512-byte pages, which keeps the seed small.
    db.exec(QStringLiteral("PRAGMA page_size=512"));
    db.vacuum();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Returns at once unless PARVANE_FUZZ_SEED is set.
    fuzzfiles::seedRequested(makeSeed);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One scratch path per process, overwritten by each input.
    static const QString path = fuzzfiles::scratchPath(QStringLiteral("export.mdb"));
    fuzzfiles::writeInput(path, data, size);
    try {
        // Opened read-only, so the readers cannot change the input; if opening fails, the outer
        // catch takes the error.
        db::Database db = db::Database::open(path, db::OpenMode::ReadOnly);
        // Errors are swallowed and the IDs read so far returned, so a damaged table still lets the
        // other reads run.
        auto firstIds = [&db](const QString& sql) {
            QList<qint32> ids;
            try {
                db::Statement st = db.prepare(sql);
                while (st.next())
                    ids << st.row().readLong(QStringLiteral("ID"));
            } catch (const db::DbError&) {
            }
            return ids;
        };
        // LIMIT 3 caps the work done on each input.
        const QList<qint32> tests = firstIds(QStringLiteral("SELECT ID FROM TblTest ORDER BY ID LIMIT 3"));
        const QList<qint32> setupIds
            = firstIds(QStringLiteral("SELECT ID FROM TblTestSetups ORDER BY ID LIMIT 3"));
        for (qint32 id : tests) {
            FlowTest t;
            t.TestID = id;
            // Each read has its own try, so one failing test does not skip the rest.
            try {
                database::ReadTest(db, t);
            } catch (const db::DbError&) {
            }
        }
        for (qint32 id : setupIds) {
            TestCondition c;
            try {
                setups::DataFromDBtoCondition(db, id, c);
            } catch (const db::DbError&) {
            }
        }
    } catch (const db::DbError&) {
    }
    return 0;
}
