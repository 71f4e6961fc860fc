#pragma once
// The schema model of a database file: tables, fields and indexes described
// with the DAO type and attribute codes that the program's definition lists
// use, and how each maps onto SQLite.
//
//   type code  declared SQLite type          notes
//   1 Boolean  BOOLEAN                       -1 / 0
//   2 Byte     TINYINT
//   3 Integer  SMALLINT                      16-bit
//   4 Long     INTEGER                       attr 17: INTEGER PRIMARY KEY AUTOINCREMENT
//   5 Currency CURRENCY
//   6 Single   FLOAT                         REAL, narrowed on read
//   7 Double   DOUBLE
//   8 Date     DATETIME                      text "yyyy-MM-dd HH:mm:ss"
//   9 Binary   BINARY(n)
//   10 Text    VARCHAR(n) COLLATE NOCASE     "NONEMPTY VARCHAR(n)" plus a CHECK
//                                            when a zero-length string is refused
//   11 OLE     LONGBLOB
//   12 Memo    LONGTEXT COLLATE NOCASE       "NONEMPTY LONGTEXT" likewise
//
// Required is NOT NULL; the numeric default is the column's DEFAULT; the
// ordinal position is the column order (gaps in the lists are not kept).
// An index "Name" of table T is the SQLite index "ix.T.Name", or "pk.T.Name"
// when it is the table's primary index; both are UNIQUE when the index is.
#include "core/db/Database.h"

#include <optional>
#include <vector>

namespace parvane::db {

enum DaoType : int {
    dbBoolean = 1,
    dbByte = 2,
    dbInteger = 3,
    dbLong = 4,
    dbCurrency = 5,
    dbSingle = 6,
    dbDouble = 7,
    dbDate = 8,
    dbBinary = 9,
    dbText = 10,
    dbLongBinary = 11,
    dbMemo = 12,
};

inline constexpr int dbFixedField = 1;
inline constexpr int dbVariableField = 2;
inline constexpr int dbAutoIncrField = 16;

struct FieldDef {
    QString name;
    int type = dbLong;
    int attributes = dbFixedField;
    bool required = false;
    int ordinal = 0;
    std::optional<double> defaultValue; // numeric fields only
    int size = 0; // Text and Binary
    bool allowZeroLength = true; // Text and Memo

    bool isAutoIncrement() const { return (attributes & dbAutoIncrField) != 0; }
    bool isText() const { return type == dbText || type == dbMemo; }
};

struct IndexDef {
    QString name;
    bool primary = false;
    bool unique = false;
    QString field; // every index covers one field
};

struct TableDef {
    QString name;
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;

    const FieldDef* field(const QString& name) const; // exact name
    const IndexDef* index(const QString& name) const; // exact name
};

// User tables of the file, in creation order.
QStringList tableNames(Database& db);
// The table whose name equals `name` without regard to case, as the file spells it ("" if none).
QString findTable(Database& db, const QString& name);
TableDef describeTable(Database& db, const QString& table);

void createTable(Database& db, const TableDef& def);
void dropTable(Database& db, const QString& table);
void renameTable(Database& db, const QString& from, const QString& to);
void createIndex(Database& db, const QString& table, const IndexDef& index);
void dropIndex(Database& db, const QString& table, const QString& indexName);

// Adds a field. Rows already in the table read null in it (a required field
// gets its default), exactly as if the field had been there and never set;
// rows added later get the field's default.
void addField(Database& db, const QString& table, const FieldDef& field);
// Gives an existing field (matched without regard to case) a new definition,
// keeping every value.
void convertField(Database& db, const QString& table, const FieldDef& field);
// Rebuilds the table so that its fields are `wanted` in that order followed by
// the fields `wanted` does not name, carrying every row and value across (a
// field new to the table reads null in old rows, or its default when required).
// Indexes and the auto-increment counter are kept. Runs in one transaction.
void rebuildTable(Database& db, const QString& table, const std::vector<FieldDef>& wanted);

// SQL pieces, also used by the converters of other files.
QString quoteName(const QString& name);
QString columnSql(const FieldDef& field);
QString declaredType(const FieldDef& field);

} // namespace parvane::db
