/*
 * Tests for the current test setup: it must survive a program restart, and fallbacks apply when
 * its stored ID no longer exists. Program wires a fake context the way startup does, with a test
 * database, a scratch DataRoot and retrieveCurrentSetup as the project hook. Opening a project
 * therefore reloads the setup. setupNamed looks up a setup's ID by name for the expectations.
 */
#include "setups/SetupEditor.h"

#include "SetupFixture.h"
#include "common/FakeSeams.h"
#include "core/ProjectFile.h"
#include "core/ProjectTests.h"

#include <QDir>
#include <QLocale>

using namespace parvane;
using namespace parvane::setups;
using setuptest::Fixture;

namespace {

// The program as its entry wires it: the current-setup hook lent to every
// project file, on a test database and a scratch DataRoot.
struct Program {
    explicit Program(Fixture& f)
    {
        // Fixes the C locale so text formatting does not depend on the machine running the tests.
        QLocale::setDefault(QLocale::c());
        AppState& s = st();
        s.DataRoot = f.root.path() + "/";
        s.ProgramFolder = QStringLiteral("/opt/parvane/");
        s.items = buildDataItemTables();
        DefaultIniValues(s, ctx.clock->date);
        s.databaseFile = f.path;
        // The project file of the first test is written under PRJ, so the folder must exist
        // beforehand.
        QDir(f.root.path()).mkpath("PRJ");
        ctx->projectHooks().retrieveCurrentCondition = retrieveCurrentSetup;
    }
    AppState& st() { return ctx->state(); }
    bool open(const QString& prj, bool startup)
    {
        // The startup flag goes both to openProject and to the activation hooks, matching a real
        // start.
        return openProject(*ctx, prj, startup, programHooksFor(*ctx), programActivationFor(*ctx, startup));
    }
    testsupport::FakeContext ctx;
};

qint32 setupNamed(Fixture& f, const char* name)
{
    return f.scalar(QStringLiteral("SELECT ID FROM TblTestSetups WHERE TestName = '%1'").arg(name)).toInt();
}

} // namespace

// Program a edits the "My Map" setup and accepts it with ok, which returns the ID stored in
// project.TSetupID. It also keeps a finished test's ambient, customer and operator, then writes
// the project. a is destroyed before b opens the same file at startup, as a restart would.
TEST(CurrentSetup, SurvivesARestartAndStartsTheNextTestWithTheLastAmbientCustomerAndOperator)
{
    Fixture f;
    const qint32 map = setupNamed(f, "My Map");
    const QString prj = f.root.path() + "/PRJ/t.PRJ";
    {
        Program a(f);
        {
            SetupEditor e(f.path, map);
            e.working().setCustomData(3, "kept");
            e.working().setPlaneKind(2, 3);
            a.st().project.TSetupID = e.ok(a.st().CurrentCondition);
        }
        FlowTest done;
        done.Condition.Barometer = 28.5f;
        done.Condition.DryBulb = 81;
        done.CustomerID = 12;
        done.Operator = "Ann";
        KeepTestAmbient(a.st(), done);
        ASSERT_TRUE(ProjectFileRw(*a.ctx, prj, false, false));
    }
    Program b(f);
    ASSERT_TRUE(b.open(prj, true));
    const AppState& s = b.st();
    EXPECT_EQ(s.project.TSetupID, map);
    EXPECT_EQ(s.CurrentCondition.Name, "My Map");
    EXPECT_EQ(s.CurrentCondition.Kind, testkind::PortMap);
    EXPECT_EQ(s.CurrentCondition.CustomData(3), "kept");
    EXPECT_EQ(s.CurrentCondition.PlaneKind(2), 3);

    // The new test lands in LoadedMapTests because the restored setup is a port map. It inherits
    // the setup's custom data plus the ambient values, customer and operator kept before the
    // restart.
    const NewTestPlace place = StartNewTest(b.st(), {}, QDate(2026, 12, 13), "10:31:45 AM");
    ASSERT_NE(place.list, nullptr);
    const FlowTest& t = place.list->test(place.position);
    EXPECT_EQ(place.list, &b.st().LoadedMapTests);
    EXPECT_EQ(t.Condition.CustomData(3), "kept");
    EXPECT_EQ(t.Condition.Barometer, 28.5f);
    EXPECT_EQ(t.Condition.DryBulb, 81.0f);
    EXPECT_EQ(t.CustomerID, 12);
    EXPECT_EQ(t.Operator, "Ann");
}

TEST(CurrentSetup, FallsBackToKindAndNameThenAtStartUpToTheFirstSetup)
{
    enum class Db { Normal, NoSetups, Missing };
    struct Case {
        const char* what;
        Db db;
        const char* storedId; // a setup's name, or "gone"
        int32_t kind;
        const char* name;
        bool startup;
        bool failed;
        const char* loaded; // the setup loaded, or nullptr: nothing changed
    };
    const Case cases[] = {
        { "by id", Db::Normal, "My Map", testkind::NoSetup, "", false, false, "My Map" },
        { "id gone: kind and name", Db::Normal, "gone", testkind::Carburetor, "My Carb", false, false,
            "My Carb" },
        { "the name must match as written", Db::Normal, "gone", testkind::Carburetor, "my carb", false, true,
            nullptr },
        { "the kind must match", Db::Normal, "gone", testkind::ByLiftAuto, "My Carb", false, true, nullptr },
        { "start-up: the first setup", Db::Normal, "gone", testkind::ByLiftAuto, "My Carb", true, false,
            "My Head" },
        { "start-up on an empty table", Db::NoSetups, "gone", testkind::ByLiftAuto, "x", true, true,
            nullptr },
        { "no database: the error is cleared", Db::Missing, "My Map", testkind::ByLiftAuto, "x", true, true,
            nullptr },
    };
    for (const Case& c : cases) {
        Fixture f;
        AppState st;
        st.databaseFile = f.path;
        // Uses 9999 as an ID no fixture setup has, to force the fallbacks.
        st.project.TSetupID = QString(c.storedId) == "gone" ? 9999 : setupNamed(f, c.storedId);
        if (c.db == Db::NoSetups) {
            db::Database db = db::Database::open(f.path);
            db.execute("DELETE FROM TblTestSetups");
        } else if (c.db == Db::Missing) {
            st.databaseFile = f.root.file("missing.db");
        }
        st.CurrentCondition.Kind = c.kind;
        st.CurrentCondition.Name = c.name;
        // The marker stays only if no setup was loaded. Each setup that loads has empty custom
        // data 1.
        st.CurrentCondition.setCustomData(1, "before");
        const qint32 idBefore = st.project.TSetupID;

        // RetrieveCurrentTestCondition returns true on failure, so failed is compared directly.
        EXPECT_EQ(RetrieveCurrentTestCondition(st, c.startup), c.failed) << c.what;
        if (c.loaded) {
            EXPECT_EQ(st.project.TSetupID, setupNamed(f, c.loaded)) << c.what;
            EXPECT_EQ(st.CurrentCondition.Name, c.loaded) << c.what;
            EXPECT_EQ(st.CurrentCondition.CustomData(1), "") << c.what;
        } else {
            // On failure, the ID, name and custom data must all be exactly as before. The missing
            // database case also expects its error to be cleared rather than left behind.
            EXPECT_EQ(st.project.TSetupID, idBefore) << c.what;
            EXPECT_EQ(st.CurrentCondition.Name, c.name) << c.what;
            EXPECT_EQ(st.CurrentCondition.CustomData(1), "before") << c.what;
        }
    }
}
