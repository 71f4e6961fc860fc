#include "controls/ductgrid/MapScene.h"

#include "controls/common/Colour.h"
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
    const double y = at.y() + (fm.ascent() - fm.descent()) / 2;
    return MapText { QPointF(std::clamp(x, -kDeviceLimit, kDeviceLimit),
                         std::clamp(y, -kDeviceLimit, kDeviceLimit)),
        text, colour, caption };
}

// World heights of the two caption lines above the planes.
constexpr double kCaptionLine = 0.11;

} // namespace

PlaneStrip arrangePlanes(
    const Planes& planes, bool stacked, bool hlMode, int hlPlane, int firstVisible, double widthOverHeight)
{
    PlaneStrip strip;
    strip.visibleWidth = (kWorldBottom - worldTop(stacked)) * std::max(widthOverHeight, 0.0);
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
        const int hlRegion = hlPlane ? regionNumber(dims, o.hl.rowWall, o.hl.colCenter) : kNoRegion;
        if (!o.hlMode) {
            const QPointF at = scene.toDevice.map(QPointF(slot.left + slot.width / 2, -kCaptionLine / 2));
            scene.texts.push_back(placedText(
                captionMetrics, at, QStringLiteral("PLANE %1").arg(slot.plane), captionColour, true));
        }
        for (const RegionShape& r : regions) {
            const double v = regionValue(plane, r.region, o.mode);
            const bool reading = v >= 0;
            uint32_t fill = reading
                ? blendColour(o.minColour, o.maxColour, scales[slot.plane - 1].position(v))
                : neutralColour(r.region, count);
            QPolygonF poly = r.outline.toFillPolygon(scene.toDevice);
            clampPolygon(poly);
            const QPointF label = scene.toDevice.map(r.label);
            bool showNumber = o.showNumbers && reading;
            bool black = numberInBlack(fill);
            if (r.region == hlRegion) {
                fill = kHighlightColour;
                scene.highlight = poly;
                scene.highlightRegion = r.region;
                black = true;
                showNumber = showNumber && !o.editNumbers;
                if (o.editNumbers) {
                    // As wide as the region allows up to "0000.0", never narrower than its value.
                    scene.entryText = entryText(v);
                    const double room = std::min(poly.boundingRect().width() - 4,
                        numberMetrics.horizontalAdvance(QStringLiteral("0000.0")));
                    const double w
                        = std::max(room, numberMetrics.horizontalAdvance(scene.entryText + '0')) + 6;
                    const double h = numberMetrics.height() + 4;
                    scene.entryBox = QRectF(label.x() - w / 2, label.y() - h / 2, w, h);
                }
            }
            scene.polygons.push_back(std::move(poly));
            scene.fills.push_back(controlkit::toQColor(fill));
            if (showNumber)
                scene.texts.push_back(placedText(
                    numberMetrics, label, numberText(v, o.mode), black ? Qt::black : Qt::white, false));
        }
        scene.hitPlane = slot.plane;
        scene.hitRegions = std::move(regions);
    }
    return scene;
}

void paintScene(QPainter& painter, const MapScene& scene)
{
    painter.save();
    painter.setPen(QPen(Qt::black, 0));
    for (size_t i = 0; i < scene.polygons.size(); ++i) {
        painter.setBrush(scene.fills[i]);
        painter.drawPolygon(scene.polygons[i]);
    }
    if (!scene.highlight.isEmpty()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, 3));
        painter.drawPolygon(scene.highlight);
    }
    int font = -1;
    QColor colour;
    for (const MapText& t : scene.texts) {
        if (font != int(t.caption)) {
            font = int(t.caption);
            painter.setFont(t.caption ? scene.captionFont : scene.numberFont);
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
