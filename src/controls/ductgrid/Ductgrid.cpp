/*
 * Implements the Ductgrid widget. It holds plane records numbered from 1 to kPlaneCount, draws
 * them through buildScene and paintScene, and lets the operator pick a highlighted region and type
 * its value into a QLineEdit laid over the scene. Each setter updates a member and calls redraw,
 * which rebuilds scene_, places the scroll bar and the entry box, and schedules a paint. Typed
 * text reaches the planes only through takeOverEntry. Anything that moves the highlight, changes
 * the mode or refreshes calls it first, so that the text is stored against the region and unit it
 * was typed for.
 */
#include "controls/ductgrid/Ductgrid.h"

#include "controls/common/Colour.h"
#include "controls/common/Contrast.h"
#include "controls/common/PropertyBag.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <cmath>

using namespace ductgrid;

namespace {

bool validPlane(int index)
{
    // Plane numbers are 1-based; planes_ is indexed at plane - 1.
    return index >= 1 && index <= kPlaneCount;
}

// Sample planes a freshly created control shows until the host hands over its own.
void fillSample(PlaneRecord& p, int kind, int rows, int columns, int seed)
{
    p.kind = kind;
    p.rows = p.rows2 = int16_t(rows);
    p.columns = p.columns2 = int16_t(columns);
    p.depression = 28.0f;
    p.temperature = 70.0f;
    // The region count is capped by the fixed size of the velocity and inches arrays.
    const int count = std::min(regionCount(p), int(PlaneRecord::kMaxRegions));
    for (int r = 1; r <= count; ++r) {
        // Speeds range from 90 to 270, and seed shifts the wave for each plane so that the samples
        // differ.
        const float v = float(180.0 + 90.0 * std::sin(0.7 * r + seed));
        p.velocity[r - 1] = v;
        p.inches[r - 1] = (v / 66.75f) * (v / 66.75f); // pitot head of that speed in standard air
    }
}

} // namespace

Ductgrid::Ductgrid(QWidget* parent)
    : QWidget(parent)
{
    // Every slot starts at -1 before the sample planes are filled in.
    for (PlaneRecord& p : planes_) {
        std::fill(std::begin(p.inches), std::end(p.inches), -1.0f);
        std::fill(std::begin(p.velocity), std::end(p.velocity), -1.0f);
    }
    loadSampleContent();
    scroll_ = new QScrollBar(Qt::Horizontal, this);
    // The bar's values are plane numbers, so a page step moves by one plane.
    scroll_->setPageStep(1);
    scroll_->hide();
    // Bar moves go into setFirstVisiblePlane. redraw writes the bar back under a QSignalBlocker,
    // so the two do not feed each other.
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int v) { setFirstVisiblePlane(int16_t(v)); });
    entry_ = new QLineEdit(this);
    entry_->setAlignment(Qt::AlignCenter);
    entry_->setFrame(false);
    // The region keeps its highlight colour under the typed text; the box is
    // marked by a frame, and its selected text by nothing harsher.
    const QColor highlight = controlkit::toQColor(kHighlightColour);
    const QString ink = controlkit::readableTextOn(highlight).name();
    entry_->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 2px solid %2;"
                                         " selection-background-color: %1; selection-color: %2; }")
                              .arg(highlight.name(), ink));
    entry_->hide();
    // The filter catches the box's focus-out, Return and Tab keys, which store the typed value and
    // are reported to the host.
    entry_->installEventFilter(this);
}

Ductgrid::~Ductgrid()
{
    entry_->removeEventFilter(this); // its focus-out while it is deleted takes nothing over
}

void Ductgrid::loadSampleContent()
{
    const int kinds[] = { 3, 2, 1, 3, 3, 2 };
    const int rows[] = { 6, 3, 4, 4, 8, 4 };
    const int columns[] = { 1, 3, 5, 1, 4, 4 };
    for (int i = 0; i < 6; ++i)
        fillSample(planes_[i], kinds[i], rows[i], columns[i], i);
}

// ---- Properties

void Ductgrid::setBackColor(uint32_t colour)
{
    backColor_ = colour;
    redraw();
}

void Ductgrid::setBorderStyle(int16_t style)
{
    // Values other than 0 and 1 are ignored and leave the style as it was.
    if (style != 0 && style != 1)
        return;
    borderStyle_ = style;
    redraw();
}

void Ductgrid::setEditNumbers(bool on)
{
    // Text typed so far is stored before the setting can hide the box.
    takeOverEntry();
    editNumbers_ = on;
    redraw();
}

void Ductgrid::setStackedView(bool on)
{
    stacked_ = on;
    redraw();
}

void Ductgrid::setShowNumbers(bool on)
{
    showNumbers_ = on;
    redraw();
}

void Ductgrid::setUnifiedScale(bool on)
{
    unifiedScale_ = on;
    redraw();
}

void Ductgrid::setHLMode(bool on)
{
    takeOverEntry();
    hlMode_ = on;
    redraw();
}

void Ductgrid::setHLPlane(int16_t plane)
{
    // All three highlight setters go through SetHLregion, so each change stores pending text and
    // refocuses the box on the new region.
    SetHLregion(plane, hlRowWall_, hlColCenter_);
}

void Ductgrid::setHLRowWall(int16_t rowWall)
{
    SetHLregion(hlPlane_, rowWall, hlColCenter_);
}

void Ductgrid::setHLColCenter(int16_t colCenter)
{
    SetHLregion(hlPlane_, hlRowWall_, colCenter);
}

void Ductgrid::SetHLregion(int16_t PlaneNo, int16_t RowWall, int16_t ColCenter)
{
    takeOverEntry(); // a value typed for the old region stays with it
    hlPlane_ = PlaneNo;
    hlRowWall_ = RowWall;
    hlColCenter_ = ColCenter;
    // redraw(true) refills the box from the new region, gives it focus and selects its text.
    redraw(true);
}

void Ductgrid::setForeColorMin(uint32_t colour)
{
    foreColorMin_ = colour;
    redraw();
}

void Ductgrid::setForeColorMax(uint32_t colour)
{
    foreColorMax_ = colour;
    redraw();
}

void Ductgrid::setDataEntryMode(int mode)
{
    // An invalid mode returns before any typed text is taken over.
    if (!validMode(mode))
        return;
    takeOverEntry(); // in the unit it was typed in
    mode_ = DUCTGRID_DATA_MODE(mode);
    redraw();
}

void Ductgrid::setCaption(const QString& caption)
{
    caption_ = caption;
    redraw();
}

void Ductgrid::setFirstVisiblePlane(int16_t plane)
{
    // Nothing is redrawn when the plane is already first, which includes the value redraw itself
    // writes back.
    if (plane == firstVisible_)
        return;
    firstVisible_ = plane;
    redraw();
}

// ---- Planes and highlight

PlaneRecord Ductgrid::PlaneData(int Index) const
{
    // An invalid index gives a default-constructed record, and SetPlaneData ignores invalid
    // indices.
    return validPlane(Index) ? planes_[Index - 1] : PlaneRecord {};
}

void Ductgrid::SetPlaneData(int Index, const PlaneRecord& pd)
{
    if (validPlane(Index))
        planes_[Index - 1] = pd;
}

int16_t Ductgrid::HLRegionNo() const
{
    // With no valid highlighted plane, or with a plane of kind 0, region 1 is reported.
    if (!validPlane(hlPlane_) || planes_[hlPlane_ - 1].kind == 0)
        return 1;
    const int n = regionNumber(planeDims(planes_[hlPlane_ - 1]), hlRowWall_, hlColCenter_);
    // The region number is clamped into the range from kNoRegion to INT16_MAX before it is
    // narrowed, so it cannot wrap.
    return int16_t(std::clamp(n, int(kNoRegion), int(INT16_MAX)));
}

void Ductgrid::setHLRegionNo(int16_t region)
{
    if (!validPlane(hlPlane_))
        return;
    // A region the plane lacks gives no cell and leaves the highlight unchanged.
    if (const auto cell = regionCell(planeDims(planes_[hlPlane_ - 1]), region))
        SetHLregion(hlPlane_, int16_t(cell->rowWall), int16_t(cell->colCenter));
}

// ---- Drawing

MapOptions Ductgrid::mapOptions(bool printing) const
{
    MapOptions o;
    o.stacked = stacked_;
    o.showNumbers = showNumbers_;
    o.unifiedScale = unifiedScale_;
    o.hlMode = hlMode_;
    // The entry box is never part of a printout.
    o.editNumbers = editNumbers_ && !printing;
    o.hlPlane = hlPlane_;
    o.hl = highlightCell();
    o.mode = mode_;
    o.firstVisible = firstVisible_;
    o.caption = caption_;
    // The limit colours are passed only when either one is nonzero. System colours are resolved
    // through the widget's palette here, so the scene receives plain RGB values.
    if (foreColorMin_ != 0 || foreColorMax_ != 0) {
        o.minColour = controlkit::fromQColor(controlkit::toQColor(foreColorMin_, palette()));
        o.maxColour = controlkit::fromQColor(controlkit::toQColor(foreColorMax_, palette()));
    }
    return o;
}

void Ductgrid::Refresh()
{
    takeOverEntry(); // the box is refilled from the planes next
    redraw(true);
}

void Ductgrid::redraw(bool focusEntry)
{
    // A minimised window is not painted at all; its scene is still kept
    // current, so that it comes back showing what the host last handed over.
    if (drawing_ || noRepaint_)
        return;
    // drawing_ blocks re-entry. For example, hiding the focused entry box sends it a focus-out,
    // which runs takeOverEntry and would call redraw again.
    drawing_ = true;
    const MapOptions options = mapOptions(false);
    auto fontsFor = [this](double areaHeight) {
        // Texts keep to about 0.08 of a plane's height, readable at any size.
        QFont f = font();
        // The pixel size is 0.08 of the area height divided by the world's height span, clamped to
        // 7..16 pixels.
        f.setPixelSize(
            std::clamp(int(std::lround(0.08 * areaHeight / (kWorldBottom - worldTop(stacked_)))), 7, 16));
        return MapFonts { f, f, nullptr };
    };
    QRectF area(rect());
    scene_ = buildScene(planes_, options, area, fontsFor(area.height()));
    // The first build uses the full height. If it needs scrolling, the scene is rebuilt with room
    // left for the bar, so the planes are not drawn under it.
    if (scene_.strip.scrollMax > 0) {
        const int bar = scroll_->sizeHint().height();
        area.setHeight(std::max(0.0, area.height() - bar));
        scene_ = buildScene(planes_, options, area, fontsFor(area.height()));
    }
    if (scene_.strip.scrollMax > 0) {
        // The blocker keeps setValue from calling setFirstVisiblePlane. firstVisible_ is taken
        // from the scene, which may have adjusted it.
        const QSignalBlocker block(scroll_);
        scroll_->setRange(1, scene_.strip.scrollMax);
        scroll_->setValue(scene_.strip.firstVisible);
        scroll_->setGeometry(0, int(area.bottom()), width(), height() - int(area.bottom()));
        firstVisible_ = int16_t(scene_.strip.firstVisible);
        scroll_->show();
    } else {
        scroll_->hide();
    }

    const int region = scene_.highlightRegion;
    // The box is shown only when the scene gives it a rectangle and the region lies within the
    // stored arrays.
    const bool editable = !scene_.entryBox.isEmpty() && region >= 1 && region <= PlaneRecord::kMaxRegions;
    if (!editable) {
        entry_->hide();
    } else {
        const bool sameTarget = entryPlane_ == hlPlane_ && entryRegion_ == region;
        entry_->setFont(scene_.numberFont);
        entry_->setGeometry(scene_.entryBox.toAlignedRect());
        // The text is refilled on focus, on a new target, or when nothing has been typed. A redraw
        // during typing, such as a resize, keeps the operator's text.
        if (focusEntry || !sameTarget || !entry_->isModified()) {
            entry_->setText(scene_.entryText);
            entry_->setModified(false);
        }
        entryPlane_ = hlPlane_;
        entryRegion_ = region;
        entry_->show();
        entry_->raise();
        if (focusEntry) {
            entry_->setFocus();
            entry_->selectAll();
        }
    }
    // The paint itself happens later in paintEvent, from the scene_ just built.
    update();
    drawing_ = false;
}

void Ductgrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The background is resolved at paint time, so a system colour follows the palette in force at
    // that moment.
    painter.fillRect(rect(), controlkit::toQColor(backColor_, palette()));
    paintScene(painter, scene_);
    // Style 1 draws a white outer line and a black line one pixel inside it.
    if (borderStyle_ == 1) {
        const QRect edge = rect().adjusted(0, 0, -1, -1);
        painter.setPen(Qt::white);
        painter.drawRect(edge);
        painter.setPen(Qt::black);
        painter.drawRect(edge.adjusted(1, 1, -1, -1));
    }
}

void Ductgrid::resizeEvent(QResizeEvent*)
{
    redraw();
    // Resize is emitted after the scene has been rebuilt for the new size.
    emit Resize();
}

// ---- Mouse and entry box

void Ductgrid::mousePressEvent(QMouseEvent* event)
{
    // Clicks count only in highlight mode, and only on the highlighted plane as the scene
    // hit-tests it.
    if (!hlMode_ || scene_.hitPlane != hlPlane_ || !validPlane(hlPlane_))
        return;
    // The widget position is mapped back into scene coordinates through the inverse of toDevice. A
    // click on the current region does nothing.
    const int region = regionAt(scene_.hitRegions, scene_.toDevice.inverted().map(event->position()));
    if (region == kNoRegion || region == HLRegionNo())
        return;
    // Text typed for the old region is stored before the highlight moves.
    takeOverEntry();
    const PlaneDims dims = planeDims(planes_[hlPlane_ - 1]);
    auto moveTo = [&](int n) {
        if (const auto cell = regionCell(dims, n)) {
            hlRowWall_ = int16_t(cell->rowWall);
            hlColCenter_ = int16_t(cell->colCenter);
        }
    };
    moveTo(region);
    int16_t answer = int16_t(region);
    // answer is read again after the signal, so a handler that changes it sends the highlight to
    // another region.
    emit HLRegionChange(answer);
    if (answer != region)
        moveTo(answer); // the host picked another region
    // The box takes focus only when numbers are editable.
    redraw(editNumbers_);
}

bool Ductgrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != entry_)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut) {
        // The typed value is stored, and the focus-out still passes on to normal handling.
        takeOverEntry();
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            takeOverEntry();
            emit ReturnKeyPress();
            // Returning true consumes the key, so the box does not act on Return itself.
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            takeOverEntry();
            // Shift+Tab may arrive as Backtab or as Tab with Shift, so both are checked. The key
            // is consumed so that Qt's own focus chain does not move.
            if (key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier))
                emit ShiftTabKeyPress();
            else
                emit TabKeyPress();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Ductgrid::takeOverEntry()
{
    // Only what the operator typed is taken over (leaving the box untouched
    // stores nothing, where the earlier control always stored the box): the box
    // shows the value rounded to a tenth, and storing that back would lose the
    // reading's digits and raise a DataChange for nothing.
    if (entry_->isHidden() || !entry_->isModified() || !validPlane(entryPlane_))
        return;
    // The flag is cleared before storing, so a nested call, such as a focus-out during the redraw
    // below, stores nothing a second time.
    entry_->setModified(false);
    const float value = typedToStored(entry_->text(), mode_);
    // When storeRegionValue refuses the value, neither a signal nor a redraw follows. Otherwise
    // the redraw refills the box from the stored value.
    if (!storeRegionValue(planes_[entryPlane_ - 1], entryRegion_, mode_, value))
        return;
    // The value reported is the one converted from the typed text in the current mode.
    emit DataChange(value, int16_t(entryPlane_), int16_t(entryRegion_));
    redraw();
}

// ---- Saved settings

void Ductgrid::ReadProperties(const controlkit::PropertyBag& bag)
{
    designVisible_ = bag.readBool(QStringLiteral("blnVisible"), true);
    backColor_ = bag.readColour(QStringLiteral("lngBackColor"), 12632256);
    const int16_t border = bag.readInt16(QStringLiteral("Border"), 0);
    // Any saved border other than 1 reads as 0.
    borderStyle_ = border == 1 ? 1 : 0;
    editNumbers_ = bag.readBool(QStringLiteral("EditMode"), false);
    stacked_ = bag.readBool(QStringLiteral("Stacked"), false);
    showNumbers_ = bag.readBool(QStringLiteral("ShowNums"), false);
    unifiedScale_ = bag.readBool(QStringLiteral("UnifiedScale"), false);
    hlMode_ = bag.readBool(QStringLiteral("HLMode"), false);
    // The highlight is read twice by hosts of old, the second time with
    // default 0, and that read decides: a form saved without it has none.
    hlPlane_ = bag.readInt16(QStringLiteral("HLPlane"), 0);
    hlRowWall_ = bag.readInt16(QStringLiteral("HLRow"), 0);
    hlColCenter_ = bag.readInt16(QStringLiteral("HLCol"), 0);
    // One redraw follows after every field is in place.
    redraw();
}

void Ductgrid::WriteProperties(controlkit::PropertyBag& bag) const
{
    bag.writeBool(QStringLiteral("blnVisible"), designVisible_);
    bag.writeColour(QStringLiteral("lngBackColor"), backColor_);
    bag.writeInt16(QStringLiteral("BorderStyle"), 0); // the control's own window: no frame; never read back
    bag.writeInt16(QStringLiteral("HLPlane"), hlPlane_);
    bag.writeInt16(QStringLiteral("HLRow"), hlRowWall_);
    bag.writeInt16(QStringLiteral("HLCol"), hlColCenter_);
    // "Border" holds the real style and is the key ReadProperties reads.
    bag.writeInt16(QStringLiteral("Border"), borderStyle_);
    bag.writeBool(QStringLiteral("EditMode"), editNumbers_);
    bag.writeBool(QStringLiteral("Stacked"), stacked_);
    bag.writeBool(QStringLiteral("ShowNums"), showNumbers_);
    bag.writeBool(QStringLiteral("UnifiedScale"), unifiedScale_);
    bag.writeBool(QStringLiteral("HLMode"), hlMode_);
}
