#pragma once
// Helpers of the database tests: file bytes and a dump of every row.
#include "common/TestSupport.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "database/DBTestData.h"

#include <QFile>
#include <gtest/gtest.h>

namespace dbtest {

// A new, empty test database in the scratch folder (or on the test server).
inline QString newDatabase(const testsupport::ScratchDataRoot& root, const QString& name = "t.db")
{
    parvane::database::Notices notices;
    const QString path = testsupport::databaseLocation(root, name);
    EXPECT_TRUE(parvane::database::CreateDatabaseFile(path, {}, notices));
    return path;
}

inline QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// Every table's rows, in key order, as text (values with their SQLite type).
inline QString dumpRows(parvane::db::Database& db)
{
    using namespace parvane::db;
    QString out;
    QStringList tables = tableNames(db);
    tables.sort();
    for (const QString& t : tables) {
        out += t + QLatin1Char('\n');
        Statement st = db.prepare(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(quoteName(t)));
        while (st.next()) {
            for (int c = 0; c < st.columnCount(); ++c) {
                // The server's own row-order column: never reused, so not comparable across saves.
                if (db.isServer() && st.columnName(c) == QLatin1String("rowid"))
                    continue;
                const QVariant v = st.row().value(c);
                out += st.columnName(c) + QLatin1Char('=')
                    + (v.isValid() ? QString(v.typeName()) + v.toString() : QStringLiteral("null"))
                    + QLatin1Char(';');
            }
            out += QLatin1Char('\n');
        }
    }
    return out;
}

inline QString dumpRows(const QString& path)
{
    parvane::db::Database db = parvane::db::Database::open(path, parvane::db::OpenMode::ReadOnly);
    return dumpRows(db);
}

} // namespace dbtest
