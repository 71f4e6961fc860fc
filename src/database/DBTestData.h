#pragma once
// Creation, checking, repair and compaction of the test database and of the
// two kinds of transfer (export) files. Every operation takes the file's path,
// opens it, works and closes it; results are booleans and messages come back
// as Notices.
//
// What repair never does: drop a field or a table that holds rows. A field
// that differs from its definition is converted in place keeping its values;
// a field added to a table reads null in the rows already there (so the typed
// readers give their defaults); a table that cannot be brought into line is
// renamed aside ("<name>_Kept<n>") with a message; and before the first
// change a copy of the whole file is kept as "<file>.bak".
#include "core/db/Database.h"
#include "core/db/Notice.h"
#include "database/SchemaDefs.h"

namespace parvane::database {

using db::Notice;
using db::Notices;

// Bits of the two groups (the order of testTables() and setupTables()).
inline constexpr int kAllSetupTables = 255;
inline constexpr int kAllTestTables = 8191;

// What a repair did, for the caller and for tests.
struct RepairReport {
    QStringList fixed; // tables whose fields or indexes were changed
    QStringList created; // tables created
    QStringList keptAside; // "<old> -> <new name>" for tables renamed aside
    QString backupPath; // the copy kept before the first change ("" when none was needed)
};

// Creates `name` from its lists. A table of that name already in the file is
// dropped when empty and renamed aside (with a Notice) when it holds rows.
bool CreateTable(db::Database& db, const QString& name, Notices& notices, RepairReport* report = nullptr);

// A new file with all 19 tables, empty; all or nothing (a failure leaves no
// file). `password` must be empty: SQLite files carry none.
bool CreateDatabaseFile(const QString& path, const QString& password, Notices& notices);
// CreateDatabaseFile plus the default content; *currentSetupId receives the
// ID of the "My Head" setup.
bool CreateNewDatabase(const QString& path, Notices& notices, qint32* currentSetupId = nullptr);
bool CreateTestsExportFile(const QString& path, Notices& notices);
bool CreateSetupsExportFile(const QString& path, Notices& notices);

bool TableMatchesDefs(const QStringList& fieldDefs, const QStringList& indexDefs, const db::TableDef& table);
// Brings one table in line in one transaction; false (and nothing changed)
// when that is not possible.
bool FixTableToDefs(
    db::Database& db, const QStringList& fieldDefs, const QStringList& indexDefs, const QString& table);

bool FixSetupsExportFile(
    const QString& path, bool checkOnly, Notices& notices, RepairReport* report = nullptr);
bool FixTestsExportFile(
    const QString& path, bool checkOnly, Notices& notices, RepairReport* report = nullptr);
// The same on an open connection (opened read-only for `checkOnly`).
bool FixSetupsExportFile(db::Database& db, bool checkOnly, Notices& notices, RepairReport* report = nullptr);
bool FixTestsExportFile(db::Database& db, bool checkOnly, Notices& notices, RepairReport* report = nullptr);

// VACUUM in place, in the file's own folder: the file is never renamed,
// deleted or copied away, and a failure leaves it as it was. A file with no
// free pages is left untouched unless `force`; one that fails its integrity
// check is never rebuilt (false).
bool CompactDatabaseFile(const QString& path, bool force = false);
bool CompactDatabaseFile(db::Database& db, bool force = false);

// True when another program holds the database: its lock file is held, or
// SQLite cannot take the write lock at once. Call it before this program takes
// the lock itself. Errors other than "locked" throw DbError.
bool DatabaseInUse(const QString& path);

} // namespace parvane::database
