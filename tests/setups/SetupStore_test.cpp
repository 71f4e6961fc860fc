/*
 * Exercises SetupEditor against a freshly created fixture database. The editor loads the setups
 * and heads and edits a working copy of the highlighted row. It writes to the tables only through
 * ok(), while cancel() leaves them as they were. ok() also fills a TestCondition with the chosen
 * setup and returns the id that becomes current. Other tests read a setup back after a restart,
 * clamp stored layout rows, guard head deletion and check the lifts of a blank setup.
 */
#include "setups/SetupEditor.h"

#include "../database/DbTestSupport.h"
#include "SetupFixture.h"

#include <gtest/gtest.h>

using namespace parvane;
using namespace parvane::setups;
using parvane::db::Database;

using setuptest::Fixture;

TEST(Setups, NewCopyPasteDeleteAndCancelLeavesTheTablesAsBefore)
{
    Fixture f;
    const QString before = dbtest::dumpRows(f.path);
    {
        SetupEditor e(f.path, f.myHead);
        ASSERT_EQ(e.highlightedRow().keys.id, f.myHead);
        const int n = int(e.setups().size());
        // The working copy is edited before newSetup(), so the new row's lift proves it copies the
        // highlighted setup as edited.
        e.working().setLift(3, 0.333f);
        e.newSetup();
        EXPECT_EQ(int(e.setups().size()), n + 1);
        EXPECT_EQ(e.working().Name, "[NEW]");
        EXPECT_EQ(e.working().Lift(3), 0.333f); // a copy of the highlighted setup
        // Nothing has been copied yet, so paste() fails.
        EXPECT_FALSE(e.paste());
        e.highlight(0);
        e.copy();
        e.highlight(n);
        ASSERT_TRUE(e.paste());
        EXPECT_EQ(e.working().Name, e.setups()[0].name);
        EXPECT_EQ(e.deleteSetup(false), SetupEditor::DeleteOutcome::Deleted);
        // cancel() drops the new, pasted and deleted rows alike; the dump taken after the editor
        // is destroyed must match the one taken before.
        e.cancel();
    }
    EXPECT_EQ(dbtest::dumpRows(f.path), before);
}

TEST(Setups, DeletingTheCurrentAsksAndTheLastIsRefused)
{
    Fixture f;
    SetupEditor e(f.path, f.myHead);
    e.newSetup(); // at least two setups
    // Deletes other setups until two remain, never highlighting the fixture's current one.
    while (e.setups().size() > 2) {
        e.highlight(e.setups()[0].keys.id == f.myHead ? 1 : 0);
        ASSERT_EQ(e.deleteSetup(false), SetupEditor::DeleteOutcome::Deleted);
    }
    for (int i = 0; i < 2; ++i)
        if (e.setups()[size_t(i)].keys.id == f.myHead)
            e.highlight(i);
    // Deleting the current setup asks first unless confirmed, and the last remaining setup is
    // always refused.
    EXPECT_EQ(e.deleteSetup(false), SetupEditor::DeleteOutcome::AskActive);
    EXPECT_EQ(e.deleteSetup(true), SetupEditor::DeleteOutcome::Deleted);
    EXPECT_EQ(e.deleteSetup(true), SetupEditor::DeleteOutcome::LastSetup);
    TestCondition current;
    const qint32 id = e.ok(current);
    EXPECT_NE(id, f.myHead);
    EXPECT_EQ(f.count("TblTestSetups"), 1);
}

TEST(Setups, CurrentSetupSurvivesARestartAndStartsNewTests)
{
    Fixture f;
    qint32 currentId = -1;
    TestCondition current;
    const int layouts = f.count("TblMapDef");
    {
        SetupEditor e(f.path, f.myHead);
        e.newSetup();
        e.working().Name = "Port O'Map";
        e.working().Kind = testkind::PortMap;
        e.working().setPlaneKind(1, 2);
        e.working().setPlaneWallRow(1, 3);
        e.working().setPlaneCenterCol(1, 4);
        // Apostrophes in the name and in the custom data check that quoting survives both the save
        // and the read after the restart.
        e.working().setCustomData(2, "it's");
        currentId = e.ok(current);
    }
    EXPECT_EQ(current.Name, "Port O'Map");
    EXPECT_EQ(f.count("TblMapDef"), layouts + 1);
    {
        SetupEditor e(f.path, currentId); // saved twice: still one layout row
        TestCondition again;
        e.ok(again);
    }
    EXPECT_EQ(f.count("TblMapDef"), layouts + 1);

    // A restart: only the id (project file) survives.
    TestCondition fresh;
    qint32 id = currentId;
    // Only the id is known here. The condition rebuilt from the database must match the one ok()
    // filled, while the call itself is expected to return false.
    EXPECT_FALSE(RetrieveCurrentTestCondition(f.path, id, fresh, true));
    EXPECT_TRUE(fresh.SameAs(current));
}

TEST(Setups, LayoutRowsAreClampedWhenRead)
{
    Fixture f;
    Database db = Database::open(f.path);
    // Out-of-range values written directly. Reading them back clamps kind 7 to 0, 1 row to wall
    // row 2, 9 columns to center column 3 and 12 rows to wall row 8.
    const qint32 map = qint32(db.insert(
        "INSERT INTO TblMapDef (PlaneKind1, PlaneKind3, PlaneRows3, PlaneCols3, PlaneKind2, PlaneRows2) "
        "VALUES (7, 3, 1, 9, 1, 12)"));
    TestCondition c;
    ASSERT_TRUE(DGridDataFromDBtoCondition(db, map, c));
    EXPECT_EQ(c.PlaneKind(1), 0);
    EXPECT_EQ(c.PlaneWallRow(3), 2);
    EXPECT_EQ(c.PlaneCenterCol(3), 3);
    EXPECT_EQ(c.PlaneWallRow(2), 8);
}

TEST(Setups, HeadsNewPasteAndDeleteOnlyWhenUnused)
{
    Fixture f;
    SetupEditor e(f.path, f.myHead);
    const int n = int(e.heads().size());
    e.workingHead().HeadModelNo = "M1";
    e.newHead();
    EXPECT_EQ(int(e.heads().size()), n + 1);
    EXPECT_EQ(e.heads().back().choiceText(), "[NEW], M1");
    QString warning;
    // The new head is used by no setup, so it can be deleted; the head of My Head is refused with
    // a warning naming that setup.
    EXPECT_TRUE(e.deleteHead(&warning)); // unused
    const qint32 used = e.highlightedRow().keys.headId; // the head of "My Head"
    for (size_t i = 0; i < e.heads().size(); ++i)
        if (e.heads()[i].id == used)
            e.highlightHead(int(i));
    EXPECT_FALSE(e.deleteHead(&warning));
    EXPECT_EQ(warning, "Can't delete head.\r\nIt is used by Test Setup My Head");
}

TEST(Setups, EmptyTablesGetOneRowAndOkMakesItCurrent)
{
    Fixture f;
    {
        Database db = Database::open(f.path);
        // With both tables emptied, the editor creates one setup and one head, and ok() makes that
        // setup current.
        db.execute("DELETE FROM TblTestSetups");
        db.execute("DELETE FROM TblHead");
    }
    SetupEditor e(f.path, f.myHead);
    EXPECT_EQ(e.setups().size(), 1u);
    EXPECT_EQ(e.heads().size(), 1u);
    TestCondition c;
    const qint32 id = e.ok(c);
    EXPECT_EQ(id, e.setups()[0].keys.id);
}

TEST(Setups, NewBlankSetupLiftsAreTheNearestSinglesToTheirSteps)
{
    // 0.05 x n written out: a single-precision product is one unit off at
    // n = 9, 13, 18 and 21.
    static constexpr float kLifts[24] = { 0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.35f, 0.4f, 0.45f, 0.5f,
        0.55f, 0.6f, 0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f, 0.95f, 1.0f, 1.05f, 1.1f, 1.15f, 1.2f };
    TestCondition c;
    NewBlankSetup(c, true);
    for (int n = 1; n <= 24; ++n)
        EXPECT_EQ(c.Lift(n), kLifts[n - 1]) << n;
}
