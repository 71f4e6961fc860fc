#pragma once
// The arithmetic of a graph window with no widget in it: the read-outs at the
// cursor lines, the distance of a click from a curve, the printout's legend
// texts and the annotation text.
#include "core/ProjectSettings.h"
#include "model/Units.h"

#include <QPointF>
#include <QString>
#include <QStringList>
#include <optional>
#include <span>

namespace parvane {
class FlowTest;
}

namespace parvane::views {

struct CurveNumberTexts {
    QString value, area, average;
    bool operator==(const CurveNumberTexts&) const = default;
};

// Value at the value line (less the value at the reference line when that is
// in use; empty when either is missing), area between the boundary lines and
// its average over their distance, each formatted for the data item. Lines
// are in display units of x-axis mode `mode`. Without `areas` only the value
// is computed (the boundary lines did not move).
CurveNumberTexts CurveNumbers(const FlowTest& test, int32_t dataId, const CursorLines& lines, int mode,
    const Units& units, const FlowTest* reference, bool areas = true);

// A click nearer than this to a curve (twips) picks it.
inline constexpr double kPickTwips = 75.0;

// Distance from p to the segment a-b.
double segmentDistance(QPointF p, QPointF a, QPointF b);
// Distance from a click to a curve (points in twips, by rising x): the
// segments around the first point at or beyond the click's x, only those with
// both ends on the curve. Nothing when no segment is there.
std::optional<double> curveDistance(std::span<const QPointF> points, QPointF click);

// Legend field numbers 0..58.
int legendField(int32_t stored);
// The legend heading handed to the chart: rows, then (row, column, text)
// triples: underline on, one title per field, underline off.
QStringList legendHeading(
    std::span<const int32_t> fields, const Units& units, const QStringList& customNames);
// A test's legend: its field texts, each followed by two blanks, then up to
// `notesLines` lines (0..9) of its notes, trailing empty lines dropped.
QStringList legendLines(const FlowTest& test, std::span<const int32_t> fields, int notesLines,
    const Units& units, const QStringList& customNames, const QString& customerName);

// The pen of the n-th (0-based) shown test on a printout: on a colour printer
// the test's colour when colouring is by test, else 0 (black); otherwise the
// monochrome styles 1..5 in turn.
uint32_t legendPen(bool colourPrinter, bool colourByTest, uint32_t testColour, int n);

// The annotation as printed: every line break one blank.
QString joinAnnotation(const QString& text);

} // namespace parvane::views
