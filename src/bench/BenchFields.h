#pragma once
// What each bench kind's 24 calibration values mean on its model page: a
// label and the kind of quantity, which fixes how the value is shown and
// typed (display units, decimals) and stored (English units). Values a kind
// does not use have no field and are kept as they are.
#include "bench/BenchCal.h"
#include "model/Units.h"

#include <QString>
#include <optional>
#include <vector>

namespace parvane::bench {

enum class BenchValue {
    Flow, // CFM, 1 decimal in the flow unit (3 in CMM)
    Temperature, // F, 1 decimal
    Depression, // in H2O, 2 decimals
    Percent, // 2 decimals
    PipeDiameter, // in, 3 decimals, typed in mm when metric
    Barometer, // in Hg, 2 decimals, mm Hg when metric
    Range2, // the number as typed, 2 decimals
    Gross4, // 4 decimals in 5 digits
    Plain4,
    Plain6,
    Plain7,
    Flag, // a check box: `on` when checked, 0 when not
};

struct BenchField {
    int i; // +1..+12 intake, -1..-12 exhaust
    QString label;
    BenchValue value;
    float on = 1; // Flag: the value stored when checked
};

// The fields of a kind (its calibration set offset ignored).
std::vector<BenchField> benchFields(int32_t kind);
// The note a page without fields shows ("" when it has fields).
QString benchPageNote(int32_t kind);

QString benchValueText(BenchValue v, float stored, const Units& u);
// The stored value of a typed text; nullopt for text that is no number.
std::optional<float> benchValueFromText(BenchValue v, const QString& typed, const Units& u);

} // namespace parvane::bench
