/*
 * Checks DeleteTest run against application state: deleting a test from the test database also
 * removes each loaded list entry that was opened from that database under the same number. Entries
 * loaded from DOS files keep their place, and a delete in another database file closes nothing.
 * Helpers build a scratch database, store small tests, open stored copies and render a list as
 * names. The tests then check each list, the graph highlight and the reference index after a
 * delete.
 */
#include "database/TestDelete.h"

#include "common/TestSupport.h"
#include "core/ProjectTests.h"
#include "database/DBTestData.h"

#include <gtest/gtest.h>

using namespace parvane;
using namespace parvane::database;

namespace {

// Creates an empty database under the scratch root and returns its path; a failed creation shows
// up as a failed expectation, but the path is still returned.
QString newDatabase(const testsupport::ScratchDataRoot& root, const QString& name)
{
    Notices notices;
    const QString path = root.file(name);
    EXPECT_TRUE(CreateDatabaseFile(path, {}, notices));
    return path;
}

// Saves a two-record test as new, so SaveTest fills in TestID, which is what this returns.
qint32 storedTest(const QString& path, int32_t kind, const QString& name)
{
    FlowTest t;
    t.Condition.Kind = kind;
    t.Condition.Name = name;
    t.setRecords(2);
    SaveTest(t, path, true);
    return t.TestID;
}

// A copy of a stored test as the finder opens it.
std::unique_ptr<FlowTest> opened(const QString& path, qint32 id)
{
    auto t = std::make_unique<FlowTest>();
    t->TestID = id;
    EXPECT_TRUE(ReadTest(*t, path));
    return t;
}

// Lists are 1-based; an entry whose InDB is false gets " (file)" appended, so a DOS-file test can
// be told apart from a database copy carrying the same number.
QStringList namesIn(const LoadedTestList& list)
{
    QStringList n;
    for (int i = 1; i <= list.count(); ++i)
        n << list.test(i).Condition.Name + (list.test(i).InDB ? "" : " (file)");
    return n;
}

} // namespace

TEST(TestDelete, StoredCopiesOfTheTestLeaveTheirListAndTheHighlightFollows)
{
    testsupport::ScratchDataRoot root;
    AppState st;
    st.databaseFile = newDatabase(root, "PV Tests.mdb");
    const qint32 a = storedTest(st.databaseFile, testkind::ByLiftManual, "A");
    const qint32 b = storedTest(st.databaseFile, testkind::ByLiftAuto, "B");
    const qint32 c = storedTest(st.databaseFile, testkind::Carburetor, "C");
    AddTestToList(st, opened(st.databaseFile, b), true);
    AddTestToList(st, opened(st.databaseFile, a), true);
    auto fromFile = std::make_unique<FlowTest>(); // a DOS file's test that happens to carry A's number
    fromFile->Condition.Name = "D";
    fromFile->TestID = a;
    AddTestToList(st, std::move(fromFile), true);
    AddTestToList(st, opened(st.databaseFile, a), true); // opened twice
    AddTestToList(st, opened(st.databaseFile, c), true);
    // Before the delete the highlight is on entry 4 (the second A) and the reference is on entry 3
    // (D).
    st.headGraphHighlight = 4;
    st.HeadReference = 3; // D
    ASSERT_EQ(namesIn(st.LoadedHeadTests), QStringList({ "B", "A", "D (file)", "A" }));

    // Entries 2 and 4 are A's database copies and both go; D shares A's number but is not InDB, so
    // it stays.
    const DeleteResult r = DeleteTest(st, a, st.databaseFile);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.list, LoadedList::Head);
    EXPECT_EQ(namesIn(st.LoadedHeadTests), QStringList({ "B", "D (file)" }));
    EXPECT_EQ(st.headGraphHighlight, 2); // lowered once per removed test at or before it
    EXPECT_EQ(st.HeadReference, 2); // the reference moved down with D
    EXPECT_EQ(st.LoadedCarbTests.count(), 1);
    FlowTest gone;
    gone.TestID = a;
    EXPECT_FALSE(ReadTest(gone, st.databaseFile));

    // A carburetor test leaves the carburetor list only.
    AddTestToList(st, opened(st.databaseFile, b), true);
    // The head list holds B, D and the reopened B here; deleting C empties the carburetor list and
    // leaves all three head entries.
    DeleteTest(st, c, st.databaseFile);
    EXPECT_EQ(st.LoadedCarbTests.count(), 0);
    EXPECT_EQ(st.LoadedHeadTests.count(), 3);
}

TEST(TestDelete, ATestDeletedFromAnotherFileClosesNothing)
{
    testsupport::ScratchDataRoot root;
    AppState st;
    st.databaseFile = newDatabase(root, "PV Tests.mdb");
    const QString exportFile = newDatabase(root, "export.mdb");
    const qint32 here = storedTest(st.databaseFile, testkind::ByLiftManual, "here");
    const qint32 there = storedTest(exportFile, testkind::ByLiftManual, "there");
    ASSERT_EQ(here, there); // both files number from 1
    AddTestToList(st, opened(st.databaseFile, here), true);

    // The number matches but the test lives in export.mdb, while the loaded copy came from the
    // test database, so the list keeps it.
    EXPECT_TRUE(DeleteTest(st, there, exportFile).found);
    EXPECT_EQ(st.LoadedHeadTests.count(), 1);
    // The same file named another way is still the test database.
    EXPECT_TRUE(DeleteTest(st, here, root.path() + "/./PV Tests.mdb").found);
    // The path written with "/./" names the same file, so this delete removes the loaded copy.
    EXPECT_EQ(st.LoadedHeadTests.count(), 0);
    EXPECT_EQ(st.headGraphHighlight, 1);
}
