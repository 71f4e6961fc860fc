// Printing port maps. Several controls print into one job: the host owns the
// printer and one painter; whichever control prepares first begins the
// document, HardCopyEnd(0) ends it. Lengths are printer device units inside,
// twips in the offsets the host carries from one call to the next.
#include "controls/ductgrid/Ductgrid.h"

#include "controls/common/Fonts.h"
#include "controls/common/Twips.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

using namespace ductgrid;

namespace {

QFont courier(int points, bool bold = false)
{
    return controlkit::mappedFont(QStringLiteral("Courier"), points, bold);
}

// The first of the map fonts the system has.
QFont mapFont()
{
    return controlkit::installedFont(
        { "MS San Serif", "Helvetica", "Sans", "Swiss", "Arial" }, controlkit::FontKind::Proportional, 8);
}

// PDF output counts as colour. For a real printer, colour is assumed when no installed printer
// matches it; otherwise colour counts only when the printer lists a colour mode.
bool printsColour(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return true;
    const QPrinterInfo info(printer);
    return info.isNull() || info.supportedColorModes().contains(QPrinter::Color);
}

void drawCentred(QPainter& p, const QFontMetricsF& fm, double pageWidth, double top, const QString& text)
{
    p.drawText(QPointF((pageWidth - fm.horizontalAdvance(text)) / 2, top + fm.ascent()), text);
}

} // namespace

void Ductgrid::HardCopyPrep(
    QPrinter& printer, QPainter& painter, const QStringList& CustomerHeading, int16_t& intMapsPerPage)
{
    print_.reset();
    // On entry, intMapsPerPage carries the host's wishes, decoded into colour and orientation. On
    // return it is overwritten with the number of maps per page.
    const PrintRequest request = decodePrintRequest(intMapsPerPage);
    // Only the first control of a job sets colour and orientation and begins the painter. Later
    // controls join the active painter and keep the job's settings, whatever they asked for.
    if (!painter.isActive()) {
        printer.setColorMode(request.colour && printsColour(printer) ? QPrinter::Color : QPrinter::GrayScale);
        printer.setPageOrientation(request.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        if (!painter.begin(&printer))
            return; // no printer to draw on: every later call prints nothing
    }
    auto run = std::make_unique<PrintRun>();
    run->printer = &printer;
    run->painter = &painter;
    run->colour = printer.colorMode() == QPrinter::Color;
    const bool landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    run->page = QSizeF(painter.device()->width(), painter.device()->height());
    run->frame = pageFrame(run->page, landscape);
    run->lineHeight = QFontMetricsF(courier(10), &printer).lineSpacing();
    // This is device units per twip down the page. Offsets from the host are multiplied by it, and
    // the offsets returned are divided by it.
    run->dotsPerTwip = controlkit::TwipScale::of(printer).toPixelsY(1.0);
    // Heading line i (from 1) starts (i - 2.5) lines below the top margin; the
    // block ends with its last non-empty line.
    int last = 0;
    for (int i = 0; i < CustomerHeading.size(); ++i)
        if (!CustomerHeading[i].trimmed().isEmpty())
            last = i + 1;
    run->headingBottom = run->frame.topMargin + std::max(0.0, (last - 1.5) * run->lineHeight);
    run->mapsPerPage = mapsPerPage(planes_, stacked_, run->page, landscape);
    intMapsPerPage = int16_t(run->mapsPerPage);
    print_ = std::move(run);
}

void Ductgrid::HardCopyTitle(const QStringList& CustomerHeading, const QString& Title)
{
    if (!print_)
        return;
    QPainter& p = *print_->painter;
    p.save();
    p.setPen(Qt::black);
    const QFont titleFont = courier(12, true);
    p.setFont(titleFont);
    drawCentred(p, QFontMetricsF(titleFont, print_->printer), print_->page.width(),
        std::max(0.0, print_->frame.topMargin - 4 * print_->lineHeight), Title);
    const QFont headingFont = courier(10);
    const QFontMetricsF fm(headingFont, print_->printer);
    p.setFont(headingFont);
    // Empty lines are skipped but keep their slot, so the others land where HardCopyPrep measured
    // them.
    for (int i = 0; i < CustomerHeading.size(); ++i)
        if (!CustomerHeading[i].trimmed().isEmpty())
            drawCentred(p, fm, print_->page.width(),
                print_->frame.topMargin + (i + 1 - 2.5) * print_->lineHeight, CustomerHeading[i]);
    p.restore();
}

void Ductgrid::HardCopyMap(int32_t& lngWindowOffset, int16_t intMapsPerPage, const QStringList& Legend)
{
    if (!print_)
        return;
    PrintRun& run = *print_;
    QPainter& p = *run.painter;
    // A positive count from the host sets the map height; otherwise the count worked out in
    // HardCopyPrep is used.
    const double height = mapHeight(run.page, intMapsPerPage > 0 ? intMapsPerPage : run.mapsPerPage);
    const double legendHeight = Legend.size() * run.lineHeight;
    // An offset of zero or less starts below the heading block that HardCopyPrep measured.
    double top = lngWindowOffset > 0 ? lngWindowOffset * run.dotsPerTwip : run.headingBottom;
    // A map that would run off the page starts the next one rather than being cut.
    if (top + height + legendHeight > run.page.height() && top > run.frame.topMargin) {
        run.printer->newPage();
        top = run.frame.topMargin;
    }
    const QRectF area(run.frame.leftMargin, top, run.frame.mapWidth, height);
    MapOptions options = mapOptions(true);
    // Monochrome jobs paint with the grey pair so that differences in value still show as shades.
    if (!run.colour) {
        options.minColour = kGreyMinColour;
        options.maxColour = kGreyMaxColour;
    }
    const QFont font = mapFont();
    const MapScene scene = buildScene(planes_, options, area, MapFonts { font, font, run.printer });
    p.save();
    p.setClipRect(area);
    paintScene(p, scene);
    p.restore();

    p.save();
    const QFont legendFont = courier(10);
    const QFontMetricsF fm(legendFont, run.printer);
    p.setFont(legendFont);
    p.setPen(Qt::black);
    for (int i = 0; i < Legend.size(); ++i)
        p.drawText(
            QPointF(run.frame.leftMargin, area.bottom() + i * run.lineHeight + fm.ascent()), Legend[i]);
    p.restore();
    // The offset is returned in twips and rounded up, so the next item starts at or below the
    // legend's last line. For example, a bottom at 1001 units with 0.4 units per twip gives
    // 2502.5, returned as 2503.
    lngWindowOffset = int32_t(std::ceil((area.bottom() + legendHeight) / run.dotsPerTwip));
}

void Ductgrid::HardCopyAnnotation(int32_t& lngWindowOffset, const QString& Anno)
{
    if (!print_)
        return;
    PrintRun& run = *print_;
    QPainter& p = *run.painter;
    double top = lngWindowOffset > 0 ? lngWindowOffset * run.dotsPerTwip : run.headingBottom;
    const QFont font = courier(10);
    const QFontMetricsF fm(font, run.printer);
    const QStringList lines
        = wrapAnnotation(Anno, int(run.frame.mapWidth / std::max(1.0, fm.averageCharWidth())));
    // Like a map, a comment that would run off the page starts the next one.
    const double textHeight = lines.size() * run.lineHeight;
    if (top + textHeight > run.page.height() && top > run.frame.topMargin) {
        run.printer->newPage();
        top = run.frame.topMargin;
    }
    // The clip height is at least one map's height but stops at the page bottom, so lines beyond
    // it are cut.
    const QRectF area(run.frame.leftMargin, top, run.frame.mapWidth,
        std::min(std::max(textHeight, mapHeight(run.page, run.mapsPerPage)), run.page.height() - top));
    p.save();
    p.setClipRect(area);
    p.setFont(font);
    p.setPen(Qt::black);
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(QPointF(area.left(), top + i * run.lineHeight + fm.ascent()), lines[i]);
    p.restore();
    // The returned offset follows the text lines only, not the map-height minimum of the clip
    // area.
    lngWindowOffset = int32_t(std::ceil((top + lines.size() * run.lineHeight) / run.dotsPerTwip));
}

// Any other diagram number leaves the painter active for the next control's HardCopyPrep to join.
// The run is dropped either way, so later calls print nothing until the next HardCopyPrep.
void Ductgrid::HardCopyEnd(int16_t intDiagramNo)
{
    if (print_ && intDiagramNo == 0 && print_->painter->isActive())
        print_->painter->end();
    print_.reset();
}
