#include "database/TestDelete.h"

#include "core/FileMisc.h"
#include "core/ProjectTests.h"

namespace parvane::database {

namespace {

// Closes each test of the list that `stored` picks; the highlight and the
// reference follow their tests as RemoveTestFromList moves them.
template <typename Pick> int closeWhere(AppState& st, LoadedTestList& list, Pick stored)
{
    int removed = 0;
    for (int i = 1; i <= list.count();) {
        if (stored(list.test(i))) {
            RemoveTestFromList(st, list.test(i));
            ++removed;
        } else {
            ++i;
        }
    }
    return removed;
}

} // namespace

int removeStoredTestFromList(AppState& st, LoadedList which, int32_t testId)
{
    return closeWhere(
        st, loadedTests(st, which), [testId](const FlowTest& t) { return t.InDB && t.TestID == testId; });
}

int RemoveStoredTestsFromLists(AppState& st)
{
    int removed = 0;
    for (LoadedTestList* list : { &st.LoadedHeadTests, &st.LoadedCarbTests, &st.LoadedMapTests })
        removed += closeWhere(st, *list, [](const FlowTest& t) { return t.InDB; });
    return removed;
}

DeleteResult DeleteTest(AppState& st, int32_t testId, const QString& dbPath)
{
    const DeleteResult res = DeleteTest(testId, dbPath);
    // Loaded tests come from the test database: a test deleted from an export
    // file after it was imported is not one of them, whatever its number.
    if (sameFile(dbPath, st.databaseFile))
        removeStoredTestFromList(st, res.list, testId);
    return res;
}

} // namespace parvane::database
