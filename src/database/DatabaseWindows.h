#pragma once
// The test database's commands on the main window: the test finder in its
// six faces, closing and re-ordering loaded tests, the multi-test editor and
// the transfers of tests and setups.
#include "core/WindowHost.h"

#include <QString>

namespace parvane::database {

void registerDatabaseWindows(WindowHost& host);

// A tests source for the import mode: the chosen file itself when it is a
// database of this program, or a readable copy of an earlier product's file
// in `tempFolder`. Empty, after a message naming the file, when it cannot be
// searched (no database, truncated, unreadable, or without TblTest).
QString importSource(AppContext& ctx, const QString& path, const QString& tempFolder);

} // namespace parvane::database
