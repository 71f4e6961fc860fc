/*
 * Formats numbers by pattern or in general form, and reads typed numbers back. formatWith writes
 * the value's shortest fixed decimal text with std::to_chars (decimalOf), rounds that digit string
 * half away from zero (roundTo), then pads, trims and groups the digits as the pattern's
 * placeholders ask and wraps them in the pattern's prefix and suffix. Because the digits are
 * rounded as text rather than as binary values, 2.675f rounds up. parseNumber tries the given
 * locale first and the C locale second.
 */
#include "controls/common/NumberPattern.h"

#include <charconv>
#include <cmath>
#include <string>

namespace controlkit {
namespace {

// Sign, integer digits and fraction digits of a finite value's shortest fixed form.
struct Decimal {
    bool negative = false;
    std::string whole;
    std::string fraction;
};

template <typename T> Decimal decimalOf(T value)
{
    // The fixed form of extreme doubles runs to a few hundred characters (1e308 has 309 integer
    // digits, the smallest subnormals over 320 fraction digits), and this buffer holds them.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    std::string text(buf, res.ptr);
    Decimal d;
    if (!text.empty() && text.front() == '-') {
        d.negative = true;
        text.erase(0, 1);
    }
    // Without a dot, substr(0, npos) takes the whole text as the integer part and the fraction
    // stays empty.
    const auto dot = text.find('.');
    d.whole = text.substr(0, dot);
    if (dot != std::string::npos)
        d.fraction = text.substr(dot + 1);
    return d;
}

// Keeps `decimals` fraction digits, rounding half away from zero.
void roundTo(Decimal& d, size_t decimals)
{
    if (d.fraction.size() <= decimals)
        return;
    // Only the first dropped digit decides. For example, 2.675 to two places: digit '5' rounds up,
    // "67" is kept, the digits "267" become "268", so the whole is "2" and the fraction "68".
    const bool up = d.fraction[decimals] >= '5';
    d.fraction.resize(decimals);
    if (!up)
        return;
    std::string digits = d.whole + d.fraction;
    int i = int(digits.size()) - 1;
    // The carry runs left through nines. For example, 9.99 to one place gives the digits "99",
    // which become "00", and since the carry falls off the left a '1' is prepended, so "100"
    // splits into whole "10" and fraction "0".
    for (; i >= 0; --i) {
        if (digits[size_t(i)] == '9') {
            digits[size_t(i)] = '0';
        } else {
            ++digits[size_t(i)];
            break;
        }
    }
    if (i < 0)
        digits.insert(digits.begin(), '1');
    // The whole part takes every digit but the last `decimals`; with zero decimals the fraction
    // comes out empty.
    d.whole = digits.substr(0, digits.size() - decimals);
    d.fraction = digits.substr(digits.size() - decimals);
}

bool isPlaceholder(QChar c)
{
    return c == u'0' || c == u'#';
}

template <typename T> QString formatWith(T value, QStringView pattern, QChar decimalPoint)
{
    if (!std::isfinite(value))
        return QString();
    // first and last span every placeholder and dot, so a ',' between them belongs to the body,
    // while all else outside them becomes the prefix and the suffix.
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (isPlaceholder(pattern[i]) || pattern[i] == u'.') {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    Decimal d = decimalOf(value);
    if (first < 0) {
        // No placeholders: the general form between whatever the pattern holds.
        return pattern.toString() + generalNumberText(float(value), decimalPoint).trimmed();
    }
    const QStringView body = pattern.mid(first, last - first + 1);
    const qsizetype dot = body.indexOf(u'.');
    const QStringView intPart = dot < 0 ? body : body.left(dot);
    const QStringView fracPart = dot < 0 ? QStringView() : body.mid(dot + 1);
    // Only '0' raises minWhole, because '#' digits appear only when significant. requiredFrac ends
    // at the last '0' of the fraction, so "0.0#" keeps one fraction digit always and a second one
    // only when it is not zero.
    size_t minWhole = 0, requiredFrac = 0, maxFrac = 0;
    bool grouping = false;
    for (QChar c : intPart) {
        if (c == u'0')
            ++minWhole;
        else if (c == u',')
            grouping = true;
    }
    for (QChar c : fracPart) {
        if (isPlaceholder(c)) {
            ++maxFrac;
            if (c == u'0')
                requiredFrac = maxFrac;
        }
    }
    roundTo(d, maxFrac);
    // Zeros beyond the required count are trimmed and missing ones are padded. For example,
    // "0.000" with 2 gives "2.000", and "0.0#" with 1.5 gives "1.5".
    while (d.fraction.size() > requiredFrac && !d.fraction.empty() && d.fraction.back() == '0')
        d.fraction.pop_back();
    while (d.fraction.size() < requiredFrac)
        d.fraction.push_back('0');
    const size_t nonZero = d.whole.find_first_not_of('0');
    // Leading zeros are stripped and then put back up to minWhole, so "#.00" with 0.5 leaves the
    // whole part empty and gives ".50".
    std::string whole = nonZero == std::string::npos ? std::string() : d.whole.substr(nonZero);
    if (whole.size() < minWhole)
        whole.insert(0, minWhole - whole.size(), '0');
    // For example, -0.04 under "0.0" rounds to "0.0" and is written without a minus sign.
    const bool isZero = whole.find_first_not_of('0') == std::string::npos
        && d.fraction.find_first_not_of('0') == std::string::npos;

    QString out = pattern.left(first).toString();
    // The sign goes after the prefix and before the digits.
    if (d.negative && !isZero)
        out += u'-';
    if (grouping) {
        // The group mark is '.' when the decimal point is ',', and ',' otherwise. A mark goes
        // before each digit that has a multiple of three digits after it, so "1234567" becomes
        // "1,234,567".
        const QChar group = decimalPoint == u',' ? u'.' : u',';
        for (size_t i = 0; i < whole.size(); ++i) {
            if (i > 0 && (whole.size() - i) % 3 == 0)
                out += group;
            out += QChar(whole[i]);
        }
    } else {
        out += QString::fromLatin1(whole.data(), qsizetype(whole.size()));
    }
    if (!d.fraction.empty()) {
        out += decimalPoint;
        out += QString::fromLatin1(d.fraction.data(), qsizetype(d.fraction.size()));
    }
    out += pattern.mid(last + 1);
    return out;
}

} // namespace

QString formatPattern(double value, QStringView pattern, QChar decimalPoint)
{
    return formatWith(value, pattern, decimalPoint);
}

QString formatPattern(float value, QStringView pattern, QChar decimalPoint)
{
    return formatWith(value, pattern, decimalPoint);
}

QString generalNumberText(float value, QChar decimalPoint)
{
    if (!std::isfinite(value))
        return QString();
    char buf[64];
    const float magnitude = std::fabs(value);
    // Seven significant digits is all a single holds; beyond that range the
    // fixed form would invent digits, so exponent form takes over.
    const bool fixed = magnitude == 0.0f || (magnitude >= 1e-5f && magnitude < 1e7f);
    const auto res = std::to_chars(
        buf, buf + sizeof buf, value, fixed ? std::chars_format::fixed : std::chars_format::scientific);
    QString text = QString::fromLatin1(buf, res.ptr - buf);
    // to_chars writes exponents as "e+20", and they are shown as "E+20".
    text.replace(u'e', u'E');
    if (decimalPoint != u'.')
        text.replace(u'.', decimalPoint);
    // -0.0f compares equal to zero as well, so both zeros come out as " 0".
    if (value == 0.0f)
        text = QStringLiteral("0");
    return text.startsWith(u'-') ? text : u' ' + text;
}

std::optional<double> parseNumber(QStringView text, const QLocale& locale)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    // When the locale does not accept the text, the C form is tried, so a text with '.' as the
    // point still reads under a locale that uses ','. Infinite results are refused below like
    // unreadable ones.
    double v = locale.toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace controlkit
