// Printing the chart on a page of its own (the control draws the page in
// printer pixels from the screen chart's scales, views and tick steps) and
// saving the chart as shown to a bitmap file.
#include "Plotwick.h"

#include "PrintLayout.h"
#include "PrintRun.h"
#include "controls/common/Fonts.h"
#include "controls/common/NumberPattern.h"

#include <QFontMetricsF>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace plotwick {

// Failure codes of the printing and saving members (0 is success).
constexpr int kPrintNotStarted = 1; // the printer refused to start a document
constexpr int kNotPrinting = 2; // a page-run member called outside a run
// NewPage returns this when the printer cannot begin another page, and the legend members hand it
// back to the host unchanged.
constexpr int kNewPageFailed = 3;
// SaveToFile returns this one code whether opening, encoding or committing the file failed.
constexpr int kSaveFailed = 4;

namespace {

// Printer coordinates stay inside what every printer driver accepts.
constexpr double kCoordLimit = 32000;

// A coordinate mapped from far outside the view, e.g. 1e9, becomes 32000, so its line still runs
// off the page in the same direction.
double limited(double v)
{
    return std::clamp(v, -kCoordLimit, kCoordLimit);
}

// Returns the first installed proportional family in the list; the tick labels, scale names, title
// and customer heading all use it.
QString labelFamily()
{
    return controlkit::installedFont(
        { "MS San Serif", "Helvetica", "Sans", "Swiss", "Arial" }, controlkit::FontKind::Proportional)
        .family();
}

// The point size is turned into pixels only when the font is measured or drawn against the
// printer, so the same font scales with the printer's DPI.
QFont makeFont(const QString& family, double points, bool bold)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

} // namespace

// Orientation and colour come from the printer as the host has already set it up.
int Plotwick::HardCopy(QPrinter& printer, const QStringList& customerHeading, const QStringList& legendHead,
    const QString& graphTitle, const QString& annotation)
{
    const bool landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    const bool colour = printer.colorMode() == QPrinter::Color;
    return runHardCopy(printer, landscape, colour, customerHeading, legendHead, graphTitle, annotation);
}

// A config value of 2 selects landscape or colour, and any other value selects portrait or
// grayscale. An unmatched paper number keeps the printer's page size, and zero or negative copies
// or quality leave those settings alone.
int Plotwick::HardCopy2(const PrinterConfig& config, QPrinter& printer, const QStringList& customerHeading,
    const QStringList& legendHead, const QString& graphTitle, const QString& annotation)
{
    const bool landscape = config.orientation == 2;
    const bool colour = config.color == 2;
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setColorMode(colour ? QPrinter::Color : QPrinter::GrayScale);
    // The paper numbers of the printer configuration record that matter here.
    switch (config.paperSize) {
    case 1:
        printer.setPageSize(QPageSize(QPageSize::Letter));
        break;
    case 5:
        printer.setPageSize(QPageSize(QPageSize::Legal));
        break;
    case 8:
        printer.setPageSize(QPageSize(QPageSize::A3));
        break;
    case 9:
        printer.setPageSize(QPageSize(QPageSize::A4));
        break;
    case 11:
        printer.setPageSize(QPageSize(QPageSize::A5));
        break;
    default:
        break;
    }
    if (config.copies > 0)
        printer.setCopyCount(config.copies);
    if (config.printQuality > 0)
        printer.setResolution(config.printQuality);
    return runHardCopy(printer, landscape, colour, customerHeading, legendHead, graphTitle, annotation);
}

// Sets up print_, measures the fonts and lays out the page, then draws the chart, which emits
// PrintAllGraphs for the curves. It then emits PrintLegend for the legends and prints the
// annotation last. print_ is null again on every return, so later curve or legend calls get
// kNotPrinting.
int Plotwick::runHardCopy(QPrinter& printer, bool landscape, bool colour, const QStringList& customerHeading,
    const QStringList& legendHead, const QString& graphTitle, const QString& annotation)
{
    // Every run starts from a fresh legend position on page 1.
    print_ = std::make_unique<PrintRun>();
    PrintRun& run = *print_;
    run.printer = &printer;
    run.colour = colour;
    run.head = parseLegendHead(legendHead);
    // print_ is cleared at once, so no curve or legend member can draw with an inactive painter.
    if (!run.painter.begin(&printer)) {
        print_.reset();
        return kPrintNotStarted;
    }
    // The printer's page size in device pixels, read after begin().
    run.pageWidth = printer.width();
    run.pageHeight = printer.height();
    run.fixedFamily = controlkit::fixedPitchFamily();
    run.labelFamily = labelFamily();
    // Text cells are whole device pixels, so that the page rectangle is too.
    auto height = [&printer](const QFont& f) { return std::round(QFontMetricsF(f, &printer).height()); };
    const QFontMetricsF label8(makeFont(run.labelFamily, 8, false), &printer);
    run.h8 = std::round(label8.height());
    run.cw8 = std::round(label8.averageCharWidth());
    run.h10 = height(makeFont(run.labelFamily, 10, false));

    PageInput in;
    in.pageWidth = run.pageWidth;
    in.pageHeight = run.pageHeight;
    in.dpiX = printer.logicalDpiX();
    in.dpiY = printer.logicalDpiY();
    in.landscape = landscape;
    in.twoScales = model_.twoScales;
    // Scans backwards for the last non-blank heading line. It stays -1 when all lines are blank or
    // there are none, and computePageLayout then puts chartTop at y0 - 1.5 × fixed10Height.
    for (qsizetype i = customerHeading.size() - 1; i >= 0; --i) {
        if (!customerHeading[i].trimmed().isEmpty()) {
            in.lastHeadingLine = int(i);
            break;
        }
    }
    in.fixed12BoldHeight = height(makeFont(run.fixedFamily, 12, true));
    in.fixed10Height = height(makeFont(run.fixedFamily, 10, false));
    in.label10Height = run.h10;
    in.hasXScaleName = !model_.xScale().scaleName.isEmpty();
    run.page = computePageLayout(in);

    // The painter's pen is saved here and put back before end().
    const QPen before = run.painter.pen();
    printChart(run, customerHeading, graphTitle);

    // The first legend block lies under the chart; NewPage later widens it to the whole page
    // height.
    run.legendTop = run.page.legendTop;
    run.legendBottom = run.page.legendBottom;
    run.clipToBlock();
    run.setLegendFont(makeFont(run.fixedFamily, 10, false));
    // firstLegend makes rows() keep one row for the heading and makes startLegend print that
    // heading before the first legend.
    run.firstLegend = true;
    run.linePosition = 0;
    // print_ stays set through this emit, so legend members called from its handlers draw into
    // this run.
    emit PrintLegend(colour);
    // The annotation continues from the row after the last legend.
    if (!annotation.trimmed().isEmpty())
        printAnnotation(run, annotation);
    run.painter.setPen(before);
    // A failure to finish the document is reported with the same code as a failed begin().
    const bool ended = run.painter.end();
    print_.reset();
    return ended ? 0 : kPrintNotStarted;
}

// Draws the frame, the ticks and labels, the grid, the scale names, the title and the heading
// lines. It then clips to the frame while the curves are drawn through PrintAllGraphs.
void Plotwick::printChart(PrintRun& run, const QStringList& customerHeading, const QString& graphTitle)
{
    QPainter& p = run.painter;
    const PageLayout& pg = run.page;
    p.setPen(QPen(Qt::black, 2, Qt::SolidLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(pg.chartLeft, pg.chartTop, pg.chartWidth, pg.chartHeight));

    // The screen chart's view and tick steps; a chart never laid out on screen
    // gets the steps of a nominal 15 x 10 cm plot.
    const View v = model_.viewFor(model_.leftScale);
    // The left scale's view is kept on the run; the tick steps are worked out for the screen
    // plot's size, so the printed ticks follow the screen's.
    run.view = v;
    const double plotW = layout_.plot.w > 0 ? layout_.plot.w : 8500;
    const double plotH = layout_.plot.h > 0 ? layout_.plot.h : 5700;
    TickStep left = layout_.leftTicks, right = layout_.rightTicks;
    model_.yTicks(plotH, v, left, right);
    const TickStep xstep = model_.xTicks(plotW);
    // Maps v.left to chartLeft and v.right to chartRight. For a view of 0..100, chartLeft 300 and
    // width 4000, x = 25 maps to 300 + 25 × 40 = 1300.
    auto mapX = [&](double x) {
        return limited(std::round(pg.chartLeft + (x - v.left) * pg.chartWidth / (v.right - v.left)));
    };
    auto mapY = [&](double y) {
        // Page y grows downward, so v.bottom maps to the frame's bottom edge and v.top to its top
        // edge.
        return limited(std::round(pg.chartBottom() - (y - v.bottom) * pg.chartHeight / (v.top - v.bottom)));
    };

    const QFont label8 = makeFont(run.labelFamily, 8, false);
    p.setFont(label8);
    const QFontMetricsF fm8(label8, run.printer);
    p.setPen(QPen(Qt::black, 1));
    const XScale& xs = model_.xScale();
    const QString xfmt = labelFormat(xstep.decimals);
    std::vector<double> labelledX, minorX, labelledY, minorY;
    if (xs.scaleKind != kXNone) {
        for (const Tick& t : ticksBetween(v.left, v.right, xstep, 0)) {
            const double x = mapX(t.value);
            // ticksBetween truncates lo/step and hi/step, so the outermost ticks can fall outside
            // the frame; those ticks are skipped.
            if (x < pg.chartLeft || x > pg.chartRight())
                continue;
            (t.labelled ? labelledX : minorX).push_back(x);
            if (t.labelled) {
                // Crank scales show TDC or BDC at the dead centres; every other value uses the
                // pattern for xstep.decimals.
                const QString text
                    = crankLabel(t.value, xs.scaleKind).value_or(controlkit::formatPattern(t.value, xfmt));
                run.text(
                    { x - fm8.horizontalAdvance(text) / 2, pg.chartBottom() + pg.chartHeight / 70 }, text);
            }
            // Labelled ticks hang chartHeight/90 below the frame and minor ticks chartHeight/200.
            p.drawLine(QPointF(x, pg.chartBottom()),
                QPointF(x, pg.chartBottom() + pg.chartHeight / (t.labelled ? 90 : 200)));
        }
    }
    // Right-hand labels need a nonzero right scale as well as two scales, while the right-edge
    // tick marks need only twoScales.
    const bool rightLabels = model_.twoScales && model_.rightScale != 0;
    const QString lfmt = labelFormat(left.decimals), rfmt = labelFormat(right.decimals);
    if (model_.inTable(model_.leftScale)) {
        for (const Tick& t : ticksBetween(v.bottom, v.top, left, 0)) {
            const double y = mapY(t.value);
            if (y < pg.chartTop || y > pg.chartBottom())
                continue;
            (t.labelled ? labelledY : minorY).push_back(y);
            const double len = pg.chartHeight / (t.labelled ? 90 : 200);
            if (t.labelled) {
                const QString text = controlkit::formatPattern(t.value, lfmt);
                // Left labels are right-aligned to a point one tick length plus half a character
                // left of the frame.
                const double rightEdge = pg.chartLeft - pg.chartHeight / 90 - run.cw8 / 2;
                run.text({ rightEdge - fm8.horizontalAdvance(text), y - run.h8 / 2 }, text);
                if (rightLabels) {
                    // The same height is expressed on the right scale by linear interpolation
                    // between v.rBottom and v.rTop.
                    const double rv = rightScaleValue(t.value, v.bottom, v.top, v.rBottom, v.rTop);
                    run.text({ pg.chartRight() + pg.chartHeight / 90, y - run.h8 / 2 },
                        controlkit::formatPattern(rv, rfmt));
                }
            }
            p.drawLine(QPointF(pg.chartLeft, y), QPointF(pg.chartLeft - len, y));
            if (model_.twoScales)
                p.drawLine(QPointF(pg.chartRight(), y), QPointF(pg.chartRight() + len, y));
        }
    }
    // Dashed grid lines go only through labelled ticks. Each crossing of a minor x and a minor y
    // gets a 2-pixel stroke 3 pixels wide, which prints as a dot.
    if (gridLinesOn_) {
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        for (double x : labelledX)
            p.drawLine(QPointF(x, pg.chartTop), QPointF(x, pg.chartBottom()));
        for (double y : labelledY)
            p.drawLine(QPointF(pg.chartLeft, y), QPointF(pg.chartRight(), y));
        p.setPen(QPen(Qt::black, 3, Qt::SolidLine));
        for (double x : minorX)
            for (double y : minorY)
                p.drawLine(QPointF(x - 1, y), QPointF(x + 1, y));
    }
    p.setPen(QPen(Qt::black, 1));
    if (!xs.scaleName.isEmpty())
        run.text({ (pg.chartLeft + pg.chartRight()) / 2 - fm8.horizontalAdvance(xs.scaleName) / 2,
                     pg.chartBottom() + pg.chartHeight / 25 },
            xs.scaleName);
    // The name sits 1.5 label heights above the frame, shifted left by one cw8 for each character.
    if (const YScale* ls = model_.usedYScale(model_.leftScale))
        run.text(
            { pg.chartLeft - run.cw8 * ls->scaleName.size(), pg.chartTop - 1.5 * run.h8 }, ls->scaleName);
    // The right scale name is right-aligned to the frame's right edge.
    if (const YScale* rs = model_.usedYScale(model_.rightScale); rs && rightLabels)
        run.text({ pg.chartRight() - fm8.horizontalAdvance(rs->scaleName), pg.chartTop - 1.5 * run.h8 },
            rs->scaleName);

    const QFont title = makeFont(run.labelFamily, 12, true);
    p.setFont(title);
    // The title is centred across the page and starts one 8-point line height from the top.
    run.text(
        { run.pageWidth / 2 - QFontMetricsF(title, run.printer).horizontalAdvance(graphTitle) / 2, run.h8 },
        graphTitle);
    const QFont heading = makeFont(run.labelFamily, 10, false);
    p.setFont(heading);
    const QFontMetricsF fm10(heading, run.printer);
    // Line t goes at y0 + (t - 2.5) × h10, e.g. y0 - 125 for t = 0 with h10 = 50. A blank line
    // keeps its slot, so the lines around it keep their spacing.
    for (qsizetype t = customerHeading.size() - 1; t >= 0; --t) {
        const QString line = customerHeading[t].trimmed();
        if (line.isEmpty())
            continue;
        run.text(
            { run.pageWidth / 2 - fm10.horizontalAdvance(line) / 2, pg.y0 + (double(t) - 2.5) * run.h10 },
            line);
    }

    // The clip is one pixel wider and taller than the frame so that strokes on the right and
    // bottom edges still show. Clipping ends once the emit returns.
    p.setClipRect(QRectF(pg.chartLeft, pg.chartTop, pg.chartWidth + 1, pg.chartHeight + 1));
    emit PrintAllGraphs(run.colour);
    p.setClipping(false);
}

// The polyline is clipped in user units to the view widened by four view sizes on each side, so a
// line leaving the chart keeps its direction. The painter's clip then cuts it at the frame.
int Plotwick::PrintCurve(const PlotData& data, uint32_t plotColor, int scaleNo)
{
    if (!print_)
        return kNotPrinting;
    if (!data.hasPlotShape())
        return 0;
    PrintRun& run = *print_;
    const PageLayout& pg = run.page;
    const View v = model_.viewFor(scaleNo);
    // In colour, ThickCurves doubles the width; in monochrome the style number sets the width.
    run.choosePen(plotColor, ThickCurves ? 2 : 1, qcolor(plotColor));
    const ClippedRuns runs = clipPolyline(data.rows, enlarged(v.rect(), 4));
    std::vector<QPointF> pts(runs.points.size());
    for (std::size_t i = 0; i < pts.size(); ++i)
        pts[i] = { limited(pg.chartLeft + (runs.points[i].x - v.left) * pg.chartWidth / (v.right - v.left)),
            limited(pg.chartBottom() - (runs.points[i].y - v.bottom) * pg.chartHeight / (v.top - v.bottom)) };
    // Each run is drawn as its own polyline, so gaps left by non-finite rows or dropped segments
    // stay open. Run r spans from runStarts[r] up to the next start or to the end.
    for (std::size_t r = 0; r < runs.runStarts.size(); ++r) {
        const int begin = runs.runStarts[r];
        const int end = r + 1 < runs.runStarts.size() ? runs.runStarts[r + 1] : int(pts.size());
        run.painter.drawPolyline(pts.data() + begin, end - begin);
    }
    return 0;
}

int Plotwick::PrintPoints(const PlotData& data, uint32_t plotColor, int scaleNo)
{
    if (!print_)
        return kNotPrinting;
    if (!data.hasPlotShape())
        return 0;
    PrintRun& run = *print_;
    const PageLayout& pg = run.page;
    const View v = model_.viewFor(scaleNo);
    run.choosePen(plotColor, 1, qcolor(plotColor));
    run.painter.setBrush(Qt::NoBrush);
    // With equal DPI and the layout's 1.25 aspect, chartHeight/310 × 1.25 equals chartWidth/310,
    // so the markers print round.
    const double rx = pg.chartWidth / 310, ry = pg.chartHeight / 310 * 1.25;
    for (const PlotPoint& pt : data.rows) {
        if (!std::isfinite(pt.x) || !std::isfinite(pt.y))
            continue;
        const QPointF c(limited(pg.chartLeft + (pt.x - v.left) * pg.chartWidth / (v.right - v.left)),
            limited(pg.chartBottom() - (pt.y - v.bottom) * pg.chartHeight / (v.top - v.bottom)));
        run.painter.drawEllipse(c, rx, ry);
    }
    return 0;
}

// Picks the largest fixed-pitch size from 10 down to 6 points at which the block is at least
// widest characters across; if none fits, 6 points is kept. Rows -1 and -2 turn underlining on and
// off instead of printing text.
int Plotwick::PrintLegendBlockHeading()
{
    if (!print_)
        return kNotPrinting;
    PrintRun& run = *print_;
    const int widest = run.head.widest();
    QFont f = makeFont(run.fixedFamily, 10, false);
    for (int points = 10; points >= 6; --points) {
        f = makeFont(run.fixedFamily, points, false);
        const double cw = QFontMetricsF(f, run.printer).averageCharWidth();
        // For example, a 3000-pixel block with 30-pixel characters holds 100 columns, so a widest
        // of 80 fits at 10 points.
        if (cw > 0 && run.legendWidth() / cw >= widest)
            break;
    }
    run.setLegendFont(f);
    QPainter& p = run.painter;
    p.setPen(QPen(Qt::black, 1));
    for (const LegendHeadEntry& e : run.head.entries) {
        if (e.row == -1 || e.row == -2) {
            QFont u = p.font();
            u.setUnderline(e.row == -1);
            p.setFont(u);
            continue;
        }
        run.text(run.cell(e.column, e.row), e.text);
    }
    QFont plain = p.font();
    plain.setUnderline(false);
    p.setFont(plain);
    // Leaves one blank row between the heading and the first legend.
    run.linePosition = run.head.rows + 1;
    return 0;
}

// The new block spans the whole page height while keeping the chart's legend left and right edges.
// The heading is printed again, and that also resets linePosition.
int Plotwick::NewPage()
{
    if (!print_)
        return kNotPrinting;
    PrintRun& run = *print_;
    if (!run.printer->newPage())
        return kNewPageFailed;
    run.legendTop = 1;
    run.legendBottom = run.pageHeight - 1;
    run.clipToBlock();
    return PrintLegendBlockHeading();
}

// Example: at linePosition 30, needing 4 rows in a 32-row block gives 34 > 32, so a new page is
// started. firstLegend is cleared even when NewPage or the heading fails.
int Plotwick::startLegend(PrintRun& run, int rowsNeeded)
{
    int rc = 0;
    switch (legendStart(run.linePosition, rowsNeeded, run.rows(), run.firstLegend)) {
    case LegendStart::OnNewPage:
        rc = NewPage();
        break;
    case LegendStart::AfterHeading:
        rc = PrintLegendBlockHeading();
        break;
    case LegendStart::Here:
        break;
    }
    run.firstLegend = false;
    return rc;
}

int Plotwick::PrintOneLegend(const QStringList& legend, uint32_t lineColor)
{
    if (!print_)
        return kNotPrinting;
    PrintRun& run = *print_;
    const int n = int(legend.size());
    if (n == 0)
        return 0;
    if (const int rc = startLegend(run, n + 1); rc != 0)
        return rc;
    run.choosePen(lineColor, 1, qcolor(lineColor));
    // The sample line runs from column 1 to column 7 through the middle of the first row; the text
    // starts at column 8.
    run.painter.drawLine(run.cell(1, run.linePosition + 0.5), run.cell(7, run.linePosition + 0.5));
    run.painter.setPen(QPen(Qt::black, 1));
    for (int i = 0; i < n; ++i)
        run.text(run.cell(8, run.linePosition + i), legend[i]);
    run.linePosition += n + 0.5;
    return 0;
}

int Plotwick::PrintTwoLegends(const QStringList& legend, const std::vector<uint32_t>& lineColor)
{
    if (!print_)
        return kNotPrinting;
    PrintRun& run = *print_;
    if (const int rc = startLegend(run, 1); rc != 0)
        return rc;
    // The second entry starts halfway across the block, e.g. at column 50 in a 3000-pixel block
    // with 30-pixel characters.
    const double offset = std::floor(run.legendWidth() / (2 * run.charWidth));
    for (qsizetype i = 0; i < legend.size(); ++i) {
        const double o = i == 0 ? 0 : offset;
        // A legend without a matching colour uses 0.
        const uint32_t c = std::size_t(i) < lineColor.size() ? lineColor[std::size_t(i)] : 0;
        run.choosePen(c, 1, qcolor(c));
        run.painter.drawLine(
            run.cell(o + 1, run.linePosition + 0.5), run.cell(o + 7, run.linePosition + 0.5));
        run.painter.setPen(QPen(Qt::black, 1));
        run.text(run.cell(o + 8, run.linePosition), legend[i]);
    }
    run.linePosition += 1.5;
    return 0;
}

void Plotwick::printAnnotation(PrintRun& run, const QString& annotation)
{
    run.linePosition += 0.5;
    // Example: 3000 / 30 = 100 columns minus 5 gives lines of 95 characters. The max(1, …) keeps a
    // character width that rounds to 0 from dividing by zero.
    const int width = int(run.legendWidth()) / std::max(1, int(std::lround(run.charWidth))) - 5;
    run.painter.setPen(QPen(Qt::black, 1));
    for (const QString& line : wrapAnnotation(annotation, width)) {
        run.linePosition += 1;
        // The row is checked after it advances, so a line that would pass the last row goes to a
        // fresh page. A failed NewPage drops the rest of the annotation without reporting it.
        if (run.linePosition > run.rows()) {
            if (NewPage() != 0)
                return;
        }
        run.text(run.cell(1, run.linePosition), line);
    }
}

// The two size arguments are ignored. QSaveFile replaces an existing file only when commit()
// succeeds.
int Plotwick::SaveToFile(const QString& fileName, float, float)
{
    // The chart surface as the operator sees it, read-out row and scroll bars included.
    const QImage picture = canvas_->grab().toImage();
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return kSaveFailed;
    QImageWriter writer(&file, "bmp");
    if (!writer.write(picture))
        return kSaveFailed;
    return file.commit() ? 0 : kSaveFailed;
}

} // namespace plotwick
