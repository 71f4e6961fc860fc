/*
 * Describes, creates and changes tables on both SQLite and a PostgreSQL server, choosing the path
 * by db.isServer(). On SQLite, each field's type is written as a declared type name that
 * parseDeclaredType reads back, and the program's own indexes carry a pk. or ix. prefix plus the
 * table name, so describeTable, dropIndex and renameTable can recognise them. On the server, names
 * are lower-cased, and comments keep the original spelling and declared type for
 * serverDescribeTable to read back. Structural changes go through rebuildTable: SQLite copies the
 * rows into a new table and swaps it in, while the server alters its columns in place.
 */
#include "core/db/Schema.h"

#include "core/db/Dialect.h"

#include <QRegularExpression>

namespace parvane::db {

namespace {

const QString kPrimaryPrefix = QStringLiteral("pk.");
const QString kIndexPrefix = QStringLiteral("ix.");

// On table Orders, a primary index Key becomes pk.Orders.Key and any other index becomes
// ix.Orders.Key; readers take the index name back as the text after the last dot.
QString indexSqlName(const QString& table, const IndexDef& index)
{
    return (index.primary ? kPrimaryPrefix : kIndexPrefix) + table + QLatin1Char('.') + index.name;
}

QString numberLiteral(double v)
{
    // Seventeen significant digits keep a double exact through SQL text, so 0.1 prints as
    // 0.10000000000000001.
    return QString::number(v, 'g', 17);
}

// "0", "-1.5", "'0'", "(0)": the number the default text starts with.
std::optional<double> parseDefault(const QString& text)
{
    // "'0'::integer" keeps "'0'", whose quotes are then removed, giving 0.
    QString t = text.section(QStringLiteral("::"), 0, 0).trimmed(); // the server's "'0'::integer"
    // Parentheses come off one pair at a time: "((3))" becomes "3".
    while (t.startsWith('(') && t.endsWith(')'))
        t = t.mid(1, t.size() - 2).trimmed();
    if (t.startsWith('\'') && t.endsWith('\'') && t.size() >= 2)
        t = t.mid(1, t.size() - 2);
    // The pattern is anchored only at the start, so "1e3 extra" gives 1000, while text with no
    // leading number gives no default.
    static const QRegularExpression number(
        QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?"));
    const auto m = number.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(0).toDouble();
}

// Reverse of declaredType: "NONEMPTY VARCHAR(50)" sets allowZeroLength to false, size to 50 and
// type to dbText.
void parseDeclaredType(const QString& declared, FieldDef& f)
{
    QString t = declared.trimmed().toUpper();
    if (t.startsWith(QLatin1String("NONEMPTY "))) {
        f.allowZeroLength = false;
        t = t.mid(9).trimmed();
    }
    // Splits off a trailing length, so "VARCHAR(50)" gives VARCHAR and 50; a name without
    // parentheses leaves f.size as it was.
    static const QRegularExpression sized(QStringLiteral("^([A-Z ]+?)\\s*\\(\\s*(\\d+)\\s*\\)$"));
    const auto m = sized.match(t);
    if (m.hasMatch()) {
        t = m.captured(1).trimmed();
        f.size = m.captured(2).toInt();
    }
    struct Known {
        const char* name;
        int type;
    };
    static const Known known[] = {
        { "BOOLEAN", dbBoolean },
        { "BIT", dbBoolean },
        { "TINYINT", dbByte },
        { "BYTE", dbByte },
        { "SMALLINT", dbInteger },
        { "INTEGER", dbLong },
        { "INT", dbLong },
        { "LONG", dbLong },
        { "CURRENCY", dbCurrency },
        { "FLOAT", dbSingle },
        { "SINGLE", dbSingle },
        { "DOUBLE", dbDouble },
        { "REAL", dbDouble },
        { "DATETIME", dbDate },
        { "DATE", dbDate },
        { "BINARY", dbBinary },
        { "VARCHAR", dbText },
        { "TEXT", dbText },
        { "LONGBLOB", dbLongBinary },
        { "BLOB", dbLongBinary },
        { "LONGTEXT", dbMemo },
        { "MEMO", dbMemo },
    };
    // Memo is the fallback, so an empty or unknown declared type reads as dbMemo.
    f.type = dbMemo;
    for (const Known& k : known) {
        if (t == QLatin1String(k.name)) {
            f.type = k.type;
            break;
        }
    }
    // VARCHAR or TEXT with no length, or with length 0, is treated as memo.
    if (f.type == dbText && f.size == 0)
        f.type = dbMemo; // TEXT without a length is a memo
    f.attributes = f.isText() ? dbVariableField : dbFixedField;
}

struct IndexRow {
    QString sqlName;
    QString sql;
};

// Only indexes that have SQL text are listed; SQLite's automatic constraint indexes have none.
std::vector<IndexRow> indexSql(Database& db, const QString& table)
{
    std::vector<IndexRow> out;
    Statement st = db.prepare(QStringLiteral(
        "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ?1 AND sql IS NOT NULL"));
    st.bindAll(table);
    while (st.next())
        out.push_back({ st.row().textAt(0), st.row().textAt(1) });
    return out;
}

bool hasSequenceTable(Database& db)
{
    // SQLite creates sqlite_sequence only after an AUTOINCREMENT table is made, so callers test
    // for it before reading it.
    return db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_sequence'"))
               .toInt()
        > 0;
}

// ---- the same on a server database (core/db/Dialect.h): names there are
// lower case, and comments keep each table's, field's and index's own
// spelling and declared type.

QString literal(const QString& text)
{
    // Single quotes are doubled, so it's becomes 'it''s'.
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''"))
        + QLatin1Char('\'');
}

QString serverName(const QString& name)
{
    return quoteName(name.toLower());
}

QStringList serverTableNames(Database& db)
{
    QStringList names;
    // Names are taken from each table's comment, falling back to the relation name, and ordered by
    // oid. The version table named by kServerVersionTable is left out.
    Statement st = db.prepare(QStringLiteral(
        "SELECT coalesce(obj_description(c.oid, 'pg_class'), c.relname) FROM pg_class c"
        " WHERE c.relkind = 'r' AND c.relnamespace = current_schema()::regnamespace AND c.relname <> ?"
        " ORDER BY c.oid"));
    st.bindAll(QString::fromLatin1(kServerVersionTable));
    while (st.next())
        names << st.row().textAt(0);
    return names;
}

void serverCreateIndex(Database& db, const QString& table, const IndexDef& index)
{
    const QString name = serverName(indexSqlName(table, index));
    // A primary index is made unique as well. Its comment keeps the index's own spelling for
    // serverDescribeTable.
    db.exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4); COMMENT ON INDEX %2 IS %5")
                .arg(index.unique || index.primary ? QStringLiteral("UNIQUE ") : QString(), name,
                    serverName(table), serverName(index.field), literal(index.name)));
}

void serverComment(Database& db, const QString& table, const FieldDef& f)
{
    db.exec(QStringLiteral("COMMENT ON COLUMN %1.%2 IS %3")
                .arg(serverName(table), serverName(f.name), literal(serverColumnComment(f))));
}

void serverCreateTable(Database& db, const TableDef& def)
{
    Transaction tx(db);
    QStringList cols;
    const FieldDef* key = nullptr;
    for (const FieldDef& f : def.fields) {
        cols << serverColumnSql(f);
        // If several fields count up, the last one becomes the key that rowid follows.
        if (f.isAutoIncrement())
            key = &f;
    }
    // The order rows were added in, which SQLite keeps as rowid: the key
    // itself where the table counts one up, else a column of its own.
    cols << (key ? QStringLiteral("rowid bigint GENERATED ALWAYS AS (%1) STORED").arg(serverName(key->name))
                 : QStringLiteral("rowid bigint GENERATED BY DEFAULT AS IDENTITY"));
    // Case-blind text; a trusted extension, so the database's owner may add it.
    db.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
    // The table comment keeps the mixed-case name that serverTableNames returns.
    db.exec(QStringLiteral("CREATE TABLE %1 (%2); COMMENT ON TABLE %1 IS %3")
                .arg(serverName(def.name), cols.join(QStringLiteral(", ")), literal(def.name)));
    for (const FieldDef& f : def.fields)
        serverComment(db, def.name, f);
    for (const IndexDef& i : def.indexes)
        serverCreateIndex(db, def.name, i);
    tx.commit();
}

TableDef serverDescribeTable(Database& db, const QString& name)
{
    TableDef def;
    def.name = name;
    Statement cols = db.prepare(QStringLiteral(
        "SELECT a.attname, col_description(a.attrelid, a.attnum), a.attnotnull,"
        " pg_get_expr(d.adbin, d.adrelid), a.attidentity <> '', format_type(a.atttypid, a.atttypmod)"
        " FROM pg_attribute a LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum"
        " WHERE a.attrelid = to_regclass(?) AND a.attnum > 0 AND NOT a.attisdropped AND a.attname <> 'rowid'"
        " ORDER BY a.attnum"));
    // to_regclass gets the quoted lower-case name, so Orders is looked up as "orders".
    cols.bindAll(serverName(name));
    while (cols.next()) {
        const Row r = cols.row();
        FieldDef f;
        f.ordinal = int(def.fields.size()) + 1;
        const QString comment = r.textAt(1);
        // The comment holds name|declared type. "CustName|NONEMPTY VARCHAR(40)" gives the name
        // CustName and non-empty text of 40 characters. Without a bar, the catalog's column name
        // is used and the empty type part reads as memo.
        f.name = comment.contains(QLatin1Char('|')) ? comment.section(QLatin1Char('|'), 0, 0) : r.textAt(0);
        parseDeclaredType(comment.section(QLatin1Char('|'), 1), f);
        // The catalog's boolean is compared as the text t.
        f.required = r.textAt(2) == QLatin1String("t");
        if (!r.isNull(3))
            f.defaultValue = parseDefault(r.textAt(3));
        // Only an identity column of type Long becomes auto-increment, and its NOT NULL is then
        // not reported as required.
        if (r.textAt(4) == QLatin1String("t") && f.type == dbLong) {
            f.attributes = dbAutoIncrField | dbFixedField;
            f.required = false;
        }
        def.fields.push_back(f);
    }
    Statement idx = db.prepare(
        QStringLiteral("SELECT i.relname, x.indisunique, obj_description(i.oid, 'pg_class'), a.attname"
                       " FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid"
                       " JOIN pg_attribute a ON a.attrelid = x.indrelid AND a.attnum = x.indkey[0]"
                       " WHERE x.indrelid = to_regclass(?) AND NOT x.indisprimary ORDER BY i.relname"));
    idx.bindAll(serverName(name));
    while (idx.next()) {
        const Row r = idx.row();
        IndexDef i;
        i.unique = r.textAt(1) == QLatin1String("t");
        // The query leaves out the server's own primary keys, so primary indexes are recognised by
        // the pk. prefix.
        i.primary = r.textAt(0).startsWith(kPrimaryPrefix);
        i.name = r.textAt(2).isEmpty() ? r.textAt(0).section(QLatin1Char('.'), -1) : r.textAt(2);
        i.field = r.textAt(3);
        // The catalog gives the lower-case column name; it is mapped back to a field's own
        // spelling when one matches case-blindly.
        for (const FieldDef& f : def.fields)
            if (f.name.compare(i.field, Qt::CaseInsensitive) == 0)
                i.field = f.name;
        def.indexes.push_back(i);
    }
    return def;
}

// The server changes a table in place, so a rebuild is a series of column
// changes that keep every row, its order and the key counter.
void serverRebuildTable(Database& db, const QString& table, const std::vector<FieldDef>& wanted)
{
    Transaction tx(db);
    const TableDef old = serverDescribeTable(db, table);
    const QString t = serverName(table);
    for (const FieldDef& f : wanted) {
        const FieldDef* o = nullptr;
        for (const FieldDef& e : old.fields)
            if (e.name.compare(f.name, Qt::CaseInsensitive) == 0)
                o = &e;
        const QString c = serverName(f.name);
        // The value put into existing nulls when a column becomes required: '' for text, otherwise
        // the default or 0.
        const QString fallback
            = f.isText() ? QStringLiteral("''") : numberLiteral(f.defaultValue.value_or(0));
        if (!o) {
            db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(t, serverColumnSql(f)));
        } else if (declaredType(*o) != declaredType(f) || o->required != f.required
            || o->defaultValue != f.defaultValue || o->name != f.name) {
            // Key columns only get their comment refreshed; their type and constraints stay as
            // they are.
            if (f.isAutoIncrement() || o->isAutoIncrement()) {
                serverComment(db, table, f);
                continue; // a key stays the key
            }
            // The bare type is cut from serverColumnSql's text: what follows the name, up to any
            // NOT NULL, DEFAULT or CHECK.
            const QString type = serverColumnSql(f)
                                     .section(QLatin1Char(' '), 1)
                                     .section(QLatin1String(" NOT NULL"), 0, 0)
                                     .section(QLatin1String(" DEFAULT"), 0, 0)
                                     .section(QLatin1String(" CHECK"), 0, 0);
            // The old default is removed before the type change; it is set again below only for
            // numeric types.
            db.exec(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 DROP DEFAULT").arg(t, c));
            // Casting through text turns an old value into the new type by its printed form: an
            // integer 5 becomes the text '5'.
            db.exec(
                QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3 USING %2::text::%3").arg(t, c, type));
            if (f.required) {
                // Nulls are filled first, because SET NOT NULL would refuse a column that still
                // holds them.
                db.exec(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 IS NULL").arg(t, c, fallback));
                db.exec(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET NOT NULL").arg(t, c));
            } else {
                db.exec(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 DROP NOT NULL").arg(t, c));
            }
            if (f.defaultValue && !f.isText() && f.type != dbBoolean && f.type != dbDate)
                db.exec(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET DEFAULT %3")
                            .arg(t, c, numberLiteral(*f.defaultValue)));
        } else {
            // A field with no change keeps its column and its comment.
            continue;
        }
        serverComment(db, table, f);
    }
    tx.commit();
}

} // namespace

// Exact, case-sensitive match; returns null when no field matches.
const FieldDef* TableDef::field(const QString& name) const
{
    for (const FieldDef& f : fields)
        if (f.name == name)
            return &f;
    return nullptr;
}

const IndexDef* TableDef::index(const QString& name) const
{
    for (const IndexDef& i : indexes)
        if (i.name == name)
            return &i;
    return nullptr;
}

QString quoteName(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    // Quotes inside the name are doubled: a"b becomes "a""b".
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString declaredType(const FieldDef& f)
{
    const QString nonEmpty = f.allowZeroLength ? QString() : QStringLiteral("NONEMPTY ");
    switch (f.type) {
    case dbBoolean:
        return QStringLiteral("BOOLEAN");
    case dbByte:
        return QStringLiteral("TINYINT");
    case dbInteger:
        return QStringLiteral("SMALLINT");
    case dbLong:
        return QStringLiteral("INTEGER");
    case dbCurrency:
        return QStringLiteral("CURRENCY");
    case dbSingle:
        return QStringLiteral("FLOAT");
    case dbDouble:
        return QStringLiteral("DOUBLE");
    case dbDate:
        return QStringLiteral("DATETIME");
    case dbBinary:
        return QStringLiteral("BINARY(%1)").arg(f.size);
    case dbText:
        // Length 50 that must not be empty gives NONEMPTY VARCHAR(50), which parseDeclaredType
        // reads back.
        return nonEmpty + QStringLiteral("VARCHAR(%1)").arg(f.size);
    case dbLongBinary:
        return QStringLiteral("LONGBLOB");
    case dbMemo:
        return nonEmpty + QStringLiteral("LONGTEXT");
    default:
        // Any other type code throws, so columnSql and rebuildTable never write an unknown type.
        throw DbError(
            3259, QStringLiteral("Invalid field data type %1 for field %2.").arg(f.type).arg(f.name));
    }
}

QString columnSql(const FieldDef& f)
{
    QString sql = quoteName(f.name) + QLatin1Char(' ') + declaredType(f);
    if (f.isAutoIncrement()) {
        if (f.type != dbLong)
            throw DbError(3259, QStringLiteral("Only a Long field can count up by itself (%1).").arg(f.name));
        // Auto-increment columns return here without NOT NULL, default or collation.
        return sql + QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
    }
    if (f.required)
        sql += QStringLiteral(" NOT NULL");
    // Only numeric defaults are written: a Double defaulting to 2.5 gives DEFAULT 2.5, while text,
    // boolean and date defaults are left out.
    if (f.defaultValue && !f.isText() && f.type != dbBoolean && f.type != dbDate)
        sql += QStringLiteral(" DEFAULT ") + numberLiteral(*f.defaultValue);
    if (f.isText()) {
        // Text compares case-blind, and the non-empty rule becomes a CHECK against ''.
        sql += QStringLiteral(" COLLATE NOCASE");
        if (!f.allowZeroLength)
            sql += QStringLiteral(" CHECK (%1 <> '')").arg(quoteName(f.name));
    }
    return sql;
}

QStringList tableNames(Database& db)
{
    if (db.isServer())
        return serverTableNames(db);
    QStringList names;
    Statement st = db.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name "
                                             "NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
    while (st.next())
        names << st.row().textAt(0);
    return names;
}

QString findTable(Database& db, const QString& name)
{
    if (db.isServer()) {
        for (const QString& t : serverTableNames(db))
            if (t.compare(name, Qt::CaseInsensitive) == 0)
                return t;
        return {};
    }
    // NOCASE makes the lookup case-blind and returns the stored spelling; an absent table gives an
    // empty string.
    return db
        .scalar(QStringLiteral(
                    "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE"),
            name)
        .toString();
}

TableDef describeTable(Database& db, const QString& table)
{
    TableDef def;
    def.name = findTable(db, table);
    if (def.name.isEmpty())
        throw DbError(3265, QStringLiteral("Table '%1' not found.").arg(table));
    if (db.isServer())
        return serverDescribeTable(db, def.name);
    const QString createSql
        = db.scalar(
                QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1"), def.name)
              .toString();
    const bool autoIncrement = createSql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);

    Statement cols = db.prepare(
        QStringLiteral("SELECT cid, name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?1)"));
    cols.bindAll(def.name);
    while (cols.next()) {
        const Row r = cols.row();
        FieldDef f;
        // cid counts from 0 while ordinals count from 1.
        f.ordinal = int(r.int64At(0)) + 1;
        f.name = r.textAt(1);
        parseDeclaredType(r.textAt(2), f);
        f.required = r.int64At(3) != 0;
        if (!r.isNull(4))
            f.defaultValue = parseDefault(r.textAt(4));
        // pk 1 is the first key column; a Long one is taken as counting up whenever AUTOINCREMENT
        // appears anywhere in the CREATE text.
        if (r.int64At(5) == 1 && f.type == dbLong && autoIncrement)
            f.attributes = dbAutoIncrField | dbFixedField;
        def.fields.push_back(f);
    }

    Statement idx = db.prepare(
        QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(?1) ORDER BY name"));
    idx.bindAll(def.name);
    while (idx.next()) {
        const Row r = idx.row();
        if (r.textAt(2) != QLatin1String("c"))
            continue; // SQLite's own indexes of PRIMARY KEY / UNIQUE constraints
        const QString sqlName = r.textAt(0);
        IndexDef i;
        i.unique = r.int64At(1) != 0;
        i.primary = sqlName.startsWith(kPrimaryPrefix);
        // Names in the program's own form keep only their last part, so pk.Orders.Key gives Key;
        // any other name stays whole.
        i.name = (i.primary || sqlName.startsWith(kIndexPrefix)) ? sqlName.section(QLatin1Char('.'), -1)
                                                                 : sqlName;
        // Only the first column of the index is recorded.
        i.field = db.scalar(QStringLiteral("SELECT name FROM pragma_index_info(?1) ORDER BY seqno LIMIT 1"),
                        sqlName)
                      .toString();
        def.indexes.push_back(i);
    }
    return def;
}

void createIndex(Database& db, const QString& table, const IndexDef& index)
{
    if (db.isServer())
        return serverCreateIndex(db, table, index);
    db.exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                .arg(index.unique || index.primary ? QStringLiteral("UNIQUE ") : QString(),
                    quoteName(indexSqlName(table, index)), quoteName(table), quoteName(index.field)));
}

void dropIndex(Database& db, const QString& table, const QString& indexName)
{
    if (db.isServer()) {
        // On the server, every index with that name is dropped.
        for (const IndexDef& i : serverDescribeTable(db, table).indexes)
            if (i.name == indexName)
                db.exec(QStringLiteral("DROP INDEX %1").arg(serverName(indexSqlName(table, i))));
        return;
    }
    Statement st = db.prepare(QStringLiteral("SELECT name FROM pragma_index_list(?1) WHERE origin = 'c'"));
    st.bindAll(table);
    // Names are collected first and dropped only after the listing query has finished.
    QStringList doomed;
    while (st.next()) {
        const QString sqlName = st.row().textAt(0);
        const bool ours = sqlName.startsWith(kPrimaryPrefix) || sqlName.startsWith(kIndexPrefix);
        if ((ours ? sqlName.section(QLatin1Char('.'), -1) : sqlName) == indexName)
            doomed << sqlName;
    }
    for (const QString& n : doomed)
        db.exec(QStringLiteral("DROP INDEX %1").arg(quoteName(n)));
}

void createTable(Database& db, const TableDef& def)
{
    if (db.isServer())
        return serverCreateTable(db, def);
    Transaction tx(db);
    QStringList cols;
    for (const FieldDef& f : def.fields)
        cols << columnSql(f);
    db.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteName(def.name), cols.join(QStringLiteral(", "))));
    for (const IndexDef& i : def.indexes)
        createIndex(db, def.name, i);
    tx.commit();
}

void dropTable(Database& db, const QString& table)
{
    db.exec(QStringLiteral("DROP TABLE %1").arg(quoteName(table)));
}

void renameTable(Database& db, const QString& from, const QString& to)
{
    Transaction tx(db);
    if (db.isServer()) {
        const TableDef old = serverDescribeTable(db, from);
        db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2; COMMENT ON TABLE %2 IS %3")
                    .arg(serverName(from), serverName(to), literal(to)));
        for (const IndexDef& i : old.indexes)
            db.exec(QStringLiteral("ALTER INDEX %1 RENAME TO %2")
                        .arg(serverName(indexSqlName(from, i)), serverName(indexSqlName(to, i))));
        tx.commit();
        return;
    }
    // Index names carry the table's name; they move along so a new table of
    // the old name can have its own.
    const auto indexes = indexSql(db, from);
    db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteName(from), quoteName(to)));
    for (const IndexRow& i : indexes) {
        const bool ours = i.sqlName.startsWith(kPrimaryPrefix) || i.sqlName.startsWith(kIndexPrefix);
        if (!ours)
            continue;
        // left(3) keeps the prefix, so pk.Orders.Key becomes pk.Sales.Key when Orders is renamed
        // to Sales.
        const QString newName
            = i.sqlName.left(3) + to + QLatin1Char('.') + i.sqlName.section(QLatin1Char('.'), -1);
        QString sql
            = db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?1"),
                    i.sqlName)
                  .toString();
        // SQLite has no statement to rename an index, so the index is dropped and made again from
        // its CREATE text with the name swapped.
        db.exec(QStringLiteral("DROP INDEX %1").arg(quoteName(i.sqlName)));
        sql.replace(quoteName(i.sqlName), quoteName(newName));
        db.exec(sql);
    }
    tx.commit();
}

void rebuildTable(Database& db, const QString& table, const std::vector<FieldDef>& wanted)
{
    if (db.isServer())
        return serverRebuildTable(db, findTable(db, table), wanted);
    Transaction tx(db);
    const TableDef old = describeTable(db, table);
    auto oldField = [&](const QString& name) -> const FieldDef* {
        for (const FieldDef& f : old.fields)
            if (f.name.compare(name, Qt::CaseInsensitive) == 0)
                return &f;
        return nullptr;
    };
    // Old fields that wanted does not name are kept after the wanted ones, so no column is lost.
    std::vector<FieldDef> fields = wanted;
    for (const FieldDef& f : old.fields) {
        const bool named = std::any_of(wanted.begin(), wanted.end(),
            [&](const FieldDef& w) { return w.name.compare(f.name, Qt::CaseInsensitive) == 0; });
        if (!named)
            fields.push_back(f);
    }

    QString temp = old.name + QStringLiteral("_rebuild");
    // Finds an unused scratch name: Orders_rebuild, then Orders_rebuild2, Orders_rebuild3, and so
    // on.
    for (int n = 2; !findTable(db, temp).isEmpty(); ++n)
        temp = old.name + QStringLiteral("_rebuild%1").arg(n);

    QStringList cols, names, values;
    for (const FieldDef& f : fields) {
        cols << columnSql(f);
        names << quoteName(f.name);
        const FieldDef* o = oldField(f.name);
        const QString fallback
            = f.isText() ? QStringLiteral("''") : numberLiteral(f.defaultValue.value_or(0));
        // Existing columns are copied as they are, or wrapped in COALESCE when they become
        // required; new columns get the fallback when required, else NULL. A required Double Qty
        // with default 1.5 reads COALESCE("Qty", 1.5).
        if (o)
            values << (f.required && !f.isAutoIncrement()
                    ? QStringLiteral("COALESCE(%1, %2)").arg(quoteName(o->name), fallback)
                    : quoteName(o->name));
        else
            values << (f.required ? fallback : QStringLiteral("NULL"));
    }
    // Index SQL and the counter are read now, because dropping the old table takes its indexes
    // with it.
    const auto indexes = indexSql(db, old.name);
    const bool sequence = hasSequenceTable(db);
    const QVariant seq = sequence
        ? db.scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?1"), old.name)
        : QVariant();

    db.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteName(temp), cols.join(QStringLiteral(", "))));
    db.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                .arg(quoteName(temp), names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")),
                    quoteName(old.name)));
    db.exec(QStringLiteral("DROP TABLE %1").arg(quoteName(old.name)));
    db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteName(temp), quoteName(old.name)));
    for (const IndexRow& i : indexes) {
        // The column comes from the last parenthesised group, so ON "t" ("Qty") gives Qty. An
        // index whose column is gone is not made again.
        const QString field = QRegularExpression(QStringLiteral("\\(\\s*\"?([^\")]+)\"?\\s*\\)\\s*$"))
                                  .match(i.sql)
                                  .captured(1);
        if (field.isEmpty() || std::any_of(fields.begin(), fields.end(), [&](const FieldDef& f) {
                return f.name.compare(field, Qt::CaseInsensitive) == 0;
            }))
            db.exec(i.sql);
    }
    if (seq.isValid() && hasSequenceTable(db)) {
        // Keys are never reused: the counter keeps its high-water mark.
        if (db.execute(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?1) WHERE name = ?2"),
                seq.toLongLong(), old.name)
            == 0)
            db.execute(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?1, ?2)"), old.name,
                seq.toLongLong());
    }
    tx.commit();
}

void addField(Database& db, const QString& table, const FieldDef& field)
{
    // On SQLite, a plain ADD COLUMN is enough only when old rows need nothing filled in. Every
    // other case goes through rebuildTable, which on the server adds the column in place.
    if (!field.required && !field.isAutoIncrement()
        && (!field.defaultValue || field.isText() || field.type == dbBoolean || field.type == dbDate)
        && !db.isServer()) {
        // Nothing to fill in: old rows read null either way.
        db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteName(table), columnSql(field)));
        return;
    }
    std::vector<FieldDef> wanted = describeTable(db, table).fields;
    wanted.push_back(field);
    rebuildTable(db, table, wanted);
}

void convertField(Database& db, const QString& table, const FieldDef& field)
{
    // Replaces the matching field case-blindly; when none matches, rebuildTable adds it as a new
    // column.
    std::vector<FieldDef> wanted = describeTable(db, table).fields;
    for (FieldDef& f : wanted)
        if (f.name.compare(field.name, Qt::CaseInsensitive) == 0)
            f = field;
    rebuildTable(db, table, wanted);
}

} // namespace parvane::db
