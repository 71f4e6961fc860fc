#include "ChartCanvas.h"

#include <QPaintEvent>
#include <QPainter>

namespace plotwick {

namespace {

QRect lineArea(const Overlay& o, const Overlay::Line& l)
{
    QRect r;
    if (l.shown)
        r = QRect(l.x, o.plot.top(), 1, o.plot.height());
    if (l.handle)
        r = r.united(l.triangle.boundingRect().adjusted(-1, -1, 1, 1));
    return r;
}

bool sameLine(const Overlay::Line& a, const Overlay::Line& b)
{
    return a.shown == b.shown && a.x == b.x && a.xorPen == b.xorPen && a.handle == b.handle
        && a.triangle == b.triangle && a.handleColour == b.handleColour;
}

} // namespace

void xorColumn(QImage& img, int x, int y0, int y1, QRgb pen)
{
    if (x < 0 || x >= img.width())
        return;
    y0 = std::max(y0, 0);
    y1 = std::min(y1, img.height() - 1);
    const QRgb bits = pen & 0xFFFFFFu;
    for (int y = y0; y <= y1; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        row[x] ^= bits;
    }
}

void xorRow(QImage& img, int y, int x0, int x1, QRgb pen)
{
    if (y < 0 || y >= img.height())
        return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, img.width() - 1);
    QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    const QRgb bits = pen & 0xFFFFFFu;
    for (int x = x0; x <= x1; ++x)
        row[x] ^= bits;
}

ChartCanvas::ChartCanvas(ChartCanvasOwner* owner, QWidget* parent) : QWidget(parent), owner_(owner)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
}

void ChartCanvas::resetImage(const QColor& background)
{
    const QSize s = size().expandedTo(QSize(1, 1));
    if (image_.size() != s)
        image_ = QImage(s, QImage::Format_RGB32);
    image_.fill(background);
}

void ChartCanvas::setOverlay(const Overlay& next)
{
    QRegion dirty;
    if (next.plot != overlay_.plot || next.cursorBar != overlay_.cursorBar) {
        dirty = rect();
    } else {
        for (std::size_t i = 0; i < next.lines.size(); ++i) {
            if (sameLine(next.lines[i], overlay_.lines[i]))
                continue;
            dirty += lineArea(overlay_, overlay_.lines[i]);
            dirty += lineArea(next, next.lines[i]);
        }
        if (next.band != overlay_.band || next.bandRect != overlay_.bandRect) {
            if (overlay_.band)
                dirty += overlay_.bandRect.adjusted(0, 0, 1, 1);
            if (next.band)
                dirty += next.bandRect.adjusted(0, 0, 1, 1);
        }
    }
    overlay_ = next;
    if (!dirty.isEmpty())
        update(dirty);
}

void ChartCanvas::drawOverlay(QImage& target, QPoint origin) const
{
    const Overlay& o = overlay_;
    for (const auto& l : o.lines)
        if (l.shown)
            xorColumn(target, l.x - origin.x(), o.plot.top() - origin.y(), o.plot.bottom() - origin.y(), l.xorPen);
    if (o.band) {
        // Each outline pixel is XORed once, corners included.
        const QRect b = o.bandRect.translated(-origin);
        xorRow(target, b.top(), b.left(), b.right(), o.bandPen);
        if (b.bottom() != b.top())
            xorRow(target, b.bottom(), b.left(), b.right(), o.bandPen);
        if (b.height() > 2) {
            xorColumn(target, b.left(), b.top() + 1, b.bottom() - 1, o.bandPen);
            if (b.right() != b.left())
                xorColumn(target, b.right(), b.top() + 1, b.bottom() - 1, o.bandPen);
        }
    }
    bool anyHandle = false;
    for (const auto& l : o.lines)
        anyHandle |= l.handle;
    if (!anyHandle)
        return;
    QPainter p(&target);
    p.translate(-origin);
    p.setClipRect(o.cursorBar);
    p.setPen(Qt::NoPen);
    for (const auto& l : o.lines) {
        if (!l.handle)
            continue;
        p.setBrush(QColor(l.handleColour));
        p.setPen(QColor(l.handleColour));
        p.drawPolygon(l.triangle);
    }
}

QImage ChartCanvas::composed() const
{
    QImage out = image_.copy();
    drawOverlay(out, {});
    return out;
}

void ChartCanvas::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    for (const QRect& r : e->region()) {
        QImage part = image_.copy(r);
        drawOverlay(part, r.topLeft());
        p.drawImage(r.topLeft(), part);
    }
}

} // namespace plotwick
