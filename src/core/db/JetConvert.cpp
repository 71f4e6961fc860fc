/*
 * Converts the chosen tables of a Jet file into a new SQLite file. JetFile supplies the table
 * names, column definitions and rows; each table is made through createTable and filled by one
 * prepared INSERT. All writing happens inside buildThenRename's callback on a temporary path, in
 * one transaction, so a DbError from the reader or from SQLite leaves no half-built target. Table
 * names and the row total gather in the returned JetConversion as each table finishes.
 */
#include "core/db/JetConvert.h"

#include "core/db/BuildThenRename.h"
#include "core/db/JetReader.h"
#include "core/db/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace parvane::db {

JetConversion convertJetToSqlite(const QString& jetPath, const QString& sqlitePath, const QStringList& tables)
{
    // Checked before the Jet file is opened, so an existing target is refused before any reading.
    if (QFileInfo::exists(sqlitePath))
        throw DbError(kErrFileExists, QStringLiteral("Database '%1' already exists.").arg(sqlitePath));
    const JetFile jet(jetPath);
    const QStringList wanted = tables.isEmpty() ? jet.tableNames() : tables;

    JetConversion result;
    buildThenRename(sqlitePath, [&](const QString& part) {
        Database db = Database::create(part);
        Transaction tx(db);
        for (const QString& table : wanted) {
            TableDef def;
            def.name = table;
            int ordinal = 0;
            QStringList names, marks;
            for (const JetColumn& c : jet.columns(table)) {
                FieldDef f;
                f.name = c.name;
                f.type = c.type;
                f.size = c.size;
                // Ordinals count from 1 in column order: the third Jet column becomes ordinal 3.
                f.ordinal = ++ordinal;
                f.attributes = f.isText() ? dbVariableField : dbFixedField;
                def.fields.push_back(f);
                names << quoteName(c.name);
                marks << QStringLiteral("?");
            }
            createTable(db, def);
            Statement insert = db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                              .arg(quoteName(table), names.join(QStringLiteral(", ")),
                                                  marks.join(QStringLiteral(", "))));
            // The callback always returns true, so readRows never stops early, and its returned
            // count is added to the running total.
            result.rows += jet.readRows(table, [&](const QVariantList& values) {
                insert.reset();
                for (int i = 0; i < values.size(); ++i)
                    insert.bind(i + 1, values[i]);
                insert.execute();
                return true;
            });
            result.tables << table;
        }
        // The commit and close come before the callback returns true, which lets buildThenRename
        // put the finished file in place.
        tx.commit();
        db.close();
        return true;
    });
    return result;
}

} // namespace parvane::db
