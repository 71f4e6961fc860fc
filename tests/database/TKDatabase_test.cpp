// DOS tests into the test database and tests into the loaded lists, against a
// real test database and DOS files written here by the program's writers (and
// damaged by hand).
#include "database/TKDatabase.h"

#include "DbTestSupport.h"
#include "common/FakeSeams.h"
#include "common/TestSupport.h"
#include "core/ProjectFile.h"
#include "core/ProjectTests.h"
#include "database/DBTestData.h"
#include "model/DosFiles.h"

#include <QDir>
#include <QLocale>
#include <gtest/gtest.h>

using namespace parvane;
using namespace parvane::database;

namespace {

// A test by lift with `records` rows whose flow grows with the row.
FlowTest headTest(int kind, const QString& name, int records = 3)
{
    FlowTest t;
    TestCondition& c = t.Condition;
    c.Kind = kind;
    c.Name = name;
    c.IsIntake = true;
    c.HeadIntake.VDia = 2.02f;
    c.HeadIntake.StemDia = 0.3125f;
    c.WeatherCorrection = kind == testkind::ByLiftManual;
    c.Barometer = 29.92f;
    c.DryBulb = 70.0f;
    c.WetBulb = 60.0f;
    // The date is built from MM/DD/YYYY text by the DOS date helper.
    c.TheDate = dos::dosDateValue("03/15/2024");
    c.TheTime = "09:30 AM";
    t.BenchKind = 40;
    t.setNotes("Ported, stage 2");
    t.setRecords(records);
    for (int r = 1; r <= records; ++r) {
        // row(r) gives row r's values indexed by flowcol, rows counting from 1. Row 2, for
        // example, gets lift 0.1, ACFM 102 and CCFM 103.
        float* v = t.row(r);
        v[flowcol::Lift] = 0.05f * r;
        v[flowcol::ACFM] = 100.0f + r;
        v[flowcol::CCFM] = 101.0f + r;
        v[flowcol::Depression] = 28.0f;
        v[flowcol::ActualDepr] = 28.0f;
        v[flowcol::FlowRange] = 3;
    }
    return t;
}

// A carburetor test whose rows are not in depression order.
FlowTest carbTest(const QString& name)
{
    FlowTest t;
    t.Condition.Kind = testkind::Carburetor;
    t.Condition.Name = name;
    t.Condition.CarbVenturis = 2;
    // Each entry is {barrel, ACFM, depression}. Sorted by barrel then depression they become
    // (1,5), (1,15), (2,5), (2,20).
    const float rows[][3] = { { 2, 300, 20 }, { 1, 100, 5 }, { 1, 250, 15 }, { 2, 150, 5 } };
    t.setRecords(4);
    for (int r = 1; r <= 4; ++r) {
        t.row(r)[flowcol::Barrel] = rows[r - 1][0];
        t.row(r)[flowcol::ACFM] = rows[r - 1][1];
        t.row(r)[flowcol::Depression] = rows[r - 1][2];
    }
    return t;
}

// A port map with two planes of different sizes.
FlowTest portMapTest(const QString& name)
{
    // A port map has no flow rows, so the head test is built with zero records. Only planes 1 and
    // 3 are filled.
    FlowTest t = headTest(testkind::PortMap, name, 0);
    TestCondition& c = t.Condition;
    c.setPlaneKind(1, 2);
    c.setPlaneWallRow(1, 3);
    c.setPlaneCenterCol(1, 2);
    c.setPlaneTemperature(1, 71.5f);
    c.setPlaneDepression(1, 28.0f);
    c.setPlaneKind(3, 3);
    c.setPlaneWallRow(3, 4);
    c.setPlaneCenterCol(3, 2);
    c.setPlaneTemperature(3, 70.0f);
    c.setPlaneDepression(3, 10.0f);
    for (int p : { 1, 3 })
        for (int g = 1; g <= c.PlaneRegionCnt(p); ++g) {
            // Velocity is 10 × (region + plane): region 1 gets 20 on plane 1 and 40 on plane 3.
            c.setPlaneVelocity(p, g, 10.0f * float(g + p));
            c.setPlaneInches(p, g, 0.5f * float(g));
        }
    return t;
}

// Collects one flow column over rows 1 to Records().
std::vector<float> column(const FlowTest& t, int col)
{
    std::vector<float> v;
    for (int r = 1; r <= t.Records(); ++r)
        v.push_back(t.row(r)[col]);
    return v;
}

void writeSingle(const FlowTest& t, const QString& path)
{
    // Works on a clone, so setting PathFile leaves the caller's test unchanged.
    FlowTest copy;
    copy.Clone(t);
    copy.PathFile = path;
    ASSERT_TRUE(dos::W2DataFile(copy).ok());
}

void addToMulti(const FlowTest& t, const QString& path)
{
    FlowTest copy;
    copy.Clone(t);
    copy.PathFile = path;
    // Each call adds the test to the multi-test file at PathFile, and the writer's message is
    // shown if it fails.
    const dos::Result written = dos::W3DataFile(copy);
    ASSERT_TRUE(written.ok()) << written.message.toStdString();
}

int32_t storedCount(const QString& dbPath)
{
    db::Database d = db::Database::open(dbPath, db::OpenMode::ReadOnly);
    db::Statement st = d.prepare("SELECT COUNT(*) FROM TblTest");
    // Returns -1 if the count query yields no row.
    return st.next() ? st.row().value(0).toInt() : -1;
}

// Every test starts from an empty database and three DOS entries in one file: KEYED with 2 rows,
// averaged AVG with 4 rows, and CARB. There is also a single-test file holding SINGLE with 3 rows.
// Nothing is stored in the database yet.
struct Fixture {
    testsupport::ScratchDataRoot root;
    QString dbPath = dbtest::newDatabase(root);
    QString tk = root.file("HEAD1.TK");
    QString tk3 = root.file("HEADS.TK3");

    Fixture()
    {
        writeSingle(headTest(testkind::ByLiftManual, "SINGLE"), tk);
        addToMulti(headTest(testkind::ByLiftKeyedIn, "KEYED", 2), tk3);
        FlowTest averaged = headTest(testkind::ByLiftManual, "AVG", 4);
        averaged.Condition.AveragedTest = true;
        addToMulti(averaged, tk3);
        addToMulti(carbTest("CARB"), tk3);
    }

    std::unique_ptr<FlowTest> stored(int32_t id) const
    {
        auto t = std::make_unique<FlowTest>();
        t->TestID = id;
        // Null when the id cannot be read back, so callers can ASSERT on it.
        return ReadTest(*t, dbPath) ? std::move(t) : nullptr;
    }
};

} // namespace

TEST(ImportTKTest, SingleTestFileWithItsPathBeforeTheNotes)
{
    Fixture f;
    int32_t kind = -1;
    Progress progress;
    progress.value = progress.maximum; // a full bar from the last test is reset first
    // The name is empty for a single-test file, and kind is passed in as -1 and written back. The
    // true flag puts the file path before the notes, and 7 is the customer id. A positive return
    // is the new test's id.
    const int32_t id = ImportTKTest(f.dbPath, f.tk, QString(), kind, true, 7, &progress);
    ASSERT_GT(id, 0);
    EXPECT_EQ(kind, testkind::ByLiftManual); // the file's kind comes back
    // Loading this three-row file alone moves progress to 12 (see FromDosFiles), so a value above
    // 12 shows that storing moved it further.
    EXPECT_GT(progress.value, 12); // reading and storing moved it on
    EXPECT_LT(progress.value, progress.maximum);

    const auto t = f.stored(id);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->CustomerID, 7);
    EXPECT_EQ(t->Condition.Kind, testkind::ByLiftManual);
    // The notes begin with the file path and a CRLF, followed by the original notes.
    EXPECT_TRUE(t->Notes().startsWith(f.tk + "\r\nPorted, stage 2\r\n")) << t->Notes().toStdString();
    // ACFM is 100 + r for rows 1 to 3.
    EXPECT_EQ(column(*t, flowcol::ACFM), (std::vector<float> { 101, 102, 103 }));

    // Without the flag the notes stay as they were; each import is a new test.
    kind = -1;
    // Customer id -2 is stored as given, and the second import of the same file makes a second
    // test.
    const int32_t plain = ImportTKTest(f.dbPath, f.tk, QString(), kind, false, -2);
    ASSERT_GT(plain, id);
    EXPECT_TRUE(f.stored(plain)->Notes().startsWith("Ported, stage 2\r\n"));
    EXPECT_EQ(f.stored(plain)->CustomerID, -2);
    EXPECT_EQ(storedCount(f.dbPath), 2);
}

TEST(ImportTKTest, NamedTestOfAMultiTestFileByItsFullKind)
{
    Fixture f;
    // Base kind plus 100 selects the averaged entry AVG. The kind comes back as 105.
    int32_t kind = testkind::ByLiftManual + 100;
    const int32_t id = ImportTKTest(f.dbPath, f.tk3, "AVG", kind, false, 3);
    ASSERT_GT(id, 0);
    EXPECT_EQ(kind, 105);
    const auto t = f.stored(id);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Name(), QStringLiteral("AVG"));
    // The stored copy keeps only the base kind, and all four averaged rows.
    EXPECT_EQ(t->Condition.Kind, testkind::ByLiftManual); // the database keeps no averaged mark
    EXPECT_EQ(t->Records(), 4);

    kind = testkind::ByLiftKeyedIn;
    const int32_t keyed = ImportTKTest(f.dbPath, f.tk3, "KEYED", kind, false, 3);
    ASSERT_GT(keyed, 0);
    EXPECT_EQ(f.stored(keyed)->Condition.Kind, testkind::ByLiftKeyedIn);
    EXPECT_EQ(f.stored(keyed)->Records(), 2);
}

TEST(ImportTKTest, APortMapReadsTheSameFromTheDosFileAndFromTheDatabase)
{
    Fixture f;
    addToMulti(portMapTest("MAP"), f.tk3);
    int32_t kind = testkind::PortMap;
    const int32_t id = ImportTKTest(f.dbPath, f.tk3, "MAP", kind, false, -1);
    ASSERT_GT(id, 0);
    const auto stored = f.stored(id);
    ASSERT_TRUE(stored);

    FlowTest fromDos;
    fromDos.Condition.Name = "MAP";
    fromDos.Condition.Kind = testkind::PortMap;
    ASSERT_TRUE(dos::readMultiTest(dbtest::bytesOf(f.tk3), fromDos).ok());
    // A port map's record count is its number of planes: two here, planes 1 and 3.
    EXPECT_EQ(fromDos.Records(), 2); // its planes
    EXPECT_EQ(fromDos.Records(), stored->Records());
    EXPECT_GT(stored->Condition.HRatio, 0.0f); // the standard flow of a stored test needs it
    // Only where each copy lives differs.
    fromDos.TestID = stored->TestID;
    fromDos.InDB = stored->InDB;
    fromDos.PathFile = stored->PathFile;
    EXPECT_TRUE(fromDos.SameAs(*stored));

    // The file carries the plane count in its header too.
    FlowTest again;
    again.Clone(fromDos);
    QByteArray written;
    // Rewriting into an empty byte array builds a new file. The byte checked must hold the plane
    // count 2.
    ASSERT_TRUE(dos::rewriteMultiTest({}, again, false, written).ok());
    const int block = 327; // a new file's first block
    EXPECT_EQ(uint8_t(written[block + 513 + 80]), 2);
}

TEST(ImportTKTest, AnUnreadableFileStoresNothing)
{
    Fixture f;
    // Cut inside the last row; a name the file does not hold; no file at all.
    const QByteArray whole = dbtest::bytesOf(f.tk);
    const QString cut = f.root.file("CUT.TK");
    // The last 10 bytes are cut off, which ends the file inside its last row.
    dbtest::writeBytes(cut, whole.left(whole.size() - 10));
    const QString damagedMulti = f.root.file("BAD.TK3");
    QByteArray multi = dbtest::bytesOf(f.tk3);
    multi[7 + 10] = char(0x10); // first block's length no longer fits its rows
    dbtest::writeBytes(damagedMulti, multi);

    const QString before = dbtest::dumpRows(f.dbPath);
    struct Case {
        QString path, name;
        int32_t kind;
    } cases[] = { { cut, {}, -1 }, { f.tk3, "NOPE", testkind::ByLiftKeyedIn }, { damagedMulti, "KEYED", 10 },
        { f.root.file("GONE.TK"), {}, -1 }, { f.root.file("GONE.TK3"), "KEYED", 10 } };
    for (const Case& c : cases) {
        int32_t kind = c.kind;
        QString why;
        // -1 means nothing was imported; each failure must also explain itself through why.
        EXPECT_EQ(ImportTKTest(f.dbPath, c.path, c.name, kind, true, 1, nullptr, &why), -1)
            << c.path.toStdString();
        EXPECT_FALSE(why.isEmpty());
    }
    // No failure left a partial test behind.
    EXPECT_EQ(dbtest::dumpRows(f.dbPath), before);
}

TEST(LoadTKTest, FromTheDatabaseTheKindMustMatchUnlessAnyIsAsked)
{
    Fixture f;
    FlowTest head = headTest(testkind::ByLiftManual, "STORED");
    SaveTest(head, f.dbPath, true);
    AppState st;
    st.databaseFile = f.dbPath;

    QString why;
    // The kind asked for differs from the stored test's kind, so the load fails with a reason. The
    // missing id fails too, and neither failure adds a test.
    EXPECT_NE(LoadTKTest(st, {}, {}, testkind::ByDepression, true, head.TestID, nullptr, &why), 0);
    EXPECT_FALSE(why.isEmpty());
    EXPECT_NE(LoadTKTest(st, {}, {}, kAnyKind, true, head.TestID + 100), 0); // no such test
    EXPECT_TRUE(st.LoadedHeadTests.empty());

    Progress progress;
    // A return of 0 means success. With kAnyKind any stored kind is accepted, so the same test
    // loads twice.
    EXPECT_EQ(LoadTKTest(st, {}, {}, testkind::ByLiftManual, true, head.TestID, &progress), 0);
    EXPECT_EQ(LoadTKTest(st, {}, {}, kAnyKind, true, head.TestID), 0);
    EXPECT_GT(progress.value, 0);
    ASSERT_EQ(st.LoadedHeadTests.count(), 2);
    EXPECT_TRUE(st.LoadedHeadTests.test(1).InDB);
    EXPECT_EQ(st.LoadedHeadTests.test(1).TestID, head.TestID);
    // After the two loads the second entry is shown, entry 1 is the reference and entry 2 is
    // highlighted on the graph.
    EXPECT_TRUE(st.LoadedHeadTests.display(2).shown);
    EXPECT_EQ(st.HeadReference, 1);
    EXPECT_EQ(st.headGraphHighlight, 2);
}

TEST(LoadTKTest, CarburetorRowsComeBackSortedFromEitherSource)
{
    Fixture f;
    FlowTest carb = carbTest("STORED");
    SaveTest(carb, f.dbPath, true);
    AppState st;
    st.databaseFile = f.dbPath;
    // The carb tests go to LoadedCarbTests; the head list stays empty.
    ASSERT_EQ(LoadTKTest(st, {}, {}, testkind::Carburetor, true, carb.TestID), 0);
    ASSERT_EQ(LoadTKTest(st, f.tk3, "CARB", testkind::Carburetor, false, -1), 0);
    ASSERT_EQ(st.LoadedCarbTests.count(), 2);
    const FlowTest& fromDb = st.LoadedCarbTests.test(1);
    EXPECT_EQ(column(fromDb, flowcol::Barrel), (std::vector<float> { 1, 1, 2, 2 }));
    // From the database, rows sort by barrel then depression, so barrel 2's rows start at row 3.
    EXPECT_EQ(column(fromDb, flowcol::Depression), (std::vector<float> { 5, 15, 5, 20 }));
    EXPECT_EQ(fromDb.VenturiRecsFirst(2), 3);
    // The multi-test file keeps no barrel column: by depression alone.
    const FlowTest& fromFile = st.LoadedCarbTests.test(2);
    // Sorted by depression alone, the two 5s come first, then 15 and 20.
    EXPECT_EQ(column(fromFile, flowcol::Depression), (std::vector<float> { 5, 5, 15, 20 }));
    EXPECT_FALSE(fromFile.InDB);
    EXPECT_EQ(fromFile.PathFile, f.tk3);
    EXPECT_TRUE(st.LoadedHeadTests.empty());
}

TEST(LoadTKTest, FromDosFiles)
{
    Fixture f;
    AppState st;
    st.databaseFile = f.dbPath;
    // A step after the conditions and after each of the three rows.
    Progress progress;
    // A single-test file takes no name and kind -1. Its three rows bring progress to 12.
    EXPECT_EQ(LoadTKTest(st, f.tk, {}, -1, false, -1, &progress), 0);
    EXPECT_EQ(progress.value, 12);
    EXPECT_EQ(LoadTKTest(st, f.tk3, "KEYED", testkind::ByLiftKeyedIn, false, -1), 0);
    // The test's base kind finds its averaged entry (a project file keeps no marks).
    EXPECT_EQ(LoadTKTest(st, f.tk3, "AVG", testkind::ByLiftManual, false, -1), 0);
    QString why;
    // The averaged entry is not found under the keyed-in kind, and the load returns dos::Failed
    // with a reason.
    EXPECT_EQ(LoadTKTest(st, f.tk3, "AVG", testkind::ByLiftKeyedIn, false, -1, nullptr, &why), dos::Failed);
    EXPECT_FALSE(why.isEmpty());
    // A single-test file cut short inside its rows.
    const QByteArray whole = dbtest::bytesOf(f.tk);
    dbtest::writeBytes(f.root.file("CUT.TK"), whole.left(whole.size() - 10));
    // The truncated file returns dos::BadFile and is not added, leaving three loaded tests.
    EXPECT_EQ(LoadTKTest(st, f.root.file("CUT.TK"), {}, -1, false, -1), dos::BadFile);
    ASSERT_EQ(st.LoadedHeadTests.count(), 3);
    EXPECT_EQ(st.LoadedHeadTests.test(1).Condition.Kind, testkind::ByLiftManual);
    EXPECT_EQ(st.LoadedHeadTests.test(2).Name(), QStringLiteral("KEYED"));
    EXPECT_TRUE(st.LoadedHeadTests.test(3).Condition.AveragedTest);
    // Loading from DOS files never stores tests, so the database is still empty.
    EXPECT_EQ(storedCount(f.dbPath), 0); // opening never stores
}

TEST(reopenLoadedTest, AProjectFileBringsBackAStoredTestAndDosTests)
{
    Fixture f;
    FlowTest head = headTest(testkind::ByLiftManual, "STORED");
    SaveTest(head, f.dbPath, true);

    QLocale::setDefault(QLocale::c());
    testsupport::FakeContext ctx;
    AppState& s = ctx->state();
    s.DataRoot = f.root.path() + "/";
    s.items = buildDataItemTables();
    DefaultIniValues(s, ctx.clock->date);
    s.databaseFile = f.dbPath;
    const QString prj = f.root.file("reopen.PRJ");
    // Entry 1 comes from the database by id, and its Tag makes it shown. Entry 2 is the single
    // file, whose RTag makes it the reference. Entry 3 names a missing file, and entry 4 is AVG in
    // the multi file. One carb entry follows.
    const QByteArray body = "[ID]\r\nPurpose = Tarvik Project File\r\n[LOADED]\r\nTCnt = 4\r\n"
                            "T1ID = "
        + QByteArray::number(head.TestID)
        + "\r\nT1Kind = 5\r\nT1Tag = -1\r\n"
          "T2File = "
        + f.tk.toUtf8()
        + "\r\nT2inDB = 0\r\nT2Kind = 5\r\nT2RTag = -1\r\n"
          "T3File = "
        + f.root.file("GONE.TK").toUtf8()
        + "\r\nT3inDB = 0\r\nT3Kind = 5\r\n"
          "T4File = "
        + f.tk3.toUtf8()
        + "\r\nT4Nam = AVG\r\nT4inDB = 0\r\nT4Kind = 5\r\n"
          "CarbTests Loaded = 1\r\nCT1File = "
        + f.tk3.toUtf8() + "\r\nCT1Nam = CARB\r\nCT1inDB = 0\r\nCT1Tag = -1\r\n";
    dbtest::writeBytes(prj, body);

    // Project reading loads its tests through loadedTestReader, the real loader.
    ctx->projectHooks().testLoader = loadedTestReader;
    const bool read = ProjectFileRw(*ctx, prj, true, false, programHooksFor(*ctx));
    ASSERT_TRUE(read);

    // The missing file is dropped, so AVG becomes entry 3 and the reference stays on entry 2.
    ASSERT_EQ(s.LoadedHeadTests.count(), 3); // the missing file is skipped
    EXPECT_TRUE(s.LoadedHeadTests.test(1).InDB);
    EXPECT_EQ(s.LoadedHeadTests.test(1).TestID, head.TestID);
    EXPECT_TRUE(s.LoadedHeadTests.display(1).shown);
    EXPECT_EQ(s.LoadedHeadTests.test(2).PathFile, f.tk);
    EXPECT_FALSE(s.LoadedHeadTests.display(2).shown);
    EXPECT_EQ(s.HeadReference, 2);
    EXPECT_EQ(s.LoadedHeadTests.test(3).Name(), QStringLiteral("AVG"));
    ASSERT_EQ(s.LoadedCarbTests.count(), 1);
    // The carb entry comes from the multi file, so its rows are sorted by depression alone.
    EXPECT_EQ(column(s.LoadedCarbTests.test(1), flowcol::Depression), (std::vector<float> { 5, 5, 15, 20 }));

    // Written back, the entries name the same tests.
    IniFile ini;
    writeProjectSections(s, ini, ctx.clock->date);
    const IniSection loaded = ini.section("LOADED");
    // Written back, the project has three entries, and no fourth entry is written since only three
    // remain.
    EXPECT_EQ(loaded.value("TCnt"), QStringLiteral("3"));
    EXPECT_EQ(loaded.value("T2File"), f.tk);
    EXPECT_EQ(loaded.value("T4File"), std::nullopt);
}

TEST(ImportTKTest, WhatTheImportShows)
{
    // The text shows only the file name, without its folder, followed by ": name" when a test is
    // named. The kind does not appear.
    EXPECT_EQ(importingText("/data/DOS TK/HEAD1.TK", {}, -1), QStringLiteral("Importing: HEAD1.TK"));
    EXPECT_EQ(
        importingText("/data/DOS TK/HEADS.TK3", "AVG", 105), QStringLiteral("Importing: HEADS.TK3: AVG"));
}
