// Drawing of the screen chart into the canvas image: axes, grid and curves;
// and the overlay of cursor lines, handles and rubber band built from state.
#include "Plotwick.h"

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

// Line colours as 0x00BBGGRR: boundaries blue, value green, reference red.
constexpr std::array<uint32_t, 5> kLineColour { 0, 0xFF0000, 0xFF0000, 0x00FF00, 0x0000FF };
// The rubber band shows in this colour over the background.
constexpr uint32_t kBandColour = 0xF0FFF0;

QString withoutLeadingBlanks(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    return s.mid(i);
}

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
    // The label areas allow 85 twips a character; the font is the largest up
    // to 8 points whose digits fit that.
    const double digit = controlkit::TwipScale::of(*this).toPixelsX(85);
    QFont f = font();
    for (double points = 8; points >= 5; points -= 0.5) {
        f.setPointSizeF(points);
        if (QFontMetricsF(f, this).horizontalAdvance(u'0') <= digit)
            break;
    }
    labelFont_ = f;
}

void Plotwick::repaintAll()
{
    // Not while the host is plotting into the image (a Refresh from its handler).
    if (busy_ || NoRepaint || curvePainter_)
        return;
    busy_ = true;
    applyLayout();
    canvas_->resetImage(qcolor(backColor_));
    if (borderStyle_ == 1) {
        QPainter p(&canvas_->image());
        p.setPen(Qt::black);
        p.drawRect(canvas_->image().rect().adjusted(0, 0, -1, -1));
    }
    drawYAxes();
    drawXAxis();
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
    if (curvePainter_)
        return;
    {
        // One painter serves every curve the host hands over during the event.
        QPainter painter(&canvas_->image());
        painter.setClipRect(plotPx_);
        curvePainter_ = &painter;
        emit DrawAllGraphs();
        curvePainter_ = nullptr;
    }
    for (int n = kLeftLine; n <= kStepReadout; ++n)
        showReadout(n);
    hScroll_->setVisible(model_.zoom().zoomed());
    vScroll_->setVisible(model_.zoom().zoomed());
    drawGrid();
    refreshOverlay();
    canvas_->update();
}

void Plotwick::redrawAxesOnly()
{
    if (busy_ || NoRepaint)
        return;
    // Everything outside the plot and the handle strip is axis furniture.
    QPainter p(&canvas_->image());
    const QRegion outside = QRegion(canvas_->image().rect()) - QRegion(plotPx_) - QRegion(barPx_);
    p.setClipRegion(outside);
    p.fillRect(canvas_->image().rect(), qcolor(backColor_));
    p.end();
    drawYAxes();
    drawXAxis();
    canvas_->update();
}

void Plotwick::drawYAxes()
{
    if (!model_.inTable(model_.leftScale))
        return;
    const controlkit::TwipScale ts = controlkit::TwipScale::of(*this);
    const View v = model_.viewFor(model_.leftScale);
    TickStep left = layout_.leftTicks, right = layout_.rightTicks;
    right.decimals -= 1; // yTicks adds it again
    model_.yTicks(layout_.plot.h, v, left, right);
    const PlotMap map = mapFor(model_.leftScale);
    const double u = kTextUnit;

    QPainter p(&canvas_->image());
    p.setFont(labelFont());
    const QColor bg = qcolor(backColor_);
    const int areaTop = int(std::lround(plotPx_.top() - ts.toPixelsY(2.5 * u)));
    const int areaBottom = int(std::lround(plotPx_.bottom() + ts.toPixelsY(u)));
    p.fillRect(QRect(0, areaTop, plotPx_.left(), areaBottom - areaTop + 1), bg);
    const YScale* ls = model_.yScale(model_.leftScale);
    const YScale* rs = model_.yScale(model_.rightScale);
    const bool rightLabels = model_.twoScales && model_.rightScale != 0;
    const int textHeight = p.fontMetrics().height();
    p.setPen(Qt::black);
    p.drawText(QPointF(ts.toPixelsX(140), areaTop + p.fontMetrics().ascent()),
        ls ? withoutLeadingBlanks(ls->shortName) : QString());
    if (model_.twoScales) {
        p.fillRect(
            QRect(plotPx_.right() + 1, areaTop, canvas_->width() - plotPx_.right(), areaBottom - areaTop + 1),
            bg);
        if (rightLabels && rs)
            p.drawText(QPointF(plotPx_.right() + ts.toPixelsX(140), areaTop + p.fontMetrics().ascent()),
                withoutLeadingBlanks(rs->shortName));
    }
    const QString leftFmt = labelFormat(left.decimals);
    const QString rightFmt = labelFormat(right.decimals);
    const double labelGap = ts.toPixelsX(110);
    for (const Tick& t : ticksBetween(v.bottom, v.top, left, 0.01)) {
        const double y = map.y(t.value);
        if (y < plotPx_.top() - 0.5 || y > plotPx_.bottom() + 0.5)
            continue;
        const int yi = int(std::lround(y));
        const double len = ts.toPixelsX(t.labelled ? kMajorTick : kMinorTick);
        if (t.labelled) {
            const double textTop = y - ts.toPixelsY(u);
            const QString text = controlkit::formatPattern(t.value, leftFmt);
            p.drawText(QRectF(0, textTop, plotPx_.left() - labelGap, textHeight),
                Qt::AlignRight | Qt::AlignTop, text);
            if (rightLabels) {
                const double rv = rightScaleValue(t.value, v.bottom, v.top, v.rBottom, v.rTop);
                p.drawText(QPointF(plotPx_.right() + ts.toPixelsX(100), textTop + p.fontMetrics().ascent()),
                    controlkit::formatPattern(rv, rightFmt));
            }
        }
        p.drawLine(QPointF(plotPx_.left() - 1, yi), QPointF(plotPx_.left() - len, yi));
        if (model_.twoScales)
            p.drawLine(QPointF(plotPx_.right() + 1, yi), QPointF(plotPx_.right() + len, yi));
    }
}

void Plotwick::drawXAxis()
{
    const XScale& xs = model_.xScale();
    if (xs.scaleKind == kXNone)
        return;
    const controlkit::TwipScale ts = controlkit::TwipScale::of(*this);
    const TickStep step = model_.xTicks(layout_.plot.w);
    const PlotMap map = mapFor(model_.leftScale);
    const QString fmt = labelFormat(step.decimals);
    QPainter p(&canvas_->image());
    p.setFont(labelFont());
    p.setPen(Qt::black);
    const double top = plotPx_.bottom() + ts.toPixelsY(20);
    for (const Tick& t : ticksBetween(map.left, map.right, step, 0.01)) {
        const double x = map.x(t.value);
        if (x < plotPx_.left() - 0.5 || x > plotPx_.right() + 0.5)
            continue;
        const int xi = int(std::lround(x));
        p.drawLine(QPointF(xi, top), QPointF(xi, top + ts.toPixelsY(t.labelled ? kMajorTick : kMinorTick)));
        if (t.labelled) {
            const QString text
                = crankLabel(t.value, xs.scaleKind).value_or(controlkit::formatPattern(t.value, fmt));
            const double w = p.fontMetrics().horizontalAdvance(text);
            p.drawText(
                QPointF(xi - w / 2, plotPx_.bottom() + ts.toPixelsY(105) + p.fontMetrics().ascent()), text);
        }
    }
    if (!xs.scaleName.isEmpty()) {
        const double w = p.fontMetrics().horizontalAdvance(xs.scaleName);
        p.drawText(QPointF((plotPx_.left() + plotPx_.right()) / 2.0 - w / 2,
                       plotPx_.bottom() + ts.toPixelsY(270) + p.fontMetrics().ascent()),
            xs.scaleName);
    }
}

void Plotwick::drawGrid()
{
    if (!gridLinesOn_ || busy_ || NoRepaint || !model_.inTable(model_.leftScale))
        return;
    const View v = model_.viewFor(model_.leftScale);
    const PlotMap map = mapFor(model_.leftScale);
    TickStep left = layout_.leftTicks, right = layout_.rightTicks;
    model_.yTicks(layout_.plot.h, v, left, right);
    const TickStep xstep = model_.xTicks(layout_.plot.w);

    std::vector<int> labelledX, minorX, labelledY, minorY;
    for (const Tick& t : ticksBetween(v.left, v.right, xstep, 0.01)) {
        const double x = map.x(t.value);
        if (x >= plotPx_.left() - 0.5 && x <= plotPx_.right() + 0.5)
            (t.labelled ? labelledX : minorX).push_back(int(std::lround(x)));
    }
    for (const Tick& t : ticksBetween(v.bottom, v.top, left, 0.01)) {
        const double y = map.y(t.value);
        if (y >= plotPx_.top() - 0.5 && y <= plotPx_.bottom() + 0.5)
            (t.labelled ? labelledY : minorY).push_back(int(std::lround(y)));
    }
    QPainter p(&canvas_->image());
    p.setClipRect(plotPx_);
    QPen pen(Qt::black, 0, Qt::DotLine);
    p.setPen(pen);
    for (int x : labelledX)
        p.drawLine(x, plotPx_.top(), x, plotPx_.bottom());
    for (int y : labelledY)
        p.drawLine(plotPx_.left(), y, plotPx_.right(), y);
    p.end();
    // One black pixel at every crossing of unlabelled ticks, written straight
    // into the image: there are a thousand or more of them.
    QImage& img = canvas_->image();
    const QRect inside = plotPx_.intersected(img.rect());
    for (int y : minorY) {
        if (y < inside.top() || y > inside.bottom())
            continue;
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x : minorX)
            if (x >= inside.left() && x <= inside.right())
                row[x] = qRgb(0, 0, 0);
    }
}

void Plotwick::PlotCurve(const PlotData& data, uint32_t plotColor, int scaleNo)
{
    if (NoRepaint || busy_ || !data.hasPlotShape() || !model_.inTable(scaleNo))
        return;
    const PlotMap map = mapFor(scaleNo);
    // Whole segments are cut against the view enlarged four times over, so a
    // far-off point neither bends the visible part nor reaches the rasteriser.
    ClippedRuns& runs = clipScratch_;
    clipPolyline(data.rows, enlarged({ map.left, map.right, map.bottom, map.top }, 4), runs);
    if (runs.runStarts.empty())
        return;
    std::optional<QPainter> own;
    if (!curvePainter_) {
        own.emplace(&canvas_->image());
        own->setClipRect(plotPx_);
    }
    QPainter& p = curvePainter_ ? *curvePainter_ : *own;
    p.setPen(QPen(qcolor(plotColor), ThickCurves ? 2 : 1));
    std::vector<QPointF>& pts = pointScratch_;
    pts.resize(runs.points.size());
    for (std::size_t i = 0; i < pts.size(); ++i)
        pts[i] = QPointF(map.x(runs.points[i].x), map.y(runs.points[i].y));
    for (std::size_t r = 0; r < runs.runStarts.size(); ++r) {
        const int begin = runs.runStarts[r];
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
    const QRectF reach = QRectF(plotPx_).adjusted(-radius, -radius, radius, radius);
    std::optional<QPainter> own;
    if (!curvePainter_) {
        own.emplace(&canvas_->image());
        own->setClipRect(plotPx_);
    }
    QPainter& p = curvePainter_ ? *curvePainter_ : *own;
    p.setPen(QPen(qcolor(plotColor), 1));
    p.setBrush(Qt::NoBrush);
    for (const PlotPoint& pt : data.rows) {
        if (!std::isfinite(pt.x) || !std::isfinite(pt.y))
            continue;
        const QPointF c(map.x(pt.x), map.y(pt.y));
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
    const uint32_t bg = TranslateColor(backColor_) & 0xFFFFFFu;
    const double h = controlkit::TwipScale::of(*this).toPixelsX(25);
    auto barY = [this](double f) { return int(std::lround(barPx_.top() + f * (barPx_.height() - 1))); };
    for (int n = kLeftLine; n <= kRefLine; ++n) {
        Overlay::Line& l = o.lines[std::size_t(n - 1)];
        const double xf = map.x(lines_.position(n));
        if (!std::isfinite(xf))
            continue;
        const int x = int(std::lround(xf));
        l.x = x;
        l.xorPen = rgbOf(bg ^ kLineColour[std::size_t(n)]);
        l.shown = cursorLinesOn_ && lines_.lineShown(n) && x >= plotPx_.left() && x <= plotPx_.right();
        l.handle = lines_.enabled(n) && !(lines_.grabbed() == n && lines_.grabHidden());
        l.handleColour = rgbOf(kLineColour[std::size_t(n)]);
        const int hl = int(std::floor(xf - h)), hr = int(std::ceil(xf + h));
        if (n == kLeftLine)
            l.triangle << QPoint(hl, barY(0.9)) << QPoint(hl, barY(0.1)) << QPoint(hr, barY(0.5));
        else if (n == kRightLine)
            l.triangle << QPoint(hr, barY(0.9)) << QPoint(hr, barY(0.1)) << QPoint(hl, barY(0.5));
        else
            l.triangle << QPoint(hl, barY(0.1)) << QPoint(hr, barY(0.1)) << QPoint(x, barY(0.9));
    }
    if (bandShown_) {
        o.band = true;
        o.bandRect = QRect(bandStart_, bandEnd_).normalized().intersected(plotPx_);
        o.band = !o.bandRect.isEmpty();
        o.bandPen = rgbOf(bg ^ kBandColour);
    }
    canvas_->setOverlay(o);
}

} // namespace plotwick
