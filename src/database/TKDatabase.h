#pragma once
// Bringing tests in: from the earlier product's DOS test files into the test
// database (ImportTKTest), and from the test database or a DOS file into the
// loaded-test lists (LoadTKTest, and the reopening of a project file's loaded
// tests). Both directions read through one function, openTKTest.
//
// Which DOS family a file belongs to is decided by its first bytes, not by the
// kind asked for: a project file remembers a test's kind (5 or 10) even when
// it came from a single-test file, and a multi-test test's kind without its
// averaged/totaled marks. For a multi-test file the named test of exactly the
// asked full kind is taken; failing that, when the asked kind carries no
// marks, the first test of that name whose base kind matches.
#include "core/AppContext.h"
#include "core/ProjectSettings.h"
#include "database/TestStore.h"
#include "model/FlowTest.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace parvane::database {

// Opens a stored test whatever its kind.
inline constexpr int32_t kAnyKind = -4444;

// Where a test is to be read from.
struct TKSource {
    bool fromDatabase = false;
    int32_t testId = -1; // from the database
    QString path; // a DOS file
    QString name; // the test's name in a multi-test file
    // The full kind of the test in a multi-test file (a single-test file decides
    // its own kind: -1 asks for one); from the database the kind the stored test
    // must have, or kAnyKind.
    int32_t kind = -1;
};

struct TKRead {
    std::unique_ptr<FlowTest> test; // null on failure
    int16_t flag = 0; // 0, or the DOS reader's flag; -1 from the database
    QString message; // why it failed, for the operator
    bool ok() const { return test != nullptr; }
};

// Reads the test from `dbPath` (by id) or from its DOS file; carburetor rows
// come back sorted. A database failure is reported through the error trace.
// `shared`, when given, is an open connection to `dbPath` the stored test is read on.
TKRead openTKTest(const QString& dbPath, const TKSource& source, Progress* progress = nullptr,
    db::Database* shared = nullptr);

// Opens a test into the loaded-test list of its kind (shown). Returns the error
// flag: 0 on success. `why` gets the reason of a failure.
int16_t LoadTKTest(AppState& st, const QString& path, const QString& name, int32_t kind, bool fromDatabase,
    int32_t testId, Progress* progress = nullptr, QString* why = nullptr);

// Reads a DOS test (kind -1: a single-test file, whose kind is then returned in
// `kind`; otherwise the named test of that full kind of a multi-test file) and
// stores it in the test database as a new test for `customerId`, with the file
// path as the first line of its notes when `addPath` is set. Returns the new
// TestID, or -1 when the file could not be read or the test not stored (then
// nothing was stored).
int32_t ImportTKTest(const QString& dbPath, const QString& path, const QString& name, int32_t& kind,
    bool addPath, int32_t customerId, Progress* progress = nullptr, QString* why = nullptr);

// What the import shows while a test is converted: "Importing: " and the file
// name, with ": " and the test's name for a multi-test file (kind not -1).
QString importingText(const QString& path, const QString& name, int32_t kind);

// The loader of one project file's "LOADED" entries (ProgramProjectHooks::testLoader):
// from the database by id when the entry is stored there, else from its file.
// The stored tests are read on one connection, opened at the first of them
// and closed when the loader goes.
ProjectHooks::TestLoader loadedTestReader(AppContext& ctx);

} // namespace parvane::database
