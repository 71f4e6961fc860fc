/*
 * Turns numbers into fixed-width report texts. formatFixedTo does the rounding, sign, leading-zero
 * and padding work into a stack buffer, and FormatFixed wraps it as a QString. The item, x-axis,
 * live and length formatters each pick an integer-digit and decimal count from the data id, mode
 * or resolution and the Units settings. The metric, full-metric and inches-of-mercury switches
 * move digits between the integer and decimal parts, which keeps the total width fixed. Values are
 * converted by Units before formatting, except flow ranges, which are labels rather than
 * measurements.
 */
#include "model/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace parvane {

// The result is not NUL-terminated. It is pad plus text, and never more than kFormatFixedCapacity
// - 1 characters: the width is capped at 399, and the longest text (a sign, 301 integer digits, a
// point and 40 decimals) is shorter.
std::size_t formatFixedTo(char* out, double value, int intDigits, int decimals)
{
    if (decimals < 0)
        decimals = 0;
    // More places than a double holds only adds zeros; keep the buffer bounded.
    if (decimals > 40)
        decimals = 40;
    char digits[kFormatFixedCapacity];
    char* end;
    // NaN and the infinities bypass to_chars. They also bypass the zero-sign check, because that
    // check requires a finite value, so "-Inf" keeps its sign.
    if (std::isnan(value)) {
        std::memcpy(digits, "NaN", 3);
        end = digits + 3;
    } else if (std::isinf(value)) {
        const char* t = value < 0 ? "-Inf" : "Inf";
        std::size_t n = std::strlen(t);
        std::memcpy(digits, t, n);
        end = digits + n;
    } else {
        // Numbers beyond 1e300 would not fit the buffer in fixed notation.
        if (std::fabs(value) > 1e300)
            value = std::copysign(1e300, value);
        end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals).ptr;
    }
    char* begin = digits;
    // A value that rounds to zero shows without a sign.
    if (*begin == '-' && std::isfinite(value)) {
        bool allZero = true;
        for (char* p = begin + 1; p < end; ++p)
            if (*p >= '1' && *p <= '9')
                allZero = false;
        if (allZero)
            ++begin;
    }
    std::size_t len = std::size_t(end - begin);
    // "#.00": no leading zero before the point.
    bool dropZero = false;
    std::size_t signLen = (*begin == '-') ? 1 : 0;
    // For example, 0.5 with intDigits 0 and decimals 2 gives "0.50", which becomes ".50", and -0.5
    // gives "-.50". This can only happen when intDigits <= 0, so no padding is ever added to such
    // a text.
    if (decimals > 0 && intDigits <= 0 && len > signLen + 1 && begin[signLen] == '0'
        && begin[signLen + 1] == '.')
        dropZero = true;
    std::size_t shown = len - (dropZero ? 1 : 0);
    std::size_t width = 0;
    // The width is counted after decimals has been clamped, so a negative decimals value yields a
    // width of just intDigits. For example, 12.34 with intDigits 5 and decimals 1 gives width 7:
    // "12.3" plus 3 leading spaces.
    if (intDigits > 0)
        width = std::size_t(decimals == 0 ? intDigits : intDigits + 1 + decimals);
    if (width > kFormatFixedCapacity - 1)
        width = kFormatFixedCapacity - 1;
    std::size_t pad = width > shown ? width - shown : 0;
    std::memset(out, ' ', pad);
    char* o = out + pad;
    if (dropZero) {
        if (signLen)
            *o++ = '-';
        std::memcpy(o, begin + signLen + 1, len - signLen - 1);
        o += len - signLen - 1;
    } else {
        std::memcpy(o, begin, len);
        o += len;
    }
    return std::size_t(o - out);
}

QString FormatFixed(double value, int intDigits, int decimals)
{
    char buf[kFormatFixedCapacity];
    std::size_t n = formatFixedTo(buf, value, intDigits, decimals);
    // Latin-1 is enough because formatFixedTo emits only ASCII digits, signs, points, spaces and
    // the NaN/Inf words.
    return QString::fromLatin1(buf, qsizetype(n));
}

namespace {

struct Format {
    int intDigits;
    int decimals;
};

// The sign picks the side and the rounded magnitude is the range number, so -3 gives "E3", 3 gives
// "I3" and 0 gives "I0".
QString flowRangeText(float value)
{
    return (value >= 0 ? QStringLiteral("I") : QStringLiteral("E"))
        + FormatFixed(std::fabs(std::round(value)), 0, 0);
}

} // namespace

QString ItemText(float value, int32_t id, bool carb, const Units& units)
{
    if (isFlowRangeId(id))
        return flowRangeText(value);
    // m, f and h are 0/1 or 0/2 shifts. Lift (id 1), for example, is {2,4} in English units, so
    // 0.5 shows as " 0.5000", and {4,2} when metric.
    const int m = units.metric() ? 1 : 0;
    const int f = units.fullMetric() ? 2 : 0;
    const int h = units.CarbInHg ? 1 : 0;
    Format fmt;
    if (isFlowId(id))
        fmt = units.UnitSystem == kFullMetricCmm ? Format { 3, 3 } : Format { 5, 1 };
    else if (id == 1)
        fmt = { 2 + 2 * m, 4 - 2 * m };
    else if (isCarbDepressionId(id) || (isDepressionId(id) && carb))
        fmt = { 3 + f - h, 2 - f + h };
    else if (isDepressionId(id))
        fmt = { 3 + f, 2 - f };
    else if (id >= 21 && id <= 25)
        fmt = { 2, 3 };
    else if (id == 34 || id == 35 || id == 37 || id == 40 || (id >= 62 && id <= 65) || (id >= 70 && id <= 73))
        fmt = { 3, 2 };
    else if (id == 6 || (id >= 74 && id <= 77))
        fmt = { 4, 0 };
    else if (isVelocityId(id))
        fmt = { 4 + m, 1 - m };
    else if (id == 30)
        fmt = { 5, 4 };
    else if (isTemperatureId(id))
        fmt = { 3, 1 };
    else if (id == 41)
        fmt = { 3, 3 };
    else
        return QString();
    // The format is chosen from the raw id, but the number shown is the Units-converted display
    // value.
    return FormatFixed(units.ItemValueToDisplay(value, id, carb), fmt.intDigits, fmt.decimals);
}

QString XValueText(float value, int32_t mode, const Units& units)
{
    const int m = units.metric() ? 1 : 0;
    const int f = units.fullMetric() ? 2 : 0;
    Format fmt;
    switch (mode) {
    case kXLift:
        fmt = { 1 + 2 * m, 4 - 2 * m };
        break;
    case kXLOverD:
    case kXLOverSeat:
        fmt = { 2, 3 };
        break;
    case kXDepression:
        fmt = { 3 + f, 2 - f };
        break;
    case kXCurtainArea:
        fmt = { 2 + 2 * m, 2 - 2 * m };
        break;
    case kXFlow:
        fmt = units.UnitSystem == kFullMetricCmm ? Format { 3, 3 } : Format { 5, 1 };
        break;
    case kXDepressionHg:
        fmt = { 2 + f, 3 - f };
        break;
    default:
        return QString();
    }
    return FormatFixed(units.XValueToDisplay(value, mode), fmt.intDigits, fmt.decimals);
}

namespace {

// Rounds to the nearest 1/perUnit in double precision. With perUnit 20, 1.23 becomes 24.6, then
// 25, then 1.25.
float roundToStep(float v, float perUnit)
{
    return float(std::round(double(v) * perUnit) / perUnit);
}

} // namespace

QString liveDepressionText(float value, int r, const Units& units)
{
    const int f = units.fullMetric() ? 2 : 0;
    float v = units.depressionToDisplay(value);
    if (r == 2)
        v = roundToStep(v, 20.0f);
    // Full metric with resolution 1 asks for -1 decimals, which formatFixedTo treats as 0.
    // Resolution 2 rounds to 0.05 and then shows 2 places.
    return FormatFixed(v, 2 + f, (r == 1 ? 1 : 2) - f);
}

QString liveCarbDepressionText(float value, int r, const Units& units)
{
    const int f = units.fullMetric() ? 2 : 0;
    const int h = units.CarbInHg ? 1 : 0;
    float v = units.carbDepressionToDisplay(value);
    if (r == 2)
        v = roundToStep(v, 20.0f);
    return FormatFixed(v, 2 + f - h, (r == 1 ? 1 : 2) + h - f);
}

QString liveFlowText(float value, int r, const Units& units)
{
    const int cmm = units.UnitSystem == kFullMetricCmm ? 2 : 0;
    float v = units.flowToDisplay(value);
    // A step of 2 per unit rounds the flow to the nearest 0.5 before it is shown with one (or, for
    // CMM, three) decimals.
    if (r == 2)
        v = roundToStep(v, 2.0f);
    return FormatFixed(v, 4 - cmm, (r == 1 ? 0 : 1) + cmm);
}

QString liveTemperatureText(float value, int r, const Units& units)
{
    float v = units.temperatureToDisplay(value);
    if (r == 2)
        v = roundToStep(v, 2.0f);
    // The temperature is trimmed, so unlike the other live texts it carries no padding.
    return FormatFixed(v, 4, r == 1 ? 0 : 1).trimmed();
}

QString lengthText(float value, int intDigits, int decimals, const Units& units)
{
    const int m2 = units.metric() ? 2 : 0;
    // When metric, decimals - 2 can fall below zero, in which case the length shows with no
    // decimals.
    return FormatFixed(units.lengthToDisplay(value), intDigits + m2, decimals - m2);
}

QString fitRight(const QString& text, int width)
{
    // An over-long text keeps its left part, so "12345" at width 3 becomes "123".
    if (text.size() >= width)
        return text.left(width);
    return QString(width - text.size(), u' ') + text;
}

} // namespace parvane
