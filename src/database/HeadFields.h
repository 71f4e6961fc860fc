#pragma once
// The forty valve and port geometry columns that the test header tables carry
// as "Head" + X and TblHead carries as X, and their two sets of read defaults:
// the test tables fall back to a minimal head (everything else 0), TblHead to
// the full default head that a new head row is given.
#include "model/TestCondition.h"

#include <QString>
#include <array>

namespace parvane::database {

struct HeadField {
    QString name; // without the "Head" prefix: "IntakePer", "ExhaustEdge", ...
    bool isByte; // Per and Edge; the rest are single-precision values
    bool isLong; // ExhaustProfileTaper: a Long column, stored rounded
    float testDefault;
    float headDefault;
    // The condition's value of this column.
    float get(const TestCondition& c) const;
    void set(TestCondition& c, float v) const;

    bool intake;
    int member; // index into the side's members (see HeadFields.cpp)
};

// In column order: Intake Per .. Edge, then Exhaust Per .. Edge.
const std::array<HeadField, 40>& headFields();

} // namespace parvane::database
