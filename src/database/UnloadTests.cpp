/*
 * Closes and re-orders the tests of one loaded-test list for the unload window. pickAction turns a
 * window action number into a list and a mode, and loadedList maps that list to its container in
 * AppState. pickRows builds the titles and cells the window shows. closeTests and reorderTests
 * then change the list. In both, the list's highlight, and its reference where it has one, stay
 * with the same tests.
 */
#include "database/UnloadTests.h"

#include "core/ProjectTests.h"
#include "database/TestQuery.h"
#include "database/TestStore.h"
#include "model/TestFields.h"

#include <algorithm>
#include <optional>

namespace parvane::database {

PickAction pickAction(int action)
{
    // Index 0, 1 and 2 of this table match actions 0..2 and, through a % 3, actions 3..5.
    static constexpr parvane::LoadedList kLists[3]
        = { parvane::LoadedList::Head, parvane::LoadedList::Map, parvane::LoadedList::Carb };
    // Any action outside 0..5 falls back to 0, closing from the head list. For example, 4 gives a
    // = 4, list kLists[1] (Map) and reorder true.
    const int a = action >= 0 && action <= 5 ? action : 0;
    return { kLists[a % 3], a >= 3 };
}

// Head, and any value the switch does not name, resolve to LoadedHeadTests.
LoadedTestList& loadedList(AppState& st, parvane::LoadedList list)
{
    switch (list) {
    case parvane::LoadedList::Map:
        return st.LoadedMapTests;
    case parvane::LoadedList::Carb:
        return st.LoadedCarbTests;
    case parvane::LoadedList::Head:
        break;
    }
    return st.LoadedHeadTests;
}

// Gives one title per entry of st.testListColumns and one cell row per loaded test, in list order
// (positions 1..count).
PickRows pickRows(AppState& st, parvane::LoadedList list, const QString& dbPath)
{
    PickRows rows;
    const QStringList names = customNameList(st);
    for (int16_t field : st.testListColumns)
        rows.titles << testListColumnHeader(field, st.units, names);
    const LoadedTestList& l = loadedList(st, list);
    // Customers are named from the test database; without it the cell stays empty.
    std::optional<db::Database> db;
    // A failed open is swallowed, so the rows are still built, just without customer names.
    try {
        db = db::Database::open(dbPath, db::OpenMode::ReadOnly);
    } catch (const db::DbError&) {
    }
    for (int i = 1; i <= l.count(); ++i) {
        const FlowTest& t = l.test(i);
        QStringList cells;
        for (int16_t field : st.testListColumns) {
            // Only field 6 gets a customer name looked up by the test's CustomerID; every other
            // field is given an empty customer text.
            const QString customer = field == 6 && db ? CustomerName(*db, t.CustomerID).trimmed() : QString();
            cells << TestFieldText(t, field, st.units, customer).trimmed();
        }
        rows.cells.push_back(cells);
    }
    return rows;
}

bool canClose(AppState& st, parvane::LoadedList list, int position)
{
    const LoadedTestList& l = loadedList(st, list);
    // Positions outside 1..count are refused as well as tests marked BeingEdited.
    return position >= 1 && position <= l.count() && !l.test(position).BeingEdited;
}

int closeTests(AppState& st, parvane::LoadedList list, const std::vector<int>& positions)
{
    LoadedTestList& l = loadedList(st, list);
    // Taken by identity: the positions move as earlier tests leave.
    std::vector<const FlowTest*> leaving;
    // Positions that cannot be closed are skipped silently, so the count returned can be lower
    // than positions.size().
    for (int p : positions)
        if (canClose(st, list, p))
            leaving.push_back(&l.test(p));
    for (const FlowTest* t : leaving)
        RemoveTestFromList(st, *t);
    return int(leaving.size());
}

// Positions are 1-based; an out-of-range position or from == to leaves order untouched.
void moveEntry(std::vector<int>& order, int from, int to)
{
    const int n = int(order.size());
    if (from < 1 || from > n || to < 1 || to > n || from == to)
        return;
    // Erase then insert shifts the entries in between. For example, {1,2,3,4} with from 1 and to 3
    // becomes {2,3,4} and then {2,3,1,4}.
    const int picked = order[size_t(from - 1)];
    order.erase(order.begin() + (from - 1));
    order.insert(order.begin() + (to - 1), picked);
}

void reorderTests(AppState& st, parvane::LoadedList list, const std::vector<int>& order)
{
    LoadedTestList& l = loadedList(st, list);
    const int n = l.count();
    // Sorting a copy and comparing it with 1..n proves that order names each old position exactly
    // once.
    std::vector<int> check = order;
    std::sort(check.begin(), check.end());
    for (int i = 0; i < n; ++i)
        if (int(check.size()) != n || check[size_t(i)] != i + 1)
            return; // not a permutation of the list: leave it as it is
    std::vector<std::unique_ptr<FlowTest>> tests;
    std::vector<DataItem> shown;
    // Display records are copied before removal, because removing a test would move or drop them.
    for (int i = 1; i <= n; ++i)
        shown.push_back(l.display(i));
    // Always removing position 1 empties the list in its current order, so tests[k] holds old
    // position k + 1.
    while (!l.empty())
        tests.push_back(l.remove(&l.test(1)));
    // Only the head and carburetor lists carry a reference; for the map list reference is null and
    // only the highlight is remapped.
    int16_t* reference = list == parvane::LoadedList::Head ? &st.HeadReference
        : list == parvane::LoadedList::Carb                ? &st.CarbReference
                                                           : nullptr;
    int16_t& highlight = list == parvane::LoadedList::Head ? st.headGraphHighlight
        : list == parvane::LoadedList::Carb                ? st.carbGraphHighlight
                                                           : st.mapHighlight;
    const int16_t oldReference = reference ? *reference : 0;
    const int16_t oldHighlight = highlight;
    // New position i takes old position order[i - 1]. For example, order {3,1,2} puts old 3 first,
    // and a highlight of 3 becomes 1.
    for (int i = 1; i <= n; ++i) {
        const int old = order[size_t(i - 1)];
        // The test's shown flag is passed to add, and the full display record is then copied over
        // the new entry.
        l.add(std::move(tests[size_t(old - 1)]), shown[size_t(old - 1)].shown);
        l.display(i) = shown[size_t(old - 1)];
        if (reference && old == oldReference)
            *reference = int16_t(i);
        if (old == oldHighlight)
            highlight = int16_t(i);
    }
}

} // namespace parvane::database
