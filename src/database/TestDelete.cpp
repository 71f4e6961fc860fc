#include "database/TestDelete.h"

#include "core/ProjectTests.h"

#include <QFileInfo>

namespace parvane::database {

namespace {

LoadedTestList& listOf(AppState& st, LoadedList list)
{
    switch (list) {
    case LoadedList::Carb:
        return st.LoadedCarbTests;
    case LoadedList::Map:
        return st.LoadedMapTests;
    case LoadedList::Head:
        break;
    }
    return st.LoadedHeadTests;
}

bool sameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QFileInfo fa(a), fb(b);
    const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

} // namespace

int removeStoredTestFromList(AppState& st, LoadedList which, int32_t testId)
{
    LoadedTestList& list = listOf(st, which);
    int removed = 0;
    for (int i = 1; i <= list.count();) {
        const FlowTest& t = list.test(i);
        if (t.InDB && t.TestID == testId) {
            RemoveTestFromList(st, t);
            ++removed;
        } else {
            ++i;
        }
    }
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
