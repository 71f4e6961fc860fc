/*
 * Tests TestDetails, which edits a copy of a loaded FlowTest's condition, notes, colour and
 * operator. On ok() it saves them into the test, its list row, the project settings and the
 * database. Leaving without ok(), or a failed save, must leave the test unchanged; a test being
 * edited, or in no list, is changed in memory only. storedTest saves a two-record test so it has
 * an id to read back, and Listed puts that test in the list for its kind, keeping a pointer and
 * its position.
 */
#include "setups/TestDetails.h"

#include "core/MenuRules.h"

#include "setups/SetupWindows.h"

#include "SetupFixture.h"
#include "common/FakeSeams.h"
#include "core/ProjectTests.h"
#include "database/TestStore.h"

using namespace parvane;
using namespace parvane::setups;
using setuptest::Fixture;

namespace {

std::unique_ptr<FlowTest> storedTest(const QString& db, int kind)
{
    auto t = std::make_unique<FlowTest>();
    t->Condition.Kind = kind;
    t->Condition.Name = QStringLiteral("edited");
    t->Condition.FudgeFactor = 1;
    t->Condition.Barometer = 29.92f;
    t->Condition.DryBulb = 70;
    t->Condition.WetBulb = 60;
    t->BenchKind = 2;
    t->setRecords(2);
    for (int r = 1; r <= 2; ++r) {
        t->setFlowData(r, 1, 0.1f * float(r));
        t->setFlowData(r, 4, 28);
    }
    // Saved before listing, so readBack() later compares against a real stored row.
    database::SaveTest(*t, db, true);
    return t;
}

struct Listed {
    Fixture f;
    testsupport::FakeContext ctx;
    FlowTest* test = nullptr;
    int position = 0;
    explicit Listed(int kind)
    {
        ctx->state().databaseFile = f.path;
        // AddTestToList takes the unique_ptr, so the test is reached again through the list for
        // its kind at the returned position.
        position = AddTestToList(ctx->state(), storedTest(f.path, kind), true);
        test = &listForKind(ctx->state(), kind).test(position);
    }
    FlowTest readBack() const
    {
        FlowTest back;
        back.TestID = test->TestID;
        // A new FlowTest with only the id set, so its values come from the database, not from
        // memory.
        EXPECT_TRUE(database::ReadTest(back, f.path));
        return back;
    }
};

} // namespace

TEST(TestDetails, OkStoresTheEditsInTheTestAndTheDatabase)
{
    Listed l(testkind::ByLiftAuto);
    TestDetails d(*l.test, l.position);
    EXPECT_EQ(d.kindChoices(), (std::vector<int32_t> { testkind::ByLiftManual, testkind::ByLiftAuto }));
    d.working.Kind = testkind::ByLiftManual;
    d.working.Name = QStringLiteral("renamed");
    d.notes = QStringLiteral("a note");
    d.color = 0x00ff00;
    d.operatorName = QStringLiteral("Ann");
    ASSERT_TRUE(d.ok(*l.ctx, nullptr));

    EXPECT_EQ(l.test->Condition.Kind, testkind::ByLiftManual);
    // The colour goes to the head list's display row at the test's position, and the operator goes
    // into the project settings.
    EXPECT_EQ(l.ctx->state().LoadedHeadTests.display(l.position).color, 0x00ff00u);
    EXPECT_EQ(l.ctx->state().project.Oper, QStringLiteral("Ann"));
    const FlowTest back = l.readBack();
    EXPECT_EQ(back.Condition.Name, QStringLiteral("renamed"));
    EXPECT_EQ(back.Operator, QStringLiteral("Ann"));
    EXPECT_EQ(back.PlotColor, 0x00ff00);
}

TEST(TestDetails, ATestBeingMeasuredOrInNoListIsNotSaved)
{
    for (bool beingEdited : { true, false }) {
        Listed l(testkind::ByLiftManual);
        l.test->BeingEdited = beingEdited;
        // One case marks the test BeingEdited, the other passes position 0. In both, ok() changes
        // the test in memory but the stored name stays "edited".
        TestDetails d(*l.test, beingEdited ? l.position : 0);
        d.working.Name = QStringLiteral("changed");
        ASSERT_TRUE(d.ok(*l.ctx, nullptr));
        EXPECT_EQ(l.test->Condition.Name, QStringLiteral("changed"));
        EXPECT_EQ(l.readBack().Condition.Name, QStringLiteral("edited"));
    }
}

TEST(TestDetails, ACarburetorTestRecoloursItsOwnListRow)
{
    Listed l(testkind::Carburetor);
    // A head test first in the head list must keep its colour.
    AddTestToList(l.ctx->state(), std::make_unique<FlowTest>(), true);
    // A head test at row 1 with its own colour, so recolouring the carburetor list cannot reach
    // the head list by row number.
    l.ctx->state().LoadedHeadTests.display(1).color = 7;
    TestDetails d(*l.test, l.position);
    d.color = 0x123456;
    ASSERT_TRUE(d.ok(*l.ctx, nullptr));
    EXPECT_EQ(l.ctx->state().LoadedCarbTests.display(l.position).color, 0x123456u);
    EXPECT_EQ(l.ctx->state().LoadedHeadTests.display(1).color, 7u);
}

TEST(TestDetails, ABenchKindOutsideTheListIsKept)
{
    Listed l(testkind::ByLiftManual);
    // The test's bench kind of 140 must appear among the choices, and ok() must keep both it and
    // the intake calibration.
    l.test->BenchKind = 140;
    l.test->setIntakeRangeCal(1, 55);
    TestDetails d(*l.test, l.position);
    const auto kinds = d.benchKindChoices();
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), 140), kinds.end());
    ASSERT_TRUE(d.ok(*l.ctx, nullptr));
    EXPECT_EQ(l.test->BenchKind, 140);
    EXPECT_FLOAT_EQ(l.test->IntakeRangeCal(1), 55);
}

TEST(TestDetails, CancelAndAFailedSaveLeaveTheTestAsItWas)
{
    Listed l(testkind::ByLiftManual);
    FlowTest before;
    before.Clone(*l.test);
    {
        TestDetails d(*l.test, l.position);
        d.working.Name = QStringLiteral("dropped");
    }
    EXPECT_TRUE(l.test->SameAs(before));

    // A folder path makes the save fail. ok() then returns false with an error text, and the test
    // must still match the clone taken before.
    l.ctx->state().databaseFile = l.f.root.path(); // a folder: cannot be written
    TestDetails d(*l.test, l.position);
    d.working.Name = QStringLiteral("unsaved");
    QString error;
    EXPECT_FALSE(d.ok(*l.ctx, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(l.test->SameAs(before));
}

TEST(TestDetails, TheHighlightedTestOfTheActiveWindowsList)
{
    AppState st;
    AddTestToList(st, std::make_unique<FlowTest>(), true);
    auto carb = std::make_unique<FlowTest>();
    carb->Condition.Kind = testkind::Carburetor;
    FlowTest* carbTest = carb.get();
    AddTestToList(st, std::move(carb), true);
    // carbGraphHighlight picks the carburetor test and the head list gives its first test. The
    // duct grid list is empty and so gives null, and the measure window has no list at all.
    st.carbGraphHighlight = 1;
    EXPECT_EQ(highlightedTest(st, *listOfWindow(QStringLiteral("frmCarbGraph"))), carbTest);
    EXPECT_EQ(highlightedTest(st, *listOfWindow(QStringLiteral("Graph"))), &st.LoadedHeadTests.test(1));
    EXPECT_EQ(highlightedTest(st, *listOfWindow(QStringLiteral("frmDuctgrid"))), nullptr); // empty list
    EXPECT_FALSE(listOfWindow(QStringLiteral("frmMeasure")));
}
