/*
 * Describes, for each bench kind, which of the 24 calibration values its page shows and how each
 * one converts between stored value and display text. benchFields chooses a layout by the base
 * kind, so calibration sets share their kind's page. It builds the list from hand-written entries
 * or from the ranges and flowData helpers. benchValueText and benchValueFromText then format or
 * parse a value according to its BenchValue, using Units for the quantities that carry units.
 * Kinds 8, 9 and 130 get no fields, and benchPageNote supplies their page text instead.
 */
#include "bench/BenchFields.h"

#include "core/IniFile.h"
#include "model/NumberFormat.h"

#include <cmath>

namespace parvane::bench {

namespace {

// Appends intake fields +1..+count, each followed by its exhaust twin -n when exhaust is set, with
// the same label (stem with %1 replaced by n). For example, count 2 with exhaust gives the order
// 1, -1, 2, -2.
void ranges(std::vector<BenchField>& f, int count, bool exhaust, BenchValue v, const QString& stem)
{
    for (int n = 1; n <= count; ++n) {
        f.push_back({ n, stem.arg(n), v });
        if (exhaust)
            f.push_back({ -n, stem.arg(n), v });
    }
}

// Flow Data layout: ranges on both sides as Range2, then I11 and E11. With flag set, E9 becomes
// the SCFM check box, which stores 1243 when checked. With 6 or 8 ranges, slots ±11 and -9 never
// collide with the range slots.
void flowData(std::vector<BenchField>& f, int count, bool flag)
{
    ranges(f, count, true, BenchValue::Range2, QStringLiteral("Range %1"));
    f.push_back({ 11, QStringLiteral("Gross LFE"), BenchValue::Gross4 });
    f.push_back({ -11, QStringLiteral("Depression"), BenchValue::Depression });
    if (flag)
        f.push_back({ -9, QStringLiteral("Correct to SCFM"), BenchValue::Flag, 1243 });
}

} // namespace

std::vector<BenchField> benchFields(int32_t kind)
{
    std::vector<BenchField> f;
    // Switching on the base kind gives sets B..E (1031..4033) the same fields as their set A.
    switch (BaseBenchKind(kind)) {
    // These five inputs are the ones sf110Texts passes, in this order, to CalcSF110Correction.
    case 0:
    case 100:
        f = { { 10, QStringLiteral("Upper Temperature"), BenchValue::Temperature },
            { 11, QStringLiteral("Lower Temperature"), BenchValue::Temperature },
            { -10, QStringLiteral("Depression"), BenchValue::Depression },
            { -11, QStringLiteral("Percentage"), BenchValue::Percent },
            { -12, QStringLiteral("Standard Flow"), BenchValue::Flow } };
        break;
    case 1:
    case 2:
    case 4:
    case 10:
    case 20:
    case 80:
        ranges(f, 6, true, BenchValue::Flow, QStringLiteral("Range %1"));
        break;
    case 3:
        ranges(f, 6, false, BenchValue::Flow, QStringLiteral("Range %1"));
        break;
    case 40:
        f = { { 1, QStringLiteral("Calibration Constant"), BenchValue::Range2 } };
        break;
    case 31:
        flowData(f, 6, true);
        break;
    case 32:
        flowData(f, 8, true);
        break;
    case 33:
        flowData(f, 8, true);
        // Kind 33 also puts the fit coefficients on I10 and E10, which the eight ranges and the
        // ±11 entries leave free.
        f.push_back({ 10, QStringLiteral("LSQ B"), BenchValue::Plain4 });
        f.push_back({ -10, QStringLiteral("LSQ C"), BenchValue::Plain7 });
        break;
    case 50:
        flowData(f, 6, false);
        break;
    case 60:
        // Eleven pairs labelled from zero, so slot ±1 shows "Range 0" and slot ±11 shows "Range
        // 10".
        for (int n = 1; n <= 11; ++n) {
            f.push_back({ n, QStringLiteral("Range %1").arg(n - 1), BenchValue::Flow });
            f.push_back({ -n, QStringLiteral("Range %1").arg(n - 1), BenchValue::Flow });
        }
        break;
    case 70:
        ranges(f, 6, true, BenchValue::PipeDiameter, QStringLiteral("Pipe Diameter %1"));
        break;
    case 90:
        f = { { 1, QStringLiteral("Flow Coefficient"), BenchValue::Plain4 },
            { 2, QStringLiteral("Pipe Diameter"), BenchValue::PipeDiameter },
            { 3, QStringLiteral("Correction Exponent"), BenchValue::Plain4 } };
        break;
    case 110:
        // The check boxes here store 1 when checked, unlike the 1243 used by the Flow Data kinds.
        f = { { 1, QStringLiteral("B Coefficient"), BenchValue::Plain6 },
            { 2, QStringLiteral("C Coefficient"), BenchValue::Plain6 },
            { -1, QStringLiteral("B Coefficient"), BenchValue::Plain6 },
            { -2, QStringLiteral("C Coefficient"), BenchValue::Plain6 },
            { 9, QStringLiteral("Standard Temperature"), BenchValue::Temperature },
            { -11, QStringLiteral("Standard Barometer"), BenchValue::Barometer },
            { -9, QStringLiteral("Correct to SCFM"), BenchValue::Flag, 1 },
            { 8, QStringLiteral("Humidity Sensor"), BenchValue::Flag, 1 } };
        break;
    case 120:
        ranges(f, 2, true, BenchValue::Flow, QStringLiteral("Range %1"));
        break;
    case 8:
    case 9:
    // No fields at all; benchPageNote gives these pages their text instead, and kinds 8 and 9
    // share one note.
    case 130:
        break;
    default:
        // A kind without a page of its own: every value, as stored.
        ranges(f, 12, true, BenchValue::Plain4, QStringLiteral("Value %1"));
    }
    return f;
}

QString benchPageNote(int32_t kind)
{
    switch (BaseBenchKind(kind)) {
    case 8:
    case 9:
        return QStringLiteral("These benches keep their calibration in their own electronics.");
    case 130:
        return QStringLiteral(
            "Be sure to set the Hardware version on the Hardware Configuration tab to \"Parvane\"");
    default:
        return {};
    }
}

QString benchValueText(BenchValue v, float s, const Units& u)
{
    // Flow gets 3 decimals only in the CMM system. Depression drops to 0 decimals in any
    // full-metric system. Pipe diameter and barometer choose their decimals by u.metric(): 1 and 0
    // when metric, 3 and 2 otherwise.
    const bool cmm = u.UnitSystem == kFullMetricCmm;
    switch (v) {
    case BenchValue::Flow:
        return FormatFixed(u.flowToDisplay(s), 1, cmm ? 3 : 1);
    case BenchValue::Temperature:
        return FormatFixed(u.temperatureToDisplay(s), 1, 1);
    case BenchValue::Depression:
        return FormatFixed(u.depressionToDisplay(s), 1, u.fullMetric() ? 0 : 2);
    case BenchValue::Percent:
    case BenchValue::Range2:
        return FormatFixed(s, 1, 2);
    case BenchValue::PipeDiameter:
    case BenchValue::Barometer:
        return FormatFixed(u.lengthToDisplay(s), 1,
            u.metric() ? (v == BenchValue::Barometer ? 0 : 1) : (v == BenchValue::Barometer ? 2 : 3));
    case BenchValue::Gross4:
        return FormatFixed(s, 5, 4).trimmed();
    case BenchValue::Plain4:
        return FormatFixed(s, 1, 4);
    case BenchValue::Plain6:
        return FormatFixed(s, 1, 6);
    case BenchValue::Plain7:
        return FormatFixed(s, 1, 7);
    case BenchValue::Flag:
        // Any nonzero stored value shows as "1", whatever the field's `on` value, so a stored 1243
        // also reads "1".
        return s != 0 ? QStringLiteral("1") : QStringLiteral("0");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

// The text is trimmed and parsed. Anything that is not a number, or is infinite or NaN, gives
// nullopt. Quantities with units are converted back to stored units, and every other kind of value
// is returned as typed.
std::optional<float> benchValueFromText(BenchValue v, const QString& typed, const Units& u)
{
    const auto n = profile::parseNumber(typed.trimmed());
    if (!n || !std::isfinite(*n))
        return std::nullopt;
    const float shown = float(*n);
    switch (v) {
    case BenchValue::Flow:
        return u.flowFromDisplay(shown);
    case BenchValue::Temperature:
        return u.temperatureFromDisplay(shown);
    case BenchValue::Depression:
        return u.depressionFromDisplay(shown);
    case BenchValue::PipeDiameter:
    case BenchValue::Barometer:
        return u.lengthFromDisplay(shown);
    default:
        return shown;
    }
}

} // namespace parvane::bench
