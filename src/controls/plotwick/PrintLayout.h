#pragma once
// Where the printed page puts the chart and the legend block, and how legends
// and the annotation flow down it: plain numbers in device pixels, so that the
// page can be checked without a printer.
#include "controls/common/Fonts.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace plotwick {

struct PageInput {
    double pageWidth = 0, pageHeight = 0; // printable area, device pixels
    double dpiX = 600, dpiY = 600;
    bool landscape = false;
    bool twoScales = false;
    int lastHeadingLine = -1; // index of the last non-blank customer heading line
    double fixed12BoldHeight = 0; // text heights of the fonts the layout measures
    double fixed10Height = 0;
    double label10Height = 0;
    bool hasXScaleName = false;
};

struct PageLayout {
    double aspect = 1.25;
    double topMargin = 0;
    double y0 = 0; // baseline of the customer heading block
    double chartLeft = 0, chartTop = 0, chartWidth = 0, chartHeight = 0;
    double legendLeft = 0, legendTop = 0, legendRight = 0, legendBottom = 0;
    double chartRight() const { return chartLeft + chartWidth; }
    double chartBottom() const { return chartTop + chartHeight; }
    double legendWidth() const { return legendRight - legendLeft; }
    double legendHeight() const { return legendBottom - legendTop; }
};

PageLayout computePageLayout(const PageInput& in);

// The host's legend heading: element 0 is the number of heading rows, then
// triples (row, column, text); row -1 starts underlining and -2 ends it.
struct LegendHeadEntry {
    int row = 0;
    int column = 0;
    QString text;
};
struct LegendHead {
    int rows = 0;
    std::vector<LegendHeadEntry> entries;
    // Largest column + text length over the printed entries (row >= 0).
    int widest() const;
};
LegendHead parseLegendHead(const QStringList& head);

// Rows that fit in a legend block, one fewer while its heading is still due.
int rowsPerBlock(double blockHeight, double lineHeight, bool headingDue);

// What must happen before a legend of `rowsNeeded` rows (a block of n lines
// needs n + 1) starts at row `linePosition` of a block of `rows` rows.
enum class LegendStart { Here, AfterHeading, OnNewPage };
LegendStart legendStart(double linePosition, int rowsNeeded, int rows, bool headingDue);

using controlkit::wrapAnnotation;

// Monochrome pen styles 1..5; false for any other number (pen unchanged).
struct MonoPen {
    int width = 1;
    enum Style { Solid, Dashed, Dotted } style = Solid;
};
bool monochromePen(int styleNo, MonoPen& pen);

} // namespace plotwick
