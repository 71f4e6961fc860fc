#pragma once
// A database file is never seen half made: it is built under a temporary name
// beside its target ("<target>.part") and renamed into place in one step.
#include <QString>
#include <functional>

namespace parvane::db {

// Removes a leftover "<target>.part" of an interrupted build, hands that name
// to `build` (which must close what it opened there), and renames the result
// onto `target` (replacing a file of that name) when `build` returns true.
// Whatever happens otherwise (false, an exception, a failed rename), neither
// the temporary file nor its journal is left behind. Passes on what `build`
// throws; a failed rename throws DbError 3044.
bool buildThenRename(const QString& target, const std::function<bool(const QString& part)>& build);

} // namespace parvane::db
