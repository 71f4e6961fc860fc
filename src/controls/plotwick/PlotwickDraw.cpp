// Drawing of the screen chart into the canvas image: axes, grid and curves;
// and the overlay of cursor lines, handles and rubber band built from state.
#include "Plotwick.h"

#include "controls/common/Fonts.h"
#include "controls/common/NumberPattern.h"
#include "controls/common/Twips.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace plotwick {

namespace {

// Character height of the label font in twips, over 2.8: the text offset unit.
constexpr double kTextUnit = 240.0 / 2.8;
constexpr double kMinorTick = 40;
constexpr double kMajorTick = 80;
// The design's label size.
constexpr double kLabelPoints = 8;

// Line colours as 0x00BBGGRR: boundaries blue, value green, reference red.
constexpr std::array<uint32_t, 5> kLineColour { 0, 0xFF0000, 0xFF0000, 0x00FF00, 0x0000FF };
// The rubber band shows in this colour over the background.
constexpr uint32_t kBandColour = 0xF0FFF0;

// Curve points go to the centre of the device pixel they fall in: straight
// runs then cover whole pixels and stay crisp under antialiasing, and a curve
// drawn again over itself (blinking) leaves no blended fringe.
QPointF onPixelCentre(QPointF p, double ratio)
{
    // NaN or infinite coordinates are returned as they came, because flooring them gives no pixel
    // to snap to.
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
        return p;
    // With a device pixel ratio of 2, x = 10.3 becomes floor(20.6) + 0.5 = 20.5 device pixels,
    // which is 10.25 logical: the centre of device pixel 20.
    return { (std::floor(p.x() * ratio) + 0.5) / ratio, (std::floor(p.y() * ratio) + 0.5) / ratio };
}

// Turns 0x00BBGGRR into a Qt RGB value with the low byte as red. For example, 0xFF0000 gives pure
// blue. The top byte is dropped, so a system-colour bit must already be resolved, as
// refreshOverlay does with TranslateColor.
QRgb rgbOf(uint32_t bgr)
{
    return qRgb(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

} // namespace

QFont Plotwick::labelFont() const
{
    return labelFont_;
}

void Plotwick::fitLabelFont()
{
    // The host's family at the design's 8 points (at the screen's real
    // resolution), never below what the system still calls readable.
    QFont f = font();
    // If the system's smallest readable size were 9 points, labels would be set at 9 rather than
    // 8.
    f.setPointSizeF(std::max(kLabelPoints, controlkit::smallestReadablePoints()));
    labelFont_ = f;
}

TextMeasure Plotwick::labelMeasure() const
{
    const QFontMetricsF fm(labelFont_, this);
    // The metrics are captured by value, so the measure stays usable after this call returns. The
    // height is the line height that text placement works with.
    return { [fm](const QString& s) { return fm.horizontalAdvance(s); }, fm.height() };
}

void Plotwick::drawLabels(QPainter& p, const AxisTexts& texts)
{
    const QFontMetricsF fm(labelFont_, this);
    p.setFont(labelFont_);
    p.setPen(Qt::black);
    for (const PlacedText& t : placeAxisTexts(texts, labelMeasure())) {
        // drawText takes a baseline point, so the ascent is added to the box top to put the text
        // inside its placed box.
        p.drawText(QPointF(t.box.left(), t.box.top() + fm.ascent()), t.text);
        // The list is appended to on both axes and cleared only by repaintAll and redrawAxesOnly,
        // so axisLabels() holds every text from the last axis pass.
        axisLabels_.push_back(t);
    }
}

AxisTexts Plotwick::axisTextsFrame() const
{
    // This is the frame shared by every axis: the plot rectangle, the canvas size and the twip
    // scale. Callers add their own texts and names.
    AxisTexts a;
    a.plot = plotPx_;
    a.canvasWidth = canvas_->width();
    a.canvasHeight = canvas_->height();
    a.scale = controlkit::TwipScale::of(*this);
    return a;
}

void Plotwick::repaintAll()
{
    // Not while the host is plotting into the image (a Refresh from its handler).
    if (busy_ || NoRepaint || curvePainter_)
        return;
    // busy_ makes PlotCurve, PlotPoints, drawGrid, GraphRedraw and redrawAxesOnly return while the
    // image is rebuilt.
    busy_ = true;
    applyLayout();
    canvas_->resetImage(qcolor(backColor_));
    axisLabels_.clear();
    if (borderStyle_ == 1) {
        QPainter p(&canvas_->image());
        p.setPen(Qt::black);
        p.drawRect(canvas_->rect().adjusted(0, 0, -1, -1));
    }
    drawYAxes();
    drawXAxis();
    // busy_ must be cleared before redrawCurvesAndGrid; otherwise drawGrid and PlotCurve would see
    // it set and the fresh image would be left without grid or curves.
    busy_ = false;
    redrawCurvesAndGrid();
}

void Plotwick::GraphRedraw()
{
    if (busy_ || NoRepaint)
        return;
    redrawCurvesAndGrid();
}

void Plotwick::redrawCurvesAndGrid()
{
    // If a DrawAllGraphs handler calls GraphRedraw, this return stops a second painter from being
    // opened on the image that is already being painted.
    if (curvePainter_)
        return;
    // The grid lies under the curves, and the cursor lines over both.
    drawGrid();
    {
        // One painter serves every curve the host hands over during the event.
        QPainter painter(&canvas_->image());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipRect(plotPx_);
        curvePainter_ = &painter;
        emit DrawAllGraphs();
        // The pointer is cleared as soon as the handlers return, so it never outlives the painter
        // on the stack. Later PlotCurve calls then open a painter of their own.
        curvePainter_ = nullptr;
    }
    for (int n = kLeftLine; n <= kStepReadout; ++n)
        showReadout(n);
    // The scroll bars show only while a zoom is in effect.
    hScroll_->setVisible(model_.zoom().zoomed());
    vScroll_->setVisible(model_.zoom().zoomed());
    // Cursor lines, handles and the rubber band live in the overlay, not in the image, so they are
    // rebuilt after the curves and not erased by them.
    refreshOverlay();
    canvas_->update();
}

void Plotwick::redrawAxesOnly()
{
    if (busy_ || NoRepaint)
        return;
    // Everything outside the plot and the handle strip is axis furniture.
    QPainter p(&canvas_->image());
    // Subtracting the plot and handle-strip regions limits the fill to the axis area, so the
    // curves and grid survive an axis-only redraw.
    const QRegion outside = QRegion(canvas_->rect()) - QRegion(plotPx_) - QRegion(barPx_);
    p.setClipRegion(outside);
    p.fillRect(canvas_->rect(), qcolor(backColor_));
    p.end();
    axisLabels_.clear();
    drawYAxes();
    drawXAxis();
    canvas_->update();
}

void Plotwick::drawYAxes()
{
    // Without a left scale in the table there is no Y range, so no ticks or labels are drawn.
    if (!model_.inTable(model_.leftScale))
        return;
    const controlkit::TwipScale ts = controlkit::TwipScale::of(*this);
    const View v = model_.viewFor(model_.leftScale);
    TickStep left = layout_.leftTicks, right = layout_.rightTicks;
    right.decimals -= 1; // yTicks adds it again
    // yTicks fills both tick steps to suit the plot height in twips.
    model_.yTicks(layout_.plot.h, v, left, right);
    const PlotMap map = mapFor(model_.leftScale);
    const double u = kTextUnit;

    QPainter p(&canvas_->image());
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor bg = qcolor(backColor_);
    // One text unit is 240/2.8 ≈ 85.7 twips. The cleared band therefore runs about 214 twips above
    // the plot and 86 twips below it, which is about 14 and 6 pixels at 96 dpi (15 twips per
    // pixel).
    const int areaTop = int(std::lround(plotPx_.top() - ts.toPixelsY(2.5 * u)));
    const int areaBottom = int(std::lround(plotPx_.bottom() + ts.toPixelsY(u)));
    p.fillRect(QRect(0, areaTop, plotPx_.left(), areaBottom - areaTop + 1), bg);
    const YScale* ls = model_.yScale(model_.leftScale);
    const YScale* rs = model_.yScale(model_.rightScale);
    const bool rightLabels = model_.twoScales && model_.rightScale != 0;
    AxisTexts texts = axisTextsFrame();
    texts.leftName = ls ? ls->shortName : QString();
    // The right-hand area is cleared whenever two scales are on, even when there is no right scale
    // to label.
    if (model_.twoScales) {
        p.fillRect(
            QRect(plotPx_.right() + 1, areaTop, canvas_->width() - plotPx_.right(), areaBottom - areaTop + 1),
            bg);
        if (rightLabels && rs)
            texts.rightName = rs->shortName;
    }
    const QString leftFmt = labelFormat(left.decimals);
    const QString rightFmt = labelFormat(right.decimals);
    p.setPen(Qt::black);
    for (const Tick& t : ticksBetween(v.bottom, v.top, left, 0.01)) {
        const double y = map.y(t.value);
        // Ticks more than half a pixel outside the plot are skipped, so rounding cannot push one
        // past the plot edge.
        if (y < plotPx_.top() - 0.5 || y > plotPx_.bottom() + 0.5)
            continue;
        const int yi = int(std::lround(y));
        const double len = ts.toPixelsX(t.labelled ? kMajorTick : kMinorTick);
        if (t.labelled) {
            texts.left.push_back({ y, controlkit::formatPattern(t.value, leftFmt) });
            if (rightLabels) {
                // The right-hand label takes the same position in the right scale's range that the
                // tick's value has in the left scale's range.
                const double rv = rightScaleValue(t.value, v.bottom, v.top, v.rBottom, v.rTop);
                texts.right.push_back({ y, controlkit::formatPattern(rv, rightFmt) });
            }
        }
        // Ticks are drawn outward from one pixel beyond the plot edge, so they never overwrite the
        // plot's own pixels.
        p.drawLine(QPointF(plotPx_.left() - 1, yi), QPointF(plotPx_.left() - len, yi));
        if (model_.twoScales)
            p.drawLine(QPointF(plotPx_.right() + 1, yi), QPointF(plotPx_.right() + len, yi));
    }
    drawLabels(p, texts);
}

void Plotwick::drawXAxis()
{
    const XScale& xs = model_.xScale();
    // With no X scale kind, the whole X axis is skipped: no ticks and no name.
    if (xs.scaleKind == kXNone)
        return;
    const controlkit::TwipScale ts = controlkit::TwipScale::of(*this);
    const TickStep step = model_.xTicks(layout_.plot.w);
    const PlotMap map = mapFor(model_.leftScale);
    const QString fmt = labelFormat(step.decimals);
    QPainter p(&canvas_->image());
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::black);
    AxisTexts texts = axisTextsFrame();
    // X ticks hang from 20 twips below the plot bottom.
    const double top = plotPx_.bottom() + ts.toPixelsY(20);
    for (const Tick& t : ticksBetween(map.left, map.right, step, 0.01)) {
        const double x = map.x(t.value);
        if (x < plotPx_.left() - 0.5 || x > plotPx_.right() + 0.5)
            continue;
        const int xi = int(std::lround(x));
        p.drawLine(QPointF(xi, top), QPointF(xi, top + ts.toPixelsY(t.labelled ? kMajorTick : kMinorTick)));
        // Where crankLabel gives a text for this scale kind, that text is used; otherwise the
        // value is formatted with the tick step's decimals.
        if (t.labelled)
            texts.bottom.push_back({ double(xi),
                crankLabel(t.value, xs.scaleKind).value_or(controlkit::formatPattern(t.value, fmt)) });
    }
    texts.xName = xs.scaleName;
    drawLabels(p, texts);
}

GridMarks Plotwick::gridMarks() const
{
    GridMarks g;
    g.plot = plotPx_;
    const View v = model_.viewFor(model_.leftScale);
    const PlotMap map = mapFor(model_.leftScale);
    TickStep left = layout_.leftTicks, right = layout_.rightTicks;
    // Only tick positions matter here, so the right step's decimals are not adjusted as they are
    // in drawYAxes.
    model_.yTicks(layout_.plot.h, v, left, right);
    const TickStep xstep = model_.xTicks(layout_.plot.w);
    for (const Tick& t : ticksBetween(v.left, v.right, xstep, 0.01)) {
        const double x = map.x(t.value);
        if (x >= plotPx_.left() - 0.5 && x <= plotPx_.right() + 0.5)
            (t.labelled ? g.labelledX : g.minorX).push_back(int(std::lround(x)));
    }
    for (const Tick& t : ticksBetween(v.bottom, v.top, left, 0.01)) {
        const double y = map.y(t.value);
        if (y >= plotPx_.top() - 0.5 && y <= plotPx_.bottom() + 0.5)
            (t.labelled ? g.labelledY : g.minorY).push_back(int(std::lround(y)));
    }
    return g;
}

void Plotwick::drawGrid()
{
    if (!gridLinesOn_ || busy_ || NoRepaint || !model_.inTable(model_.leftScale))
        return;
    // The canvas gets the background colour along with the marks, so it can pick grid colours that
    // contrast with it.
    canvas_->drawGrid(gridMarks(), qcolor(backColor_).rgb());
}

void Plotwick::PlotCurve(const PlotData& data, uint32_t plotColor, int scaleNo)
{
    // busy_ is set only during repaintAll's axis phase, so curves handed over then are dropped,
    // and the following DrawAllGraphs asks for them again.
    if (NoRepaint || busy_ || !data.hasPlotShape() || !model_.inTable(scaleNo))
        return;
    const PlotMap map = mapFor(scaleNo);
    // Whole segments are cut against the view enlarged four times over, so a
    // far-off point neither bends the visible part nor reaches the rasteriser.
    ClippedRuns& runs = clipScratch_;
    // If nothing survives clipping, the function returns before any painter is opened.
    clipPolyline(data.rows, enlarged({ map.left, map.right, map.bottom, map.top }, 4), runs);
    if (runs.runStarts.empty())
        return;
    std::optional<QPainter> own;
    // Outside a DrawAllGraphs handler, the call paints with a painter of its own and updates only
    // the plot rectangle.
    if (!curvePainter_) {
        own.emplace(&canvas_->image());
        own->setRenderHint(QPainter::Antialiasing);
        own->setClipRect(plotPx_);
    }
    QPainter& p = curvePainter_ ? *curvePainter_ : *own;
    p.setPen(QPen(qcolor(plotColor), ThickCurves ? 2 : 1));
    std::vector<QPointF>& pts = pointScratch_;
    pts.resize(runs.points.size());
    const double ratio = canvas_->image().devicePixelRatio();
    for (std::size_t i = 0; i < pts.size(); ++i)
        pts[i] = onPixelCentre(QPointF(map.x(runs.points[i].x), map.y(runs.points[i].y)), ratio);
    for (std::size_t r = 0; r < runs.runStarts.size(); ++r) {
        const int begin = runs.runStarts[r];
        // Each run ends where the next one starts, or at the last point. For example, runStarts
        // {0, 5} with 8 points draws points 0–4 and then 5–7.
        const int end = r + 1 < runs.runStarts.size() ? runs.runStarts[r + 1] : int(pts.size());
        p.drawPolyline(pts.data() + begin, end - begin);
    }
    if (!curvePainter_)
        canvas_->update(plotPx_);
}

void Plotwick::PlotPoints(const PlotData& data, uint32_t plotColor, int scaleNo)
{
    if (NoRepaint || busy_ || !data.hasPlotShape() || !model_.inTable(scaleNo))
        return;
    const PlotMap map = mapFor(scaleNo);
    constexpr double radius = 3; // pixels
    // A circle whose centre lies more than its radius outside the plot cannot reach the plot. Only
    // such centres are skipped; the clip rectangle trims the rest.
    const QRectF reach = QRectF(plotPx_).adjusted(-radius, -radius, radius, radius);
    std::optional<QPainter> own;
    if (!curvePainter_) {
        own.emplace(&canvas_->image());
        own->setRenderHint(QPainter::Antialiasing);
        own->setClipRect(plotPx_);
    }
    QPainter& p = curvePainter_ ? *curvePainter_ : *own;
    p.setPen(QPen(qcolor(plotColor), 1));
    p.setBrush(Qt::NoBrush);
    const double ratio = canvas_->image().devicePixelRatio();
    for (const PlotPoint& pt : data.rows) {
        if (!std::isfinite(pt.x) || !std::isfinite(pt.y))
            continue;
        const QPointF c = onPixelCentre(QPointF(map.x(pt.x), map.y(pt.y)), ratio);
        if (reach.contains(c)) // a circle wholly outside the plot shows nothing
            p.drawEllipse(c, radius, radius);
    }
    if (!curvePainter_)
        canvas_->update(plotPx_);
}

void Plotwick::refreshOverlay()
{
    Overlay o;
    o.plot = plotPx_;
    o.cursorBar = barPx_;
    const PlotMap map = mapFor(model_.leftScale);
    // TranslateColor resolves a system colour first, and the mask drops the top byte before the
    // colour is combined with the line colours.
    const uint32_t bg = TranslateColor(backColor_) & 0xFFFFFFu;
    // Handles reach 25 twips to each side of the line.
    const double h = controlkit::TwipScale::of(*this).toPixelsX(25);
    // f runs from 0 at the strip's top row to 1 at its bottom row. For a strip with top 100 and
    // height 11, f = 0.5 gives row 105.
    auto barY = [this](double f) { return int(std::lround(barPx_.top() + f * (barPx_.height() - 1))); };
    for (int n = kLeftLine; n <= kRefLine; ++n) {
        Overlay::Line& l = o.lines[std::size_t(n - 1)];
        const double xf = map.x(lines_.position(n));
        if (!std::isfinite(xf))
            continue;
        const int x = int(std::lround(xf));
        l.x = x;
        // Combining the pen with the background by XOR brings back the line colour where the pen
        // crosses plain background. For example, 0xC0C0C0 ^ 0xFF0000 = 0x3FC0C0. Index 0 of the
        // colour table is not used.
        l.xorPen = rgbOf(bg ^ kLineColour[std::size_t(n)]);
        l.shown = cursorLinesOn_ && lines_.lineShown(n) && x >= plotPx_.left() && x <= plotPx_.right();
        // A grabbed handle is hidden only while the cursor lines report grabHidden.
        l.handle = lines_.enabled(n) && !(lines_.grabbed() == n && lines_.grabHidden());
        l.handleColour = rgbOf(kLineColour[std::size_t(n)]);
        const int hl = int(std::floor(xf - h)), hr = int(std::ceil(xf + h));
        // The left handle points right, the right handle points left, and the value and reference
        // handles point down into the plot.
        if (n == kLeftLine)
            l.triangle << QPoint(hl, barY(0.9)) << QPoint(hl, barY(0.1)) << QPoint(hr, barY(0.5));
        else if (n == kRightLine)
            l.triangle << QPoint(hr, barY(0.9)) << QPoint(hr, barY(0.1)) << QPoint(hl, barY(0.5));
        else
            l.triangle << QPoint(hl, barY(0.1)) << QPoint(hr, barY(0.1)) << QPoint(x, barY(0.9));
    }
    if (bandShown_) {
        o.band = true;
        // A drag can go in any direction, so the rectangle is normalized and then cut to the plot.
        // A band with no area left is not shown.
        o.bandRect = QRect(bandStart_, bandEnd_).normalized().intersected(plotPx_);
        o.band = !o.bandRect.isEmpty();
        o.bandPen = rgbOf(bg ^ kBandColour);
    }
    canvas_->setOverlay(o);
}

} // namespace plotwick
