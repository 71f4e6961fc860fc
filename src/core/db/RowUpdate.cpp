/*
 * Builds UPDATE statements whose SET columns take parameters 1 to n. updateRow binds its values in
 * the order given and the key last, as parameter n + 1.
 */
#include "core/db/RowUpdate.h"

namespace parvane::db {

Statement prepareUpdate(Database& db, const QString& table, const QStringList& columns, const QString& where)
{
    QStringList sets;
    for (const QString& c : columns)
        sets << c + QStringLiteral(" = ?");
    return db.prepare(
        QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")), where));
}

void updateRow(Database& db, const QString& table, const ColumnValues& values, const QString& keyColumn,
    const QVariant& key)
{
    QStringList columns;
    for (const auto& v : values)
        columns << v.first;
    // With two values, the columns take parameters 1 and 2 and the key takes 3.
    Statement st = prepareUpdate(db, table, columns, keyColumn + QStringLiteral(" = ?"));
    int i = 0;
    for (const auto& v : values)
        st.bind(++i, v.second);
    st.bind(++i, key);
    st.execute();
}

} // namespace parvane::db
