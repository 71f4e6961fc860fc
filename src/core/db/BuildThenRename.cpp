/*
 * Builds a file under a temporary name and renames it over the target, clearing the temporary file
 * and its journal before the build and again on every failure path.
 */
#include "core/db/BuildThenRename.h"

#include "core/db/DbError.h"

#include <QFile>
#include <cstdio>

namespace parvane::db {
namespace {

void removeLeftovers(const QString& part)
{
    QFile::remove(part);
    QFile::remove(part + QStringLiteral("-journal"));
}

} // namespace

bool buildThenRename(const QString& target, const std::function<bool(const QString& part)>& build)
{
    const QString part = target + QStringLiteral(".part");
    // Clears what an interrupted earlier build left, so build starts with no file of that name.
    removeLeftovers(part);
    try {
        if (!build(part)) {
            removeLeftovers(part);
            return false;
        }
    } catch (...) {
        removeLeftovers(part);
        throw;
    }
    // rename(2) replaces the target in one step, where QFile::rename refuses.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
        removeLeftovers(part);
        throw DbError(3044, QStringLiteral("'%1' could not be written.").arg(target));
    }
    return true;
}

} // namespace parvane::db
