#include "core/db/Schema.h"

#include <QRegularExpression>

namespace parvane::db {

namespace {

const QString kPrimaryPrefix = QStringLiteral("pk.");
const QString kIndexPrefix = QStringLiteral("ix.");

QString indexSqlName(const QString& table, const IndexDef& index)
{
    return (index.primary ? kPrimaryPrefix : kIndexPrefix) + table + QLatin1Char('.') + index.name;
}

QString numberLiteral(double v)
{
    return QString::number(v, 'g', 17);
}

// "0", "-1.5", "'0'", "(0)": the number the default text starts with.
std::optional<double> parseDefault(const QString& text)
{
    QString t = text.trimmed();
    while (t.startsWith('(') && t.endsWith(')'))
        t = t.mid(1, t.size() - 2).trimmed();
    if (t.startsWith('\'') && t.endsWith('\'') && t.size() >= 2)
        t = t.mid(1, t.size() - 2);
    static const QRegularExpression number(
        QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?"));
    const auto m = number.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(0).toDouble();
}

void parseDeclaredType(const QString& declared, FieldDef& f)
{
    QString t = declared.trimmed().toUpper();
    if (t.startsWith(QLatin1String("NONEMPTY "))) {
        f.allowZeroLength = false;
        t = t.mid(9).trimmed();
    }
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
    f.type = dbMemo;
    for (const Known& k : known) {
        if (t == QLatin1String(k.name)) {
            f.type = k.type;
            break;
        }
    }
    if (f.type == dbText && f.size == 0)
        f.type = dbMemo; // TEXT without a length is a memo
    f.attributes = f.isText() ? dbVariableField : dbFixedField;
}

struct IndexRow {
    QString sqlName;
    QString sql;
};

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
    return db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_sequence'"))
               .toInt()
        > 0;
}

} // namespace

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
        return nonEmpty + QStringLiteral("VARCHAR(%1)").arg(f.size);
    case dbLongBinary:
        return QStringLiteral("LONGBLOB");
    case dbMemo:
        return nonEmpty + QStringLiteral("LONGTEXT");
    default:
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
        return sql + QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
    }
    if (f.required)
        sql += QStringLiteral(" NOT NULL");
    if (f.defaultValue && !f.isText() && f.type != dbBoolean && f.type != dbDate)
        sql += QStringLiteral(" DEFAULT ") + numberLiteral(*f.defaultValue);
    if (f.isText()) {
        sql += QStringLiteral(" COLLATE NOCASE");
        if (!f.allowZeroLength)
            sql += QStringLiteral(" CHECK (%1 <> '')").arg(quoteName(f.name));
    }
    return sql;
}

QStringList tableNames(Database& db)
{
    QStringList names;
    Statement st = db.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name "
                                             "NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
    while (st.next())
        names << st.row().textAt(0);
    return names;
}

QString findTable(Database& db, const QString& name)
{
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
        f.ordinal = int(r.int64At(0)) + 1;
        f.name = r.textAt(1);
        parseDeclaredType(r.textAt(2), f);
        f.required = r.int64At(3) != 0;
        if (!r.isNull(4))
            f.defaultValue = parseDefault(r.textAt(4));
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
        i.name = (i.primary || sqlName.startsWith(kIndexPrefix)) ? sqlName.section(QLatin1Char('.'), -1)
                                                                 : sqlName;
        i.field = db.scalar(QStringLiteral("SELECT name FROM pragma_index_info(?1) ORDER BY seqno LIMIT 1"),
                        sqlName)
                      .toString();
        def.indexes.push_back(i);
    }
    return def;
}

void createIndex(Database& db, const QString& table, const IndexDef& index)
{
    db.exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                .arg(index.unique || index.primary ? QStringLiteral("UNIQUE ") : QString(),
                    quoteName(indexSqlName(table, index)), quoteName(table), quoteName(index.field)));
}

void dropIndex(Database& db, const QString& table, const QString& indexName)
{
    Statement st = db.prepare(QStringLiteral("SELECT name FROM pragma_index_list(?1) WHERE origin = 'c'"));
    st.bindAll(table);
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
    // Index names carry the table's name; they move along so a new table of
    // the old name can have its own.
    const auto indexes = indexSql(db, from);
    db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteName(from), quoteName(to)));
    for (const IndexRow& i : indexes) {
        const bool ours = i.sqlName.startsWith(kPrimaryPrefix) || i.sqlName.startsWith(kIndexPrefix);
        if (!ours)
            continue;
        const QString newName
            = i.sqlName.left(3) + to + QLatin1Char('.') + i.sqlName.section(QLatin1Char('.'), -1);
        QString sql
            = db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?1"),
                    i.sqlName)
                  .toString();
        db.exec(QStringLiteral("DROP INDEX %1").arg(quoteName(i.sqlName)));
        sql.replace(quoteName(i.sqlName), quoteName(newName));
        db.exec(sql);
    }
    tx.commit();
}

void rebuildTable(Database& db, const QString& table, const std::vector<FieldDef>& wanted)
{
    Transaction tx(db);
    const TableDef old = describeTable(db, table);
    auto oldField = [&](const QString& name) -> const FieldDef* {
        for (const FieldDef& f : old.fields)
            if (f.name.compare(name, Qt::CaseInsensitive) == 0)
                return &f;
        return nullptr;
    };
    std::vector<FieldDef> fields = wanted;
    for (const FieldDef& f : old.fields) {
        const bool named = std::any_of(wanted.begin(), wanted.end(),
            [&](const FieldDef& w) { return w.name.compare(f.name, Qt::CaseInsensitive) == 0; });
        if (!named)
            fields.push_back(f);
    }

    QString temp = old.name + QStringLiteral("_rebuild");
    for (int n = 2; !findTable(db, temp).isEmpty(); ++n)
        temp = old.name + QStringLiteral("_rebuild%1").arg(n);

    QStringList cols, names, values;
    for (const FieldDef& f : fields) {
        cols << columnSql(f);
        names << quoteName(f.name);
        const FieldDef* o = oldField(f.name);
        const QString fallback
            = f.isText() ? QStringLiteral("''") : numberLiteral(f.defaultValue.value_or(0));
        if (o)
            values << (f.required && !f.isAutoIncrement()
                    ? QStringLiteral("COALESCE(%1, %2)").arg(quoteName(o->name), fallback)
                    : quoteName(o->name));
        else
            values << (f.required ? fallback : QStringLiteral("NULL"));
    }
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
    if (!field.required && !field.isAutoIncrement()
        && (!field.defaultValue || field.isText() || field.type == dbBoolean || field.type == dbDate)) {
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
    std::vector<FieldDef> wanted = describeTable(db, table).fields;
    for (FieldDef& f : wanted)
        if (f.name.compare(field.name, Qt::CaseInsensitive) == 0)
            f = field;
    rebuildTable(db, table, wanted);
}

} // namespace parvane::db
