/*
 * Pure functions behind the grid's editing rules; none of them keeps state between calls, and the
 * locale argument is the only outside input to parsing. filterEntryKey decides per keystroke
 * whether the entry box types the key, drops it or rewrites its text. committedText then
 * normalises the finished text by the column's edit mode. The column-move helpers renumber
 * indexes, and safeCSng and numberCellText turn text into numbers and back.
 */
#include "controls/tabulo/TabuloRules.h"

#include "controls/common/NumberPattern.h"

#include <algorithm>
#include <cmath>

namespace tabulo {
namespace {

QString flowRangeText(const QString& typed, const QLocale& locale)
{
    QString upper = typed.toUpper();
    const QString letter = upper.contains(u'I') ? QStringLiteral("I")
        : upper.contains(u'E')                  ? QStringLiteral("E")
                                                : QString();
    upper.remove(u'I');
    upper.remove(u'E');
    const auto number = controlkit::parseNumber(upper, locale);
    long whole = 0;
    if (number && std::fabs(*number) < 32768.0)
        whole = std::lround(*number);
    return whole == 0 ? letter : letter + QString::number(whole);
}

// A lone digit 0..4 picks a position by index, so "2" gives "RF"; no digit yields F or R. Any
// other text is kept only if it matches one of the seven names exactly, else the result is empty.
QString venturiText(const QString& typed)
{
    const QString t = typed.trimmed().toUpper();
    static const char* const byDigit[] = { "ALL", "LF", "RF", "LR", "RR" };
    if (t.size() == 1 && t[0] >= u'0' && t[0] <= u'4')
        return QString::fromLatin1(byDigit[t[0].unicode() - u'0']);
    static const char* const kept[] = { "LF", "RF", "F", "R", "LR", "RR", "ALL" };
    for (const char* k : kept) {
        if (t == QLatin1String(k))
            return t;
    }
    return QString();
}

EntryKeyResult replaced(QString text)
{
    EntryKeyResult r;
    r.action = EntryKeyResult::Replace;
    r.text = std::move(text);
    // The caret always goes to 1, just after the first character, because every Replace result
    // starts with the single letter or character that was typed.
    r.caret = 1;
    return r;
}

EntryKeyResult passed(QChar c)
{
    EntryKeyResult r;
    r.action = EntryKeyResult::Pass;
    r.character = c;
    return r;
}

EntryKeyResult dropped()
{
    EntryKeyResult r;
    r.action = EntryKeyResult::Drop;
    return r;
}

// Backspace arrives as character 8, so each restrictive mode lets it through explicitly while
// dropping other keys.
constexpr char16_t kBackspace = 8;

} // namespace

QString committedText(int16_t mode, const QString& format, const QString& typed, const QLocale& locale)
{
    switch (mode) {
    case EDITMODE_FlowRange1:
        return flowRangeText(typed, locale);
    case EDITMODE_Venturi:
        return venturiText(typed);
    // With a format, the text is parsed first, and a non-number becomes 0; so "abc" is stored as 0
    // in the column's format. FlowRange2, the character-set mode and unknown modes store the typed
    // text unchanged.
    case EDITMODE_Standard:
        if (!format.isEmpty())
            return numberCellText(safeCSng(typed, locale), true, format, locale);
        return typed;
    default:
        return typed;
    }
}

EntryKeyResult filterEntryKey(int16_t mode, const QString& format, const QString& text, QChar key)
{
    const char16_t k = key.unicode();
    const bool isI = k == u'I' || k == u'i';
    const bool isE = k == u'E' || k == u'e';
    switch (mode) {
    case EDITMODE_FlowRange1: {
        if (isI || isE) {
            // One range letter only: the typed one replaces whichever was there.
            QString rest = text.toUpper();
            rest.remove(u'E');
            rest.remove(u'I');
            // For example, "E12" followed by a typed 'i' becomes "I12", with the caret just after
            // the I.
            return replaced((isI ? QStringLiteral("I") : QStringLiteral("E")) + rest);
        }
        // Only digits and Backspace pass in this mode, so '.' and '-' are dropped and the range
        // stays a whole number.
        if ((k >= u'0' && k <= u'9') || k == kBackspace)
            return passed(key);
        return dropped();
    }
    case EDITMODE_FlowRange2:
        // Any earlier text is discarded: the entry becomes the bare letter, and digits are
        // dropped.
        if (isI || isE)
            return replaced(isI ? QStringLiteral("I") : QStringLiteral("E"));
        return k == kBackspace ? passed(key) : dropped();
    case EDITMODE_Venturi: {
        const QChar upper = key.toUpper();
        const char16_t u = upper.unicode();
        // Keys are checked one at a time, so a sequence like "LLA" can still be typed; venturiText
        // sorts it out at commit. The uppercased character is passed on, and Backspace is
        // unchanged by toUpper.
        if ((u >= u'0' && u <= u'4') || u == u'A' || u == u'F' || u == u'L' || u == u'R' || k == kBackspace)
            return passed(upper);
        return dropped();
    }
    case kEditModeCharSet:
        // The lookup is case-sensitive but the stored letter is uppercased. With format "YN", 'y'
        // is dropped and 'Y' becomes "Y"; a format listing 'y' turns a typed 'y' into "Y". Each
        // accepted key replaces the whole entry with one character.
        if (k != kBackspace && format.contains(key, Qt::CaseSensitive))
            return replaced(QString(key.toUpper()));
        return k == kBackspace ? passed(key) : dropped();
    default:
        // Standard and any unlisted mode let every key through.
        return passed(key);
    }
}

// For a move from 1 to 3, indexes 1, 2 and 3 become 3, 1 and 2, while 0 and 4 stay. For a move
// from 3 to 1, indexes 3, 1 and 2 become 1, 2 and 3.
void adjustIndexForMove(int16_t fromCol, int16_t toCol, std::span<int16_t> ndx)
{
    for (int16_t& j : ndx) {
        if (j == fromCol)
            j = toCol;
        else if (fromCol < toCol && j > fromCol && j <= toCol)
            --j;
        else if (fromCol > toCol && j >= toCol && j < fromCol)
            ++j;
    }
}

std::vector<int16_t> columnMoveOrder(int16_t cols, int16_t fromCol, int16_t toCol)
{
    std::vector<int16_t> order(size_t(std::max<int16_t>(cols, 0)));
    for (int16_t i = 0; i < cols; ++i)
        order[size_t(i)] = i;
    // An out-of-range column leaves the identity order, and a negative count gives an empty
    // vector. For cols 5 moving 1 to 3, the result is [0, 2, 3, 1, 4].
    if (fromCol < 0 || fromCol >= cols || toCol < 0 || toCol >= cols)
        return order;
    order.erase(order.begin() + fromCol);
    order.insert(order.begin() + toCol, fromCol);
    return order;
}

float safeCSng(const QString& text, const QLocale& locale)
{
    const auto v = controlkit::parseNumber(text, locale);
    // Magnitudes beyond the float maximum give 0 rather than infinity, so 0 comes back both for
    // junk and for a true zero.
    if (!v || std::fabs(*v) > 3.4028234663852886e38)
        return 0.0f;
    return float(*v);
}

QString numberCellText(float value, bool formatted, const QString& format, const QLocale& locale)
{
    // Only the first character of the locale's decimal point is used, with '.' when the locale
    // reports none.
    const QChar point = locale.decimalPoint().isEmpty() ? QChar(u'.') : locale.decimalPoint().at(0);
    // A format applies only when the caller asks for formatting and the format is non-empty;
    // otherwise the general form is used.
    if (formatted && !format.isEmpty())
        return controlkit::formatPattern(value, format, point);
    return controlkit::generalNumberText(value, point);
}

} // namespace tabulo
