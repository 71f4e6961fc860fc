#pragma once
// Salvage from a damaged SQLite file: its tables and indexes are created anew
// in a new file and every row that can still be read is copied over. The
// damaged file is only read, never repaired in place.
#include <QString>
#include <QStringList>

namespace parvane::db {

struct Recovery {
    qint64 rows = 0; // rows copied
    QStringList incomplete; // tables whose rows could not all be read
};

// Builds `target` (which must not exist) from what `damagedPath` still holds;
// the new file appears whole or not at all. Throws DbError when not even the
// list of tables can be read.
Recovery recoverInto(const QString& damagedPath, const QString& target);

} // namespace parvane::db
