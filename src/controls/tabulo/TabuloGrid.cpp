/*
 * The Qt widget around a TabuloCore: it builds the drawing surface, a frameless line edit on that
 * surface as the entry box, and two scroll bars, then acts as the core's sink. Key, focus and
 * mouse events of the surface and entry box pass through eventFilter, which turns Qt keys into the
 * hosts' key codes, modifier bits and characters before handing them to the core. Going the other
 * way, the core's callbacks push each layout result into widget geometry and scroll bar ranges,
 * mirror EntryState onto the line edit, and move focus. Refresh must update the LayoutInput before
 * the core lays out.
 */
#include "controls/tabulo/TabuloGrid.h"

#include "controls/tabulo/TabuloBody.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>

namespace tabulo {
namespace {

// The hosts' key numbers for a Qt key; 0 for keys they never see.
int16_t hostKeyCode(int key)
{
    // Qt numbers A–Z and 0–9 by their uppercase ASCII codes, so these pass through unchanged.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return int16_t(key);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return int16_t(key);
    // F1..F12 become 112..123; for example, F5 gives 112 + 4 = 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return int16_t(112 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace:
        return keys::kBack;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return keys::kReturn;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return keys::kSpace;
    case Qt::Key_PageUp:
        return keys::kPageUp;
    case Qt::Key_PageDown:
        return keys::kPageDown;
    case Qt::Key_End:
        return keys::kEnd;
    case Qt::Key_Home:
        return keys::kHome;
    case Qt::Key_Left:
        return keys::kLeft;
    case Qt::Key_Up:
        return keys::kUp;
    case Qt::Key_Right:
        return keys::kRight;
    case Qt::Key_Down:
        return keys::kDown;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return keys::kDelete;
    case Qt::Key_Shift:
        return keys::kShift;
    case Qt::Key_Control:
        return keys::kControl;
    // 0 tells the callers to skip keyDown and go straight to the character path.
    default:
        return 0;
    }
}

// One bit per modifier; Shift+Ctrl gives 1 | 2 = 3.
int16_t hostShift(Qt::KeyboardModifiers m)
{
    int16_t s = 0;
    if (m & Qt::ShiftModifier)
        s |= keys::kShiftMask;
    if (m & Qt::ControlModifier)
        s |= keys::kCtrlMask;
    if (m & Qt::AltModifier)
        s |= keys::kAltMask;
    return s;
}

// The character a key types as the hosts count it (8 Backspace, 13 Enter), or 0.
int16_t hostAscii(const QKeyEvent* e)
{
    // Return and Enter are checked before their text, so both give 13 whatever text they carry.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return keys::kReturn;
    const QString text = e->text();
    // Empty or multi-character text gives 0.
    if (text.size() != 1)
        return 0;
    const char16_t c = text.at(0).unicode();
    // Other control characters, such as the 3 that Ctrl+C may carry, give 0, so they never reach
    // character().
    return c == keys::kBack || c >= 32 ? int16_t(c) : int16_t(0);
}

} // namespace

TabuloGrid::TabuloGrid(QWidget* parent)
    : QWidget(parent)
{
    // The grid passes focus on to the surface or the entry box in focusInEvent.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    body_ = new TabuloBody(this);
    entry_ = new QLineEdit(body_);
    entry_->setFrame(false);
    entry_->setTextMargins(2, 0, 2, 0);
    // The entry box is not in the tab chain; Tab inside the grid goes through tabKey instead.
    entry_->setFocusPolicy(Qt::ClickFocus);
    entry_->hide();
    hBar_ = new QScrollBar(Qt::Horizontal, this);
    vBar_ = new QScrollBar(Qt::Vertical, this);
    hBar_->setFocusPolicy(Qt::NoFocus);
    vBar_->setFocusPolicy(Qt::NoFocus);
    hBar_->hide();
    vBar_->hide();
    // Both children's events reach eventFilter before the children see them.
    entry_->installEventFilter(this);
    body_->installEventFilter(this);
    // syncing_ keeps text set while entryChanged mirrors the core from being reported back as a
    // user edit.
    connect(entry_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!syncing_)
            core_.entryEdited(text);
    });
    // Bar values are the core's top offset and left column as they stand; layoutApplied blocks
    // these signals while it sets the bars.
    connect(vBar_, &QScrollBar::valueChanged, this,
        [this](int v) { core_.scrollTo(int16_t(v), core_.leftCol()); });
    connect(hBar_, &QScrollBar::valueChanged, this,
        [this](int v) { core_.scrollTo(core_.topOffset(), int16_t(v)); });
    core_.setScale(controlkit::TwipScale::of(*this));
    core_.setSink(this);
    resize(240, 120);
}

TabuloGrid::~TabuloGrid()
{
    // Clears the sink pointer before members such as core_ are destroyed.
    core_.setSink(nullptr);
}

QWidget* TabuloGrid::surface() const
{
    return body_;
}

QLineEdit* TabuloGrid::entryBox() const
{
    return entry_;
}

int32_t TabuloGrid::hwnd()
{
    // winId() makes the widget native if it is not already.
    return int32_t(winId());
}

void TabuloGrid::Refresh()
{
    // The core's layout pass uses the size, scroll bar extent, minimized state and scale stored
    // here, so they are refreshed first.
    updateLayoutInput();
    core_.refresh();
}

void TabuloGrid::ReadProperties(const controlkit::PropertyBag& bag)
{
    core_.readProperties(bag);
    // Loaded columns and font size take effect only after a layout pass.
    Refresh();
}

void TabuloGrid::updateLayoutInput()
{
    LayoutInput in;
    in.width = width();
    in.height = height();
    // Both bars use the style's one extent.
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    in.hBarHeight = extent;
    in.vBarWidth = extent;
    in.minimized = window()->isMinimized();
    core_.setLayoutInput(in);
    core_.setScale(controlkit::TwipScale::of(*this));
}

void TabuloGrid::resizeEvent(QResizeEvent*)
{
    Refresh();
}

void TabuloGrid::changeEvent(QEvent* e)
{
    // A new font or style can change the bar extent and the twip scale, so layout runs again.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
        Refresh();
    QWidget::changeEvent(e);
}

void TabuloGrid::focusInEvent(QFocusEvent*)
{
    // Arriving from outside: the entry box when there is something to edit, else the surface.
    if (core_.editable() && entry_->isVisible())
        entry_->setFocus(Qt::OtherFocusReason);
    else
        body_->setFocus(Qt::OtherFocusReason);
}

// ---- sink -------------------------------------------------------------------------

void TabuloGrid::repaintSurface()
{
    body_->update();
}

void TabuloGrid::repaintRect(const QRect& rect)
{
    body_->update(rect);
}

void TabuloGrid::layoutApplied()
{
    const LayoutResult& l = core_.layout();
    body_->setGeometry(l.surface);
    // Without the blockers, setRange and setValue would call scrollTo back into the core in the
    // middle of applying its layout.
    const QSignalBlocker hb(hBar_), vb(vBar_);
    hBar_->setVisible(l.hBar);
    vBar_->setVisible(l.vBar);
    if (l.hBar) {
        hBar_->setGeometry(l.hBarRect);
        hBar_->setRange(0, l.hMax);
        hBar_->setSingleStep(1);
        // One click on the horizontal bar's track moves one column.
        hBar_->setPageStep(1);
        hBar_->setValue(core_.leftCol());
    }
    if (l.vBar) {
        vBar_->setGeometry(l.vBarRect);
        vBar_->setRange(0, l.vMax);
        vBar_->setSingleStep(1);
        vBar_->setPageStep(l.vLarge);
        vBar_->setValue(core_.topOffset());
    }
}

void TabuloGrid::entryChanged()
{
    const EntryState& e = core_.entry();
    syncing_ = true;
    // Each property is written only when it differs, so repeated mirroring does not disturb the
    // text or the caret.
    if (entry_->isVisible() != e.visible)
        entry_->setVisible(e.visible);
    if (entry_->geometry() != e.rect)
        entry_->setGeometry(e.rect);
    if (entry_->text() != e.text)
        entry_->setText(e.text);
    const int16_t col = core_.hlCol();
    // With no valid highlighted column, the alignment falls back to 0, which is right-aligned.
    const int16_t align = col >= 0 && col < core_.cols() ? core_.column(col).align : int16_t(0);
    const Qt::Alignment a = align == 1 ? Qt::AlignLeft : align == 2 ? Qt::AlignHCenter : Qt::AlignRight;
    if (entry_->alignment() != (a | Qt::AlignVCenter))
        entry_->setAlignment(a | Qt::AlignVCenter);
    // The selection or caret is applied once per change of cursorSerial, so later mirrors do not
    // reselect while the user types.
    if (appliedCursorSerial_ != e.cursorSerial) {
        appliedCursorSerial_ = e.cursorSerial;
        if (e.selectAll)
            entry_->selectAll();
        else if (e.caret >= 0)
            entry_->setCursorPosition(e.caret);
    }
    QFont f = entry_->font();
    // The box uses the font size of the last layout pass, the same size the surface draws with.
    if (f.pointSizeF() != core_.appliedFontSize()) {
        f.setPointSizeF(core_.appliedFontSize());
        entry_->setFont(f);
    }
    syncing_ = false;
}

void TabuloGrid::focusEntry()
{
    // A hidden entry box means nothing is editable, so focus goes to the surface.
    if (entry_->isVisible())
        entry_->setFocus(Qt::OtherFocusReason);
    else
        body_->setFocus(Qt::OtherFocusReason);
}

void TabuloGrid::focusSurface()
{
    body_->setFocus(Qt::OtherFocusReason);
}

// The next (or previous) control of the host's tab order outside the grid.
void TabuloGrid::focusLeave(bool forward)
{
    QWidget* w = this;
    for (;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        // Reaching nothing, or coming back round to the grid, means no other control qualifies.
        if (!w || w == this)
            return;
        // Skips the grid's own children: the surface, the entry box and the bars.
        if (isAncestorOf(w))
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window())) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

// Paints what is pending before a host handler runs. Only paint requests are
// delivered here: input that arrives meanwhile waits its turn instead of
// running inside the grid's own key handling.
void TabuloGrid::flushPainting()
{
    QCoreApplication::sendPostedEvents(window(), QEvent::UpdateRequest);
}

// ---- input ------------------------------------------------------------------------

bool TabuloGrid::tabKey(QKeyEvent* e)
{
    // Both Tabs are always consumed, so focus never leaves the grid by the toolkit's own tab
    // handling.
    if (e->key() == Qt::Key_Backtab || (e->key() == Qt::Key_Tab && (e->modifiers() & Qt::ShiftModifier))) {
        core_.tab(false);
        return true;
    }
    if (e->key() == Qt::Key_Tab) {
        core_.tab(true);
        return true;
    }
    return false;
}

bool TabuloGrid::entryKey(QKeyEvent* e)
{
    if (tabKey(e))
        return true;
    const int16_t code = hostKeyCode(e->key());
    if (code != 0 && core_.keyDown(code, hostShift(e->modifiers()), true))
        return true;
    const int16_t ascii = hostAscii(e);
    if (ascii == 0)
        return false; // caret keys, Delete, shortcuts: the entry box's own
    const EntryKeyResult r = core_.character(ascii, true);
    // Any action other than Pass means the core handled or refused the character.
    if (r.action != EntryKeyResult::Pass)
        return true;
    // Unchanged characters are typed by the line edit itself; a replacement is inserted here and
    // reported to the core.
    if (r.character == QChar(char16_t(ascii)))
        return false;
    entry_->insert(QString(r.character));
    core_.entryEdited(entry_->text());
    return true;
}

void TabuloGrid::surfaceKey(QKeyEvent* e)
{
    if (tabKey(e))
        return;
    const int16_t code = hostKeyCode(e->key());
    if (code != 0 && core_.keyDown(code, hostShift(e->modifiers()), false))
        return;
    // On the surface, the character's result is not needed.
    if (const int16_t ascii = hostAscii(e))
        core_.character(ascii, false);
}

void TabuloGrid::trackFocus(QEvent* e)
{
    // GotFocus and LostFocus fire only when the core's focused state actually flips.
    const bool was = core_.focused();
    if (e->type() == QEvent::FocusIn) {
        core_.focusIn();
    } else {
        QWidget* now = QApplication::focusWidget();
        // Moving focus between the surface and the entry box keeps the grid focused; only focus
        // landing outside the grid, or on no widget, counts as leaving.
        if (now != this && !isAncestorOf(now))
            core_.focusOut();
    }
    if (core_.focused() != was) {
        if (core_.focused())
            emit GotFocus();
        else
            emit LostFocus();
    }
}

bool TabuloGrid::eventFilter(QObject* watched, QEvent* e)
{
    const bool isEntry = watched == entry_;
    if (!isEntry && watched != body_)
        return QWidget::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::KeyPress:
        if (isEntry)
            return entryKey(static_cast<QKeyEvent*>(e));
        // On the surface, only Tab is taken here; other keys go on to the surface widget.
        if (tabKey(static_cast<QKeyEvent*>(e)))
            return true;
        break;
    case QEvent::FocusIn:
        trackFocus(e);
        // The grid gains focus before the entry box does; on leaving, the entry box loses it
        // first.
        if (isEntry)
            core_.entryFocusIn();
        break;
    case QEvent::FocusOut:
        if (isEntry)
            core_.entryFocusOut();
        trackFocus(e);
        break;
    case QEvent::MouseButtonDblClick:
        // With tagOnClick, a single left release in the entry box does the work a double click
        // does otherwise.
        if (isEntry && !core_.tagOnClick())
            core_.doubleClickInEntry();
        break;
    case QEvent::MouseButtonRelease:
        if (isEntry && core_.tagOnClick() && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
            core_.doubleClickInEntry();
        break;
    default:
        break;
    }
    // QObject's filter returns false, so the event still reaches its widget.
    return QWidget::eventFilter(watched, e);
}

} // namespace tabulo
