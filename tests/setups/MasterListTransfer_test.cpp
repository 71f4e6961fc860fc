/*
 * Tests for MasterListTransfer, which carries data between a shown test's condition and the
 * database master list. It has three modes: replacing a stored setup, replacing a stored head, or
 * taking a head into the test. testCondition builds a condition unlike every fixture setup,
 * including each head field. stored reads a setup back read-only along with its keys, and
 * expectSetupValuesOf compares the values a setup takes from a test. The tests check that the
 * database changes only on ok, and exactly which parts each mode changes.
 */
#include "setups/MasterListTransfer.h"

#include "../database/DbTestSupport.h"
#include "SetupFixture.h"
#include "database/HeadFields.h"

using namespace parvane;
using namespace parvane::setups;
using parvane::db::Database;
using setuptest::Fixture;

namespace {

// A measured test's condition, every value unlike the starting setups'.
TestCondition testCondition(int32_t kind)
{
    TestCondition t;
    t.Kind = kind;
    t.Name = "Test 7";
    t.IsIntake = false;
    t.StdFlowMethod = 2;
    t.WeatherCorrection = true;
    t.SwirlTumble = 1;
    t.Leakage = 0.75f;
    t.FudgeFactor = 0.985f;
    t.PitotPerLift = 3;
    t.UseLDRatio = true;
    for (int n = 1; n <= 24; ++n)
        t.setLift(n, 0.025f * float(n));
    for (int i = 1; i <= 26; ++i)
        t.setCustomData(i, QStringLiteral("c%1").arg(i));
    t.setPlaneKind(1, 3);
    t.setPlaneWallRow(1, 4);
    t.setPlaneCenterCol(1, 1);
    t.HeadDescription = "Test head";
    t.HeadModelNo = "TH-1";
    t.HeadMfg = "Works";
    t.CarbVenturis = 2;
    t.CarbJetSize = 72;
    int k = 0;
    for (const auto& f : database::headFields()) {
        // Gives every head field a distinct value. Byte fields cycle 1, 2, 3, long fields get
        // their index k, and the rest get 0.5 + 0.125k (k = 2 gives 0.75). Steps of 0.125 are
        // exact in float, so the exact comparison after the round trip is sound.
        f.set(t, f.isByte ? float(1 + k % 3) : f.isLong ? float(k) : 0.5f + 0.125f * float(k));
        ++k;
    }
    return t;
}

int rowNamed(const std::vector<SetupListRow>& rows, const QString& name)
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].name == name)
            return int(i);
    // Returns -1 when no row has the name. Callers assert the row is found before indexing with
    // it.
    return -1;
}

TestCondition stored(Fixture& f, qint32 setupId, SetupKeys* keys = nullptr)
{
    // Opens read-only so checking a setup cannot itself change the database.
    Database db = Database::open(f.path, db::OpenMode::ReadOnly);
    TestCondition c;
    const auto k = DataFromDBtoCondition(db, setupId, c);
    EXPECT_TRUE(k.has_value());
    // Copies keys only when the caller asked for them and the load succeeded.
    if (keys && k)
        *keys = *k;
    return c;
}

// Checks only the values a setup takes from a test. Name, side and head are left out because
// ReplaceSetup keeps the target's own.
void expectSetupValuesOf(const TestCondition& s, const TestCondition& t)
{
    EXPECT_EQ(s.Kind, t.Kind);
    EXPECT_EQ(s.StdFlowMethod, t.StdFlowMethod);
    EXPECT_EQ(s.WeatherCorrection, t.WeatherCorrection);
    EXPECT_EQ(s.SwirlTumble, t.SwirlTumble);
    EXPECT_EQ(s.Leakage, t.Leakage);
    EXPECT_EQ(s.FudgeFactor, t.FudgeFactor);
    EXPECT_EQ(s.PitotPerLift, t.PitotPerLift);
    EXPECT_EQ(s.UseLDRatio, t.UseLDRatio);
    for (int n = 1; n <= 24; ++n)
        EXPECT_EQ(s.Lift(n), t.Lift(n)) << n;
    for (int i = 1; i <= 26; ++i)
        EXPECT_EQ(s.CustomData(i), t.CustomData(i)) << i;
}

} // namespace

TEST(MasterListTransfer, InstructionsAsShown)
{
    Fixture f;
    TestCondition t = testCondition(testkind::ByLiftAuto);
    const std::pair<MasterListTransfer::Mode, const char*> modes[] = {
        { MasterListTransfer::Mode::ReplaceSetup,
            "Replacing setup in Master List\rwith setup in this test.\r\rHighlight the setup you want\rto "
            "replace, and then click OK" },
        { MasterListTransfer::Mode::ReplaceHead,
            "Replacing head in Master List\rwith head in this test.\r\rHighlight the head you want\rto "
            "replace, "
            "and then click OK" },
        { MasterListTransfer::Mode::TakeHead,
            "Replacing this test's head\rwith head from Master List.\r\rHighlight the head you want\rto use, "
            "and "
            "then click OK" },
    };
    // The instruction texts separate lines with \r and are compared byte for byte.
    for (const auto& [mode, text] : modes)
        EXPECT_EQ(MasterListTransfer(f.path, mode, t).instruction(), QString::fromLatin1(text));
}

TEST(MasterListTransfer, CancelWritesNothing)
{
    Fixture f;
    const QString before = dbtest::dumpRows(f.path);
    TestCondition t = testCondition(testkind::PortMap);
    const TestCondition shown = t;
    for (auto mode : { MasterListTransfer::Mode::ReplaceSetup, MasterListTransfer::Mode::ReplaceHead,
             MasterListTransfer::Mode::TakeHead }) {
        MasterListTransfer x(f.path, mode, t);
        x.newSetup();
        // Each transfer is dropped without ok, after newSetup and a highlight. The row dump and
        // the shown test must both be unchanged.
        x.highlight(0);
    } // closed without OK
    EXPECT_EQ(dbtest::dumpRows(f.path), before);
    EXPECT_TRUE(t.SameAs(shown));
}

TEST(MasterListTransfer, SetupKeepsItsNameSideAndHeadAndGetsTheTestsLayoutOrCarburetor)
{
    struct Case {
        int32_t kind;
        const char* target;
    };
    // Each test kind is sent to a setup whose storage differs. "My Head" has no layout, so a map
    // definition row is added. "My Carb" already has a carburetor definition, which is edited in
    // place. "My Map" takes a non-map kind, and the map definition count stays the same.
    for (const Case c : { Case { testkind::PortMap, "My Head" }, Case { testkind::Carburetor, "My Carb" },
             Case { testkind::ByDepression, "My Map" } }) {
        SCOPED_TRACE(c.target);
        Fixture f;
        TestCondition t = testCondition(c.kind);
        const int maps = f.count("TblMapDef"), carbs = f.count("TblCarbDef"), heads = f.count("TblHead");
        MasterListTransfer x(f.path, MasterListTransfer::Mode::ReplaceSetup, t);
        const int row = rowNamed(x.setups(), c.target);
        ASSERT_GE(row, 0);
        const SetupListRow old = x.setups()[size_t(row)];
        SetupKeys oldKeys;
        const TestCondition before = stored(f, old.keys.id, &oldKeys);
        x.highlight(row);
        // The row is reread after ok because the listed kind is expected to follow the test's
        // kind.
        ASSERT_TRUE(x.ok());

        SetupKeys keys;
        const TestCondition after = stored(f, old.keys.id, &keys);
        expectSetupValuesOf(after, t);
        EXPECT_EQ(after.Name, c.target);
        EXPECT_EQ(after.IsIntake, before.IsIntake);
        EXPECT_EQ(keys.headId, oldKeys.headId);
        // The head table count is unchanged: ReplaceSetup never writes heads.
        EXPECT_EQ(f.count("TblHead"), heads);
        EXPECT_EQ(x.setups()[size_t(row)].kind, c.kind);
        if (c.kind == testkind::PortMap) {
            // "My Head" had no layout: one is added.
            EXPECT_EQ(f.count("TblMapDef"), maps + 1);
            EXPECT_EQ(after.PlaneKind(1), 3);
            EXPECT_EQ(after.PlaneWallRow(1), 4);
            EXPECT_EQ(after.PlaneCenterCol(1), 1);
            EXPECT_EQ(after.HeadDescription, before.HeadDescription); // the setup's own head
        } else if (c.kind == testkind::Carburetor) {
            // "My Carb" has one: it is edited.
            EXPECT_EQ(keys.carbId, oldKeys.carbId);
            EXPECT_EQ(f.count("TblCarbDef"), carbs);
            EXPECT_EQ(after.HeadDescription, "Test head"); // the carburetor's description
            EXPECT_EQ(after.CarbVenturis, 2);
            EXPECT_EQ(after.CarbJetSize, 72.0f);
        } else {
            EXPECT_EQ(f.count("TblMapDef"), maps);
            EXPECT_EQ(after.HeadDescription, before.HeadDescription);
        }
    }
}

TEST(MasterListTransfer, NewSetupIsStoredOnlyOnOkAsACopyOfTheHighlightedOne)
{
    Fixture f;
    TestCondition t = testCondition(testkind::ByLiftManual);
    const int setups = f.count("TblTestSetups");
    MasterListTransfer x(f.path, MasterListTransfer::Mode::ReplaceSetup, t);
    const int from = rowNamed(x.setups(), "My Head");
    x.highlight(from);
    const SetupKeys fromKeys = x.setups()[size_t(from)].keys;
    // newSetup appends a highlighted "[NEW]" row that is only written on ok. It copies the
    // highlighted "My Head"'s side and head key, while the setup values come from the test.
    x.newSetup();
    ASSERT_EQ(x.setups().back().name, "[NEW]");
    EXPECT_EQ(x.highlighted(), int(x.setups().size()) - 1);
    EXPECT_EQ(f.count("TblTestSetups"), setups);
    ASSERT_TRUE(x.ok());
    EXPECT_EQ(f.count("TblTestSetups"), setups + 1);
    const SetupKeys keys = x.setups().back().keys;
    ASSERT_GT(keys.id, 0);
    SetupKeys storedKeys;
    const TestCondition s = stored(f, keys.id, &storedKeys);
    EXPECT_EQ(s.Name, "[NEW]");
    EXPECT_TRUE(s.IsIntake); // "My Head"'s side
    EXPECT_EQ(storedKeys.headId, fromKeys.headId);
    expectSetupValuesOf(s, t);
}

TEST(MasterListTransfer, HeadsGoIntoTheMasterListAndComeBackFromIt)
{
    Fixture f;
    const TestCondition original = testCondition(testkind::ByLiftAuto);
    TestCondition t = original;
    qint32 headId = -1;
    {
        // ReplaceHead writes the test's head into the first listed head. The test's condition is
        // only read, as the check after this block confirms.
        MasterListTransfer x(f.path, MasterListTransfer::Mode::ReplaceHead, t);
        ASSERT_FALSE(x.heads().empty());
        headId = x.heads()[0].id;
        ASSERT_TRUE(x.ok());
        EXPECT_EQ(x.heads()[0].choiceText(), "Test head, TH-1");
    }
    EXPECT_TRUE(t.SameAs(original)); // the test is only read
    {
        Database db = Database::open(f.path, db::OpenMode::ReadOnly);
        TestCondition back;
        ASSERT_TRUE(HeadDataFromDBtoCondition(db, headId, back));
        EXPECT_EQ(back.HeadDescription, "Test head");
        EXPECT_EQ(back.HeadMfg, "Works");
        for (const auto& field : database::headFields())
            EXPECT_EQ(field.get(back), field.get(original)) << field.name.toStdString();
    }

    // Taking a head: only the head of the shown test changes.
    {
        Database db = Database::open(f.path);
        // Changes the stored head directly so taking it back shows values that differ from the
        // test's.
        db.execute("UPDATE TblHead SET Description = 'Master', IntakeVDia = 2.125 WHERE ID = ?", headId);
    }
    MasterListTransfer take(f.path, MasterListTransfer::Mode::TakeHead, t);
    const QString before = dbtest::dumpRows(f.path);
    // TakeHead writes nothing to the database. It replaces only the test's head values, and keeps
    // the test's name, lifts and custom data.
    ASSERT_TRUE(take.ok());
    EXPECT_EQ(dbtest::dumpRows(f.path), before);
    EXPECT_EQ(t.HeadDescription, "Master");
    EXPECT_EQ(t.HeadIntake.VDia, 2.125f);
    EXPECT_EQ(t.Name, "Test 7");
    EXPECT_EQ(t.Lift(3), original.Lift(3));
    EXPECT_EQ(t.CustomData(5), "c5");
}
