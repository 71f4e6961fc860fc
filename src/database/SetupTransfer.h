#pragma once
// Moving the test setups (heads, carburetors, port map layouts, setups,
// custom data names, the compatibility row, operators) between the test
// database and a setups export file, and merging the customers by name.
#include "core/AppContext.h"
#include "core/GetFileName.h"

#include <QString>

namespace parvane::database {

// Copies the setups of `source` over those of `destination` in one
// transaction: either all of it is stored or nothing. Heads, carburetors and
// layouts get new ids in the destination and the setups are pointed at them;
// a setup naming a head, carburetor or layout the source does not hold gets
// -1 (none) rather than an id that means another row there. Customers are
// added by name. False, with the reason in `error`, when anything failed.
bool CopySetups(const QString& source, const QString& destination, QString* error = nullptr);
// The same onto an open connection to the destination.
bool CopySetups(const QString& source, db::Database& destination, QString* error = nullptr);

// The checks of a setups export destination (file kind 14) for GetFileName.
DatabaseFileChecks setupsExportChecks(AppContext& ctx);

// The two menu commands: export from / import into the test database, with
// their file dialogs and messages; the import reloads the current setup and
// the custom data names.
void exportSetupsCommand(AppContext& ctx);
void importSetupsCommand(AppContext& ctx);

} // namespace parvane::database
