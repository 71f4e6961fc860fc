#include "core/db/Recover.h"

#include "core/db/BuildThenRename.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"

#include <QFileInfo>

namespace parvane::db {

namespace {

struct SchemaEntry {
    QString type, name, sql;
};

// Only the statements that make tables and indexes are taken from the damaged
// file, one statement each: nothing else in its text runs.
bool isCreateStatement(const SchemaEntry& e)
{
    const QString sql = e.sql.simplified().toUpper();
    return (e.type == QLatin1String("table") && sql.startsWith(QLatin1String("CREATE TABLE ")))
        || (e.type == QLatin1String("index")
            && (sql.startsWith(QLatin1String("CREATE INDEX "))
                || sql.startsWith(QLatin1String("CREATE UNIQUE INDEX "))));
}

// Copies the rows of `table` in key order; after a read error, reading goes
// on past the last row read once. True when every row was read.
bool copyRows(Database& from, Database& to, const QString& table, qint64& copied)
{
    const QString name = quoteName(table);
    Statement insert;
    qint64 last = 0;
    bool started = false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            Statement read = from.prepare(
                QStringLiteral("SELECT rowid, * FROM %1 WHERE ?1 = 0 OR rowid > ?2 ORDER BY rowid")
                    .arg(name));
            read.bindAll(started ? 1 : 0, last);
            while (read.next()) {
                const Row row = read.row();
                if (!insert.isOpen()) {
                    QStringList marks;
                    for (int c = 1; c < read.columnCount(); ++c)
                        marks << QStringLiteral("?");
                    insert = to.prepare(QStringLiteral("INSERT OR IGNORE INTO %1 VALUES (%2)")
                                            .arg(name, marks.join(QStringLiteral(", "))));
                }
                insert.reset();
                for (int c = 1; c < read.columnCount(); ++c)
                    insert.bind(c, row.value(c));
                insert.execute();
                last = row.int64At(0);
                started = true;
                ++copied;
            }
            return attempt == 0;
        } catch (const DbError&) {
            // The damaged part of the table: try once more beyond it.
        }
    }
    return false;
}

} // namespace

Recovery recoverInto(const QString& damagedPath, const QString& target)
{
    if (QFileInfo::exists(target))
        throw DbError(kErrFileExists, QStringLiteral("Database '%1' already exists.").arg(target));
    Database from = Database::open(damagedPath, OpenMode::ReadOnly);
    std::vector<SchemaEntry> entries;
    {
        Statement st = from.prepare(QStringLiteral(
            "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite!_%' "
            "ESCAPE '!' ORDER BY type = 'index', rowid"));
        while (st.next())
            entries.push_back({ st.row().textAt(0), st.row().textAt(1), st.row().textAt(2) });
    }

    Recovery result;
    buildThenRename(target, [&](const QString& part) {
        Database to = Database::create(part);
        Transaction tx(to);
        for (const SchemaEntry& e : entries) {
            if (!isCreateStatement(e))
                continue;
            if (e.type == QLatin1String("table")) {
                to.prepare(e.sql).execute();
                if (!copyRows(from, to, e.name, result.rows))
                    result.incomplete << e.name;
            } else {
                try {
                    to.prepare(e.sql).execute();
                } catch (const DbError&) {
                    // A unique index the salvaged rows no longer satisfy is left out;
                    // the program's own repair makes it again where it can.
                }
            }
        }
        tx.commit();
        to.close();
        return true;
    });
    return result;
}

} // namespace parvane::db
