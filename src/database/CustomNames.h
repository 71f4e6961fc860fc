#pragma once
// The 26 custom data names (A..Z) that apply to every test of a database,
// held in memory as an array indexed 1..26 (index 0 unused). An empty name
// stands for "unnamed".
#include "core/db/Database.h"

#include <QString>
#include <array>

namespace parvane {
class AppContext;
}

namespace parvane::database {

using CustomNameArray = std::array<QString, 27>;
inline constexpr int kCustomNameLength = 20;

// Rows of TblCustomNames: ItemNo 1..26 give the name of that entry (a later
// row wins); other numbers are ignored; all empty when the table is empty.
CustomNameArray ReadCustomDataNames(db::Database& db);
CustomNameArray ReadCustomDataNames(const QString& dbPath);

// Leaves TblCustomNames holding exactly the rows 1..26 with the names (each
// cut to 20 characters), rewriting the rows there in their stored order; an
// empty table is filled. One transaction.
void StoreCustomDataNames(db::Database& db, const CustomNameArray& names);
void StoreCustomDataNames(const QString& dbPath, const CustomNameArray& names);

// How lists show entry i: its name, or "Custom Data " + its letter when unnamed.
QString customDataCaption(const CustomNameArray& names, int i);

// The load sequence's step: reads the names of AppState::databaseFile into
// AppState::CustomDataNames; failures go to the error trace. Also called
// whenever the database file changes.
void loadCustomDataNames(AppContext& ctx);

} // namespace parvane::database
