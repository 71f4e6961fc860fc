// The schema version a test database carries (PRAGMA user_version): a frozen
// file of the schema as it stood before the version was stamped is upgraded
// at start-up and reads back every kind of test; a newer file is only read.
#include "DbTestSupport.h"
#include "common/TestSupport.h"
#include "database/DBTestData.h"
#include "database/DatabaseStartup.h"
#include "database/TestStore.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace parvane;
using namespace parvane::database;

namespace {

// tests/fixtures/schema0-every-kind.db holds these six tests, saved in this
// order (test ids 1 to 6) into a new test database; see schema0-every-kind.md.
std::vector<FlowTest> everyKind()
{
    // The order matters: the fixture holds these tests under ids 1 to 6 in this order, and the
    // test below reads fixture id i + 1 for tests[i].
    const int kinds[] = { testkind::ByLiftAuto, testkind::ByDepression, testkind::PortMap,
        testkind::ByLiftManual, testkind::Carburetor, testkind::ByLiftKeyedIn };
    std::vector<FlowTest> tests(std::size(kinds));
    for (size_t k = 0; k < std::size(kinds); ++k) {
        FlowTest& t = tests[k];
        TestCondition& c = t.Condition;
        c.Kind = kinds[k];
        c.Name = QStringLiteral("Kind %1").arg(kinds[k]);
        // Intake alternates by position, so the first, third and fifth kinds are intake tests and
        // the others exhaust.
        c.IsIntake = k % 2 == 0;
        c.HeadIntake.VDia = 2.02f;
        c.HeadExhaust.VDia = 1.6f;
        c.Barometer = 29.5f;
        c.DryBulb = 72.0f;
        c.WetBulb = 61.0f;
        c.WeatherCorrection = true;
        // Only the manual by-lift test gets two pitot velocities. Every other kind has zero, so
        // the velocity loop at the end of each row writes nothing for it.
        c.PitotPerLift = kinds[k] == testkind::ByLiftManual ? 2 : 0;
        c.CarbVenturis = 2;
        c.CarbJetMethod = true;
        t.BenchKind = 40;
        t.Operator = "Pat";
        t.setNotes(QStringLiteral("kind %1").arg(kinds[k]));
        // A port map keeps its readings in plane 1's regions rather than in flow rows, so it skips
        // the rows below.
        if (c.Kind == testkind::PortMap) {
            c.setPlaneKind(1, 2);
            c.setPlaneWallRow(1, 3);
            c.setPlaneCenterCol(1, 2);
            c.setPlaneDepression(1, 28.0f);
            c.setPlaneTemperature(1, 70.5f);
            // The region count is read only after the plane's layout is set. Region g gets
            // velocity 5g and inches 0.25g; region 2, for example, gets 10 and 0.5.
            for (int g = 1; g <= c.PlaneRegionCnt(1); ++g) {
                c.setPlaneVelocity(1, g, 5.0f * float(g));
                c.setPlaneInches(1, g, 0.25f * float(g));
            }
            continue;
        }
        t.setRecords(3);
        for (int r = 1; r <= 3; ++r) {
            // The carburetor's lift column takes r % 3, giving 1, 2 and 0 for rows 1 to 3. The
            // other kinds get lifts 0.1, 0.2 and 0.3.
            t.setFlowData(r, flowcol::Lift, c.Kind == testkind::Carburetor ? float(r % 3) : 0.1f * float(r));
            t.setFlowData(r, flowcol::ACFM, 100.0f + float(r));
            t.setFlowData(r, flowcol::CCFM, 101.0f + float(r));
            t.setFlowData(r, flowcol::Depression, 28.0f);
            t.setFlowData(r, flowcol::ActualDepr, 27.5f);
            // For the manual by-lift test p runs over 0 and 1, so row 1 gets 10 in Velocity1 and
            // 20 in the column after it.
            for (int p = 0; p < c.PitotPerLift; ++p)
                t.setFlowData(r, flowcol::Velocity1 + p, 10.0f * float(p + r));
        }
    }
    return tests;
}

const QString kFixture = QStringLiteral(PARVANE_FIXTURES "/schema0-every-kind.db");

// Works on a copy so the frozen file never changes, and makes the copy owner-writable so the
// upgrade can write to it. EXPECT is used because gtest's ASSERT macros need a function returning
// void.
QString copyOfFixture(const testsupport::ScratchDataRoot& root)
{
    const QString path = root.file("Tarvik.db");
    EXPECT_TRUE(QFile::copy(kFixture, path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

int versionOf(const QString& path)
{
    return db::Database::open(path, db::OpenMode::ReadOnly).userVersion();
}

} // namespace

TEST(SchemaVersion, ANewDatabaseCarriesTheProgramsVersion)
{
    testsupport::ScratchDataRoot root;
    EXPECT_EQ(versionOf(dbtest::newDatabase(root)), db::kSchemaVersion);
    Notices notices;
    ASSERT_TRUE(CreateTestsExportFile(root.file("export.db"), notices));
    EXPECT_EQ(versionOf(root.file("export.db")), db::kSchemaVersion);
}

TEST(SchemaVersion, TheFrozenFileIsUpgradedAtStartupAndReadsBackEveryKind)
{
    testsupport::ScratchDataRoot root;
    const QString path = copyOfFixture(root);
    // The copy must start at version 0, or the upgrade path would not be exercised.
    ASSERT_EQ(versionOf(path), 0);

    DatabaseStartupResult r = openTestDatabaseAtStartup(path);
    ASSERT_FALSE(r.abort);
    EXPECT_FALSE(r.readOnly);
    EXPECT_EQ(versionOf(path), db::kSchemaVersion);

    // Each test reads back as the same test saved by this version reads back.
    const QString fresh = dbtest::newDatabase(root, "fresh.db");
    // Each expected test is what this version itself saves and reads back, so whatever a save and
    // a read change shows up on both sides.
    std::vector<FlowTest> tests = everyKind();
    for (size_t i = 0; i < tests.size(); ++i) {
        SCOPED_TRACE(tests[i].Condition.Kind);
        // SaveTest gives tests[i] its new id in the fresh file, and the read below relies on that
        // id.
        SaveTest(tests[i], fresh, true);
        FlowTest expected;
        expected.TestID = tests[i].TestID;
        ASSERT_TRUE(ReadTest(expected, fresh));
        FlowTest stored;
        stored.TestID = int32_t(i + 1);
        ASSERT_TRUE(ReadTest(stored, path));
        // Id and file path are all that should differ between the two copies, so they are copied
        // across before SameAs.
        stored.TestID = expected.TestID;
        stored.PathFile = expected.PathFile;
        EXPECT_TRUE(stored.SameAs(expected));
        EXPECT_EQ(stored.Records(), expected.Records());
    }
}

TEST(SchemaVersion, ANewerFileIsOnlyReadAndNeverRepaired)
{
    testsupport::ScratchDataRoot root;
    const QString path = copyOfFixture(root);
    {
        // The inner scope ends this read-write connection before the bytes are taken and before
        // startup opens the file.
        db::Database db = db::Database::open(path);
        db.setUserVersion(db::kSchemaVersion + 1);
        // With the table gone, any repair at startup would recreate it and change the bytes
        // compared below.
        db.exec("DROP TABLE TblCustomNames"); // what a repair would put back
    }
    const QByteArray before = dbtest::bytesOf(path);

    DatabaseStartupResult r = openTestDatabaseAtStartup(path);
    EXPECT_FALSE(r.abort);
    EXPECT_TRUE(r.readOnly);
    // Exactly one notice, about a newer version. The absence of compaction and of a backup shows
    // that no repair began.
    ASSERT_EQ(r.notices.size(), 1u);
    EXPECT_TRUE(r.notices[0].text.contains("newer version")) << r.notices[0].text.toStdString();
    EXPECT_FALSE(r.compacted);
    EXPECT_TRUE(r.repair.backupPath.isEmpty());
    EXPECT_EQ(dbtest::bytesOf(path), before);

    FlowTest t;
    t.TestID = 1;
    EXPECT_TRUE(ReadTest(t, path));
    // Saving into the newer file must throw DbError with kErrNewerSchema. If it returns normally,
    // the test fails.
    try {
        SaveTest(t, path, true);
        ADD_FAILURE() << "a newer file was written";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.number(), db::kErrNewerSchema);
    }
    Notices notices;
    // Both export-file fixers refuse the newer file, with either flag, and its bytes stay as they
    // were.
    EXPECT_FALSE(FixTestsExportFile(path, false, notices));
    EXPECT_FALSE(FixSetupsExportFile(path, true, notices));
    EXPECT_EQ(dbtest::bytesOf(path), before);
}
