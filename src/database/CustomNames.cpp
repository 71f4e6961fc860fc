/*
 * Reads, stores and captions the 26 user-named custom data items in TblCustomNames, numbered 1..26
 * for A..Z. Storing rewrites existing rows in rowid order and inserts only when fewer than 26
 * exist, all within one transaction. loadCustomDataNames reads from the configured database file
 * into the application state under an error tracker.
 */
#include "database/CustomNames.h"

#include "core/AppContext.h"
#include "model/ErrorTrace.h"

#include <vector>

namespace parvane::database {

using namespace parvane::db;

CustomNameArray ReadCustomDataNames(Database& db)
{
    CustomNameArray names;
    Statement st = db.prepare(QStringLiteral("SELECT * FROM TblCustomNames ORDER BY rowid"));
    while (st.next()) {
        const Row row = st.row();
        // A missing ItemNo reads as 255 and is skipped. For a repeated ItemNo, the row with the
        // higher rowid wins.
        const int item = row.readInteger("ItemNo", 255);
        if (item >= 1 && item <= 26)
            names[size_t(item)] = row.readText("Name");
    }
    return names;
}

CustomNameArray ReadCustomDataNames(const QString& dbPath)
{
    Database db = Database::open(dbPath, OpenMode::ReadOnly);
    return ReadCustomDataNames(db);
}

void StoreCustomDataNames(Database& db, const CustomNameArray& names)
{
    Transaction tx(db);
    std::vector<qint64> rows;
    {
        Statement st = db.prepare(QStringLiteral("SELECT rowid FROM TblCustomNames ORDER BY rowid"));
        while (st.next())
            rows.push_back(st.row().int64At(0));
    }
    Statement update
        = db.prepare(QStringLiteral("UPDATE TblCustomNames SET ItemNo = ?, Name = ? WHERE rowid = ?"));
    Statement insert = db.prepare(QStringLiteral("INSERT INTO TblCustomNames (ItemNo, Name) VALUES (?, ?)"));
    for (int i = 1; i <= 26; ++i) {
        // Names longer than kCustomNameLength are cut to it.
        const QString name = names[size_t(i)].left(kCustomNameLength);
        // Item i overwrites the i-th existing row. With 20 rows, items 1..20 update and 21..26
        // insert.
        const bool overwrite = size_t(i - 1) < rows.size();
        Statement& st = overwrite ? update : insert;
        // reset lets one prepared statement be rebound on each pass.
        st.reset();
        st.bind(1, i);
        st.bind(2, name);
        if (overwrite)
            st.bind(3, rows[size_t(i - 1)]);
        st.execute();
    }
    if (rows.size() > 26)
        db.execute(QStringLiteral("DELETE FROM TblCustomNames WHERE rowid >= ?"), rows[26]);
    tx.commit();
}

void StoreCustomDataNames(const QString& dbPath, const CustomNameArray& names)
{
    Database db = Database::open(dbPath);
    StoreCustomDataNames(db, names);
}

QString customDataCaption(const CustomNameArray& names, int i)
{
    if (i < 1 || i > 26)
        return {};
    const QString& n = names[size_t(i)];
    // For example, i = 3 with no stored name gives "Custom Data C".
    return n.isEmpty() ? QStringLiteral("Custom Data ") + QChar('A' + i - 1) : n;
}

void loadCustomDataNames(AppContext& ctx)
{
    ETracker et("CustomNames", "ReadCustomDataNames");
    runStep(et, [&] { ctx.state().CustomDataNames = ReadCustomDataNames(ctx.state().databaseFile); });
}

} // namespace parvane::database
