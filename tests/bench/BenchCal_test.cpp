/*
 * Tests the bench calibration module: the mapping between bench kind numbers and table indexes,
 * the SF110 correction with range-flow recomputation, and the life of the BenchCal table in its
 * database file. RetriveBenchCalibration runs at each start. On a fresh root it creates the file
 * with 21 default rows and loads the active bench, and later starts read what is there. Bad rows
 * are skipped, an unflagged table is replaced by defaults only after it is copied to .bak, and a
 * file that is not a database is left as it was. dumpBenchCal and bytesOf take before-and-after
 * snapshots, so tests can show that a read or a failed save changed nothing.
 */
#include "bench/BenchCal.h"
#include "common/TestSupport.h"
#include "core/db/Schema.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace parvane;
using namespace parvane::bench;
using parvane::db::Database;

namespace {

// Renders every BenchCal row in rowid order as comma-separated values, one line per row; it opens
// the file read-only, so taking a snapshot cannot alter it.
QString dumpBenchCal(const QString& path)
{
    Database db = Database::open(path, db::OpenMode::ReadOnly);
    QString out;
    db::Statement st = db.prepare("SELECT * FROM BenchCal ORDER BY rowid");
    while (st.next()) {
        for (int c = 0; c < st.columnCount(); ++c)
            out += st.row().value(c).toString() + ',';
        out += '\n';
    }
    return out;
}

// Returns the raw file contents, or an empty array when the file cannot be opened.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(BenchKinds, IndexAndKindNumberMapBothWays)
{
    // Every valid index must survive the round trip through its kind number and back.
    for (int i = 0; i < kBenchKindCount; ++i)
        EXPECT_EQ(BenchIndexOf(BenchIDNo(i)), i);
    EXPECT_EQ(BenchIDNo(3), 4);
    EXPECT_EQ(BenchIDNo(19), 110);
    EXPECT_EQ(BenchIndexOf(2033), 32);
    // Index 35 is past the last kind, and 5 is not a kind number, so both map to -1.
    EXPECT_EQ(BenchIDNo(35), -1);
    EXPECT_EQ(BenchIndexOf(5), -1);
    // 3032 gives base kind 32. This is a kind number, unlike the 32 above, which is the index of
    // kind 2033.
    EXPECT_EQ(BaseBenchKind(3032), 32);
    EXPECT_EQ(benchModelText(19), "Custom: Meriam LFE");
    // Kind 22 has no model text.
    EXPECT_EQ(benchModelText(22), "");
    EXPECT_EQ(benchModelCodeText(1), "Dual Pipe (2\" and 3\")");
}

TEST(BenchCal, SF110CorrectionOfTheDefaults)
{
    struct Case {
        int kind;
        float upper, lower, depression, percentage, standard;
        float flow, factor;
    };
    // The first two rows are the defaults of kinds 0 and 100. The others have a zero or negative
    // depression or a negative percentage, and each of those yields 0 for both flow and factor.
    const Case cases[] = {
        { 0, 95, 70, 10, 84.42f, 153.2f, 153.19537f, 1.00003f },
        { 100, 111, 95, 10, 61, 150.3f, 6.0254708f, 1.627938f },
        { 0, 95, 70, 0, 84.42f, 153.2f, 0, 0 },
        { 100, 111, 95, -3, 61, 150.3f, 0, 0 },
        { 0, 95, 70, 10, -5, 153.2f, 0, 0 },
    };
    for (const Case& c : cases) {
        // Starting both outputs at -1 shows that the function writes them even in the zero cases.
        float flow = -1, factor = -1;
        CalcSF110Correction(c.kind, c.upper, c.lower, c.depression, c.percentage, c.standard, flow, factor);
        EXPECT_NEAR(flow, c.flow, 1e-4f) << c.kind;
        EXPECT_NEAR(factor, c.factor, 2e-6f) << c.kind;
    }
    // Recomputing the range flows of an untouched default row must reproduce its stored values
    // within a relative 2e-6, and each negative index must equal its positive twin.
    for (const int kind : { 0, 100 }) {
        BenchCalRow row = defaultBenchCalRow(kind);
        const BenchCalRow given = row;
        recalcRangeFlows(kind, row);
        for (int j = 1; j <= 9; ++j) {
            EXPECT_NEAR(row(j), given(j), given(j) * 2e-6f) << kind << " I" << j;
            EXPECT_EQ(row(-j), row(j));
        }
        row.set(-10, 0); // no depression: every range flow becomes 0
        recalcRangeFlows(kind, row);
        EXPECT_EQ(row(1), 0.0f);
        EXPECT_EQ(row(-9), 0.0f);
    }
}

TEST(BenchCal, AFreshInstallationGetsTheDefaultsWithTheActiveBenchLoaded)
{
    testsupport::ScratchDataRoot root;
    ActiveBench active;
    // The scratch root is empty, so the file is created and filled with defaults.
    const BenchCalStartup s = RetriveBenchCalibration(root.path(), active);
    EXPECT_TRUE(s.created);
    EXPECT_TRUE(s.notices.empty());
    EXPECT_EQ(active.ActiveBenchID, 2);
    EXPECT_EQ(active.ActiveBenchCal(1), 35.7f); // loaded, not left at zero
    EXPECT_EQ(active.ActiveBenchCal(-6), 607.0f);

    Database db = Database::open(benchCalPath(root.path()));
    // The defaults are 21 rows, fewer than the 35 kinds that BenchIDNo accepts.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM BenchCal").toInt(), 21);
    // group_concat over the flagged rows gives a single number only when exactly one row carries
    // the flag; it must be bench 2 with kActiveBenchFlag OR-ed into its BenchID.
    EXPECT_EQ(
        db.scalar("SELECT group_concat(BenchID) FROM BenchCal WHERE BenchID >= ?", kActiveBenchFlag).toInt(),
        2 | kActiveBenchFlag);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM BenchCal WHERE BenchID IN (130, 140, 1031)").toInt(), 0);
    const db::TableDef t = db::describeTable(db, "BenchCal");
    // The schema has 25 fields, E12 stored as single precision, and one index that is not unique.
    EXPECT_EQ(t.fields.size(), 25u);
    EXPECT_EQ(t.field("E12")->type, db::dbSingle);
    ASSERT_EQ(t.indexes.size(), 1u);
    EXPECT_FALSE(t.indexes[0].unique);

    ActiveBench again; // the next start reads what is there
    // The second call finds a flagged table and writes no defaults.
    EXPECT_FALSE(RetriveBenchCalibration(root.path(), again).defaultsWritten);
    EXPECT_EQ(again.ActiveBenchID, 2);
    EXPECT_EQ(again.ActiveBenchCal(2), 72.1f);
}

TEST(BenchCal, SavedRowsReadBackWithOneActiveRecord)
{
    testsupport::ScratchDataRoot root;
    const QString path = benchCalPath(root.path());
    ActiveBench active;
    RetriveBenchCalibration(root.path(), active);
    BenchCalTable table;
    ASSERT_TRUE(ReadBenchCalFromFile(path, table, active).found);
    // Rows are found with BenchIndexOf of a kind, and set writes one value at the signed index
    // given.
    table.rows[size_t(BenchIndexOf(40))].set(1, 51.25f);
    table.rows[size_t(BenchIndexOf(1031))].set(-11, 27.5f);
    table.rows[size_t(BenchIndexOf(0))].set(-10, 12.0f); // a new SF110 depression
    // Making 1031 active means the save must move the flag from bench 2 to 1031 and load that row
    // into active.
    active.ActiveBenchID = 1031;
    db::Notices n;
    ASSERT_TRUE(SaveInputsToFile(path, table, active, n));
    EXPECT_EQ(active.ActiveBenchCal(-11), 27.5f);

    BenchCalTable back;
    ActiveBench readActive;
    const BenchCalRead r = ReadBenchCalFromFile(path, back, readActive);
    EXPECT_TRUE(r.found);
    // All 35 kinds are written, not only the 21 defaults.
    EXPECT_EQ(r.records, 35);
    EXPECT_EQ(readActive.ActiveBenchID, 1031);
    EXPECT_EQ(back.rows[size_t(BenchIndexOf(40))](1), 51.25f);
    float flow = 0, factor = 0;
    CalcSF110Correction(0, 95, 70, 12, 84.42f, 153.2f, flow, factor);
    // I1 of kind 0 equals 10 times the factor for depression 12, so the range flows were
    // recomputed before the row was written. Exact equality needs the same float arithmetic.
    EXPECT_EQ(back.rows[0](1), 10 * factor); // kind 0 range flows recomputed before writing
    Database db = Database::open(path);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM BenchCal WHERE BenchID >= ?", kActiveBenchFlag).toInt(), 1);
}

TEST(BenchCal, OneUnreadableValueNeverWipesTheCalibration)
{
    testsupport::ScratchDataRoot root;
    const QString path = benchCalPath(root.path());
    ActiveBench active;
    RetriveBenchCalibration(root.path(), active);
    {
        Database db = Database::open(path);
        // Damages one row's values and adds rows with a bad kind, no kind, and a second flagged
        // bench.
        db.execute("UPDATE BenchCal SET I1 = NULL, E2 = 'garbled' WHERE BenchID = 40");
        db.execute("INSERT INTO BenchCal (BenchID, I1) VALUES (777, 5)"); // no such kind
        db.execute("INSERT INTO BenchCal (BenchID, I1) VALUES (NULL, 5)"); // no kind at all
        db.execute("INSERT INTO BenchCal (BenchID, I1) VALUES (?, 99)",
            90 | kActiveBenchFlag); // the later flag wins
    }
    const QString before = dumpBenchCal(path);
    ActiveBench again;
    const BenchCalStartup s = RetriveBenchCalibration(root.path(), again);
    EXPECT_FALSE(s.defaultsWritten);
    // Reading bad rows must not rewrite or repair the file.
    EXPECT_EQ(dumpBenchCal(path), before);
    // The flagged row for 90, inserted later, wins over bench 2, and its I1 of 99 is loaded.
    EXPECT_EQ(again.ActiveBenchID, 90);
    EXPECT_EQ(again.ActiveBenchCal(1), 99.0f);

    BenchCalTable table;
    const BenchCalRead r = ReadBenchCalFromFile(path, table, again);
    // The 24 records are the 21 defaults plus the three inserted rows; the two without a valid
    // kind are ignored.
    EXPECT_EQ(r.records, 24);
    EXPECT_EQ(r.ignored, 2);
    // The NULL and garbled values read as 0 only in their own fields, and other benches such as
    // kind 1 keep their values.
    EXPECT_EQ(table.rows[size_t(BenchIndexOf(40))](1), 0.0f);
    EXPECT_EQ(table.rows[size_t(BenchIndexOf(40))](-2), 0.0f);
    EXPECT_EQ(table.rows[size_t(BenchIndexOf(1))](1), 23.5f);
}

TEST(BenchCal, DefaultsReplaceAnUnflaggedTableOnlyAfterACopyIsKept)
{
    testsupport::ScratchDataRoot root;
    const QString path = benchCalPath(root.path());
    ActiveBench active;
    RetriveBenchCalibration(root.path(), active);
    {
        Database db = Database::open(path);
        // Clearing the flag from every row leaves no active bench, which makes the next start
        // write defaults.
        db.execute("UPDATE BenchCal SET BenchID = BenchID & ?, I1 = 11.5", ~kActiveBenchFlag);
    }
    const QString before = dumpBenchCal(path);
    const BenchCalStartup s = RetriveBenchCalibration(root.path(), active);
    EXPECT_TRUE(s.defaultsWritten);
    // The backup holds exactly the table as it was before the defaults replaced it.
    EXPECT_EQ(dumpBenchCal(path + ".bak"), before);
    EXPECT_EQ(active.ActiveBenchCal(1), 35.7f);
}

TEST(BenchCal, AFileThatCannotBeUsedIsLeftAsItWas)
{
    testsupport::ScratchDataRoot root;
    const QString path = benchCalPath(root.path());
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("calibration notes, not a database");
    }
    const QByteArray bytes = bytesOf(path);
    ActiveBench active;
    const BenchCalStartup s = RetriveBenchCalibration(root.path(), active);
    // Exactly one warning appears, the file's bytes are unchanged, and the defaults are still
    // loaded in memory with bench 2 active.
    ASSERT_EQ(s.notices.size(), 1u);
    EXPECT_EQ(s.notices[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(s.notices[0].text.contains("is not a database file"));
    EXPECT_EQ(bytesOf(path), bytes);
    EXPECT_EQ(active.ActiveBenchID, 2);
    EXPECT_EQ(active.ActiveBenchCal(1), 35.7f);
}

TEST(BenchCal, ASaveCutShortByAFailedWriteChangesNothing)
{
    testsupport::ScratchDataRoot root;
    const QString path = benchCalPath(root.path());
    ActiveBench active;
    RetriveBenchCalibration(root.path(), active);
    const QString before = dumpBenchCal(path);
    BenchCalTable table;
    ReadBenchCalFromFile(path, table, active);
    table.rows[0].set(10, 80.0f);
    // Each allowed-write count from 0 to 35 is tried, so the failure lands at each write position
    // of the save. None of them may leave a partial table, and each must report one notice.
    for (int allowed = 0; allowed < 36; ++allowed) {
        db::Notices n;
        bool saved = false;
        {
            db::Database db = db::Database::open(path);
            db.failWriteAfter(allowed);
            // This overload takes the already opened Database, so the injected write failure
            // applies to the save.
            saved = SaveInputsToFile(db, table, active, n);
        }
        EXPECT_FALSE(saved) << allowed;
        EXPECT_EQ(dumpBenchCal(path), before) << allowed;
        EXPECT_EQ(n.size(), 1u);
    }
}

TEST(BenchCal, TheLaminarFlowElementDefaultsGiveTheSameFlowBothWays)
{
    const BenchCalRow cal = defaultBenchCalRow(110);
    EXPECT_EQ(cal(1), 127.418f); // intake B
    EXPECT_EQ(cal(2), -0.772896f); // intake C
    EXPECT_EQ(cal(-1), 127.418f); // exhaust B
    EXPECT_EQ(cal(-2), -0.772896f);
    EXPECT_EQ(cal(9), 70.0f); // standard temperature
    EXPECT_EQ(cal(-11), 29.92f); // standard barometer
    EXPECT_EQ(cal(-9), 0.0f); // "Correct to SCFM" off
    FlowConditions cond;
    FlowReading in;
    in.range = 1;
    in.raw = 3.0f;
    in.t1 = 70.0f;
    in.t2 = 0.0f;
    FlowReading out = in;
    out.range = -1;
    // Intake uses range 1 and exhaust range -1 with the same raw 3.0 at 70 degrees. The expected
    // intake flow is B times raw plus C times raw squared: 3 × 127.418 − 9 × 0.772896 ≈ 375.30.
    const BenchFlowResult a = BenchFlow(110, cal, cond, in, 0, 0);
    const BenchFlowResult b = BenchFlow(110, cal, cond, out, 0, 0);
    ASSERT_TRUE(a.ok());
    ASSERT_TRUE(b.ok());
    EXPECT_NEAR(a.actual, 3 * 127.418f - 9 * 0.772896f, 1e-3f);
    EXPECT_GT(b.actual, 0.0f);
    // The exhaust result is positive and identical to the intake result.
    EXPECT_EQ(b.actual, a.actual);
}

TEST(BenchCal, AFileWithoutTheTableGetsItWithTheDefaults)
{
    testsupport::ScratchDataRoot root;
    const QString path = benchCalPath(root.path());
    {
        // A valid database that holds only another table: BenchCal must be added without touching
        // Notes.
        Database db = Database::create(path);
        db.exec("CREATE TABLE Notes (Line TEXT)");
        db.exec("INSERT INTO Notes VALUES ('kept')");
    }
    ActiveBench active;
    const BenchCalStartup s = RetriveBenchCalibration(root.path(), active);
    EXPECT_TRUE(s.defaultsWritten);
    EXPECT_EQ(active.ActiveBenchCal(1), 35.7f);
    Database db = Database::open(path);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM BenchCal").toInt(), 21);
    EXPECT_EQ(db.scalar("SELECT Line FROM Notes").toString(), "kept");
}
