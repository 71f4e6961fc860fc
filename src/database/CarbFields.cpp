/*
 * Keeps one table of the thirteen carburetor columns, each with its member pointer and two
 * defaults, and walks it both to write a condition's values and to read them back. Rows without a
 * member pointer are told apart by name: Venturis is an integer and the other row is the JetMethod
 * flag.
 */
#include "database/CarbFields.h"

namespace parvane::database {

const std::array<CarbField, 13>& carbFields()
{
    using C = TestCondition;
    // A function-local static, built once on first call, in the tables' column order.
    static const std::array<CarbField, 13> fields = { {
        { "Venturis", nullptr, 4, 4 },
        { "Restrictor", &C::CarbRestrictor, 0, 0 },
        { "JetMethod", nullptr, 0, 0 },
        { "JetSize", &C::CarbJetSize, 1, 1 },
        { "AirBleed", &C::CarbAirBleed, 0.1f, 0.1f },
        { "PrimaryVenturi", &C::CarbPrimaryVenturi, 1, 1 },
        { "PrimaryBody", &C::CarbPrimaryBody, 2, 2 },
        { "PrimaryBoosterID", &C::CarbPrimaryBoosterID, 0.375f, 0 },
        { "PrimaryBoosterOD", &C::CarbPrimaryBoosterOD, 0.625f, 0 },
        { "SecondaryVenturi", &C::CarbSecondaryVenturi, 1, 1 },
        { "SecondaryBody", &C::CarbSecondaryBody, 2, 2 },
        { "SecondaryBoosterID", &C::CarbSecondaryBoosterID, 0.375f, 0 },
        { "SecondaryBoosterOD", &C::CarbSecondaryBoosterOD, 0.625f, 0 },
    } };
    return fields;
}

void addCarbValues(db::ColumnValues& v, const TestCondition& c)
{
    for (const CarbField& f : carbFields()) {
        // The single-precision member is widened to double for binding.
        if (f.single)
            v.emplace_back(f.name, double(c.*f.single));
        else if (f.name == QLatin1String("Venturis"))
            v.emplace_back(f.name, qint64(c.CarbVenturis));
        else
            v.emplace_back(f.name, QVariant(c.CarbJetMethod));
    }
}

void readCarbValues(const db::Row& row, CarbTable table, TestCondition& c)
{
    for (const CarbField& f : carbFields()) {
        // For example, an empty PrimaryBoosterID reads 0.375 for a test but 0 for a definition.
        const float def = table == CarbTable::Test ? f.testDefault : f.definitionDefault;
        if (f.single)
            c.*f.single = row.readSingle(f.name, def);
        else if (f.name == QLatin1String("Venturis"))
            c.CarbVenturis = row.readInteger(f.name, qint16(def));
        else
            c.CarbJetMethod = row.readBoolean(f.name, def != 0);
    }
}

} // namespace parvane::database
