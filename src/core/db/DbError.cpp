/*
 * Builds the exception's message as "Error (number) text" while keeping both parts separately.
 */
#include "core/db/DbError.h"

namespace parvane::db {

DbError::DbError(int number, const QString& text)
    : std::runtime_error(QStringLiteral("Error (%1) %2").arg(number).arg(text).toStdString())
    , number_(number)
    , text_(text)
{
}

} // namespace parvane::db
