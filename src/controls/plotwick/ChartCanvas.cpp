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

ChartCanvas::ChartCanvas(ChartCanvasOwner* owner, QWidget* parent)
    : QWidget(parent)
    , owner_(owner)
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

QImage ChartCanvas::xored(const QRect& area, QRgb pen) const
{
    QImage strip = image_.copy(area);
    const QRgb bits = pen & 0xFFFFFFu;
    for (int y = 0; y < strip.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(strip.scanLine(y));
        for (int x = 0; x < strip.width(); ++x)
            row[x] ^= bits;
    }
    return strip;
}

void ChartCanvas::paintOverlay(QPainter& p, const QRect& clip) const
{
    const Overlay& o = overlay_;
    // Each piece is the image under it XORed with its pen, so a line shows in
    // its own colour over the background and nothing is left behind.
    auto piece = [&](const QRect& area, QRgb pen) {
        const QRect r = area.intersected(clip).intersected(image_.rect());
        if (!r.isEmpty())
            p.drawImage(r.topLeft(), xored(r, pen));
    };
    for (const auto& l : o.lines)
        if (l.shown)
            piece(QRect(l.x, o.plot.top(), 1, o.plot.height()), l.xorPen);
    if (o.band) {
        const QRect b = o.bandRect;
        piece(QRect(b.left(), b.top(), b.width(), 1), o.bandPen);
        if (b.height() > 1)
            piece(QRect(b.left(), b.bottom(), b.width(), 1), o.bandPen);
        if (b.height() > 2) {
            piece(QRect(b.left(), b.top() + 1, 1, b.height() - 2), o.bandPen);
            if (b.width() > 1)
                piece(QRect(b.right(), b.top() + 1, 1, b.height() - 2), o.bandPen);
        }
    }
    bool anyHandle = false;
    for (const auto& l : o.lines)
        anyHandle |= l.handle;
    if (!anyHandle || !clip.intersects(o.cursorBar))
        return;
    p.save();
    p.setClipRect(o.cursorBar.intersected(clip));
    for (const auto& l : o.lines) {
        if (!l.handle)
            continue;
        p.setBrush(QColor(l.handleColour));
        p.setPen(QColor(l.handleColour));
        p.drawPolygon(l.triangle);
    }
    p.restore();
}

QImage ChartCanvas::composed() const
{
    QImage out = image_.copy();
    QPainter p(&out);
    paintOverlay(p, out.rect());
    return out;
}

void ChartCanvas::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    for (const QRect& r : e->region())
        p.drawImage(r.topLeft(), image_, r);
    paintOverlay(p, e->rect());
}

} // namespace plotwick
