/*
 * Converts values between stored English units and display units for each quantity kind, and
 * formats them as fixed-width box texts whose digit counts follow the unit system. shifted adjusts
 * a row's English digit layout, boxText formats a value through it, and readNumber parses typed
 * text. RangeBox keeps three things: the stored value, the text it last showed and the current
 * text. Only when the current text differs from the shown one is it read, converted back and
 * clipped.
 */
#include "views/ScaleBox.h"

#include "model/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace parvane::views {

// Kinds without a conversion, Conv::None included, pass the value through unchanged.
float toDisplay(const Units& u, Conv conv, float v)
{
    switch (conv) {
    case Conv::Length:
        return u.lengthToDisplay(v);
    case Conv::Area:
        return u.areaToDisplay(v);
    case Conv::Velocity:
        return u.velocityToDisplay(v);
    case Conv::Temperature:
        return u.temperatureToDisplay(v);
    case Conv::Flow:
        return u.flowToDisplay(v);
    case Conv::Depression:
        return u.depressionToDisplay(v);
    case Conv::CarbDepression:
        return u.carbDepressionToDisplay(v);
    case Conv::None:
        break;
    }
    return v;
}

float fromDisplay(const Units& u, Conv conv, float v)
{
    switch (conv) {
    case Conv::Length:
        return u.lengthFromDisplay(v);
    case Conv::Area:
        return u.areaFromDisplay(v);
    case Conv::Velocity:
        return u.velocityFromDisplay(v);
    case Conv::Temperature:
        return u.temperatureFromDisplay(v);
    case Conv::Flow:
        return u.flowFromDisplay(v);
    case Conv::Depression:
        return u.depressionFromDisplay(v);
    case Conv::CarbDepression:
        return u.carbDepressionFromDisplay(v);
    case Conv::None:
        break;
    }
    return v;
}

// Each metric kind widens the integer part by as many digits as it takes from the decimals, so the
// total width stays the same, except for Flow, where the integer part cannot drop below zero.
BoxFormat shifted(const BoxFormat& e, const Units& units)
{
    BoxFormat f = e;
    const int32_t unitSystem = units.UnitSystem;
    const bool metric = unitSystem != kEnglish;
    const bool fullMetric = unitSystem == kFullMetricCmm || unitSystem == kFullMetricLps;
    switch (e.conv) {
    case Conv::Length:
    case Conv::Area:
        if (metric) {
            f.intDigits += 2;
            f.decimals -= 2;
        }
        break;
    case Conv::Velocity:
        if (metric) {
            f.intDigits += 1;
            f.decimals -= 1;
        }
        break;
    case Conv::Depression:
        if (fullMetric) {
            f.intDigits += 2;
            f.decimals -= 2;
        }
        break;
    case Conv::CarbDepression: {
        // Worked case for the default 4.1 row: full metric with mercury gives fm 2 and hg 1, so 5
        // integer digits and 0 decimals; English with mercury gives 3 and 2.
        const int fm = fullMetric ? 2 : 0;
        const int hg = units.CarbInHg ? 1 : 0;
        f.intDigits += fm - hg;
        f.decimals += hg - fm;
        break;
    }
    case Conv::Flow:
        if (unitSystem == kFullMetricCmm) {
            // With 4 integer digits and 1 decimal this gives 2 and 3. A row with fewer than 2
            // integer digits stops at 0 but still gains both decimals.
            f.intDigits = std::max(0, f.intDigits - 2);
            f.decimals += 2;
        }
        break;
    default:
        break;
    }
    // Negative decimals are floored to 0; for example, a Length row with 1 decimal under metric
    // first gets -1 here.
    f.decimals = std::max(0, f.decimals);
    return f;
}

QString boxText(const BoxFormat& english, const Units& units, float stored)
{
    const BoxFormat f = shifted(english, units);
    return FormatFixed(toDisplay(units, f.conv, stored), f.intDigits, f.decimals);
}

float readNumber(const QString& text)
{
    bool ok = false;
    QString t = text.trimmed();
    // A comma is accepted as the decimal separator, so "12,5" reads as 12.5.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const float v = t.toFloat(&ok);
    return ok && std::isfinite(v) ? v : 0.0f;
}

RangeBox::RangeBox(const BoxFormat& english, const Units& units, float stored)
    : fmt_(english)
    , units_(units)
    , stored_(stored)
    , shown_(boxText(english, units, stored))
    , text_(shown_)
{
}

bool RangeBox::leave()
{
    // An unedited box keeps its exact stored value rather than a value rounded through the display
    // format.
    if (!edited())
        return true;
    const float v = fromDisplay(units_, fmt_.conv, readNumber(text_));
    // std::clamp needs limit to be non-negative. For example, with the default 9999.9 limit, a
    // text that converts to 12000 is stored as 9999.9.
    const float clipped = std::clamp(v, -fmt_.limit, fmt_.limit);
    stored_ = clipped;
    // The text is rebuilt from the clipped stored value, so later edited() calls compare against
    // the normalised text.
    shown_ = boxText(fmt_, units_, stored_);
    text_ = shown_;
    return clipped == v;
}

float RangeBox::stored()
{
    // A pending edit is committed before reading, and whether it was clipped is dropped here.
    leave();
    return stored_;
}

} // namespace parvane::views
