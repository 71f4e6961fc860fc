#pragma once
// One-time conversion of a Jet file's tables into a new SQLite file. The Jet
// file is only read; the new file appears whole or not at all (it is built
// under a temporary name in the same folder and renamed at the end).
#include <QString>
#include <QStringList>

namespace parvane::db {

struct JetConversion {
    QStringList tables;
    qint64 rows = 0;
};

// Converts `tables` (every user table when empty) of `jetPath` into a new file
// at `sqlitePath`, which must not exist. Each field keeps its Jet type code;
// rows keep their stored order. Throws DbError; nothing is left behind then.
JetConversion convertJetToSqlite(
    const QString& jetPath, const QString& sqlitePath, const QStringList& tables = {});

} // namespace parvane::db
