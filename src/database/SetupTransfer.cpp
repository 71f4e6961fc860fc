/*
 * Copies the test setup tables from one database to another and runs the export and import menu
 * commands built on that copy. CopySetups lists the tables and works out, for each one, the
 * columns that both files share. Inside one transaction on the destination, it empties and refills
 * each table through replaceRows, then adds customers through mergeCustomers. Heads, layouts and
 * carburetors are copied first, so that the old-id to new-id maps they return can rewrite the
 * setups' head, carb and map id columns. Both commands pick a file and report the outcome of the
 * copy; the import also checks the file first and refreshes the current setup afterwards.
 */
#include "database/SetupTransfer.h"

#include "core/FileMisc.h"
#include "core/db/Schema.h"
#include "database/CustomNames.h"
#include "database/DBTestData.h"
#include "database/TestFinder.h"

#include <QFileInfo>
#include <map>

namespace parvane::database {

namespace {

// Columns of the source table that the destination also has, but for the
// destination's own key.
QStringList copiedColumns(db::Database& src, db::Database& dest, const QString& table)
{
    const db::TableDef from = db::describeTable(src, table);
    const db::TableDef to = db::describeTable(dest, table);
    QStringList out;
    // Names are matched case-blind but the destination's spelling is kept, because these names go
    // into the destination's INSERT. A source column missing from the destination is dropped, and
    // a destination column missing from the source is left out of the INSERT.
    for (const db::FieldDef& f : from.fields)
        for (const db::FieldDef& t : to.fields)
            if (t.name.compare(f.name, Qt::CaseInsensitive) == 0 && !t.isAutoIncrement())
                out << t.name;
    return out;
}

using IdMap = std::map<qint64, qint64>;

// Replaces the destination's rows of `table` with the source's, in their
// stored order; returns old id -> new id when the table has an ID. The two are
// separate connections, so either may be a file or a server.
IdMap replaceRows(db::Database& db, db::Database& src, const QString& table, const QStringList& columns,
    const std::map<QString, const IdMap*>& remap)
{
    const QString q = db::quoteName(table);
    // The destination table ends up holding only the source's rows. This runs inside the caller's
    // transaction, so a later failure does not leave it committed half-empty.
    db.execute(QStringLiteral("DELETE FROM ") + q);
    QStringList quoted, marks;
    for (const QString& c : columns) {
        quoted << db::quoteName(c);
        marks << QStringLiteral("?");
    }
    // ID is looked for in the destination's table but read from the source. When ID is present it
    // is selected first, so it sits at index 0 and the copied values start at index 1.
    const bool hasId = db::describeTable(db, table).field(QStringLiteral("ID")) != nullptr;
    db::Statement read
        = src.prepare(QStringLiteral("SELECT %1%2 FROM %3 ORDER BY rowid")
                          .arg(hasId ? QStringLiteral("ID, ") : QString(), quoted.join(u','), q));
    db::Statement write = db.prepare(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(q, quoted.join(u','), marks.join(u',')));
    IdMap ids;
    const int offset = hasId ? 1 : 0;
    while (read.next()) {
        const db::Row row = read.row();
        // Clearing the bindings makes sure no value from the previous row stays bound.
        write.reset();
        write.clearBindings();
        for (int c = 0; c < columns.size(); ++c) {
            QVariant v = row.value(c + offset);
            // Remap keys are lower case, so the column name is lowered before the lookup and a
            // column spelled "HeadID" or "headid" matches either way.
            auto m = remap.find(columns[c].toLower());
            if (m != remap.end() && !row.isNull(c + offset)) {
                auto hit = m->second->find(v.toLongLong());
                // With heads {5 -> 1, 9 -> 2}, a setup row with HeadID 9 is written with 2 and one
                // with HeadID 7 is written with -1. A null id is not looked up and stays null.
                v = hit == m->second->end() ? QVariant(qint64(-1)) : QVariant(hit->second);
            }
            // Statement parameters are numbered from 1, while columns in the row are numbered from
            // 0.
            write.bind(c + 1, v);
        }
        write.execute();
        // The new id is the one the destination assigned, keyed by the id the source row had.
        if (hasId)
            ids[row.int64At(0)] = db.lastInsertId();
    }
    return ids;
}

// Adds the source's customers and deletes none. A row is skipped when the destination already
// holds a customer with exactly that name, which includes rows inserted earlier in this loop on
// the same connection, so a name repeated in the source goes in once.
void mergeCustomers(db::Database& db, db::Database& src, const QStringList& columns)
{
    QStringList quoted, marks;
    for (const QString& c : columns) {
        quoted << db::quoteName(c);
        marks << QStringLiteral("?");
    }
    db::Statement read
        = src.prepare(QStringLiteral("SELECT %1 FROM TblCustomer ORDER BY rowid").arg(quoted.join(u',')));
    db::Statement write = db.prepare(
        QStringLiteral("INSERT INTO TblCustomer (%1) VALUES (%2)").arg(quoted.join(u','), marks.join(u',')));
    // The index is -1 when no shared column is spelled exactly "Name"; then no name check runs and
    // every row is inserted.
    const int nameAt = int(columns.indexOf(QStringLiteral("Name")));
    while (read.next()) {
        const db::Row row = read.row();
        // An exact match by name, case included: the engines compare names
        // case-blind, so the candidates are compared here.
        if (nameAt >= 0) {
            const QString name = row.textAt(nameAt);
            bool taken = false;
            db::Statement same = db.prepare(QStringLiteral("SELECT Name FROM TblCustomer WHERE Name = ?"));
            same.bindAll(name);
            while (!taken && same.next())
                taken = same.row().textAt(0) == name;
            if (taken)
                continue;
        }
        write.reset();
        write.clearBindings();
        for (int c = 0; c < columns.size(); ++c)
            write.bind(c + 1, row.value(c));
        write.execute();
    }
}

} // namespace

bool CopySetups(const QString& source, const QString& destination, QString* error)
{
    try {
        db::Database dest = db::Database::open(destination);
        return CopySetups(source, dest, error);
    } catch (const db::DbError& e) {
        // The error text is the error number, a carriage return, then the message. A failure to
        // open the destination is reported the same way.
        if (error)
            *error = QString::number(e.number()) + QStringLiteral("\r") + e.text();
        return false;
    }
}

bool CopySetups(const QString& source, db::Database& dest, QString* error)
{
    try {
        // Checked before the source is opened, so copying a file onto itself fails with error
        // number 0 and leaves the file untouched.
        if (sameFile(source, dest.path()))
            throw db::DbError(0, QStringLiteral("The source and the destination are one file."));
        db::Database src = db::Database::open(source, db::OpenMode::ReadOnly);
        const QStringList tables { QStringLiteral("TblHead"), QStringLiteral("TblMapDef"),
            QStringLiteral("TblCarbDef"), QStringLiteral("TblTestSetups"), QStringLiteral("TblCustomNames"),
            QStringLiteral("TblCompatible"), QStringLiteral("TblOperator") };
        // The shared columns are worked out before the transaction starts, from both files' table
        // descriptions.
        std::map<QString, QStringList> columns;
        for (const QString& t : tables)
            columns[t] = copiedColumns(src, dest, t);
        const QStringList customerColumns = copiedColumns(src, dest, QStringLiteral("TblCustomer"));
        {
            db::Transaction tx(dest);
            IdMap heads, maps, carbs;
            // These three tables must come before TblTestSetups, because their id maps are what
            // the setups are pointed at.
            heads = replaceRows(dest, src, tables[0], columns[tables[0]], {});
            maps = replaceRows(dest, src, tables[1], columns[tables[1]], {});
            carbs = replaceRows(dest, src, tables[2], columns[tables[2]], {});
            // The keys are lower case because replaceRows lowers each column name before looking
            // it up.
            const std::map<QString, const IdMap*> remap { { QStringLiteral("headid"), &heads },
                { QStringLiteral("carbid"), &carbs }, { QStringLiteral("mapid"), &maps } };
            replaceRows(dest, src, tables[3], columns[tables[3]], remap);
            for (int i = 4; i < tables.size(); ++i)
                replaceRows(dest, src, tables[i], columns[tables[i]], {});
            mergeCustomers(dest, src, customerColumns);
            // Any DbError thrown before this point jumps to the catch below with no commit made.
            tx.commit();
        }
        return true;
    } catch (const db::DbError& e) {
        if (error)
            *error = QString::number(e.number()) + QStringLiteral("\r") + e.text();
        return false;
    }
}

DatabaseFileChecks setupsExportChecks(AppContext& ctx)
{
    // GetFileName gets a check-or-fix callback, the function that creates a new export file, and
    // the two prompts shown when the chosen file exists or lacks the tables.
    return transferFileChecks(ctx,
        { [](const QString& path, bool checkOnly, Notices& notices) {
             return FixSetupsExportFile(path, checkOnly, notices);
         },
            CreateSetupsExportFile, QStringLiteral("Overwrite Setups in Existing File?"),
            QStringLiteral(
                "Warning:  This will delete setups already in this file!\rThat file does not have the "
                "required structures.  Add structures and store setups?") });
}

namespace {

bool transfer(AppContext& ctx, const QString& from, const QString& to)
{
    QString error;
    if (!CopySetups(from, to, &error)) {
        ctx.prompter().message(
            QStringLiteral("Error while copying test setups\r") + error, MessageIcon::Warning);
        return false;
    }
    ctx.prompter().message(QStringLiteral("Setup Transfer Completed"), MessageIcon::Information);
    return true;
}

} // namespace

void exportSetupsCommand(AppContext& ctx)
{
    AppState& st = ctx.state();
    QString path = st.winSetupsFolder;
    bool cancelled = false;
    // The checks let GetFileName create or repair the chosen file before anything is copied into
    // it.
    GetFileName(ctx, kFileExportSetups, cancelled, path, setupsExportChecks(ctx));
    if (cancelled)
        return;
    // The folder is remembered even if the copy that follows fails.
    st.winSetupsFolder = path;
    transfer(ctx, st.databaseFile, path);
}

void importSetupsCommand(AppContext& ctx)
{
    AppState& st = ctx.state();
    QString path = st.winSetupsFolder;
    bool cancelled = false;
    // No checks are passed here, because the source of an import must already exist.
    GetFileName(ctx, kFileImportSetups, cancelled, path);
    if (cancelled)
        return;
    st.winSetupsFolder = path;
    if (refusedTransferFile(ctx, path))
        return;
    Notices notices;
    try {
        // With checkOnly set to true, the file is only examined. A file without the setup tables
        // is refused before the test database is touched.
        if (!FixSetupsExportFile(path, true, notices)) {
            ctx.prompter().message(QStringLiteral("Not able to use: ") + path
                    + QStringLiteral("\r\nThe file does not hold the test setups tables."),
                MessageIcon::Warning);
            return;
        }
    } catch (const db::DbError& e) {
        ctx.prompter().message(QStringLiteral("Not able to use: ") + path + QStringLiteral("\r\n") + e.text(),
            MessageIcon::Warning);
        return;
    }
    if (!transfer(ctx, path, st.databaseFile))
        return;
    // The ids of the heads and setups changed: the current setup is found
    // again by kind and name, and the names may be new.
    const ProgramProjectHooks& hooks = ctx.projectHooks();
    // Both hooks are optional and are called only when set.
    if (hooks.retrieveCurrentCondition)
        hooks.retrieveCurrentCondition(ctx, false);
    try {
        // If the names cannot be read, the previous names are kept.
        st.CustomDataNames = ReadCustomDataNames(st.databaseFile);
    } catch (const db::DbError&) {
    }
    if (hooks.setStatusText)
        hooks.setStatusText();
    // Emitted last, so that listeners see the reloaded setup and names.
    emit ctx.notifier().currentSetupChanged();
}

} // namespace parvane::database
