/*
 * Computes pixel boxes for the chart's axis texts from a plot rectangle, tick positions and a text
 * measure, and the room the rightmost X label needs. Offsets are given in twips and converted
 * through the input's TwipScale. Every box passes through one clamp that keeps it on the canvas.
 */
#include "AxisLabels.h"

#include <QStringList>

#include <algorithm>

namespace plotwick {

namespace {

// Character height of the label font in twips, over 2.8: the text offset unit.
constexpr double kTextUnit = 240.0 / 2.8;

// Only spaces are stripped, and only at the start.
QString withoutLeadingBlanks(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    return s.mid(i);
}

} // namespace

std::vector<PlacedText> placeAxisTexts(const AxisTexts& in, const TextMeasure& measure)
{
    const controlkit::TwipScale& ts = in.scale;
    const double u = kTextUnit;
    std::vector<PlacedText> out;
    // Nudged inwards where the canvas ends, never cut.
    auto place = [&](const QString& text, double x, double top) {
        if (text.isEmpty())
            return;
        const double w = measure.width(text);
        // A text wider than the canvas starts at x 0, because the outer max is applied last.
        x = std::max(0.0, std::min(x, in.canvasWidth - w));
        top = std::max(0.0, std::min(top, in.canvasHeight - measure.height));
        out.push_back({ text, QRectF(x, top, w, measure.height) });
    };
    // A scale name stands above its axis, a line clear of the top label.
    const double labelDrop = ts.toPixelsY(u);
    auto nameTop = [&](const std::vector<AxisTick>& ticks) {
        // Starts 2.5 text units above the plot and moves higher until it sits a full line above
        // every tick label's top.
        double top = in.plot.top() - ts.toPixelsY(2.5 * u);
        for (const AxisTick& t : ticks)
            top = std::min(top, t.at - labelDrop - measure.height);
        return top;
    };
    place(withoutLeadingBlanks(in.leftName), ts.toPixelsX(140), nameTop(in.left));
    place(withoutLeadingBlanks(in.rightName), in.plot.right() + ts.toPixelsX(140), nameTop(in.right));
    // Left tick labels end 110 twips left of the plot, so they are right-aligned.
    const double leftEnd = in.plot.left() - ts.toPixelsX(110);
    for (const AxisTick& t : in.left)
        place(t.text, leftEnd - measure.width(t.text), t.at - labelDrop);
    for (const AxisTick& t : in.right)
        place(t.text, in.plot.right() + ts.toPixelsX(100), t.at - labelDrop);
    const double labelTop = in.plot.bottom() + ts.toPixelsY(105);
    // Bottom labels are centred on their tick.
    for (const AxisTick& t : in.bottom)
        place(t.text, t.at - measure.width(t.text) / 2, labelTop);
    place(in.xName, (in.plot.left() + in.plot.right()) / 2.0 - measure.width(in.xName) / 2,
        in.plot.bottom() + ts.toPixelsY(270));
    return out;
}

double endLabelRoom(const QStringList& ends, const TextMeasure& measure, const controlkit::TwipScale& scale)
{
    double widest = 0;
    for (const QString& s : ends)
        widest = std::max(widest, measure.width(s));
    // Half the widest text plus 2 pixels, converted to twips.
    return scale.toTwipsX(widest / 2 + 2);
}

} // namespace plotwick
