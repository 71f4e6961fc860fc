/*
 * Exercises the table definition strings and the routines that create, check, repair and compact a
 * test-data database. The FreshFile fixture builds a new database in a scratch folder and keeps
 * the setup ID it reports. damagedFile builds one whose TblTest has an older layout, whose
 * TblOperator is gone, and which holds a customer row that must survive. The tests call the two
 * export-file routines with true to check a file strictly and with false to repair it. They read
 * the RepairReport to see which tables were changed, created or kept aside and where the backup
 * went, and compare dumpRows snapshots before and after to show that no row changed.
 */
#include "DbTestSupport.h"
#include "common/TestSupport.h"
#include "core/db/Schema.h"
#include "database/DBTestData.h"

#include <gtest/gtest.h>

using namespace parvane::db;
using namespace parvane::database;
using parvane::MessageIcon;

namespace {

// Each instance owns its scratch root, so the file lasts only as long as the fixture. Members
// initialise in declaration order, so path is taken from root before the constructor creates the
// database.
struct FreshFile {
    testsupport::ScratchDataRoot root;
    QString path = root.file("PV Tests.mdb");
    Notices notices;
    qint32 setupId = 0;
    // A failed creation is recorded as a test failure but does not stop the test that built the
    // fixture.
    FreshFile() { EXPECT_TRUE(CreateNewDatabase(path, notices, &setupId)); }
};

// TblTest as a file of an older release had it: TestName Text(15), no
// FudgeFactor and no Barometer, and a field of the site's own.
void makeOldTblTest(Database& db)
{
    // Starts from the current TblTest definition and edits it, so the only differences from the
    // current layout are the ones made below.
    TableDef old = parseTableDefs(tableDefs("TblTest"));
    // Removes two fields, so a repair has to add them back to every old row.
    std::erase_if(
        old.fields, [](const FieldDef& f) { return f.name == "FudgeFactor" || f.name == "Barometer"; });
    // A 15-character TestName is narrower than the current 20, so a repair has to widen it without
    // cutting the stored names.
    for (FieldDef& f : old.fields)
        if (f.name == "TestName")
            f.size = 15;
    // A field that no definition names; a repair must carry it and its values into the rebuilt
    // table.
    FieldDef extra;
    extra.name = "ShopNote";
    extra.type = dbText;
    extra.size = 30;
    extra.attributes = dbVariableField;
    old.fields.push_back(extra);
    // Replaces the fresh table with the old-layout one, which starts empty.
    dropTable(db, "TblTest");
    createTable(db, old);
    // Forty rows with zero-padded names: for example, i = 7 gives TestName "Head 07 stage3",
    // AvgCFM 107 and ShopNote "bench 7".
    for (int i = 1; i <= 40; ++i)
        db.execute("INSERT INTO TblTest (TestKind, TestName, AvgCFM, ShopNote) VALUES (5, ?, ?, ?)",
            QString("Head %1 stage3").arg(i, 2, 10, QChar('0')), 100.0f + i, QString("bench %1").arg(i));
}

// Combines three kinds of damage: a table of the wrong shape, a missing table, and a user row in
// an untouched table. It returns the path so that callers can use it inline.
QString damagedFile(const QString& path)
{
    // The creation notices are local and are thrown away; only the returned flag is checked.
    Notices n;
    EXPECT_TRUE(CreateNewDatabase(path, n));
    Database db = Database::open(path);
    makeOldTblTest(db);
    // TblOperator is missing after this, so the setups check fails until a repair creates it.
    dropTable(db, "TblOperator");
    db.execute("INSERT INTO TblCustomer (Name) VALUES ('Acme Racing')");
    return path;
}

} // namespace

// Ties the parsed definition lists to known counts and sample strings, and checks that malformed
// strings are rejected with a DbError.
TEST(DBTestData, DefinitionListsFollowTheDocumentedStrings)
{
    const QStringList& f = tableDefs("TblTest").fields;
    // Field strings are compared by position, so an inserted field would shift every index checked
    // below.
    ASSERT_EQ(f.size(), 80);
    EXPECT_EQ(f[0], "ID,4,17,F,1,,x,x");
    EXPECT_EQ(f[1], "TestKind,3,1,T,2,0,x,x");
    EXPECT_EQ(f[2], "TestName,10,2,F,3,x,20,T");
    EXPECT_EQ(f[5], "IsIntake,1,1,F,6,x,x,x");
    EXPECT_EQ(f[12], "Date,8,1,F,13,x,x,x");
    // The two group sizes add up to 21, two more than the full list.
    EXPECT_EQ(allTableDefs().size(), 19u);
    EXPECT_EQ(testTables().size(), 13);
    EXPECT_EQ(setupTables().size(), 8);
    struct Count {
        const char* table;
        int fields;
        int indexes;
    };
    // Per-table field and index counts; a definition edit that changes any of them fails here with
    // the table name attached.
    for (const Count& c : { Count { "TblAutoByLift", 65, 2 }, Count { "TblManualByLift", 67, 2 },
             Count { "TblCfmByKbd", 42, 2 }, Count { "TblDuctgrid", 91, 2 }, Count { "TblCarbTest", 20, 4 },
             Count { "TblHead", 46, 2 }, Count { "TblMapDef", 31, 2 }, Count { "TblTestSetups", 66, 3 },
             Count { "TblOperator", 2, 2 } }) {
        EXPECT_EQ(tableDefs(c.table).fields.size(), c.fields) << c.table;
        EXPECT_EQ(tableDefs(c.table).indexes.size(), c.indexes) << c.table;
    }
    // The valid field strings above have eight comma-separated parts; these have seven and nine,
    // and both must throw.
    for (const char* bad : { "A,4,1,F,1,0,x", "A,4,1,F,1,0,x,x,x" }) {
        try {
            parseFieldDef(bad);
            // Reached only when parseFieldDef accepted a malformed string.
            ADD_FAILURE() << bad;
        } catch (const DbError& e) {
            // Both the error number and its text are part of what callers see, so both are pinned.
            EXPECT_EQ(e.number(), 23000);
            EXPECT_EQ(e.text(), "Bad Table Def String");
        }
    }
    EXPECT_THROW(parseIndexDef("ID,F,T"), DbError);
    // A malformed field string passed to the comparison makes it return false rather than letting
    // the parse error escape.
    EXPECT_FALSE(TableMatchesDefs({ "ID,4,17,F,1,,x" }, {}, TableDef { "T", { FieldDef {} }, {} }));
}

// A freshly created file must match every definition exactly and hold the default rows that the
// program relies on.
TEST(DBTestData, AFreshDatabaseHasEveryTableFieldAndIndexWithItsDefaultContent)
{
    FreshFile f;
    // A clean creation produces no notices at all.
    EXPECT_TRUE(f.notices.empty());
    Database db = Database::open(f.path);
    // The count matches allTableDefs, so the file has no tables beyond the defined ones.
    EXPECT_EQ(tableNames(db).size(), 19);
    for (const TableDefs& t : allTableDefs())
        EXPECT_TRUE(TableMatchesDefs(t.fields, t.indexes, describeTable(db, t.name))) << t.name.toStdString();

    struct Typed {
        const char* table;
        const char* field;
        int type;
    };
    // The same field name is stored with a different type in different tables. For example,
    // PitotPerLift is a byte in two tables and an integer in TblTestSetups, so each pair is
    // checked on its own.
    for (const Typed& t :
        { Typed { "TblManualByLift", "PitotPerLift", dbByte },
            Typed { "TblCfmByKbd", "PitotPerLift", dbByte },
            Typed { "TblTestSetups", "PitotPerLift", dbInteger }, Typed { "TblTest", "TestKind", dbInteger },
            Typed { "TblTestSetups", "TestKind", dbLong }, Typed { "TblHead", "ExhaustProfileTaper", dbLong },
            Typed { "TblHead", "IntakeProfileTaper", dbSingle }, Typed { "TblTest", "Notes", dbMemo } })
        EXPECT_EQ(describeTable(db, t.table).field(t.field)->type, t.type) << t.table << "." << t.field;

    // The compatibility table holds one row, and its Version is 1.
    EXPECT_EQ(db.scalar("SELECT Version FROM TblCompatible").toInt(), 1);
    // 26 default custom-name rows, and the last ItemNo in the concatenated list is 26.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM TblCustomNames").toInt(), 26);
    EXPECT_EQ(
        db.scalar("SELECT group_concat(ItemNo) FROM TblCustomNames").toString().split(',').last(), "26");
    // Checks three default TblMapDef values in one comparison by joining their text.
    EXPECT_EQ(db.scalar("SELECT PlaneCols2 || PlaneRows3 || PlaneKind10 FROM TblMapDef").toString(), "460");
    EXPECT_EQ(db.scalar("SELECT Mfg FROM TblCarbDef").toString(), "ABC Manufacturing");

    Statement head = db.prepare("SELECT * FROM TblHead");
    ASSERT_TRUE(head.next());
    EXPECT_EQ(head.row().readText("ModelNo"), "SH-44");
    EXPECT_EQ(head.row().readSingle("IntakeStemDia"), 0.343f);
    EXPECT_EQ(head.row().readSingle("ExhaustXArea4"), 3.3f);
    EXPECT_EQ(head.row().readSingle("IntakeSeatWidth", -1), 0.0f);

    // Setups are read in ID order, so the list below must follow their insertion order.
    Statement setups = db.prepare("SELECT * FROM TblTestSetups ORDER BY ID");
    struct Setup {
        int kind;
        const char* name;
        float lastLift;
        int lifts;
    };
    // Each setup's last lift column differs: Lift24 holds 1.2 for head and map, and Lift6 holds 30
    // for the carb setup. For the 24-lift setups, 1.2 is 0.05 × 24.
    for (const Setup& s : { Setup { 5, "My Head", 1.2f, 24 }, Setup { 6, "My Carb", 30.0f, 6 },
             Setup { 4, "My Map", 1.2f, 24 } }) {
        ASSERT_TRUE(setups.next());
        const Row r = setups.row();
        EXPECT_EQ(r.readLong("TestKind"), s.kind);
        EXPECT_EQ(r.readText("TestName"), s.name);
        EXPECT_EQ(r.readSingle(QString("Lift%1").arg(s.lifts)), s.lastLift);
        if (s.lifts == 24) { // nearest singles to 0.05 x n, where a single product is one unit off
            for (const auto& [n, lift] :
                { std::pair { 9, 0.45f }, { 13, 0.65f }, { 18, 0.9f }, { 21, 1.05f } })
                EXPECT_EQ(r.readSingle(QString("Lift%1").arg(n)), lift) << s.name << n;
        }
        // All three setups share these flags and the fudge factor of 1, and each points at head
        // row 1.
        EXPECT_TRUE(r.readBoolean("IsIntake"));
        EXPECT_TRUE(r.readBoolean("SwirlOn"));
        EXPECT_EQ(r.readSingle("FudgeFactor"), 1.0f);
        EXPECT_EQ(r.readLong("HeadID"), 1);
    }
    // The out-parameter of CreateNewDatabase receives the ID of the first setup row.
    EXPECT_EQ(f.setupId, 1);
    // A fresh file passes the strict check of both table groups.
    EXPECT_TRUE(FixTestsExportFile(f.path, true, f.notices));
    EXPECT_TRUE(FixSetupsExportFile(f.path, true, f.notices));
    // An empty list from the integrity check means that no problem was reported.
    EXPECT_TRUE(db.integrityCheck().isEmpty());
}

// Each export file holds only its own group, so the other group's strict check fails on it.
TEST(DBTestData, ExportFilesHoldTheirGroupOfTables)
{
    testsupport::ScratchDataRoot root;
    Notices n;
    ASSERT_TRUE(CreateTestsExportFile(root.file("tests.mdb"), n));
    ASSERT_TRUE(CreateSetupsExportFile(root.file("setups.mdb"), n));
    EXPECT_TRUE(FixTestsExportFile(root.file("tests.mdb"), true, n));
    // The tests file lacks the setup tables, so the setups check refuses it.
    EXPECT_FALSE(FixSetupsExportFile(root.file("tests.mdb"), true, n));
    EXPECT_TRUE(FixSetupsExportFile(root.file("setups.mdb"), true, n));
    Database tests = Database::open(root.file("tests.mdb"));
    // 13 tables, the size of testTables().
    EXPECT_EQ(tableNames(tests).size(), 13);
    EXPECT_EQ(tests.scalar("SELECT Version FROM TblCompatible").toInt(), 1);
    EXPECT_FALSE(CreateTestsExportFile(root.file("tests.mdb"), n)); // never over an existing file
}

// Repairs the damaged file group by group and shows that every old row, the user's extra field and
// untouched tables all survive, with a backup of the state before the change.
TEST(DBTestData, RepairBringsTablesIntoLineAndLosesNothing)
{
    testsupport::ScratchDataRoot root;
    const QString path = damagedFile(root.file("PV Tests.mdb"));
    // Snapshot of the damaged file before anything runs.
    const QString before = dbtest::dumpRows(path);
    Notices n;
    // The strict checks fail for both groups, one for the changed TblTest and one for the missing
    // TblOperator.
    EXPECT_FALSE(FixTestsExportFile(path, true, n));
    EXPECT_FALSE(FixSetupsExportFile(path, true, n));

    // The same report is passed to both repair calls below.
    RepairReport report;
    EXPECT_TRUE(FixSetupsExportFile(path, false, n, &report)); // only creates a table: no copy needed yet
    EXPECT_TRUE(report.backupPath.isEmpty());
    // The setups pass changed the file, so a new snapshot is taken; the backup must match this
    // state, not the first one.
    const QString beforeTests = dbtest::dumpRows(path);
    EXPECT_NE(beforeTests, before);
    EXPECT_TRUE(FixTestsExportFile(path, false, n, &report));
    EXPECT_EQ(report.fixed, QStringList { "TblTest" });
    EXPECT_EQ(report.created, QStringList { "TblOperator" });
    EXPECT_TRUE(report.keptAside.isEmpty());
    EXPECT_EQ(dbtest::dumpRows(report.backupPath), beforeTests); // the copy kept before the first change

    Database db = Database::open(path);
    const TableDef test = describeTable(db, "TblTest");
    // TestName is widened to the current definition, and the 15-character names still fit.
    EXPECT_EQ(test.field("TestName")->size, 20);
    EXPECT_TRUE(test.field("TestName")->allowZeroLength);
    ASSERT_NE(test.field("ShopNote"), nullptr); // the site's own field survives
    Statement st = db.prepare("SELECT * FROM TblTest ORDER BY ID");
    int rows = 0;
    while (st.next()) {
        ++rows;
        const Row r = st.row();
        // Rows come back in ID order with their values unchanged; for example, row 40 has "Head 40
        // stage3", AvgCfm 140 and "bench 40".
        EXPECT_EQ(r.readText("TestName"), QString("Head %1 stage3").arg(rows, 2, 10, QChar('0')));
        EXPECT_EQ(r.readSingle("AvgCfm"), 100.0f + rows);
        // For the two added fields, old rows read back the same values as the fallbacks given.
        EXPECT_EQ(r.readSingle("FudgeFactor", 1.0f), 1.0f);
        EXPECT_EQ(r.readSingle("Barometer", 29.92f), 29.92f);
        EXPECT_EQ(r.readText("ShopNote"), QString("bench %1").arg(rows));
    }
    EXPECT_EQ(rows, 40);
    // The new row gets ID 41, after the 40 copied rows, which shows that their IDs were kept.
    EXPECT_EQ(db.insert("INSERT INTO TblTest (TestKind) VALUES (2)"), 41);
    EXPECT_EQ(db.scalar("SELECT FudgeFactor FROM TblTest WHERE ID = 41").toDouble(), 0.0);
    // The recreated TblOperator starts empty, while the default and user rows in other tables are
    // still there.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM TblOperator").toInt(), 0);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM TblCustomNames").toInt(), 26);
    EXPECT_EQ(db.scalar("SELECT Name FROM TblCustomer").toString(), "Acme Racing");
    EXPECT_TRUE(FixSetupsExportFile(path, true, n));
    // The extra field makes the strict check fail, yet a repair has nothing more to do.
    EXPECT_FALSE(FixTestsExportFile(path, true, n));
    // A second repair on an already repaired file changes nothing and so makes no backup.
    RepairReport again;
    EXPECT_TRUE(FixTestsExportFile(path, false, n, &again));
    EXPECT_TRUE(again.fixed.isEmpty());
    EXPECT_TRUE(again.backupPath.isEmpty());
}

// A table whose rows cannot go into the defined layout is renamed and kept, and a new table is
// built under the original name.
TEST(DBTestData, ATableThatCannotBeFixedIsKeptAsideNotDropped)
{
    FreshFile f;
    {
        Database db = Database::open(f.path);
        dropTable(db, "TblOperator");
        // The replacement has a case-insensitive Name and no unique index, so it can hold two
        // names that differ only in case.
        db.exec("CREATE TABLE TblOperator (Name VARCHAR(25) COLLATE NOCASE, Inactive BOOLEAN)");
        // Names equal but for case cannot both live under the unique primary index.
        db.execute("INSERT INTO TblOperator (Name) VALUES ('Smith'), ('SMITH')");
    }
    RepairReport report;
    Notices n;
    EXPECT_TRUE(FixSetupsExportFile(f.path, false, n, &report));
    // The kept table takes the original name with the suffix _Kept1.
    EXPECT_EQ(report.keptAside, QStringList { "TblOperator -> TblOperator_Kept1" });
    // Exactly one warning is produced, and it names the kept table so the operator can find the
    // rows.
    ASSERT_EQ(n.size(), 1u);
    EXPECT_EQ(n[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(n[0].text.contains("TblOperator_Kept1"));
    Database db = Database::open(f.path);
    // Both conflicting rows remain in the kept table, in their original spelling.
    EXPECT_EQ(db.scalar("SELECT group_concat(Name) FROM TblOperator_Kept1").toString(), "Smith,SMITH");
    EXPECT_TRUE(TableMatchesDefs(
        tableDefs("TblOperator").fields, tableDefs("TblOperator").indexes, describeTable(db, "TblOperator")));
}

// Injects a write failure after 0, 1, 2, … writes until a repair run completes, with at most 200
// tries. After each try, the file must be whole, keep all 40 old rows and notes, and be repairable
// by a plain second run.
TEST(DBTestData, ARepairCutShortByAFailedWriteLeavesEveryTableWholeAndCanBeRunAgain)
{
    testsupport::ScratchDataRoot root;
    const QString master = damagedFile(root.file("master.mdb"));
    bool completed = false;
    for (int allowed = 0; !completed && allowed < 200; ++allowed) {
        // Each try works on its own copy of the damaged master, so failures of earlier tries do
        // not carry over.
        const QString path = root.file(QString("try%1.mdb").arg(allowed));
        QFile::copy(master, path);
        Notices n;
        RepairReport report;
        {
            Database db = Database::open(path);
            // Writes after the allowed count fail, which cuts the repair short at a different
            // point on each try.
            db.failWriteAfter(allowed);
            // With &&, the tests pass runs only when the setups pass succeeded. Success of both
            // ends the loop.
            completed
                = FixSetupsExportFile(db, false, n, &report) && FixTestsExportFile(db, false, n, &report);
        }
        {
            // Reopened without failure injection, to inspect what the interrupted run left behind.
            Database db = Database::open(path);
            EXPECT_TRUE(db.integrityCheck().isEmpty());
            EXPECT_EQ(db.scalar("SELECT count(*) FROM TblTest").toInt(), 40) << allowed;
            EXPECT_EQ(db.scalar("SELECT group_concat(ShopNote) FROM TblTest").toString().count("bench"), 40);
        }
        // Whatever state the cut-short run left, running the repair again must succeed.
        EXPECT_TRUE(FixSetupsExportFile(path, false, n) && FixTestsExportFile(path, false, n)) << allowed;
        EXPECT_TRUE(FixSetupsExportFile(path, true, n)) << allowed;
        QFile::remove(path);
    }
    // Some write budget below 200 was large enough for a full repair.
    EXPECT_TRUE(completed);
}

// Compaction on a file with many freed pages must shrink it, keep every row byte-for-byte in the
// dump, and leave no extra file. A compaction whose first write fails must leave the rows as they
// were.
TEST(DBTestData, CompactionKeepsEveryRowIdentical)
{
    FreshFile f;
    {
        Database db = Database::open(f.path);
        Transaction tx(db);
        // 400 rows with 300-character notes, inserted in one transaction.
        for (int i = 0; i < 400; ++i)
            db.execute("INSERT INTO TblTest (TestKind, TestName, Notes, AvgCFM) VALUES (5, ?, ?, ?)",
                QString("t%1").arg(i), QString(300, QChar('n')), i * 1.25f);
        tx.commit();
        // Keeps only rows with an ID of at most 150 that are not multiples of 3, leaving free
        // space for compaction to reclaim.
        db.execute("DELETE FROM TblTest WHERE ID > 150 OR ID % 3 = 0");
    }
    const QString before = dbtest::dumpRows(f.path);
    const qint64 size = QFileInfo(f.path).size();

    {
        Database db = Database::open(f.path);
        // The very first write fails, so the compaction must report failure.
        db.failWriteAfter(0);
        EXPECT_FALSE(CompactDatabaseFile(db));
    }
    EXPECT_EQ(dbtest::dumpRows(f.path), before);

    // The path overload runs without injected failures and must succeed.
    EXPECT_TRUE(CompactDatabaseFile(f.path));
    EXPECT_EQ(dbtest::dumpRows(f.path), before);
    EXPECT_LT(QFileInfo(f.path).size(), size);
    EXPECT_EQ(QDir(f.root.path()).entryList(QDir::Files),
        QStringList { "PV Tests.mdb" }); // nothing renamed or left over
}
