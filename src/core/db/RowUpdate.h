#pragma once
// One way to write the columns of an existing row. Table and column names come
// from the program's own schema, never from input; every value is bound.
// Booleans need no helper: a bool bound as a value is stored -1/0.
#include "core/db/Database.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

namespace parvane::db {

using ColumnValues = std::vector<std::pair<QString, QVariant>>;

// "UPDATE table SET c1 = ?, c2 = ? ... WHERE where": the columns take
// parameters 1 .. n, the where clause's own parameters follow from n + 1.
Statement prepareUpdate(Database& db, const QString& table, const QStringList& columns, const QString& where);

// Writes `values` into the row whose `keyColumn` equals `key`.
void updateRow(Database& db, const QString& table, const ColumnValues& values, const QString& keyColumn,
    const QVariant& key);

} // namespace parvane::db
