#pragma once
// The test database's schema as definition lists: per table, one field
// definition string per field and one index definition string per index.
//
// Field string, eight comma-separated items, no spaces:
//   name, DAO type, DAO attributes, required (T/F), ordinal position,
//   numeric default ("x" where not used, empty for auto-increment keys),
//   Text size ("x"), zero-length allowed (T, or "x" where not used)
//   e.g. "TestName,10,2,F,3,x,20,T"
// Index string, four items: name, primary (T/F), unique (T/F), the one field.
//
// The same lists create a table, check a table in a file, and bring a table
// that differs into line.
#include "core/db/Schema.h"

#include <QStringList>
#include <vector>

namespace parvane::database {

struct TableDefs {
    QString name;
    QStringList fields;
    QStringList indexes;
};

// All 19 tables, in the order a new database file creates them.
const std::vector<TableDefs>& allTableDefs();
// The lists of one table by exact name; throws DbError 3265 for another name.
const TableDefs& tableDefs(const QString& name);

// The two groups, in bit order: bit (1 << i) belongs to entry i.
const QStringList& testTables(); // 13 tables, all = 8191
const QStringList& setupTables(); // 8 tables, all = 255

// Splits a definition string; a wrong item count throws DbError 23000
// ("Bad Table Def String" / "Bad Index Def String").
db::FieldDef parseFieldDef(const QString& def);
db::IndexDef parseIndexDef(const QString& def);
db::TableDef parseTableDefs(const TableDefs& defs);

// Append one field or index built from its string to a table definition being
// built (the definition is created in the file by db::createTable).
void AddFieldFromDef(const QString& def, db::TableDef& table);
void AddIndexFromDef(const QString& def, db::TableDef& table);

} // namespace parvane::database
