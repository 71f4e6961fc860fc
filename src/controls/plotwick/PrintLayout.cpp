/*
 * Turns the page size, printer DPI and measured font heights into the printed chart frame and the
 * legend block. It also reads the host's legend heading list, decides where each legend starts,
 * and maps monochrome style numbers to pen widths and styles. The print members reach all of these
 * through PrintRun, and every result is a plain number.
 */
#include "PrintLayout.h"

#include <algorithm>
#include <cmath>

namespace plotwick {

namespace {

// Under the default rounding mode nearbyint takes ties to even, e.g. 2.5 becomes 2 and 3.5 becomes
// 4.
double roundEven(double v)
{
    return std::nearbyint(v);
}

} // namespace

PageLayout computePageLayout(const PageInput& in)
{
    PageLayout out;
    // Width over height of the chart in pixels for a 1.25 : 1 chart on paper.
    out.aspect = in.dpiY > 0 ? 1.25 * in.dpiX / in.dpiY : 1.25;
    out.topMargin = roundEven(in.pageHeight * (in.landscape ? 0.07 : 0.05));
    out.y0 = out.topMargin + in.fixed12BoldHeight;
    out.chartTop = out.y0 + roundEven((in.lastHeadingLine - 0.5) * in.fixed10Height);
    if (in.landscape) {
        out.chartHeight = roundEven(in.pageHeight * 0.78);
        out.chartWidth = roundEven(out.chartHeight * out.aspect);
        // Centres the chart together with an extra chartHeight/45 on its right.
        out.chartLeft = roundEven((in.pageWidth - out.chartWidth - out.chartHeight / 45) / 2);
        out.legendLeft = out.chartLeft;
    } else {
        // Example: a 4800-pixel page width gives a 4176-pixel chart and a height of 3340.8,
        // rounded to 3341. With two scales the width narrows to 3960 but the height stays.
        out.chartWidth = roundEven(in.pageWidth * 0.87);
        out.chartHeight = roundEven(out.chartWidth / out.aspect);
        out.chartLeft = roundEven(in.pageWidth * 0.1);
        if (in.twoScales)
            out.chartWidth = roundEven(in.pageWidth * 0.825);
        out.legendLeft = roundEven(in.pageWidth * 0.03);
    }
    // The legend starts below the x labels, at a seventieth of the chart height plus one 10-point
    // line, and a further chartHeight/40 when an x scale name is printed.
    out.legendTop = roundEven(out.chartBottom() + out.chartHeight / 70 + in.label10Height);
    if (in.hasXScaleName)
        out.legendTop += roundEven(out.chartHeight / 40);
    out.legendRight = out.chartRight();
    out.legendBottom = in.pageHeight - 1;
    return out;
}

int LegendHead::widest() const
{
    int w = 0;
    for (const auto& e : entries)
        if (e.row >= 0)
            w = std::max(w, e.column + int(e.text.size()));
    return w;
}

LegendHead parseLegendHead(const QStringList& head)
{
    LegendHead out;
    if (head.isEmpty())
        return out;
    out.rows = head[0].trimmed().toInt();
    // A trailing incomplete triple is ignored, and fields that are not numbers read as 0.
    for (qsizetype i = 1; i + 2 < head.size(); i += 3) {
        LegendHeadEntry e;
        e.row = head[i].trimmed().toInt();
        e.column = head[i + 1].trimmed().toInt();
        e.text = head[i + 2];
        out.entries.push_back(e);
    }
    return out;
}

int rowsPerBlock(double blockHeight, double lineHeight, bool headingDue)
{
    // A zero, negative or NaN line height gives 0 rows; a block of 1000 with lines of 40 gives 25
    // rows, or 24 while the heading is due.
    if (!(lineHeight > 0))
        return 0;
    return int(roundEven(blockHeight / lineHeight)) - (headingDue ? 1 : 0);
}

LegendStart legendStart(double linePosition, int rowsNeeded, int rows, bool headingDue)
{
    // headingDue matters only when the legend fits on the current page.
    if (linePosition + rowsNeeded > rows)
        return LegendStart::OnNewPage;
    return headingDue ? LegendStart::AfterHeading : LegendStart::Here;
}

bool monochromePen(int styleNo, MonoPen& pen)
{
    switch (styleNo) {
    case 1:
        pen = { 2, MonoPen::Solid };
        return true;
    case 2:
        pen = { 1, MonoPen::Solid };
        return true;
    case 3:
        pen = { 1, MonoPen::Dashed };
        return true;
    case 4:
        pen = { 5, MonoPen::Solid };
        return true;
    case 5:
        pen = { 1, MonoPen::Dotted };
        return true;
    default:
        return false;
    }
}

} // namespace plotwick
