#pragma once
// Moving a whole test database between engines: a shared server database is
// exported to an SQLite transfer file and imported from one, which is also
// how a workshop moves its existing database file onto a server.
#include "core/db/Notice.h"

#include <QString>

namespace parvane::database {

// Copies every row of the program's tables from `from` to `to` (either a file
// or a server; the target has the program's tables), keys and row order
// included, replacing what the target's tables held, in one transaction on
// the target. Fields and tables of the site's own are not copied. Returns the
// number of tests copied; throws DbError (and the target is unchanged).
int copyDatabaseContent(const QString& from, const QString& to);

// A new SQLite transfer file at `file` holding the whole database `from`;
// false (with a Notice, and no file) when that fails.
bool ExportDatabase(const QString& from, const QString& file, db::Notices& notices);
// The tests, setups and lists of transfer file `file` into database `to`,
// which must hold no tests yet (a database is never merged into); false with a
// Notice otherwise.
bool ImportDatabase(const QString& file, const QString& to, db::Notices& notices);

} // namespace parvane::database
