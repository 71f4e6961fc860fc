/*
 * Computes the chart's cursor read-outs, finds how near a click falls to a drawn curve, and builds
 * the legend text for printouts. CurveNumbers turns the cursor lines from display positions into x
 * values. It gets curve values and areas from FDataVal and AreaUnderCurve and formats them with
 * ItemText. curveDistance narrows a click to the nearest few segments and measures them with
 * segmentDistance. legendHeading and legendLines lay out the same fields, so their columns line
 * up.
 */
#include "views/GraphMath.h"

#include "model/FlowCalc.h"
#include "model/FlowTest.h"
#include "model/NumberFormat.h"
#include "model/TestFields.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace parvane::views {

// The value is read at VLine. When RefUsed is set, the value at RefLine is subtracted, and a
// missing value at either line leaves no value. Area and average are computed only when areas is
// set. The average is skipped when the left and right lines coincide: an area of 12 over a width
// of 0.4 averages 30.
CurveNumberTexts CurveNumbers(const FlowTest& test, int32_t id, const CursorLines& lines, int mode,
    const Units& units, const FlowTest* reference, bool areas)
{
    CurveNumberTexts t;
    const bool carb = test.isCarb();
    std::optional<float> value
        = FDataVal(test, units.XValueFromDisplay(lines.VLine, mode), mode, id, reference).value;
    if (value && lines.RefUsed) {
        const std::optional<float> ref
            = FDataVal(test, units.XValueFromDisplay(lines.RefLine, mode), mode, id, reference).value;
        value = ref ? std::optional<float>(*value - *ref) : std::nullopt;
    }
    if (value)
        t.value = ItemText(*value, id, carb, units);
    if (!areas)
        return t;
    const float left = units.XValueFromDisplay(lines.LftLine, mode);
    const float right = units.XValueFromDisplay(lines.RhtLine, mode);
    const std::optional<float> area = AreaUnderCurve(test, left, right, mode, id, reference);
    if (area) {
        t.area = ItemText(*area, id, carb, units);
        const float width = right - left;
        if (width != 0.0f)
            t.average = ItemText(*area / width, id, carb, units);
    }
    return t;
}

// The projection parameter is clamped to [0, 1], which gives the nearest point on the segment. A
// zero-length segment measures to a. For example, p (1,1) against (0,0)–(2,0) gives t = 0.5 and a
// distance of 1.
double segmentDistance(QPointF p, QPointF a, QPointF b)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x() - (a.x() + t * dx), p.y() - (a.y() + t * dy));
}

// Assumes the points ascend in x. It finds the first point at or right of the click and tests only
// the segments starting at i - 1, i and i + 1. A click right of the last point, or a curve of one
// point, gives nullopt.
std::optional<double> curveDistance(std::span<const QPointF> pts, QPointF click)
{
    const int n = int(pts.size());
    int i = 0;
    while (i < n && pts[size_t(i)].x() < click.x())
        ++i;
    if (i == n)
        return std::nullopt;
    std::optional<double> best;
    for (int a = i - 1; a <= i + 1; ++a) {
        if (a < 0 || a + 1 >= n)
            continue;
        const double d = segmentDistance(click, pts[size_t(a)], pts[size_t(a + 1)]);
        if (!best || d < *best)
            best = d;
    }
    return best;
}

int legendField(int32_t stored)
{
    return int(std::clamp<int32_t>(stored, 0, 58));
}

// Each field adds "1", its column and its title. A title's leading blanks are moved into the
// column: "  Date" at column 8 becomes "Date" at 10. The column then advances by the full title
// length + 2, which matches the two spaces legendLines puts after each cell.
QStringList legendHeading(std::span<const int32_t> fields, const Units& units, const QStringList& customNames)
{
    QStringList head { QStringLiteral("1"), QStringLiteral("-1"), QString(), QString() };
    int column = 8;
    for (int32_t f : fields) {
        const QString title = testListColumnTitle(legendField(f), units, customNames);
        qsizetype blanks = 0;
        while (blanks < title.size() && title[blanks] == u' ')
            ++blanks;
        head << QStringLiteral("1") << QString::number(column + blanks) << title.mid(blanks);
        column += int(title.size()) + 2;
    }
    head << QStringLiteral("-2") << QString() << QString();
    return head;
}

QStringList legendLines(const FlowTest& test, std::span<const int32_t> fields, int notesLines,
    const Units& units, const QStringList& customNames, const QString& customerName)
{
    QString first;
    for (int32_t stored : fields) {
        const int f = legendField(stored);
        first += testListCell(TestFieldText(test, f, units, customerName), f, units, customNames);
        first += QStringLiteral("  ");
    }
    QStringList lines { first };
    const QString notes = test.FullLineNotes();
    QStringList noteLines;
    // The notes are cut into kNoteWidth-wide lines, at most kNoteLines of them. Trailing blank
    // lines are dropped, so asking for 3 lines when only the first is filled yields one note line.
    const int wanted = std::clamp(notesLines, 0, FlowTest::kNoteLines);
    for (int i = 0; i < wanted; ++i)
        noteLines << notes.mid(qsizetype(i) * FlowTest::kNoteWidth, FlowTest::kNoteWidth);
    while (!noteLines.isEmpty() && noteLines.back().trimmed().isEmpty())
        noteLines.removeLast();
    return lines + noteLines;
}

// A mono printer cycles line styles 1..5 by n, so n = 7 gives 3. A colour printer uses the test's
// colour only when colouring by test, and 0 otherwise.
uint32_t legendPen(bool colourPrinter, bool colourByTest, uint32_t testColour, int n)
{
    constexpr int kMonoStyles = 5;
    if (!colourPrinter)
        return uint32_t(n % kMonoStyles + 1);
    return colourByTest ? testColour : 0u;
}

QString joinAnnotation(const QString& text)
{
    // "\r\n" is listed first so it is replaced as one break, giving a single space rather than
    // two.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QString t = text;
    return t.replace(breaks, QStringLiteral(" "));
}

} // namespace parvane::views
