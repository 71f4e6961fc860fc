#include "database/TestDelete.h"

#include "app/ProjectTests.h"

#include <QFileInfo>

namespace parvane::database {

namespace {

// A loaded-test list and the highlighted position of its graph window.
struct ListView {
    LoadedTestList& tests;
    int16_t& highlight;
};

ListView viewOf(AppState& st, LoadedList list)
{
    switch (list) {
    case LoadedList::Carb:
        return { st.LoadedCarbTests, st.carbGraphHighlight };
    case LoadedList::Map:
        return { st.LoadedMapTests, st.mapHighlight };
    case LoadedList::Head:
        break;
    }
    return { st.LoadedHeadTests, st.headGraphHighlight };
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

int RemoveStoredTestFromList(AppState& st, LoadedList which, int32_t testId)
{
    auto [list, highlight] = viewOf(st, which);
    int removed = 0;
    for (int i = 1; i <= list.count();) {
        const FlowTest& t = list.test(i);
        if (!t.InDB || t.TestID != testId) {
            ++i;
            continue;
        }
        RemoveTestFromList(st, t);
        if (highlight >= i)
            highlight = int16_t(highlight - 1);
        ++removed;
    }
    if (highlight < 1)
        highlight = 1;
    SelectReferenceTests(st);
    return removed;
}

DeleteResult DeleteTest(AppState& st, int32_t testId, const QString& dbPath)
{
    const DeleteResult res = DeleteTest(testId, dbPath);
    // Loaded tests come from the test database: a test deleted from an export
    // file after it was imported is not one of them, whatever its number.
    if (sameFile(dbPath, st.databaseFile))
        RemoveStoredTestFromList(st, res.list, testId);
    return res;
}

} // namespace parvane::database
