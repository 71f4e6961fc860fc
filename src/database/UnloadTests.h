#pragma once
// Closing and re-ordering the tests of one loaded-test list (the logic of
// frmUnloadTests). Tests are named by their positions when the window opened;
// nothing changes until the operator confirms.
#include "core/AppState.h"
#include "core/ChangeNotifier.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace parvane::database {

// PickTests actions 0..5: close from the head, map or carburetor list, then
// re-order the same three.
struct PickAction {
    parvane::LoadedList list = parvane::LoadedList::Head;
    bool reorder = false;
};
PickAction pickAction(int action);

LoadedTestList& loadedList(AppState& st, parvane::LoadedList list);

// The rows the window shows: one per test, the list's test list fields.
struct PickRows {
    QStringList titles;
    std::vector<QStringList> cells;
};
PickRows pickRows(AppState& st, parvane::LoadedList list, const QString& dbPath);

// A test being measured or edited cannot be tagged for closing.
bool canClose(AppState& st, parvane::LoadedList list, int position);

// Closes the tests at `positions` (1-based, as listed); each leaves as
// RemoveTestFromList takes it, so the highlight and the reference follow
// their tests. Tests being edited stay. Returns how many were closed.
int closeTests(AppState& st, parvane::LoadedList list, const std::vector<int>& positions);

// The order array of the re-order window: picking row `from` then row `to`
// moves that entry to `to`, the entries between shifting by one.
void moveEntry(std::vector<int>& order, int from, int to);

// Rebuilds the list so that new position i holds old position order[i - 1],
// with its display record; the list's reference and highlight follow their
// tests.
void reorderTests(AppState& st, parvane::LoadedList list, const std::vector<int>& order);

} // namespace parvane::database
