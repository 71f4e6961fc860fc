/*
 * Copies a whole test database, table by table, between two locations, each a file or a server,
 * and builds export and import on that copy. Export first creates an empty SQLite file and removes
 * it again when the copy throws. Import first checks, through a separate read-only connection,
 * that the target holds no test, then copies into it. Both turn a DbError into a Notice and return
 * false instead of letting it escape.
 */
#include "database/DatabaseTransfer.h"

#include "database/DBTestData.h"
#include "database/SchemaDefs.h"

#include "core/db/Database.h"
#include "core/db/Dialect.h"

#include <QFile>

namespace parvane::database {

using namespace parvane::db;

int copyDatabaseContent(const QString& from, const QString& to)
{
    // The source is only read. Every write goes to `dst` inside the one transaction `tx`, which is
    // committed only after the last table, so a DbError from any table leaves it uncommitted.
    Database src = Database::open(from, OpenMode::ReadOnly);
    Database dst = Database::open(to);
    Transaction tx(dst);
    int tests = 0;
    for (const TableDefs& defs : allTableDefs()) {
        const TableDef def = parseTableDefs(defs);
        // The column list and placeholders come from the program's table definitions, so only
        // defined fields move. The SELECT and INSERT list them in the same order, which lets
        // column c of a read row bind to parameter c + 1.
        QStringList names, marks;
        for (const FieldDef& f : def.fields) {
            names << quoteName(f.name);
            marks << QStringLiteral("?");
        }
        const QString table = quoteName(def.name);
        // The target table is emptied first, so the copy replaces its rows rather than adding to
        // them, and copied keys cannot meet old ones.
        dst.execute(QStringLiteral("DELETE FROM ") + table);
        // Ordering by rowid reads the source rows in their stored order, and they are inserted in
        // that same order.
        Statement read = src.prepare(
            QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(names.join(QStringLiteral(", ")), table));
        Statement write = dst.prepare(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
        while (read.next()) {
            // One prepared insert serves every row; reset clears the previous execution before the
            // new values are bound.
            write.reset();
            for (int c = 0; c < int(def.fields.size()); ++c)
                write.bind(c + 1, read.row().value(c));
            write.execute();
            // Only rows of TblTest count towards the returned number of tests.
            if (def.name == QLatin1String("TblTest"))
                ++tests;
        }
        if (dst.isServer()) {
            // Keys given explicitly leave the server's counters behind: move them
            // past every key copied, so new keys never meet an old one.
            for (const FieldDef& f : def.fields)
                if (f.isAutoIncrement())
                    dst.scalar(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), "
                                              "(SELECT coalesce(max(%1), 0) + 1 FROM %2), false)")
                                   .arg(quoteName(f.name), table),
                        def.name.toLower(), f.name.toLower());
            // The same step for a table whose rowid has a serial sequence; isValid holds only when
            // the server names one. With is_called false, a largest rowid of 41 sets the counter
            // to 42, and the next row takes 42. An empty table gives 0 + 1 = 1.
            if (dst.scalar(QStringLiteral("SELECT pg_get_serial_sequence(?, 'rowid')"), def.name.toLower())
                    .isValid())
                dst.scalar(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, 'rowid'), "
                                          "(SELECT coalesce(max(rowid), 0) + 1 FROM %1), false)")
                               .arg(table),
                    def.name.toLower());
        }
    }
    tx.commit();
    return tests;
}

bool ExportDatabase(const QString& from, const QString& file, Notices& notices)
{
    if (!CreateDatabaseFile(file, {}, notices))
        return false;
    try {
        copyDatabaseContent(from, file);
        return true;
    } catch (const DbError& e) {
        // The half-filled file is removed, so a failed export leaves no file behind.
        QFile::remove(file);
        fail(notices, QStringLiteral("The database could not be exported to %1: %2").arg(file, e.text()));
        return false;
    }
}

bool ImportDatabase(const QString& file, const QString& to, Notices& notices)
{
    try {
        {
            Database dst = Database::open(to, OpenMode::ReadOnly);
            // isValid holds only when the query returns a row, that is when TblTest has at least
            // one test; an empty TblTest passes.
            if (dst.scalar(QStringLiteral("SELECT 1 FROM TblTest LIMIT 1")).isValid()) {
                fail(notices,
                    QStringLiteral("%1 holds tests already; a transfer file is imported only into a database"
                                   " without tests.")
                        .arg(describeLocation(to)));
                return false;
            }
        }
        copyDatabaseContent(file, to);
        return true;
    } catch (const DbError& e) {
        // copyDatabaseContent commits only at its end, so a failure that reaches here left its
        // changes uncommitted.
        fail(notices,
            QStringLiteral("%1 could not be imported into %2: %3").arg(file, describeLocation(to), e.text()));
        return false;
    }
}

} // namespace parvane::database
