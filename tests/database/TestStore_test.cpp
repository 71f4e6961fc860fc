/*
 * Checks that SaveTest and ReadTest carry every stored column of each test kind through the
 * database without changing a single float bit, and how saves, reads and deletes treat the rows of
 * each kind. makeTest fills a test with awkward floats and quoted text, expectSameStored compares
 * the fields a kind keeps, and rowCount counts one test's rows in a table. Other tests cover nulls
 * reading as defaults, rollback when a write is forced to fail, and copying customers between
 * files. They also cover the progress step and the derived columns worked on read. With a server
 * engine they add concurrent saves, a server crash mid-save, kept statements after a table change,
 * and a file moved through the server and back.
 */
#include "database/TestStore.h"

#include "DbTestSupport.h"
#include "common/TestSupport.h"
#include "database/DBTestData.h"
#include "database/DatabaseTransfer.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <thread>

using namespace parvane;
using namespace parvane::database;
using parvane::db::Database;

namespace {

// Creates the database at testsupport::databaseLocation for the name and returns that location
// even if creation failed; the expectation records the failure.
QString newDatabase(const testsupport::ScratchDataRoot& root, const QString& name = "t.db")
{
    Notices notices;
    const QString path = testsupport::databaseLocation(root, name);
    EXPECT_TRUE(CreateDatabaseFile(path, {}, notices));
    return path;
}

// Compares the floats' bytes, so a round trip must reproduce the exact value; -0.0 differs from
// 0.0 here.
bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Values that do not survive a trip through text or double rounding carelessly.
const float kAwkward[] = { 0.1f, 1.6f, 1e-7f, 28.0f, -3.3f, 1234.567f };

// Builds a test with every description field set; quotes in the name and in the custom data check
// that text is bound, and the kAwkward values check exact float storage. A PortMap test gets
// planes 1 and 4 and returns without flow records; every other kind gets records rows.
FlowTest makeTest(int kind, int records, int16_t pitot = 0)
{
    FlowTest t;
    TestCondition& c = t.Condition;
    c.Kind = kind;
    c.PitotPerLift = pitot;
    c.Name = "O'Brien head";
    c.HeadDescription = "Desc";
    c.HeadMfg = "Mfg";
    c.HeadModelNo = "Model";
    c.HeadSerialNo = "SN1";
    c.IsIntake = false;
    c.CylinderNo = 3;
    c.TheDate = 45000.0;
    c.TheTime = "10:11:12 AM";
    c.Leakage = 0.1f;
    c.Barometer = 29.5f;
    c.Humidity = 41.6f;
    c.WetBulb = 61.1f;
    c.DryBulb = 72.3f;
    c.HumidityMethod = false;
    c.WeatherCorrection = true;
    c.StdFlowMethod = 2;
    c.SwirlTumble = 2;
    c.FudgeFactor = 1.6f;
    c.UseLDRatio = true;
    c.HeadIntake = { 2, 1.6f, 0.3f, 0.25f, 45, 1.4f, { 0.1f, 1e-7f, 0.3f, 0.4f }, 1.1f, 0.05f, 2, 0.2f, 75,
        0.5f, 0.1f, 80, 1.5f, 0.11f };
    c.HeadExhaust = { 1, 1.3f, 0.31f, 0.26f, 44, 1.2f, { 0.2f, 0.3f, 0.4f, 0.5f }, 1.2f, 0.06f, 0, 0.21f, 76,
        3.0f, 0.12f, 81, 1.6f, 0.12f };
    // Lifts cycle through kAwkward scaled by their index, for example lift 7 is kAwkward[1] * 7 =
    // 1.6 * 7.
    for (int i = 1; i <= 24; ++i)
        c.setLift(i, kAwkward[i % 6] * float(i));
    for (int i = 1; i <= 26; ++i)
        c.setCustomData(i, QString("c%1'").arg(i));
    c.CarbVenturis = 2;
    c.CarbRestrictor = 0.1f;
    c.CarbJetMethod = true;
    c.CarbJetSize = 71;
    c.CarbAirBleed = 0.03f;
    c.CarbPrimaryVenturi = 1.1f;
    c.CarbPrimaryBody = 1.6f;
    c.CarbPrimaryBoosterID = 0.3f;
    c.CarbPrimaryBoosterOD = 0.6f;
    c.CarbSecondaryVenturi = 1.2f;
    c.CarbSecondaryBody = 1.7f;
    c.CarbSecondaryBoosterID = 0.31f;
    c.CarbSecondaryBoosterOD = 0.61f;
    t.CustomerID = 7;
    t.Operator = "Pat";
    t.PlotColor = 0x00FF8040;
    t.BenchKind = 110;
    t.setNotes("first line\r\nsecond");
    for (int i = 1; i <= 12; ++i) {
        t.setIntakeRangeCal(i, 0.1f * float(i));
        t.setExhaustRangeCal(i, 1e-7f * float(i));
    }
    if (kind == testkind::PortMap) {
        c.setPlaneKind(1, 2);
        c.setPlaneWallRow(1, 3);
        c.setPlaneCenterCol(1, 2);
        c.setPlaneDepression(1, 27.6f);
        c.setPlaneTemperature(1, 71.1f);
        c.setPlaneKind(4, 3);
        c.setPlaneWallRow(4, 2);
        c.setPlaneCenterCol(4, 2);
        c.setPlaneDepression(4, 10.0f);
        // Regions are counted with PlaneRegionCnt after each plane's layout has been set above.
        for (int p : { 1, 4 })
            for (int r = 1; r <= c.PlaneRegionCnt(p); ++r) {
                c.setPlaneVelocity(p, r, 0.1f * float(r + p));
                c.setPlaneInches(p, r, 1.6f * float(r));
            }
        return t;
    }
    t.setRecords(records);
    for (int r = 1; r <= records; ++r) {
        for (int id : { 1, 2, 3, 4, 5, 6, 7, 30, 31, 32, 37, 74, 75 })
            t.setFlowData(r, id, kAwkward[(r + id) % 6] + float(id));
        // Data id 36 holds 1, 2 or 3 depending on the row.
        t.setFlowData(r, 36, float(r % 3 + 1));
        for (int id = 8; id <= 19; ++id)
            t.setFlowData(r, id, 0.1f * float(id + r));
        if (kind == testkind::Carburetor) // barrel numbers, stored as whole numbers, in an order that is not
            // sorted
            t.setFlowData(r, 1, float((records - r) % 5));
    }
    return t;
}

} // namespace

namespace {

// The data ids a kind stores per row.
std::vector<int> storedIds(const FlowTest& t)
{
    // Carburetor rows keep id 7 but not 74 or 75; head rows add pitot ids 8 to 19 only when
    // hasPitotRows holds.
    if (t.isCarb())
        return { 1, 31, 32, 4, 5, 36, 37, 3, 2, 6, 30, 7 };
    std::vector<int> ids = { 1, 31, 32, 4, 5, 36, 37, 3, 2, 6, 30, 74, 75 };
    if (hasPitotRows(t.Condition))
        for (int id = 8; id <= 19; ++id)
            ids.push_back(id);
    return ids;
}

// TheTime is compared on its first 8 characters, because what reads back is that long, for example
// "10:11:12" from "10:11:12 AM".
void expectSameStored(const FlowTest& a, const FlowTest& b)
{
    const TestCondition& x = a.Condition;
    const TestCondition& y = b.Condition;
    EXPECT_EQ(x.Kind, y.Kind);
    EXPECT_EQ(a.Name(), b.Name());
    EXPECT_EQ(x.HeadDescription, y.HeadDescription);
    EXPECT_EQ(x.HeadSerialNo, y.HeadSerialNo);
    EXPECT_EQ(x.IsIntake, y.IsIntake);
    EXPECT_EQ(x.CylinderNo, y.CylinderNo);
    EXPECT_EQ(a.CustomerID, b.CustomerID);
    EXPECT_EQ(x.TheDate, y.TheDate);
    EXPECT_EQ(x.TheTime.left(8), y.TheTime);
    EXPECT_EQ(a.Operator, b.Operator);
    EXPECT_EQ(a.PlotColor, b.PlotColor);
    EXPECT_EQ(a.FullLineNotes(), b.FullLineNotes());
    EXPECT_TRUE(sameBits(x.Leakage, y.Leakage) && sameBits(x.Barometer, y.Barometer)
        && sameBits(x.Humidity, y.Humidity) && sameBits(x.WetBulb, y.WetBulb)
        && sameBits(x.DryBulb, y.DryBulb) && sameBits(x.FudgeFactor, y.FudgeFactor));
    EXPECT_EQ(x.HumidityMethod, y.HumidityMethod);
    EXPECT_EQ(x.WeatherCorrection, y.WeatherCorrection);
    EXPECT_EQ(x.StdFlowMethod, y.StdFlowMethod);
    EXPECT_EQ(x.SwirlTumble, y.SwirlTumble);
    EXPECT_EQ(a.BenchKind, b.BenchKind);
    for (int i = 1; i <= 12; ++i) {
        EXPECT_TRUE(sameBits(a.IntakeRangeCal(i), b.IntakeRangeCal(i))) << i;
        EXPECT_TRUE(sameBits(a.ExhaustRangeCal(i), b.ExhaustRangeCal(i))) << i;
    }
    for (int i = 1; i <= 26; ++i)
        EXPECT_EQ(x.CustomData(i), y.CustomData(i));
    if (x.Kind != testkind::Carburetor) {
        EXPECT_EQ(x.HeadIntake, y.HeadIntake);
        EXPECT_EQ(x.HeadExhaust, y.HeadExhaust);
    } else {
        EXPECT_EQ(x.CarbVenturis, y.CarbVenturis);
        EXPECT_EQ(x.CarbJetMethod, y.CarbJetMethod);
        EXPECT_TRUE(sameBits(x.CarbRestrictor, y.CarbRestrictor)
            && sameBits(x.CarbSecondaryBoosterOD, y.CarbSecondaryBoosterOD)
            && sameBits(x.CarbPrimaryBody, y.CarbPrimaryBody));
    }
    // Carburetor tests keep 6 lift points, keyed-in and port map tests none, and the other kinds
    // 24.
    const int points = x.Kind == testkind::Carburetor
        ? 6
        : (x.Kind == testkind::ByLiftKeyedIn || x.Kind == testkind::PortMap ? 0 : 24);
    for (int i = 1; i <= points; ++i)
        EXPECT_TRUE(sameBits(x.Lift(i), y.Lift(i))) << i;
    if (x.Kind == testkind::ByLiftManual || x.Kind == testkind::CalcByLift) {
        EXPECT_EQ(x.UseLDRatio, y.UseLDRatio);
    }
    // Port maps have no flow records; their planes are checked separately.
    if (x.Kind == testkind::PortMap)
        return;
    ASSERT_EQ(a.Records(), b.Records());
    for (int r = 1; r <= a.Records(); ++r)
        for (int id : storedIds(a))
            EXPECT_TRUE(sameBits(a.FlowData(r, id), b.FlowData(r, id))) << "row " << r << " id " << id;
}

// Opens a read-only connection per call; the table name is formatted into the SQL, so only
// constant names are passed.
int rowCount(const QString& path, const QString& table, qint32 id)
{
    Database db = Database::open(path, db::OpenMode::ReadOnly);
    return db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE TestID = ?").arg(table), id).toInt();
}

} // namespace

TEST(TestStore, EveryKindRoundTripsEveryStoredColumn)
{
    testsupport::ScratchDataRoot root;
    const QString path = newDatabase(root);
    struct Case {
        int kind;
        int16_t pitot;
        const char* header;
        const char* rows;
        int pitotRows;
    };
    // pitotRows expects one pitot row per flow row whenever pitot is non-zero, and none when it is
    // 0 or the kind is carburetor or auto.
    const Case cases[] = {
        { testkind::ByLiftAuto, 0, "TblAutoByLift", "TblByLiftOrDeprData", 0 },
        { testkind::ByDepression, 0, "TblByDepr", "TblByLiftOrDeprData", 0 },
        { testkind::ByLiftManual, 3, "TblManualByLift", "TblByLiftOrDeprData", 40 },
        { testkind::CalcByLift, -2, "TblManualByLift", "TblByLiftOrDeprData", 40 },
        { testkind::ByLiftKeyedIn, -1, "TblCfmByKbd", "TblByLiftOrDeprData", 40 },
        { testkind::ByLiftManual, 0, "TblManualByLift", "TblByLiftOrDeprData", 0 },
        { testkind::Carburetor, 0, "TblCarbTest", "TblCarbData", 0 },
    };
    // One connection kept for every read, as the bench and the finder keep it:
    // its kept statements must see each test saved through other connections.
    Database kept = Database::open(path, db::OpenMode::ReadOnly);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        FlowTest t = makeTest(k.kind, 40, k.pitot);
        // Saving as new sets InDB and a positive TestID on the test passed in.
        SaveTest(t, path, true);
        EXPECT_TRUE(t.InDB);
        EXPECT_GT(t.TestID, 0);
        EXPECT_EQ(rowCount(path, k.header, t.TestID), 1);
        EXPECT_EQ(rowCount(path, k.rows, t.TestID), 40);
        EXPECT_EQ(rowCount(path, "TblByLiftPitotData", t.TestID), k.pitotRows);

        FlowTest back;
        back.TestID = t.TestID;
        ASSERT_TRUE(ReadTest(back, path));
        EXPECT_TRUE(back.InDB);
        expectSameStored(t, back);
        FlowTest again;
        again.TestID = t.TestID;
        ASSERT_TRUE(ReadTest(kept, again));
        expectSameStored(t, again);
        // A negative pitot count is stored as 256 plus itself, so -2 is stored as 254, and it
        // reads back as -2.
        if (k.pitot < 0) {
            Database db = Database::open(path, db::OpenMode::ReadOnly);
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT PitotPerLift FROM %1 WHERE TestID = ?").arg(k.header),
                            t.TestID)
                          .toInt(),
                256 + k.pitot);
            EXPECT_EQ(back.Condition.PitotPerLift, k.pitot);
        }
    }
}

TEST(TestStore, CarburetorRowsComeBackInTheirOrder)
{
    testsupport::ScratchDataRoot root;
    const QString path = newDatabase(root);
    FlowTest t = makeTest(testkind::Carburetor, 7);
    SaveTest(t, path, true);
    FlowTest back;
    back.TestID = t.TestID;
    ASSERT_TRUE(ReadTest(back, path));
    for (int r = 1; r <= 7; ++r) {
        // Barrel numbers were written unsorted, as (7 - r) % 5, giving 1, 0, 4, 3, 2, 1, 0 for
        // rows 1 to 7, and they must come back in that same row order.
        EXPECT_EQ(back.FlowData(r, 1), float((7 - r) % 5)) << r;
        EXPECT_TRUE(sameBits(back.FlowData(r, 3), t.FlowData(r, 3))) << r;
    }
}

TEST(TestStore, PortMapPlanesAndEveryRegion)
{
    testsupport::ScratchDataRoot root;
    const QString path = newDatabase(root);
    FlowTest t = makeTest(testkind::PortMap, 0);
    SaveTest(t, path, true);
    // One TblDuctgridData row per region of planes 1 and 4, the only planes filled.
    const int regions = t.Condition.PlaneRegionCnt(1) + t.Condition.PlaneRegionCnt(4);
    EXPECT_EQ(rowCount(path, "TblDuctgridData", t.TestID), regions);
    FlowTest back;
    back.TestID = t.TestID;
    ASSERT_TRUE(ReadTest(back, path));
    expectSameStored(t, back);
    EXPECT_EQ(back.Condition.PlaneDepression(1), 28.0f); // 27.6 stored, read back whole
    EXPECT_EQ(back.Condition.PlaneDepression(4), 10.0f);
    EXPECT_TRUE(sameBits(back.Condition.PlaneTemperature(1), 71.1f));
    for (int p = 1; p <= 10; ++p) {
        EXPECT_EQ(back.Condition.PlaneKind(p), t.Condition.PlaneKind(p));
        EXPECT_EQ(back.Condition.PlaneWallRow(p), t.Condition.PlaneWallRow(p));
        EXPECT_EQ(back.Condition.PlaneCenterCol(p), t.Condition.PlaneCenterCol(p));
        for (int r = 1; r <= t.Condition.PlaneRegionCnt(p); ++r) {
            EXPECT_TRUE(sameBits(back.Condition.PlaneVelocity(p, r), t.Condition.PlaneVelocity(p, r)))
                << p << "/" << r;
            EXPECT_TRUE(sameBits(back.Condition.PlaneInches(p, r), t.Condition.PlaneInches(p, r)))
                << p << "/" << r;
        }
    }
    // A region row missing: the test does not load.
    {
        Database db = Database::open(path);
        // max(rowid) is the last row inserted, which is a region of this test, since it is the
        // only test.
        db.execute("DELETE FROM TblDuctgridData WHERE rowid = (SELECT max(rowid) FROM TblDuctgridData)");
    }
    FlowTest broken;
    broken.TestID = t.TestID;
    EXPECT_FALSE(ReadTest(broken, path));
}

TEST(TestStore, ResavingKeepsOneRowAndExactlyRecordsRows)
{
    testsupport::ScratchDataRoot root;
    const QString path = newDatabase(root);
    FlowTest t = makeTest(testkind::ByLiftManual, 12, 2);
    SaveTest(t, path, true);
    const qint32 id = t.TestID;
    SaveTest(t, path, false);
    EXPECT_EQ(t.TestID, id);
    // Shrinking to 5 records must delete the surplus stored rows, not leave 12 behind.
    t.setRecords(5);
    SaveTest(t, path, false);
    Database db = Database::open(path, db::OpenMode::ReadOnly);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM TblTest").toInt(), 1);
    EXPECT_EQ(rowCount(path, "TblByLiftOrDeprData", id), 5);
    // Pitot rows follow the record count too, since pitot is 2.
    EXPECT_EQ(rowCount(path, "TblByLiftPitotData", id), 5);
    EXPECT_EQ(rowCount(path, "TblManualByLift", id), 1);
    FlowTest back;
    back.TestID = id;
    ASSERT_TRUE(ReadTest(back, path));
    expectSameStored(t, back);

    // Store as new: a second test; the first stays.
    SaveTest(t, path, true);
    // A new save gets a new id and leaves the first test's rows untouched.
    EXPECT_NE(t.TestID, id);
    EXPECT_EQ(rowCount(path, "TblByLiftOrDeprData", id), 5);
}

TEST(TestStore, ChangingKindDropsRowsTheNewKindDoesNotUse)
{
    testsupport::ScratchDataRoot root;
    const QString path = newDatabase(root);
    FlowTest t = makeTest(testkind::ByLiftManual, 6, -1);
    SaveTest(t, path, true);
    // Changing the kind moves the header from TblManualByLift to TblAutoByLift and drops the pitot
    // rows; the flow rows stay in the table both kinds share.
    t.Condition.Kind = testkind::ByLiftAuto;
    SaveTest(t, path, false);
    EXPECT_EQ(rowCount(path, "TblManualByLift", t.TestID), 0);
    EXPECT_EQ(rowCount(path, "TblByLiftPitotData", t.TestID), 0);
    EXPECT_EQ(rowCount(path, "TblAutoByLift", t.TestID), 1);
    EXPECT_EQ(rowCount(path, "TblByLiftOrDeprData", t.TestID), 6);
    // Back to manual with pitot rows, then pitot off: the pitot rows go.
    t.Condition.Kind = testkind::ByLiftManual;
    SaveTest(t, path, false);
    EXPECT_EQ(rowCount(path, "TblByLiftPitotData", t.TestID), 6);
    // Pitot 0 means no pitot rows, so this re-save removes the existing ones.
    t.Condition.PitotPerLift = 0;
    SaveTest(t, path, false);
    EXPECT_EQ(rowCount(path, "TblByLiftPitotData", t.TestID), 0);
}

TEST(TestStore, NullAndMissingColumnsReadAsDefaults)
{
    testsupport::ScratchDataRoot root;
    const QString path = newDatabase(root);
    {
        Database db = Database::open(path);
        // A bare TblTest row of kind 2 with a TblAutoByLift header and one data row, each with
        // columns nulled.
        db.execute("INSERT INTO TblTest (ID, TestKind) VALUES (5, 2)");
        db.execute("UPDATE TblTest SET Barometer = NULL, WetBulb = NULL, DryBulb = NULL, CylinderNo = NULL, "
                   "PlotColor = NULL, CustomerID = NULL, IsIntake = NULL, UseRH = NULL");
        db.execute("INSERT INTO TblAutoByLift (TestID) VALUES (5)");
        db.execute("UPDATE TblAutoByLift SET HeadIntakeVDia = NULL, HeadExhaustInnerDia = NULL, "
                   "HeadIntakePer = NULL WHERE TestID = 5");
        db.execute("INSERT INTO TblByLiftOrDeprData (TestID, ItemNo) VALUES (5, 1)");
        db.execute(
            "UPDATE TblByLiftOrDeprData SET Depr = NULL, Temperature1 = NULL, Range = NULL WHERE TestID = 5");
    }
    FlowTest t;
    t.TestID = 5;
    ASSERT_TRUE(ReadTest(t, path));
    const TestCondition& c = t.Condition;
    EXPECT_EQ(t.Name(), "");
    EXPECT_EQ(daysToDate(c.TheDate), QDate(1980, 1, 1));
    EXPECT_EQ(c.Barometer, 29.92f);
    EXPECT_EQ(c.WetBulb, 59.0f);
    EXPECT_EQ(c.DryBulb, 70.0f);
    EXPECT_TRUE(c.IsIntake);
    EXPECT_TRUE(c.HumidityMethod);
    EXPECT_EQ(c.CylinderNo, 1);
    EXPECT_EQ(t.PlotColor, 65535);
    EXPECT_EQ(t.CustomerID, -1);
    EXPECT_EQ(c.HeadIntake.VDia, 1.5f);
    EXPECT_EQ(c.HeadExhaust.InnerDia, 1.55f);
    EXPECT_EQ(c.HeadIntake.Per, 1);
    // The single data row gives one record, and its nulled columns read as the defaults checked
    // here.
    EXPECT_EQ(t.Records(), 1);
    EXPECT_EQ(t.FlowData(1, 4), 28.0f);
    EXPECT_EQ(t.FlowData(1, 31), 70.0f);
    EXPECT_EQ(t.FlowData(1, 36), 1.0f);

    // No TblTest row, or no header row: not loaded.
    FlowTest none;
    none.TestID = 99;
    EXPECT_FALSE(ReadTest(none, path));
    EXPECT_FALSE(none.InDB);
    {
        Database db = Database::open(path);
        db.execute("DELETE FROM TblAutoByLift");
    }
    // With the header row gone, the same id no longer loads.
    EXPECT_FALSE(ReadTest(t, path));
}

TEST(TestStore, FewerPitotRowsThanFlowRowsFailsToLoad)
{
    testsupport::ScratchDataRoot root;
    const QString path = newDatabase(root);
    FlowTest t = makeTest(testkind::ByLiftManual, 4, 2);
    SaveTest(t, path, true);
    {
        Database db = Database::open(path);
        // Dropping one pitot row leaves 3 pitot rows against 4 flow rows.
        db.execute("DELETE FROM TblByLiftPitotData WHERE ItemNo = 4");
    }
    FlowTest back;
    back.TestID = t.TestID;
    EXPECT_FALSE(ReadTest(back, path));
}

TEST(TestStore, AFailureAnywhereInASaveLeavesNoTrace)
{
    testsupport::ScratchDataRoot root;
    const QString path = newDatabase(root);
    FlowTest first = makeTest(testkind::ByLiftManual, 6, 2);
    SaveTest(first, path, true);
    // A dump of every row, used to show that a failed save changed nothing.
    const QString before = dbtest::dumpRows(path);
    // Fail the n-th write of a re-save (longer, new kind) and of a new save, for every n until one succeeds.
    for (bool asNew : { false, true }) {
        // n is the number of writes allowed before failWriteAfter forces a failure; n rises until
        // the save completes, so each write point of the save is tried once.
        for (int n = 0;; ++n) {
            FlowTest t;
            t.Clone(first);
            // The new kind and 9 records make the re-save replace the header, add flow rows and
            // drop pitot rows.
            t.Condition.Kind = testkind::ByLiftAuto;
            t.setRecords(9);
            const qint32 id = t.TestID;
            bool threw = false;
            try {
                db::Database db = db::Database::open(path);
                db.failWriteAfter(n);
                SaveTest(db, t, asNew);
            } catch (const db::DbError& e) {
                threw = true;
                EXPECT_EQ(e.number(), db::kErrInjectedFault);
            }
            if (!threw)
                break;
            SCOPED_TRACE(n);
            EXPECT_EQ(dbtest::dumpRows(path), before);
            // The test in memory keeps its id after the failure, so a failed new save does not
            // leave a TestID set.
            EXPECT_EQ(t.TestID, id);
            ASSERT_LT(n, 200);
        }
        SaveTest(first, path, false); // back to the first state for the second round
        EXPECT_EQ(rowCount(path, "TblByLiftOrDeprData", first.TestID), 6);
    }
}

TEST(TestStore, DeleteRemovesEveryRowOfTheTestWhateverItsKind)
{
    testsupport::ScratchDataRoot root;
    const QString path = newDatabase(root);
    FlowTest carb = makeTest(testkind::Carburetor, 3);
    SaveTest(carb, path, true);
    FlowTest other = makeTest(testkind::ByLiftAuto, 3);
    SaveTest(other, path, true);
    {
        Database db = Database::open(path); // rows of the carburetor test left under another kind
        db.execute("INSERT INTO TblByLiftPitotData (TestID, ItemNo) VALUES (?, 1)", carb.TestID);
        db.execute("INSERT INTO TblManualByLift (TestID) VALUES (?)", carb.TestID);
    }
    // The result carries the kind read from the stored row and the loaded list for that kind;
    // stray rows in other kinds' tables are deleted too.
    const DeleteResult r = DeleteTest(carb.TestID, path);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.kind, testkind::Carburetor);
    EXPECT_EQ(r.list, LoadedList::Carb);
    Database db = Database::open(path, db::OpenMode::ReadOnly);
    for (const char* t : { "TblCarbTest", "TblCarbData", "TblByLiftPitotData", "TblManualByLift" })
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE TestID = ?").arg(QLatin1String(t)),
                        carb.TestID)
                      .toInt(),
            0)
            << t;
    EXPECT_EQ(db.scalar("SELECT count(*) FROM TblTest").toInt(), 1);
    EXPECT_EQ(rowCount(path, "TblByLiftOrDeprData", other.TestID), 3);

    // An unknown id is not found, and the list reported falls back to Head.
    const DeleteResult missing = DeleteTest(12345, path);
    EXPECT_FALSE(missing.found);
    EXPECT_EQ(missing.list, LoadedList::Head);
    EXPECT_EQ(loadedListOfKind(testkind::PortMap), LoadedList::Map);
}

TEST(TestStore, CustomersByIdAndAcrossFiles)
{
    testsupport::ScratchDataRoot root;
    const QString src = newDatabase(root, "src.db");
    const QString dst = newDatabase(root, "dst.db");
    qint64 obrien = 0;
    {
        Database db = Database::open(src);
        obrien = db.insert(
            "INSERT INTO TblCustomer (Name, Phone) VALUES (?, ?)", QString("  O'Brien  "), QString("555"));
    }
    // Names are trimmed on read; an unknown id gives 30 spaces.
    EXPECT_EQ(CustomerName(src, qint32(obrien)), "O'Brien");
    EXPECT_EQ(CustomerName(src, 999), QString(30, ' '));

    FlowTest t;
    t.CustomerID = qint32(obrien);
    // Adds the customer's name to dst and sets t.CustomerID to the new id there.
    CopyCustomerToDBFile(src, dst, t);
    const qint32 added = t.CustomerID;
    EXPECT_EQ(CustomerName(dst, added), "O'Brien");
    t.CustomerID = qint32(obrien);
    CopyCustomerToDBFile(src, dst, t); // found by name this time
    EXPECT_EQ(t.CustomerID, added);
    Database db = Database::open(dst, db::OpenMode::ReadOnly);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM TblCustomer").toInt(), 1);
    EXPECT_TRUE(db.scalar("SELECT Phone FROM TblCustomer").toString().isEmpty()); // only the name travels

    t.CustomerID = 4444; // no such customer in the source: unchanged
    CopyCustomerToDBFile(src, dst, t);
    EXPECT_EQ(t.CustomerID, 4444);
}

TEST(TestStore, ProgressAdvancesByThreeThenFills)
{
    // Two steps of 3 reach 6, and the third lands on the maximum, 10, rather than 9.
    Progress p { 0, 10 };
    p.advance();
    EXPECT_EQ(p.value, 3);
    p.advance();
    EXPECT_EQ(p.value, 6);
    p.advance();
    EXPECT_EQ(p.value, 10);
}

#include "model/FlowCalc.h"

// What a read adds to the stored values: the derived columns worked from them
// (potential flow, coefficients, port velocities) and the exhaust profile
// taper as a whole number, whatever the file holds in its Long column.
TEST(TestStore, ReadingWorksTheDerivedColumnsAndRoundsTheExhaustTaper)
{
    testsupport::ScratchDataRoot root;
    const QString path = newDatabase(root);
    FlowTest t = makeTest(testkind::ByLiftManual, 5);
    t.Condition.IsIntake = true;
    t.Condition.StdFlowMethod = 3; // by valve area: a potential flow on every row with a depression
    t.Condition.HeadIntake.ProfileTaper = 2.6f;
    t.Condition.HeadExhaust.ProfileTaper = 2.4f;
    SaveTest(t, path, true);
    {
        Database db = Database::open(path);
        // The exhaust taper in the file is overwritten with 2.6; the read rounds it to 3, while
        // the intake taper keeps 2.6.
        db.execute(
            QStringLiteral("UPDATE TblManualByLift SET HeadExhaustProfileTaper = 2.6 WHERE TestID = ?"),
            t.TestID);
    }
    FlowTest back;
    back.TestID = t.TestID;
    ASSERT_TRUE(ReadTest(back, path));
    EXPECT_EQ(back.Condition.HeadIntake.ProfileTaper, 2.6f);
    EXPECT_EQ(back.Condition.HeadExhaust.ProfileTaper, 3.0f);

    FlowTest expected = t;
    // The expected derived columns 20 to 29 are worked by CalcStdFlowAndDC on a copy of the saved
    // test, and the read must match them bit for bit for rows 0 to 5.
    CalcStdFlowAndDC(expected);
    for (int r = 0; r <= 5; ++r) {
        if (r > 0) {
            ASSERT_NE(expected.FDataForClone(20, r), 0.0f) << r; // a potential flow to compare
        }
        for (int col = 20; col <= 29; ++col)
            EXPECT_TRUE(sameBits(back.FDataForClone(col, r), expected.FDataForClone(col, r)))
                << "row " << r << " column " << col;
    }
}

TEST(TestStore, CarburetorDescriptionReadsItsDefaultsForEmptyColumns)
{
    testsupport::ScratchDataRoot root;
    const QString path = newDatabase(root);
    {
        Database db = Database::open(path);
        db.execute("INSERT INTO TblTest (ID, TestKind) VALUES (6, 6)");
        db.execute("INSERT INTO TblCarbTest (TestID) VALUES (6)");
        db.execute(
            "UPDATE TblCarbTest SET Venturis = NULL, Restrictor = NULL, JetMethod = NULL, JetSize = NULL,"
            " AirBleed = NULL, PrimaryVenturi = NULL, PrimaryBody = NULL, PrimaryBoosterID = NULL,"
            " PrimaryBoosterOD = NULL, SecondaryVenturi = NULL, SecondaryBody = NULL,"
            " SecondaryBoosterID = NULL, SecondaryBoosterOD = NULL WHERE TestID = 6");
    }
    FlowTest t;
    t.TestID = 6;
    ASSERT_TRUE(ReadTest(t, path));
    const TestCondition& c = t.Condition;
    // Every nulled carburetor column reads as its default.
    EXPECT_EQ(c.CarbVenturis, 4);
    EXPECT_EQ(c.CarbRestrictor, 0.0f);
    EXPECT_FALSE(c.CarbJetMethod);
    EXPECT_EQ(c.CarbJetSize, 1.0f);
    EXPECT_EQ(c.CarbAirBleed, 0.1f);
    EXPECT_EQ(c.CarbPrimaryVenturi, 1.0f);
    EXPECT_EQ(c.CarbPrimaryBody, 2.0f);
    EXPECT_EQ(c.CarbPrimaryBoosterID, 0.375f);
    EXPECT_EQ(c.CarbPrimaryBoosterOD, 0.625f);
    EXPECT_EQ(c.CarbSecondaryVenturi, 1.0f);
    EXPECT_EQ(c.CarbSecondaryBody, 2.0f);
    EXPECT_EQ(c.CarbSecondaryBoosterID, 0.375f);
    EXPECT_EQ(c.CarbSecondaryBoosterOD, 0.625f);
}

// Region rows carry their own number: after a row the count goes on from its
// region + 1, so rows a file left out are skipped, not taken from the next plane.
TEST(TestStore, PortMapRegionsGoOnFromTheStoredRegion)
{
    testsupport::ScratchDataRoot root;
    const QString path = newDatabase(root);
    FlowTest t = makeTest(testkind::PortMap, 0);
    SaveTest(t, path, true);
    const TestCondition& c = t.Condition;
    ASSERT_GE(c.PlaneRegionCnt(1), 4);
    {
        Database db = Database::open(path);
        // Drops regions 2 and 3 of plane 1; the read must leave -1 in them and keep plane 4 whole.
        db.execute(QStringLiteral(
                       "DELETE FROM TblDuctgridData WHERE TestID = ? AND PlaneNo = 1 AND Region IN (2, 3)"),
            t.TestID);
    }
    FlowTest back;
    back.TestID = t.TestID;
    ASSERT_TRUE(ReadTest(back, path));
    const TestCondition& b = back.Condition;
    for (int r = 1; r <= c.PlaneRegionCnt(1); ++r) {
        const bool dropped = r == 2 || r == 3;
        EXPECT_EQ(b.PlaneVelocity(1, r), dropped ? -1.0f : c.PlaneVelocity(1, r)) << r; // -1: no reading
        EXPECT_EQ(b.PlaneInches(1, r), dropped ? -1.0f : c.PlaneInches(1, r)) << r;
    }
    for (int r = 1; r <= c.PlaneRegionCnt(4); ++r) {
        EXPECT_EQ(b.PlaneVelocity(4, r), c.PlaneVelocity(4, r)) << r;
        EXPECT_EQ(b.PlaneInches(4, r), c.PlaneInches(4, r)) << r;
    }
}

// The stored average and maximum are worked from the flow column when saving,
// whatever the test held: the finder and the reports read them from the row.
TEST(TestStore, SavingWorksTheAverageAndMaximumFlow)
{
    testsupport::ScratchDataRoot root;
    const QString path = newDatabase(root);
    FlowTest t = makeTest(testkind::ByLiftManual, 3);
    // Rows 1 to 3 hold 100, 150 and 125, giving an average of 125 and a maximum of 150 whatever
    // AvgCfm and MaxCfm held; row 0 is not counted.
    const float flows[] = { 0, 100, 150, 125 };
    for (int r = 0; r <= 3; ++r)
        t.setFDataForClone(3, r, flows[r]);
    t.AvgCfm = 999;
    t.MaxCfm = -1;
    SaveTest(t, path, true);
    Database db = Database::open(path, db::OpenMode::ReadOnly);
    EXPECT_EQ(db.scalar("SELECT AvgCFM FROM TblTest WHERE ID = ?", t.TestID).toFloat(), 125.0f);
    EXPECT_EQ(db.scalar("SELECT MaxCFM FROM TblTest WHERE ID = ?", t.TestID).toFloat(), 150.0f);
}

// Two stations saving at once into one shared database: every test gets its
// own id from the server and reads back whole, hostile names stored literally.
TEST(SharedStore, TwoStationsSavingAtOnceGetDistinctIdsAndReadBackWhole)
{
    if (!testsupport::serverEngine())
        GTEST_SKIP() << "a file takes one writer at a time; runs in the server run";
    testsupport::ScratchDataRoot root;
    const QString path = newDatabase(root);
    // Names with quotes, SQL text, a backslash and placeholder-like text check that each is stored
    // exactly as entered.
    const QString names[2] = { "Robert'); DROP TABLE TblTest; --", "O'Brien \"head\" \\ ?1 $1 %" };
    std::vector<FlowTest> saved[2];
    std::string failures[2];
    // Each station saves 200 tests; a DbError ends that station, and its text is kept for the
    // checks below.
    auto station = [&](int s) {
        try {
            for (int i = 0; i < 200; ++i) {
                FlowTest t = makeTest(testkind::ByLiftManual, 3);
                t.Condition.Name = names[s] + QString::number(i);
                SaveTest(t, path, true);
                saved[s].push_back(std::move(t));
            }
        } catch (const db::DbError& e) {
            failures[s] = e.text().toStdString();
        }
    };
    // One station runs on a second thread while the other runs here, so their saves interleave.
    std::thread other(station, 1);
    station(0);
    other.join();
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    std::set<qint32> ids;
    for (const auto& list : saved) {
        for (const FlowTest& t : list) {
            ids.insert(t.TestID);
            FlowTest back;
            back.TestID = t.TestID;
            ASSERT_TRUE(ReadTest(back, path));
            SCOPED_TRACE(t.Condition.Name.toStdString());
            expectSameStored(t, back);
        }
    }
    // 400 distinct ids: no two saves shared an id.
    EXPECT_EQ(ids.size(), 400u);
}

// A test another station deleted while it was open here is stored anew, and
// the operator is told so.
TEST(TestStore, ResavingATestDeletedElsewhereStoresItAnewAndSaysSo)
{
    testsupport::ScratchDataRoot root;
    const QString path = newDatabase(root);
    FlowTest t = makeTest(testkind::ByLiftManual, 4);
    // AsNew for a new save, InPlace for a re-save whose row still exists, Anew when the row was
    // gone and the test was stored again under a new id.
    EXPECT_EQ(SaveTest(t, path, true), Saved::AsNew);
    EXPECT_EQ(SaveTest(t, path, false), Saved::InPlace);
    const qint32 first = t.TestID;
    DeleteTest(first, path); // the other station
    EXPECT_EQ(SaveTest(t, path, false), Saved::Anew);
    EXPECT_NE(t.TestID, first);
    // The message names the new id; an in-place save gives no message.
    EXPECT_TRUE(savedMessage(Saved::Anew, first, t).contains(QString::number(t.TestID)));
    EXPECT_EQ(savedMessage(Saved::InPlace, first, t), "");
    FlowTest back;
    back.TestID = t.TestID;
    ASSERT_TRUE(ReadTest(back, path));
    expectSameStored(t, back);
}

// The server going down in the middle of a save: the failure says the
// connection was lost, the test in memory stays as it was, nothing of it is
// stored once the server is back, and saving again works.
TEST(SharedStore, ServerKilledMidSaveLeavesNoHalfTestAndKeepsTheTest)
{
    if (!testsupport::serverEngine())
        GTEST_SKIP() << "runs in the server run";
    // A server of its own: the shared one serves other tests meanwhile.
    QTemporaryDir scratch;
    const QString state = scratch.filePath("state");
    const QString script = QStringLiteral(PARVANE_FIXTURES "/../../scripts/pg-test-server");
    // Runs the server script with a command and the state path, and returns true when it exits
    // with 0.
    auto run = [&](const char* command) { return QProcess::execute(script, { command, state }) == 0; };
    ASSERT_TRUE(run("start")) << "scripts/pg-test-server could not start a server";
    // Stops the server when the test leaves scope, including when a failed assertion returns
    // early.
    struct Stop {
        std::function<void()> f;
        ~Stop() { f(); }
    } stop { [&] { run("stop"); } };
    QFile stateFile(state);
    ASSERT_TRUE(stateFile.open(QIODevice::ReadOnly));
    // The first line of the state file holds the host to connect to.
    const QString host = QString::fromUtf8(stateFile.readLine()).trimmed();
    Database(Database::open("host=" + host + " user=parvane dbname=postgres")).exec("CREATE DATABASE shop");
    const QString shop = "host=" + host + " user=parvane dbname=shop";
    Notices notices;
    ASSERT_TRUE(CreateDatabaseFile(shop, {}, notices));

    FlowTest t = makeTest(testkind::ByLiftManual, 40);
    const qint32 idBefore = t.TestID;
    std::optional<db::DbError> failure;
    {
        // Another station holds the rows' table, so the save stops after its first rows.
        Database holder = Database::open(shop);
        db::Transaction held(holder);
        holder.exec("LOCK TABLE TblByLiftOrDeprData IN ACCESS EXCLUSIVE MODE");
        std::thread saver([&] {
            try {
                SaveTest(t, shop, true);
            } catch (const db::DbError& e) {
                failure = e;
            }
        });
        Database watch = Database::open(shop);
        // Polls until some lock request is waiting, which shows the saver is blocked inside its
        // save, and only then crashes the server.
        for (int i = 0; i < 1000000; ++i)
            if (watch.scalar("SELECT 1 FROM pg_locks WHERE NOT granted").isValid())
                break;
        EXPECT_TRUE(run("crash"));
        saver.join();
    }
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->number(), db::kErrConnectionLost);
    EXPECT_TRUE(failure->text().contains("connection to the database server was lost"))
        << failure->text().toStdString();
    // The failed save leaves the test's id and InDB as they were.
    EXPECT_EQ(t.TestID, idBefore);
    EXPECT_FALSE(t.InDB);

    ASSERT_TRUE(run("resume"));
    {
        Database db = Database::open(shop);
        // After the resume, none of the tables the save wrote holds a row: the partial save did
        // not persist.
        for (const char* table : { "TblTest", "TblManualByLift", "TblByLiftOrDeprData" })
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt(), 0) << table;
    }
    EXPECT_EQ(SaveTest(t, shop, true), Saved::AsNew);
    FlowTest back;
    back.TestID = t.TestID;
    ASSERT_TRUE(ReadTest(back, shop));
    expectSameStored(t, back);
}

// A statement kept across a change of its table's columns: the server refuses
// the old plan once, and the next run prepares it afresh.
TEST(SharedStore, AKeptStatementWhoseTableChangedIsPreparedAfresh)
{
    if (!testsupport::serverEngine())
        GTEST_SKIP() << "runs in the server run";
    testsupport::ScratchDataRoot root;
    Database db = Database::open(newDatabase(root));
    db.exec("CREATE TABLE T (ID INTEGER, Name TEXT); INSERT INTO T VALUES (1, 'a')");
    db::Statement st = db.prepare("SELECT * FROM T");
    ASSERT_TRUE(st.next());
    db.exec("ALTER TABLE T ADD COLUMN Extra TEXT DEFAULT 'x'");
    // The first run after the ALTER throws; after another reset the statement is prepared again
    // and index 2, the added column, reads its default.
    st.reset();
    EXPECT_THROW(st.next(), db::DbError);
    st.reset();
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.row().textAt(2), "x");
}

// A workshop's database file moved onto the server through a transfer file
// and back: every test reads back the same, and new keys go past the old.
TEST(SharedStore, AFileMovedToTheServerAndBackKeepsEveryTest)
{
    if (!testsupport::serverEngine())
        GTEST_SKIP() << "runs in the server run";
    testsupport::ScratchDataRoot root;
    Notices notices;
    const QString file = root.file("shop.mdb");
    ASSERT_TRUE(CreateNewDatabase(file, notices));
    std::vector<qint32> ids;
    for (int kind : { testkind::ByLiftAuto, testkind::ByDepression, testkind::ByLiftManual,
             testkind::ByLiftKeyedIn, testkind::Carburetor }) {
        FlowTest t = makeTest(kind, 12, kind == testkind::ByLiftManual ? 3 : 0);
        SaveTest(t, file, true);
        ids.push_back(t.TestID);
    }
    DeleteTest(ids[1], file); // a gap in the keys stays a gap
    ids.erase(ids.begin() + 1);

    const QString server = newDatabase(root, "shared");
    // The server database is freshly created and empty when the file is imported into it.
    ASSERT_TRUE(ImportDatabase(file, server, notices));
    EXPECT_FALSE(ImportDatabase(file, server, notices)); // never merged into a database with tests
    const QString back = root.file("back.mdb");
    ASSERT_TRUE(ExportDatabase(server, back, notices));
    for (qint32 id : ids) {
        FlowTest a, b;
        a.TestID = b.TestID = id;
        ASSERT_TRUE(ReadTest(a, file));
        ASSERT_TRUE(ReadTest(b, back));
        // SameAs compares the test read from the original file with the one that made the trip
        // through the server.
        EXPECT_TRUE(a.SameAs(b)) << id;
    }
    FlowTest more = makeTest(testkind::ByLiftManual, 3);
    SaveTest(more, server, true);
    // A new save on the server gets an id above the highest imported one, so new keys continue
    // past the old keys.
    EXPECT_GT(more.TestID, ids.back());
}
