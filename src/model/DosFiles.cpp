/*
 * Converts between the day counts the program keeps and the MM/DD/YY text that the old files
 * store. Also gives the number of values in a multi-test row, splits a directory's full kind into
 * its parts, and fills the derived range entry for bench kinds 0 and 100.
 */
#include "model/DosCommon.h"

#include "model/ByteBuffer.h"
#include "model/Colours.h"
#include "model/Cp1252.h"
#include "model/FlowCalc.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <cmath>
#include <cstring>

namespace parvane::dos {

using namespace detail;

// --- dates ---------------------------------------------------------------

QString dosDateText(double days)
{
    // Zero days and a day count with no valid date both give eight blanks, the width of a stored
    // date.
    if (days == 0.0)
        return QString(8, ' ');
    const QDate d = daysToDate(days);
    if (!d.isValid())
        return QString(8, ' ');
    return QStringLiteral("%1/%2/%3")
        .arg(d.month(), 2, 10, QChar('0'))
        .arg(d.day(), 2, 10, QChar('0'))
        .arg(d.year() % 100, 2, 10, QChar('0'));
}

double dosDateValue(const QString& text)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{2}|\\d{4})\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return 0.0;
    int year = m.captured(3).toInt();
    // For example, "3/7/79" is read as 2079 and "3/7/80" as 1980.
    if (m.captured(3).size() == 2)
        year += year < 80 ? 2000 : 1900;
    const QDate d(year, m.captured(1).toInt(), m.captured(2).toInt());
    // An impossible date such as 2/30/21 fails QDate's check and gives 0, the same as text that is
    // not a date.
    return d.isValid() ? dateToDays(d) : 0.0;
}

int rowValueCount(int kind, int pitotPerLift)
{
    return int(rowLayout(kind, pitotPerLift).size());
}

void splitFullKind(int full, int& kind, bool& averaged, bool& totaled)
{
    // Totaled is tested before averaged, so 305 is totaled and averaged with kind 5.
    totaled = full >= 200;
    if (totaled)
        full -= 200;
    averaged = full >= 100;
    if (averaged)
        full -= 100;
    kind = full;
}

// --- single-test files ---------------------------------------------------

void deriveRangeEntry(FlowTest& test)
{
    static constexpr float kFlow100[9] = { 10, 19, 30, 40, 56, 65, 76, 86, 105 };
    static constexpr float kFlow0[9] = { 10, 18, 29, 40, 59, 84, 105, 140, 185 };
    const bool k100 = test.BenchKind == 100;
    const float* F = k100 ? kFlow100 : kFlow0;
    const float a = test.ExhaustRangeCal(12);
    float sum = 0.0f;
    // Intake and exhaust entries 1..9 are each divided by the bench's flow figure for that slot
    // and averaged over the 18 values.
    for (int k = 1; k <= 9; ++k)
        sum += (test.IntakeRangeCal(k) + test.ExhaustRangeCal(k)) / F[k - 1];
    const float g = sum / 18.0f;
    float h = 0.0f;
    // h stays 0 unless both divisors are positive. Exhaust entry 10 is then set to 10, and entry
    // 11 to h, or to 0 when h is not finite.
    if (g > 0.0f) {
        const float l = 1.0f - (test.IntakeRangeCal(10) - test.IntakeRangeCal(11)) * 0.0007636363636363637f;
        if (l > 0.0f) {
            const float r = (a / g) / l;
            h = k100 ? 100.0f * r / 10.0f : 100.0f * r / 185.0f;
        }
    }
    test.setExhaustRangeCal(10, 10.0f);
    test.setExhaustRangeCal(11, std::isfinite(h) ? h : 0.0f);
}

} // namespace parvane::dos
