#pragma once
// Moving a flow test between memory and a file that holds the test tables
// (the test database or a tests export file).
//
// Every test has one TblTest row, one header row in the table of its kind and
// its rows in the row table(s) of that kind:
//
//   kind      header table       row tables
//   2         TblAutoByLift      TblByLiftOrDeprData
//   3         TblByDepr          TblByLiftOrDeprData
//   4         TblDuctgrid        TblDuctgridData (one row per measured region)
//   5, -1     TblManualByLift    TblByLiftOrDeprData, TblByLiftPitotData
//   6         TblCarbTest        TblCarbData (no row number: insertion order)
//   10        TblCfmByKbd        TblByLiftOrDeprData, TblByLiftPitotData
//
// Row tables are rewritten in place in insertion (rowid) order: existing rows
// are overwritten, missing ones appended, surplus ones deleted, so a test
// always keeps exactly its row count and re-saving does not grow the file.
//
// Saving and deleting each run in one transaction: a failure part-way leaves
// the file as it was and the test's id and InDB flag unchanged. Values reach
// SQL only as bound parameters.
#include "core/ChangeNotifier.h"
#include "core/db/Database.h"
#include "model/FlowTest.h"

#include <QString>
#include <cstdint>

namespace parvane::database {

// The progress bar of a save or read: each advance adds 3 while the value is
// below the maximum less 5, and otherwise sets the maximum.
struct Progress {
    int value = 0;
    int maximum = 100;
    void advance();
};

// Header table of a kind ("" for a kind that has none).
QString headerTableOfKind(int32_t kind);
// True for kinds 5, -1 and 10 with PitotPerLift -2, -1 or above 0.
bool hasPitotRows(const TestCondition& c);

// PitotPerLift in its byte column: -1 is 255, -2 is 254; above 127 reads negative.
int pitotToByte(int16_t v);
int16_t pitotFromByte(int v);

// How a save stored the test: over its own rows, as a new test, or anew
// because its rows were gone (another station deleted it since it was read).
enum class Saved { InPlace, AsNew, Anew };

// Stores the test, in one transaction. A new row (storeAsNew, or no row with
// the test's id) gives the test the new key as TestID; InDB becomes true as
// the last step. Throws DbError; on a throw nothing was stored and the test is
// unchanged, so saving can be tried again.
Saved SaveTest(FlowTest& test, const QString& dbPath, bool storeAsNew, Progress* progress = nullptr);
Saved SaveTest(db::Database& db, FlowTest& test, bool storeAsNew, Progress* progress = nullptr);
// The operator's message for a test stored anew ("" for the other outcomes).
QString savedMessage(Saved saved, qint32 oldId, const FlowTest& test);

// Reads the test whose TestID the caller set: conditions, rows, then the
// derived columns. False when the TblTest row, the header row or rows the kind
// needs are missing. A missing or null column reads as its default.
bool ReadTest(FlowTest& test, const QString& dbPath, Progress* progress = nullptr);
bool ReadTest(db::Database& db, FlowTest& test, Progress* progress = nullptr);

// The loaded-test list a test of a kind belongs to.
LoadedList loadedListOfKind(int32_t kind);

struct DeleteResult {
    bool found = false; // a TblTest row was there
    int32_t kind = -1; // its TestKind (-1 when not found or empty)
    LoadedList list = LoadedList::Head; // the caller removes loaded tests with the id from this list
};
// Removes the test's TblTest row and its rows from every header and row table,
// whatever kind they were stored under, in one transaction.
DeleteResult DeleteTest(int32_t testId, const QString& dbPath);

// The customer's name trimmed, or 30 blanks when the id has no row or no name.
QString CustomerName(const QString& dbPath, int32_t customerId);
QString CustomerName(db::Database& db, int32_t customerId);

// Makes the test's customer present in `destPath` (matched by name without
// regard to case, else added with only its name) and sets test.CustomerID to
// its id there. Nothing changes when the source has no such customer.
void CopyCustomerToDBFile(const QString& sourcePath, const QString& destPath, FlowTest& test);

} // namespace parvane::database
