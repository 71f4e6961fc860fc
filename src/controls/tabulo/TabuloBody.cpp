/*
 * Paints the grid laid out by TabuloCore and forwards the widget's mouse, wheel and key input to
 * it. Each paint event builds a CellPainter that resolves the colours once; paintEvent draws the
 * title and visible rows through it, fills the rest with the back colour, then overlays the resize
 * line. The double-click and release handlers share the grid's afterDoubleClick_ flag.
 */
#include "controls/tabulo/TabuloBody.h"

#include "controls/common/Colour.h"
#include "controls/tabulo/TabuloGrid.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

namespace tabulo {
namespace {

using controlkit::toQColor;

MouseButton buttonOf(const QMouseEvent* e)
{
    switch (e->button()) {
    case Qt::RightButton:
        return MouseButton::Right;
    case Qt::MiddleButton:
        return MouseButton::Middle;
    default:
        return MouseButton::Left;
    }
}

// Paints rows and cells for one paint event; colours are resolved once.
class CellPainter {
public:
    CellPainter(QPainter& p, const TabuloCore& core, const QPalette& palette)
        : p_(p)
        , core_(core)
        , rh_(core.rowHeight())
    {
        const GridColours& c = core.colours();
        backTitle_ = toQColor(c.backColorTitle, palette);
        gridTitle_ = toQColor(c.gridColorTitle, palette);
        back_ = toQColor(c.backColor, palette);
        grid_ = toQColor(c.gridColor, palette);
        colMove_ = toQColor(c.backColorColMove, palette);
        highlight_ = toQColor(core.currentHLColour(), palette);
        bold_ = p_.font();
        bold_.setBold(true);
    }

    void row(int16_t r, const QRect& dirty)
    {
        // The title row always takes the title colour, even when it is the highlighted row.
        const QColor& fill = r == 0 ? backTitle_ : r == core_.hlRow() ? highlight_ : back_;
        const QColor& border = r == 0 ? gridTitle_ : grid_;
        const QColor text = toQColor(core_.foreColorRow(r));
        const int y = core_.rowScreenTop(r);
        const int surfaceWidth = core_.layout().surface.width();
        // Starts at the left column, so columns scrolled off to the left are never visited, and
        // stops at the first column starting past the surface's right edge.
        for (int16_t c = core_.leftCol(); c < core_.cols(); ++c) {
            const int x = core_.columnScreenLeft(c);
            if (x > surfaceWidth)
                break;
            const int w = core_.column(c).width;
            // drawRect's outline reaches one pixel past the width and height, hence the +1; x + w
            // > 0 skips a cell lying wholly left of the surface. A picked column fills with the
            // move colour on every row.
            if (x + w > 0 && dirty.intersects(QRect(x, y, w + 1, rh_ + 1)))
                cell(r, c, x, y, c == core_.movePickedColumn() ? colMove_ : fill, border, text);
        }
    }

private:
    void cell(
        int16_t r, int16_t c, int x, int y, const QColor& fill, const QColor& border, const QColor& text)
    {
        const ColumnRecord& col = core_.column(c);
        const int w = col.width;
        p_.setPen(border);
        p_.setBrush(fill);
        p_.drawRect(x, y, w, rh_);
        // The tag column shows marks, never cell text; its title reads as any other.
        if (c == core_.tagColumn() && r != 0) {
            tagMarks(r, x, y, w);
            return;
        }
        // The text box starts 2 pixels below the cell's top; text never spills
        // out of the cell's inner rectangle.
        const QRect inner(x + 1, y + 2, w - 1, rh_ - 2);
        if (inner.width() <= 0 || inner.height() <= 0)
            return;
        p_.setPen(text);
        if (r == 0) {
            const QString& title = core_.textMatrix(0, c);
            // A title narrower than the cell less 4 pixels is centred; a longer one starts 3
            // pixels from the left, so its beginning stays in view.
            if (p_.fontMetrics().horizontalAdvance(title) < w - 4)
                p_.drawText(inner, Qt::AlignHCenter | Qt::AlignTop, title);
            else
                p_.drawText(inner.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, title);
            return;
        }
        const QString t = core_.textMatrix(r, c).trimmed();
        if (t.isEmpty())
            return;
        // Align 1 is left and 2 centre; any other value, 0 included, aligns right.
        switch (col.align) {
        case 1:
            p_.drawText(inner.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, t);
            break;
        case 2:
            p_.drawText(inner, Qt::AlignHCenter | Qt::AlignTop, t);
            break;
        default:
            p_.drawText(inner.adjusted(0, 0, -3, 0), Qt::AlignRight | Qt::AlignTop, t);
            break;
        }
    }

    void tagMarks(int16_t r, int x, int y, int w)
    {
        const bool ref = core_.refTagActive();
        const int centre = x + w / 2;
        if (core_.tagged(r)) {
            p_.save();
            p_.setClipRect(QRect(x, y, w + 1, rh_ + 1));
            p_.setFont(bold_);
            p_.setPen(Qt::black);
            // With reference tags shown, the X sits 5 pixels left of centre and the arrow 5 right;
            // the clip keeps the X's 2*rh_-wide box inside the cell.
            const int cx = ref ? centre - 5 : centre;
            p_.drawText(QRect(cx - rh_, y + 2, 2 * rh_, rh_ - 2), Qt::AlignHCenter | Qt::AlignTop,
                QStringLiteral("X"));
            p_.restore();
        }
        if (ref && core_.refTagged(r)) {
            // A vertical arrow with a head at each end, 3 pixels to either side.
            const int ax = centre + 5, top = y + 4, bottom = y + 4 + (rh_ - 8);
            // The arrow runs from 4 pixels below the cell's top to 4 above its bottom: with rh_ 20
            // it spans y + 4 to y + 16.
            p_.setPen(Qt::black);
            p_.drawLine(ax, top, ax, bottom);
            p_.drawLine(ax - 3, top + 3, ax, top);
            p_.drawLine(ax + 3, top + 3, ax, top);
            p_.drawLine(ax - 3, bottom - 3, ax, bottom);
            p_.drawLine(ax + 3, bottom - 3, ax, bottom);
        }
    }

    QPainter& p_;
    const TabuloCore& core_;
    const int rh_;
    QFont bold_;
    QColor backTitle_, gridTitle_, back_, grid_, colMove_, highlight_;
};

} // namespace

TabuloBody::TabuloBody(TabuloGrid* grid)
    : QWidget(grid)
    , grid_(grid)
    , core_(grid->core_)
{
    // Qt does not clear the background first, so paintEvent must cover every pixel itself, hence
    // the back-colour fills.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Button-less moves must reach the core so it can find a column edge to resize.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

void TabuloBody::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    QFont f = font();
    f.setPointSizeF(core_.appliedFontSize());
    p.setFont(f);
    const QRect dirty = e->rect();
    const QColor back = controlkit::toQColor(core_.colours().backColor, palette());
    CellPainter cells(p, core_, palette());
    cells.row(0, dirty);
    const int16_t last = core_.lastPaintedRow();
    // Data rows start at topOffset() + 1; rows 1 to topOffset() are scrolled away beneath the
    // title row.
    for (int16_t r = int16_t(core_.topOffset() + 1); r <= last; ++r)
        cells.row(r, dirty);
    const int h = height(), w = width();
    // Rows cover only drawnHeight() pixels; the rest of the height gets the back colour.
    if (core_.drawnHeight() < h)
        p.fillRect(QRect(0, core_.drawnHeight() + 1, w, h - core_.drawnHeight() - 1), back);
    const int16_t lastCol = int16_t(core_.cols() - 1);
    const int right = core_.columnScreenLeft(lastCol) + core_.column(lastCol).width;
    if (right + 1 < w)
        p.fillRect(QRect(right + 1, 0, w - right - 1, h), back);
    if (core_.resizing()) {
        // XOR inverts what lies beneath, so the line shows on any cell colour.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(QRect(core_.resizeLineX() - 1, 0, 2, core_.rows() * core_.rowHeight()), Qt::white);
    }
}

void TabuloBody::updateCursor()
{
    if (core_.resizing() || core_.resizeHoverColumn() >= 0)
        setCursor(Qt::SplitHCursor);
    else
        unsetCursor();
}

void TabuloBody::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    core_.mouseMove(pt.x(), pt.y(), e->buttons() != Qt::NoButton);
    updateCursor();
}

void TabuloBody::mousePressEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    core_.mouseDown(pt.x(), pt.y(), buttonOf(e), e->modifiers() & Qt::ControlModifier);
}

void TabuloBody::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const bool endedResize = core_.mouseUp(pt.x(), pt.y(), buttonOf(e), ctrl);
    // Qt follows a double click with a second release; the flag set in mouseDoubleClickEvent marks
    // it and is cleared here.
    const bool secondOfDouble = grid_->afterDoubleClick_;
    grid_->afterDoubleClick_ = false;
    // With tag-on-click, a plain left release tags, unless it ended a resize or closed a double
    // click, so a double click toggles once, not twice.
    if (!endedResize && !secondOfDouble && !ctrl && e->button() == Qt::LeftButton && core_.tagOnClick())
        core_.processDblClick();
    updateCursor();
}

void TabuloBody::mouseDoubleClickEvent(QMouseEvent* e)
{
    grid_->afterDoubleClick_ = true;
    if (e->button() == Qt::LeftButton) {
        const QPoint pt = e->position().toPoint();
        core_.doubleClick(pt.x(), pt.y());
    }
}

// Three rows per notch, as list views scroll.
void TabuloBody::wheelEvent(QWheelEvent* e)
{
    // Angles add up and only whole 120-unit notches scroll, the remainder kept, so fine-grained
    // wheels scroll too; one notch away from the user scrolls 3 rows up.
    wheelAngle_ += e->angleDelta().y();
    const int notches = wheelAngle_ / 120;
    wheelAngle_ -= notches * 120;
    core_.wheelRows(-3 * notches);
    e->accept();
}

void TabuloBody::keyPressEvent(QKeyEvent* e)
{
    grid_->surfaceKey(e);
}

} // namespace tabulo
