/*
 * Holds the chart as an off-screen image and draws transient overlays on top of it when painting.
 * resetImage sizes and clears the image and must come before drawGrid. drawGrid writes a dotted
 * grid into the image pixels and records, per widget column and row, which grid marks lie there.
 * onGrid reads that record so that xored can treat grid dots as background when it XORs overlay
 * pieces against the image. setOverlay stores the next overlay and repaints only what changed;
 * paintEvent and composed both draw the image first and the overlay over it.
 */
#include "ChartCanvas.h"

#include <QPaintEvent>
#include <QPainter>

namespace plotwick {

namespace {

// The one-pixel column of a shown line over the plot height, joined with the handle triangle's
// bounds grown by a pixel on each side.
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
    // paintEvent covers every pixel it is asked for, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
}

void ChartCanvas::resetImage(const QColor& background)
{
    const double ratio = devicePixelRatioF();
    // At least 1 x 1 widget pixel, times the pixel ratio: a 100 x 50 widget at ratio 1.5 gives a
    // 150 x 75 image.
    const QSize s = (QSizeF(size().expandedTo(QSize(1, 1))) * ratio).toSize();
    // Reallocated only when the size or ratio changed; otherwise just refilled.
    if (image_.size() != s || image_.devicePixelRatio() != ratio) {
        image_ = QImage(s, QImage::Format_RGB32);
        image_.setDevicePixelRatio(ratio);
    }
    image_.fill(background);
    // Clearing the grid record makes onGrid report false until drawGrid runs again.
    gridPlot_ = QRect();
    gridColumns_.clear();
    gridRows_.clear();
}

void ChartCanvas::drawGrid(const GridMarks& grid, QRgb background)
{
    // Clipped to the widget, so every plot coordinate indexes the arrays below, which are sized
    // width + 1 and height + 1.
    const QRect plot = grid.plot.intersected(rect());
    gridPlot_ = plot;
    // Forced opaque so it compares equal to RGB32 pixels, which carry alpha 0xFF.
    gridBackground_ = background | 0xFF000000u;
    gridColumns_.assign(std::size_t(width() + 1), 0);
    gridRows_.assign(std::size_t(height() + 1), 0);
    if (plot.isEmpty())
        return;
    // Bit 1 marks a labelled line and bit 2 a minor mark; positions outside the plot are ignored.
    auto mark = [](std::vector<uint8_t>& kinds, const std::vector<int>& at, uint8_t kind, int lo, int hi) {
        for (int v : at)
            if (v >= lo && v <= hi)
                kinds[std::size_t(v)] |= kind;
    };
    mark(gridColumns_, grid.labelledX, 1, plot.left(), plot.right());
    mark(gridColumns_, grid.minorX, 2, plot.left(), plot.right());
    mark(gridRows_, grid.labelledY, 1, plot.top(), plot.bottom());
    mark(gridRows_, grid.minorY, 2, plot.top(), plot.bottom());
    // Written straight into the device pixels: a thousand dots or more, each
    // one widget pixel square, so the grid is as fine at any pixel ratio.
    std::vector<int> lineColumns, minorColumns;
    for (int lx = plot.left(); lx <= plot.right(); ++lx) {
        if (gridColumns_[std::size_t(lx)] & 1)
            lineColumns.push_back(lx);
        if (gridColumns_[std::size_t(lx)] & 2)
            minorColumns.push_back(lx);
    }
    const double ratio = image_.devicePixelRatio();
    const int bottom = std::min(int((plot.bottom() + 1) * ratio), image_.height());
    const int right = image_.width() - 1;
    const QRgb black = qRgb(0, 0, 0);
    for (int dy = std::max(0, int(plot.top() * ratio)); dy < bottom; ++dy) {
        QRgb* row = reinterpret_cast<QRgb*>(image_.scanLine(dy));
        // Fills the device pixels of widget column lx on this row, and only those still in the
        // background colour. Example at ratio 1.5: lx 3 covers device x 4 and 5.
        auto dot = [&](int lx) {
            for (int dx = int(lx * ratio); dx < int((lx + 1) * ratio) && dx <= right; ++dx)
                if (row[dx] == gridBackground_)
                    row[dx] = black;
        };
        // Widget row of this device row, used to look up its marks.
        const int ly = int(dy / ratio);
        const uint8_t kind = gridRows_[std::size_t(ly)];
        // Labelled rows get a dot every third widget column from the plot's left.
        if (kind & 1)
            for (int lx = plot.left(); lx <= plot.right(); lx += 3)
                dot(lx);
        // Labelled columns get a dot on every third widget row from the plot's top.
        if ((ly - plot.top()) % 3 == 0)
            for (int lx : lineColumns)
                dot(lx);
        // Minor marks appear only where a minor column crosses a minor row.
        if (kind & 2)
            for (int lx : minorColumns)
                dot(lx);
    }
}

// Repeats drawGrid's dot pattern for one device pixel, so a black pixel can be told apart as a
// grid dot.
bool ChartCanvas::onGrid(int deviceX, int deviceY) const
{
    if (gridColumns_.empty())
        return false;
    const double ratio = image_.devicePixelRatio();
    const int lx = int(deviceX / ratio), ly = int(deviceY / ratio);
    if (!gridPlot_.contains(lx, ly))
        return false;
    const uint8_t col = gridColumns_[std::size_t(lx)], row = gridRows_[std::size_t(ly)];
    return ((row & 1) && (lx - gridPlot_.left()) % 3 == 0) || ((col & 1) && (ly - gridPlot_.top()) % 3 == 0)
        || ((col & 2) && (row & 2));
}

void ChartCanvas::setOverlay(const Overlay& next)
{
    QRegion dirty;
    // A moved plot or cursor bar repaints the whole widget.
    if (next.plot != overlay_.plot || next.cursorBar != overlay_.cursorBar) {
        dirty = rect();
    } else {
        for (std::size_t i = 0; i < next.lines.size(); ++i) {
            if (sameLine(next.lines[i], overlay_.lines[i]))
                continue;
            // Both the old and the new place of a changed line are repainted.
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
    const double ratio = image_.devicePixelRatio();
    // Widget rectangle to whole device pixels: at ratio 1.5, widget column 3 becomes device
    // columns 4 and 5.
    const QRect device(QPoint(int(area.left() * ratio), int(area.top() * ratio)),
        QPoint(int((area.right() + 1) * ratio) - 1, int((area.bottom() + 1) * ratio) - 1));
    QImage strip = image_.copy(device);
    strip.setDevicePixelRatio(ratio);
    // Only the RGB bits are XORed, so pixels stay opaque.
    const QRgb bits = pen & 0xFFFFFFu;
    const QRgb black = qRgb(0, 0, 0);
    for (int y = 0; y < strip.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(strip.scanLine(y));
        for (int x = 0; x < strip.width(); ++x) {
            // Grid dots are first put back to the background colour, so a line crossing the grid
            // XORs to one colour along its length.
            if (row[x] == black && onGrid(device.left() + x, device.top() + y))
                row[x] = gridBackground_;
            row[x] ^= bits;
        }
    }
    return strip;
}

void ChartCanvas::paintOverlay(QPainter& p, const QRect& clip) const
{
    const Overlay& o = overlay_;
    // Each piece is the image under it XORed with its pen, so a line shows in
    // its own colour over the background and nothing is left behind.
    auto piece = [&](const QRect& area, QRgb pen) {
        const QRect r = area.intersected(clip).intersected(rect());
        if (!r.isEmpty())
            p.drawImage(r.topLeft(), xored(r, pen));
    };
    for (const auto& l : o.lines)
        if (l.shown)
            piece(QRect(l.x, o.plot.top(), 1, o.plot.height()), l.xorPen);
    if (o.band) {
        const QRect b = o.bandRect;
        // The band's four edges are drawn without overlapping corners, top and bottom rows full
        // width and sides between them, so no pixel is XORed twice and cancelled.
        piece(QRect(b.left(), b.top(), b.width(), 1), o.bandPen);
        // A band one pixel high has only its top row; one two pixels high has no sides.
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
    // Handles are painted as plain filled triangles, and only inside the cursor bar.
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
    // The image with the current overlay, leaving the widget's own image untouched.
    QImage out = image_.copy();
    QPainter p(&out);
    paintOverlay(p, rect());
    return out;
}

void ChartCanvas::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    // The source in image pixels: at the image's own ratio the copy is 1:1.
    const double ratio = image_.devicePixelRatio();
    // Each dirty rectangle is copied from the matching device pixels of the image.
    for (const QRect& r : e->region())
        p.drawImage(QPointF(r.topLeft()), image_,
            QRectF(r.left() * ratio, r.top() * ratio, r.width() * ratio, r.height() * ratio));
    // The overlay is clipped to the event's bounding rectangle.
    paintOverlay(p, e->rect());
}

} // namespace plotwick
