/*
 * Exercises the unloading of loaded tests through the free functions and the unload window. The
 * helpers fill an AppState with tests whose ids are 1..n and read a list back as ids in position
 * order. The tests cover which list each action picks, how closing keeps the reference pointing at
 * the same test, the refusal to close or tag a test that is being edited, and how reordering
 * carries the reference index and the display flags along with their tests.
 */
#include "database/UnloadTests.h"

#include "common/FakeSeams.h"
#include "controls/tabulo/TabuloGrid.h"
#include "core/ProjectTests.h"
#include "database/frmUnloadTests.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace parvane;
using namespace parvane::database;

namespace {

// A list of tests named by their ids 1..n.
void fill(AppState& st, int n, int kind = 5)
{
    // Odd ids are passed true and even ids false, which the reorder test relies on when it checks
    // that test 2 is hidden and test 1 is shown.
    for (int i = 1; i <= n; ++i) {
        auto t = std::make_unique<FlowTest>();
        t->Condition.Kind = kind;
        t->TestID = i;
        AddTestToList(st, std::move(t), i % 2 == 1);
    }
}

// Positions in a loaded list run from 1 to count() inclusive.
std::vector<int> ids(const LoadedTestList& l)
{
    std::vector<int> out;
    for (int i = 1; i <= l.count(); ++i)
        out.push_back(l.test(i).TestID);
    return out;
}

} // namespace

TEST(UnloadTests, ActionsNameTheirList)
{
    EXPECT_EQ(pickAction(0).list, LoadedList::Head);
    EXPECT_EQ(pickAction(1).list, LoadedList::Map);
    EXPECT_EQ(pickAction(5).list, LoadedList::Carb);
    EXPECT_TRUE(pickAction(5).reorder);
    EXPECT_FALSE(pickAction(2).reorder);
}

TEST(UnloadTests, ClosingMovesTheReferenceWithItsTest)
{
    struct Case {
        int reference;
        std::vector<int> closed;
        std::vector<int> left;
        int referenceAfter;
    };
    // Each row gives the reference position, the tests closed, the ids left and the new reference.
    // For example, with reference 4, closing 1 and 2 leaves 3, 4, 5, so test 4 now sits at
    // position 2.
    const Case cases[] = {
        { 4, { 1, 2 }, { 3, 4, 5 }, 2 }, // follows its test
        { 2, { 2 }, { 1, 3, 4, 5 }, 2 }, // the reference closed: its number stays
        { 5, { 5 }, { 1, 2, 3, 4 }, 1 }, // past the end: the first test
        { 3, { 4, 5 }, { 1, 2, 3 }, 3 },
    };
    for (const Case& c : cases) {
        AppState st;
        fill(st, 5);
        st.HeadReference = int16_t(c.reference);
        closeTests(st, LoadedList::Head, c.closed);
        EXPECT_EQ(ids(st.LoadedHeadTests), c.left);
        EXPECT_EQ(st.HeadReference, c.referenceAfter) << c.reference;
    }
}

TEST(UnloadTests, ATestBeingEditedStays)
{
    AppState st;
    fill(st, 3);
    st.LoadedHeadTests.test(2).BeingEdited = true;
    EXPECT_FALSE(canClose(st, LoadedList::Head, 2));
    // Of the three tests asked for, only 1 and 3 close, so the call returns 2 and test 2 is left
    // alone.
    EXPECT_EQ(closeTests(st, LoadedList::Head, { 1, 2, 3 }), 2);
    EXPECT_EQ(ids(st.LoadedHeadTests), std::vector<int> { 2 });
}

TEST(UnloadTests, ReorderingMovesTheReferenceAndDisplayWithTheirTests)
{
    AppState st;
    // Kind 6 puts four tests in the Carb list, while the default kind 5 puts two in the Head list,
    // so the two references can be checked independently.
    fill(st, 4, 6);
    fill(st, 2);
    st.CarbReference = 1;
    st.HeadReference = 2;
    std::vector<int> order { 1, 2, 3, 4 };
    // Moving the first entry to third place turns 1, 2, 3, 4 into 2, 3, 1, 4.
    moveEntry(order, 1, 3);
    EXPECT_EQ(order, (std::vector<int> { 2, 3, 1, 4 }));
    reorderTests(st, LoadedList::Carb, order);
    EXPECT_EQ(ids(st.LoadedCarbTests), (std::vector<int> { 2, 3, 1, 4 }));
    // The Carb reference was on test 1, which now sits at position 3. The Head list was not
    // reordered, so its reference stays at 2.
    EXPECT_EQ(st.CarbReference, 3);
    EXPECT_EQ(st.HeadReference, 2);
    EXPECT_FALSE(st.LoadedCarbTests.display(1).shown); // test 2 was hidden
    EXPECT_TRUE(st.LoadedCarbTests.display(3).shown);
}

TEST(UnloadTests, WindowRefusesToTagAnUnfinishedTest)
{
    testsupport::FakeContext ctx;
    fill(ctx->state(), 2);
    ctx->state().LoadedHeadTests.test(1).BeingEdited = true;
    // Action 0 selects the Head list, as pickAction(0) shows above.
    frmUnloadTests w(*ctx, 0);
    w.grid()->setTagged(1, true); // as a click leaves it
    bool state = true;
    // The grid already shows row 1 as tagged, so tag() must both clear the caller's state flag and
    // untag the row.
    w.tag(1, state);
    EXPECT_FALSE(state);
    EXPECT_FALSE(w.grid()->Tagged(1));
    EXPECT_EQ(w.warning()->text(), "Can not unload an unfinished test.");
    state = true;
    w.tag(2, state);
    EXPECT_TRUE(state);
    EXPECT_TRUE(w.warning()->text().isEmpty());
}
