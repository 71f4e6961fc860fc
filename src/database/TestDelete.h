#pragma once
// Deleting a stored test as the operator's commands do it (the head graph's
// "&Delete Test", the test finder's delete and move-out modes): the test goes
// from the file, and the loaded copies of it are closed.
#include "core/AppState.h"
#include "database/TestStore.h"

namespace parvane::database {

// Deletes test `testId` from `dbPath` (TestStore's DeleteTest). When that file
// is the test database, every loaded test of the deleted test's list that is
// stored under that id is closed too; a loaded test with the same number from
// another file, or one never stored, stays.
DeleteResult DeleteTest(AppState& st, int32_t testId, const QString& dbPath);

// Closes every test of `list` that is stored (InDB) under `testId`, each as
// RemoveTestFromList does (the highlight and the reference follow their
// tests). Returns how many were closed.
int removeStoredTestFromList(AppState& st, LoadedList list, int32_t testId);

// Closes every loaded test that is stored in the test database (InDB), from
// all three lists, as RemoveTestFromList does; tests never stored stay. Used
// before the test database changes, as the ids of the closed tests would
// point into the new file. Returns how many were closed.
int RemoveStoredTestsFromLists(AppState& st);

} // namespace parvane::database
