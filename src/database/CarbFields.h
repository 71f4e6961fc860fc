#pragma once
// The thirteen carburetor columns that TblCarbTest (a test's header) and
// TblCarbDef (a carburetor of the setups) both carry under the same names, each
// the condition's property "Carb" + name, and their two sets of read defaults.
// The two tables differ only in the boosters: an empty booster column of a
// test reads as the usual booster (0.375 in inside, 0.625 in outside), while a
// carburetor definition with none reads as having no booster (0), as stored
// setups have always been read.
#include "core/db/Database.h"
#include "core/db/RowUpdate.h"
#include "model/TestCondition.h"

#include <QString>
#include <array>

namespace parvane::database {

enum class CarbTable { Test, Definition };

struct CarbField {
    const char* name; // "Venturis", "Restrictor", ...
    float TestCondition::*single; // the member; null for Venturis (Integer) and JetMethod (Boolean)
    float testDefault;
    float definitionDefault;
};

// In the tables' column order.
const std::array<CarbField, 13>& carbFields();

// Appends the thirteen columns' values (Venturis as a whole number, JetMethod
// as a flag, the rest single precision).
void addCarbValues(db::ColumnValues& v, const TestCondition& c);
// Reads the thirteen columns, an empty one as `table`'s default.
void readCarbValues(const db::Row& row, CarbTable table, TestCondition& c);

} // namespace parvane::database
