/*
 * Turns plane records and display options into a device-space scene, then paints it. buildScene
 * asks arrangePlanes which planes show and where in world units, and maps them into the area with
 * worldToDevice. For each region it makes a clamped polygon and a fill colour, plus a number text
 * when numbers are shown, sized by numberSizes and placed by fitLabel. The highlighted region also
 * gives the entry box geometry, and the last plane drawn supplies the hit-test outlines.
 * paintScene only reads the scene: fills first, then the highlight outline, then texts.
 */
#include "controls/ductgrid/MapScene.h"

#include "controls/common/Colour.h"
#include "controls/common/Contrast.h"
#include "controls/common/NumberPattern.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace ductgrid {

namespace {

// Device coordinates stay within what every paint engine takes.
constexpr double kDeviceLimit = 32000.0;

void clampPolygon(QPolygonF& poly)
{
    for (QPointF& p : poly)
        p = QPointF(
            std::clamp(p.x(), -kDeviceLimit, kDeviceLimit), std::clamp(p.y(), -kDeviceLimit, kDeviceLimit));
}

// Text placed on a point: centred on it, or starting at it (vertically centred).
MapText placedText(const QFontMetricsF& fm, QPointF at, const QString& text, QColor colour, bool caption,
    bool centred = true)
{
    const double x = centred ? at.x() - fm.horizontalAdvance(text) / 2 : at.x();
    // The baseline is set so the ascent-to-descent box centres on the point. For example, ascent
    // 10 and descent 3 put the baseline 3.5 below it, leaving 6.5 above and 6.5 below.
    const double y = at.y() + (fm.ascent() - fm.descent()) / 2;
    return MapText { QPointF(std::clamp(x, -kDeviceLimit, kDeviceLimit),
                         std::clamp(y, -kDeviceLimit, kDeviceLimit)),
        text, colour, caption };
}

// World heights of the two caption lines above the planes.
constexpr double kCaptionLine = 0.11;

// Numbers shrink to fit their region, but not below a readable size.
constexpr double kMinNumberPixels = 7;
constexpr double kMinNumberPoints = 5.5;
// Clearance of a number's ink from its region's edges, device pixels.
constexpr double kNumberInset = 1.5;

std::vector<LabelSize> numberSizes(const QFont& font, QPaintDevice* device, const QString& text)
{
    const bool pixels = font.pixelSize() > 0;
    const double size = pixels ? font.pixelSize() : font.pointSizeF();
    const double smallest = pixels ? kMinNumberPixels : kMinNumberPoints;
    std::vector<LabelSize> sizes;
    // Full size is always tried, and the smaller steps stop at the first one below the minimum. A
    // 10-pixel font gives 1.0, 0.9, 0.8 and 0.7 (7 pixels); then 6 pixels stops it.
    for (double scale : { 1.0, 0.9, 0.8, 0.7, 0.6, 0.5 }) {
        if (scale < 1 && size * scale < smallest)
            break;
        sizes.push_back({ scale, QFontMetricsF(scaledFont(font, scale), device).tightBoundingRect(text) });
    }
    return sizes;
}

} // namespace

QFont scaledFont(const QFont& font, double scale)
{
    QFont f = font;
    if (scale == 1)
        return f;
    if (font.pixelSize() > 0)
        f.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * scale))));
    else
        f.setPointSizeF(font.pointSizeF() * scale);
    return f;
}

LabelFit fitLabel(const QPainterPath& outline, const std::vector<QPointF>& spots,
    const std::vector<LabelSize>& sizes, double inset)
{
    if (spots.empty() || sizes.empty())
        return {};
    // Sizes are the outer loop, so a larger size on a later spot wins over a smaller size on the
    // first spot.
    for (const LabelSize& size : sizes) {
        for (const QPointF& spot : spots) {
            const QRectF ink = size.ink.translated(spot - size.ink.center());
            if (outline.contains(ink.adjusted(-inset, -inset, inset, inset)))
                return { spot - size.ink.center(), size.scale, true, ink };
        }
    }
    // When nothing fits, the result is the smallest size on the first spot with fits false. The
    // ink is still filled in so the caller can test it against the area.
    const LabelSize& last = sizes.back();
    const QPointF origin = spots.front() - last.ink.center();
    return { origin, last.scale, false, last.ink.translated(origin) };
}

PlaneStrip arrangePlanes(
    const Planes& planes, bool stacked, bool hlMode, int hlPlane, int firstVisible, double widthOverHeight)
{
    PlaneStrip strip;
    // The visible world width is the world height times the area's aspect; a negative aspect gives
    // zero.
    strip.visibleWidth = (kWorldBottom - worldTop(stacked)) * std::max(widthOverHeight, 0.0);
    // Highlight mode never scrolls, because scrollMax stays 0. A plane number out of range, or
    // naming an unused plane, leaves nothing shown.
    if (hlMode) {
        if (hlPlane >= 1 && hlPlane <= kPlaneCount) {
            const PlaneDims d = planeDims(planes[hlPlane - 1]);
            if (d.shape != PlaneShape::Unused) {
                const double w = planeWidth(d, stacked);
                strip.shown.push_back({ hlPlane, (strip.visibleWidth - w) / 2, w });
            }
        }
        return strip;
    }
    std::vector<PlaneSlot> inUse;
    double total = 0;
    for (int p = 1; p <= kPlaneCount; ++p) {
        const PlaneDims d = planeDims(planes[p - 1]);
        if (d.shape == PlaneShape::Unused)
            continue;
        inUse.push_back({ p, 0.0, planeWidth(d, stacked) });
        total += inUse.back().width;
    }
    int first = 1;
    // Example: visible width 10 and four planes 4 wide. The tail grows to 4, then 8; adding a
    // third would make 12, so f stops at 3 and firstVisible is clamped to 1..3.
    if (total > strip.visibleWidth && inUse.size() > 1) {
        // The last first-plane that still leaves the view full; if even the
        // last plane alone is too wide, scrolling can reach it anyway.
        const int n = int(inUse.size());
        int f = n;
        double tail = inUse.back().width;
        while (f > 1 && tail + inUse[f - 2].width <= strip.visibleWidth) {
            tail += inUse[f - 2].width;
            --f;
        }
        strip.scrollMax = std::max(f, 2);
        first = std::clamp(firstVisible, 1, strip.scrollMax);
    }
    strip.firstVisible = first;
    double left = 0;
    // Planes are added while their left edge lies inside the view, so the last one may run past it
    // and be drawn only in part.
    for (size_t i = first - 1; i < inUse.size() && left < strip.visibleWidth; ++i) {
        PlaneSlot s = inUse[i];
        s.left = left;
        left += s.width;
        strip.shown.push_back(s);
    }
    return strip;
}

QTransform worldToDevice(QRectF area, bool stacked)
{
    const double top = worldTop(stacked);
    const double s = area.height() / (kWorldBottom - top);
    // World y at worldTop lands on area.top and kWorldBottom on area.bottom. World x 0 lands on
    // area.left, with the same scale on both axes.
    return QTransform(s, 0, 0, s, area.left(), area.top() - top * s);
}

QString numberText(double value, int mode)
{
    return controlkit::formatPattern(value, mode == DUCTGRID_DATA_MODE_INCH ? u"#0.00" : u"###0");
}

QString entryText(double value)
{
    return value < 0 ? QString() : controlkit::formatPattern(value, u"#.#");
}

MapScene buildScene(const Planes& planes, const MapOptions& o, QRectF area, const MapFonts& fonts)
{
    MapScene scene;
    scene.area = area;
    scene.captionFont = fonts.caption;
    scene.numberFont = fonts.number;
    // An empty area still returns its fonts and area, with no shapes, texts or hit regions.
    if (area.width() <= 0 || area.height() <= 0)
        return scene;
    const QFontMetricsF captionMetrics(fonts.caption, fonts.device),
        numberMetrics(fonts.number, fonts.device);
    scene.strip
        = arrangePlanes(planes, o.stacked, o.hlMode, o.hlPlane, o.firstVisible, area.width() / area.height());
    scene.toDevice = worldToDevice(area, o.stacked);
    const auto scales = colourScales(planes, o.mode, o.unifiedScale);
    const double top = worldTop(o.stacked);

    const QColor captionColour = controlkit::toQColor(blendColour(o.minColour, o.maxColour, 0.1));
    if (!o.hlMode && !o.caption.isEmpty())
        scene.texts.push_back(
            placedText(captionMetrics, scene.toDevice.map(QPointF(0.02, top + kCaptionLine / 2)), o.caption,
                captionColour, true, false));

    for (const PlaneSlot& slot : scene.strip.shown) {
        const PlaneRecord& plane = planes[slot.plane - 1];
        const PlaneDims dims = planeDims(plane);
        const int count = regionCount(dims);
        std::vector<RegionShape> regions = planeRegions(dims, slot.left, o.stacked);
        const bool hlPlane = o.hlMode && slot.plane == o.hlPlane;
        // Only the highlighted plane gets a region number; the others get kNoRegion so none of
        // their regions matches.
        const int hlRegion = hlPlane ? regionNumber(dims, o.hl.rowWall, o.hl.colCenter) : kNoRegion;
        {
            // Also over the plane shown alone: the operator sees which plane is entered.
            const QPointF at = scene.toDevice.map(QPointF(slot.left + slot.width / 2, -kCaptionLine / 2));
            scene.texts.push_back(placedText(
                captionMetrics, at, QStringLiteral("PLANE %1").arg(slot.plane), captionColour, true));
        }
        for (const RegionShape& r : regions) {
            const double v = regionValue(plane, r.region, o.mode);
            const bool reading = v >= 0;
            // A reading is blended by its position on that plane's colour scale. A region with no
            // reading takes a neutral colour chosen from its number and the plane's region count.
            uint32_t fill = reading
                ? blendColour(o.minColour, o.maxColour, scales[slot.plane - 1].position(v))
                : neutralColour(r.region, count);
            QPolygonF poly = r.outline.toFillPolygon(scene.toDevice);
            clampPolygon(poly);
            const QPointF label = scene.toDevice.map(r.label);
            bool showNumber = o.showNumbers && reading;
            // The highlight colour replaces any reading colour. In edit mode the number is hidden
            // because the entry box shows it.
            if (r.region == hlRegion) {
                fill = kHighlightColour;
                scene.highlight = poly;
                scene.highlightRegion = r.region;
                showNumber = showNumber && !o.editNumbers;
                if (o.editNumbers) {
                    // As wide as the region allows up to "0000.0", never narrower than its value.
                    scene.entryText = entryText(v);
                    // Example: a region 60 wide and "0000.0" measuring 40 give a room of 40. If
                    // "12.50" measures 33, the box is 40 + 14 = 54 wide, centred on the label
                    // point.
                    const double room = std::min(poly.boundingRect().width() - 4,
                        numberMetrics.horizontalAdvance(QStringLiteral("0000.0")));
                    // Room for its frame and a little air around the digits.
                    const double w
                        = std::max(room, numberMetrics.horizontalAdvance(scene.entryText + '0')) + 14;
                    const double h = numberMetrics.height() + 10;
                    scene.entryBox = QRectF(label.x() - w / 2, label.y() - h / 2, w, h);
                }
            }
            const QColor fillColour = controlkit::toQColor(fill);
            if (showNumber) {
                const QString text = numberText(v, o.mode);
                std::vector<QPointF> spots { label };
                for (const QPointF& spot : r.spots)
                    spots.push_back(scene.toDevice.map(spot));
                // The outline is mapped to device space so the ink test and inset work in device
                // pixels. The label point is tried first, then the region's extra spots.
                const LabelFit fit = fitLabel(scene.toDevice.map(r.outline), spots,
                    numberSizes(fonts.number, fonts.device, text), kNumberInset);
                // A number the area's edge would cut (a plane scrolled half into
                // view) is left out rather than shown as other digits.
                if (area.contains(fit.ink))
                    scene.texts.push_back(
                        { fit.origin, text, controlkit::readableTextOn(fillColour), false, fit.scale });
            }
            scene.polygons.push_back(std::move(poly));
            scene.fills.push_back(fillColour);
        }
        // This is overwritten for each slot, so hit-testing sees only the last plane drawn.
        scene.hitPlane = slot.plane;
        scene.hitRegions = std::move(regions);
    }
    return scene;
}

void paintScene(QPainter& painter, const MapScene& scene)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 0));
    for (size_t i = 0; i < scene.polygons.size(); ++i) {
        painter.setBrush(scene.fills[i]);
        painter.drawPolygon(scene.polygons[i]);
    }
    // The outline is drawn after every fill so neighbouring regions cannot cover it.
    if (!scene.highlight.isEmpty()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, 3));
        painter.drawPolygon(scene.highlight);
    }
    int font = -1;
    double scale = 0;
    QColor colour;
    for (const MapText& t : scene.texts) {
        // The font changes only when texts switch between caption and number, or when the number
        // scale changes. font starts at -1 so the first text always sets it.
        if (font != int(t.caption) || (!t.caption && scale != t.scale)) {
            font = int(t.caption);
            scale = t.scale;
            painter.setFont(t.caption ? scene.captionFont : scaledFont(scene.numberFont, t.scale));
        }
        if (colour != t.colour) {
            colour = t.colour;
            painter.setPen(colour);
        }
        painter.drawText(t.origin, t.text);
    }
    painter.restore();
}

} // namespace ductgrid
