/*
 * A Qt widget that wraps a chart canvas with two scroll bars and a row of five read-outs (label,
 * edit box, spin button). Chart state and coordinate maths go through model_; cursor-line rules go
 * through lines_. Each cursor operation returns a LineEffects, and apply() turns it into a beep,
 * read-out rewrites, an overlay repaint and the LineStepChange or LineChange signal. On the
 * canvas, a press in the handle strip grabs a line, and a press in the plot starts a rubber band
 * that becomes a click or a zoom on release. A timer alternates a chosen curve between its own and
 * a brightened colour, and settings round-trip through a property bag under fixed keys.
 */
#include "Plotwick.h"

#include "PrintLayout.h"
#include "PrintRun.h"
#include "SpinButton.h"
#include "controls/common/Beep.h"
#include "controls/common/Colour.h"
#include "controls/common/NumberPattern.h"
#include "controls/common/PropertyBag.h"
#include "controls/common/Twips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace plotwick {

namespace {

// Read-out numbers in the order the row shows them: LEFT, VALUE, REF., RIGHT, STEP.
constexpr std::array<int, 5> kRowOrder { kLeftLine, kValueLine, kRefLine, kRightLine, kStepReadout };

// Each tick flips the blink phase, so one plain-plus-bright cycle takes 800 ms.
constexpr int kBlinkMs = 400;
// A held spin button waits 500 ms before its first repeat, then repeats every 50 ms (spinTick
// shortens the interval).
constexpr int kSpinFirstRepeatMs = 500;
constexpr int kSpinRepeatMs = 50;

// Maps a read-out number to its place in the row, which is the index kept in currentBox_. For
// example, kRefLine (4) gives 2 and kStepReadout (5) gives 4; a number not in kRowOrder gives 5,
// one past the end.
int boxIndexOf(int readout)
{
    return int(std::find(kRowOrder.begin(), kRowOrder.end(), readout) - kRowOrder.begin());
}

} // namespace

// The invisible first stop of the Tab chain: it hands the focus on at once.
class FirstFocus : public QWidget {
public:
    // A 1×1 widget at the canvas origin that takes focus only by Tab. onFocusChanged disables it
    // while a read-out box has focus and enables it again when focus leaves the widget.
    FirstFocus(Plotwick* owner, QWidget* parent)
        : QWidget(parent)
        , owner_(owner)
    {
        setFocusPolicy(Qt::TabFocus);
        setFixedSize(1, 1);
    }
    // Moves the focus to the next or previous widget in the Tab chain, following the direction the
    // operator was tabbing.
    void passOn(bool forward) { focusNextPrevChild(forward); }

protected:
    // Entering this stop never keeps the focus; firstFocusEntered either picks a read-out box or
    // passes the focus on.
    void focusInEvent(QFocusEvent*) override { owner_->firstFocusEntered(); }

private:
    Plotwick* owner_;
};

// The scroll bars, read-out widgets and first focus stop are all children of the canvas, so they
// move and hide with it.
Plotwick::Plotwick(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    canvas_ = new ChartCanvas(this, this);
    hScroll_ = new QScrollBar(Qt::Horizontal, canvas_);
    vScroll_ = new QScrollBar(Qt::Vertical, canvas_);
    for (QScrollBar* bar : { hScroll_, vScroll_ }) {
        bar->setRange(0, ChartModel::kScrollMax);
        bar->setValue(16384);
        bar->hide();
        bar->setFocusPolicy(Qt::NoFocus);
        // While a slider is dragged, onScroll redraws only the axes; the full repaint waits for
        // the release.
        connect(bar, &QScrollBar::sliderReleased, this, &Plotwick::onScrollReleased);
    }
    connect(hScroll_, &QScrollBar::valueChanged, this, [this](int v) { onScroll(true, v); });
    connect(vScroll_, &QScrollBar::valueChanged, this, [this](int v) { onScroll(false, v); });

    // The Tab chain runs from the first focus stop through the boxes in row order: LEFT, VALUE,
    // REF., RIGHT, STEP.
    firstFocus_ = new FirstFocus(this, canvas_);
    firstFocus_->move(0, 0);
    QWidget* previous = firstFocus_;
    QFont small = font();
    small.setPointSizeF(8);
    for (int readout : kRowOrder) {
        auto* label = new QLabel(canvas_);
        label->setFont(small);
        label->setAutoFillBackground(true);
        auto* box = new QLineEdit(canvas_);
        box->setFont(small);
        // The filter gives every box Up/Down stepping, F1, Enter-as-Tab and commit on focus-out.
        box->installEventFilter(this);
        auto* spin = new SpinButton(canvas_);
        // Each lambda captures its read-out number, so spinPressed knows which line or the step to
        // adjust.
        connect(spin, &SpinButton::stepPressed, this, [this, readout](bool up) { spinPressed(readout, up); });
        // Clearing spinDirection_ and stopping the timer ends auto-repeat the moment the button is
        // let go.
        connect(spin, &SpinButton::stepReleased, this, [this] {
            spinDirection_ = 0;
            spinTimer_->stop();
        });
        labels_[readout] = label;
        boxes_[readout] = box;
        spins_[readout] = spin;
        setTabOrder(previous, box);
        previous = box;
    }
    // The labels start in English; SetYScale switches them to Spanish when a scale named "Trab"
    // arrives.
    relabelReadouts(false);

    blinkTimer_ = new QTimer(this);
    blinkTimer_->setInterval(kBlinkMs);
    connect(blinkTimer_, &QTimer::timeout, this, &Plotwick::blinkTick);
    spinTimer_ = new QTimer(this);
    connect(spinTimer_, &QTimer::timeout, this, &Plotwick::spinTick);
    // The focus watch is application-wide, because the widget must also notice focus leaving it
    // altogether.
    connect(qApp, &QApplication::focusChanged, this, &Plotwick::onFocusChanged);

    // The cursor lines are clamped against the model's full X range. The same call follows
    // SetXScale and every layout, so the two never drift apart.
    lines_.setRange(model_.xLeftEdge(), model_.xRightEdge(), model_.xScale().scaleKind);
    applyBackground();
}

Plotwick::~Plotwick()
{
    blinkTimer_->stop();
}

// ---- properties -------------------------------------------------------------

void Plotwick::setLineStepSize(float v)
{
    // The value is stored as given, without checking minimumStep or maximumStep, and only the STEP
    // read-out is rewritten; no LineStepChange is raised.
    lines_.stepSize = v;
    showReadout(kStepReadout);
}

void Plotwick::setLineLocFmt(const QString& f)
{
    lineLocFmt_ = f;
    // The format pattern affects all five read-outs, so each one is reformatted.
    for (int n = kLeftLine; n <= kStepReadout; ++n)
        showReadout(n);
}

void Plotwick::setGridThreshold(int v)
{
    // The value is forced into 1..9; for example, 12 becomes 9 and 0 becomes 1.
    model_.gridThreshold = std::clamp(v, 1, 9);
}

void Plotwick::setBorderStyle(int v)
{
    // Any style other than 0 or 1 is ignored silently.
    if (v != 0 && v != 1)
        return;
    borderStyle_ = v;
    repaintAll();
}

void Plotwick::setBackColor(uint32_t colour)
{
    if (colour == backColor_)
        return;
    // A system colour code is resolved through the widget palette before it is stored, so
    // backColor_ holds the translated value.
    backColor_ = controlkit::isSystemColour(colour) ? TranslateColor(colour) : colour;
    applyBackground();
    repaintAll();
}

void Plotwick::applyBackground()
{
    const QColor bg = qcolor(backColor_);
    // labels_ is indexed by read-out number, so slot 0 is empty and is skipped.
    for (QLabel* l : labels_) {
        if (!l)
            continue;
        QPalette pal = l->palette();
        pal.setColor(QPalette::Window, bg);
        l->setPalette(pal);
    }
    QPalette pal = canvas_->palette();
    pal.setColor(QPalette::Window, bg);
    canvas_->setPalette(pal);
}

void Plotwick::setLine(int n, float x)
{
    // The property write goes through CursorLines, so range clamping and boundary rules apply and
    // any resulting signals are raised.
    apply(lines_.setLine(n, x));
}

void Plotwick::setLineEnabled(int n, bool on)
{
    // Enabling or disabling a line only changes what is drawn and grabbable; no signal or read-out
    // rewrite follows.
    lines_.setEnabled(n, on);
    refreshOverlay();
}

void Plotwick::setRefUsed(bool on)
{
    apply(lines_.setRefUsed(on));
}

void Plotwick::setCursorNumbersOn(bool on)
{
    if (on == model_.cursorNumbersOn)
        return;
    model_.cursorNumbersOn = on;
    repaintAll();
}

void Plotwick::setCursorLinesOn(bool on)
{
    if (on == cursorLinesOn_)
        return;
    cursorLinesOn_ = on;
    refreshOverlay();
}

void Plotwick::setLeftScale(int n)
{
    // Scale numbers missing from the table, or equal to the current one, leave everything as it
    // is.
    if (!model_.inTable(n) || n == model_.leftScale)
        return;
    model_.leftScale = n;
    repaintAll();
}

void Plotwick::setRightScale(int n)
{
    if (!model_.inTable(n) || n == model_.rightScale)
        return;
    model_.rightScale = n;
    // The right scale shows only when two scales are on, so otherwise the change is stored without
    // a repaint.
    if (model_.twoScales)
        repaintAll();
}

// ---- scales and zoom ----------------------------------------------------------

void Plotwick::SetYScale(
    float topEdge, float botEdge, const QString& scaleName, const QString& shortName, int scaleNo)
{
    model_.SetYScale(topEdge, botEdge, scaleName, shortName, scaleNo);
    // Once switched to Spanish, later scales with other names leave the labels as they are.
    if (shortName == QLatin1String("Trab"))
        relabelReadouts(true);
}

void Plotwick::KillYScale(int scaleNo)
{
    model_.KillYScale(scaleNo);
}

void Plotwick::SetBothScales(int leftSN, int rightSN)
{
    // Both changes are gathered so the chart is repainted at most once. A right-scale change
    // counts only when two scales are shown.
    bool redraw = false;
    if (model_.inTable(leftSN) && leftSN != model_.leftScale) {
        model_.leftScale = leftSN;
        redraw = true;
    }
    if (model_.inTable(rightSN) && rightSN != model_.rightScale) {
        model_.rightScale = rightSN;
        redraw |= model_.twoScales;
    }
    if (redraw)
        repaintAll();
}

void Plotwick::SetXScale(float leftEdge, float rightEdge, const QString& scaleName, int scaleKind)
{
    model_.SetXScale(leftEdge, rightEdge, scaleName, scaleKind);
    // A new X scale changes the edges the cursor lines are clamped against.
    lines_.setRange(model_.xLeftEdge(), model_.xRightEdge(), model_.xScale().scaleKind);
}

void Plotwick::GetXScale(float& leftEdge, float& rightEdge, QString& scaleName, int& scaleKind) const
{
    const XScale& x = model_.xScale();
    leftEdge = x.leftEdge;
    rightEdge = x.rightEdge;
    scaleName = x.scaleName;
    scaleKind = x.scaleKind;
}

void Plotwick::SetZoom(float x1, float y1, float x2, float y2)
{
    model_.setZoom(x1, y1, x2, y2);
}

void Plotwick::UnZoom()
{
    // Un-zooming an unzoomed view only beeps.
    if (!model_.zoom().zoomed()) {
        beep_();
        return;
    }
    model_.unzoom();
    repaintAll();
}

void Plotwick::CalcScaleAreaWidths(float& leftWidth, int leftRDig, float& rightWidth, int rightRDig) const
{
    const YScale* l = model_.yScale(model_.leftScale);
    const YScale* r = model_.yScale(model_.rightScale);
    // The right area reserves room for a name only when a second scale is actually shown and
    // exists; otherwise its width depends on the digit count alone.
    const int rightName = model_.twoScales && model_.rightScale != 0 && r ? int(r->shortName.size()) : 0;
    leftWidth = float(leftAreaWidth(l ? int(l->shortName.size()) : 0, leftRDig));
    rightWidth = float(rightAreaWidth(rightName, rightRDig));
}

float Plotwick::NoZoomTwipsX(float userScaleX) const
{
    // These conversions use the plot size in twips from the last layout, so their results follow
    // the most recent applyLayout.
    return float(model_.noZoomTwipsX(userScaleX, layout_.plot.w));
}

float Plotwick::NoZoomTwipsY(float userScaleY, int scaleNo) const
{
    return float(model_.noZoomTwipsY(userScaleY, scaleNo, layout_.plot.h));
}

float Plotwick::UserScaleX(float noZoomTwipsX) const
{
    return float(model_.userScaleX(noZoomTwipsX, layout_.plot.w));
}

float Plotwick::UserScaleY(float noZoomTwipsY, int scaleNo) const
{
    return float(model_.userScaleY(noZoomTwipsY, scaleNo, layout_.plot.h));
}

void Plotwick::Refresh()
{
    repaintAll();
}

void Plotwick::RefreshWithResize()
{
    repaintAll();
}

uint32_t Plotwick::Brightened(uint32_t colour)
{
    return brightened(colour);
}

// The second argument is ignored. The colour is resolved against this widget's palette and
// returned as a plain colour value.
uint32_t Plotwick::TranslateColor(uint32_t colour, int) const
{
    return controlkit::fromQColor(controlkit::toQColor(colour, palette()));
}

QColor Plotwick::qcolor(uint32_t colour) const
{
    return controlkit::toQColor(colour, palette());
}

double Plotwick::twipsPerPixelX() const
{
    return controlkit::TwipScale::of(*this).twipsPerPixelX();
}

double Plotwick::twipsPerPixelY() const
{
    return controlkit::TwipScale::of(*this).twipsPerPixelY();
}

// ---- layout -------------------------------------------------------------------

void Plotwick::applyLayout()
{
    // A minimised window keeps its last layout rather than fitting one to a collapsed size.
    if (window()->isMinimized())
        return;
    // refitting_ makes canvasResized ignore the resize that the canvas setGeometry below can
    // raise, so the layout does not trigger a repaint from inside itself.
    refitting_ = true;
    canvas_->setGeometry(rect());
    const controlkit::TwipScale ts = controlkit::TwipScale::of(*this);
    const int barExtent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    ChartModel::Frame frame;
    frame.width = ts.toTwipsX(width());
    frame.height = ts.toTwipsY(height());
    frame.hScrollHeight = ts.toTwipsY(barExtent);
    frame.vScrollWidth = ts.toTwipsX(barExtent);
    // The label font is fitted first, because the label height and the room for the end label are
    // both measured with it.
    fitLabelFont();
    const TextMeasure measure = labelMeasure();
    frame.labelHeight = ts.toTwipsY(measure.height);
    frame.endLabelRoom = endLabelRoom(endLabels(frame.width), measure, ts);
    layout_ = model_.layout(frame);
    // Both corners are rounded separately and each side is kept at least 2 px. For example, a
    // rectangle that rounds to 0..1 px still becomes 2 px wide.
    auto toPx = [&ts](const RectT& r) {
        const int x = int(std::lround(ts.toPixelsX(r.x)));
        const int y = int(std::lround(ts.toPixelsY(r.y)));
        return QRect(x, y, std::max(2, int(std::lround(ts.toPixelsX(r.right()))) - x),
            std::max(2, int(std::lround(ts.toPixelsY(r.bottom()))) - y));
    };
    plotPx_ = toPx(layout_.plot);
    barPx_ = toPx(layout_.cursorBar);
    // The handle strip ends one pixel above the plot, so a press on the plot's top row starts a
    // band rather than grabbing a line.
    barPx_.setBottom(plotPx_.top() - 1);

    // scrollGuard_ keeps onScroll from panning the model while the layout writes scroll values.
    scrollGuard_ = true;
    hScroll_->setGeometry(plotPx_.left(), barPx_.top() - barExtent, plotPx_.width(), barExtent);
    // With two scales, the vertical bar sits right of the right-scale area; it is kept inside the
    // widget's width.
    const int vx
        = plotPx_.right() + 1 + (model_.twoScales ? int(std::lround(ts.toPixelsX(layout_.rightWidth))) : 0);
    vScroll_->setGeometry(std::min(vx, width() - barExtent), plotPx_.top(), barExtent, plotPx_.height());
    for (auto [bar, s] : { std::pair { hScroll_, layout_.hScroll }, { vScroll_, layout_.vScroll } }) {
        bar->setSingleStep(s.smallChange);
        bar->setPageStep(s.largeChange);
        bar->setValue(s.value);
        bar->setVisible(s.visible);
    }
    scrollGuard_ = false;
    layoutReadoutRow();
    lines_.setRange(model_.xLeftEdge(), model_.xRightEdge(), model_.xScale().scaleKind);
    refitting_ = false;
}

QStringList Plotwick::endLabels(double widthTwips) const
{
    // What the last X label can read: a dead centre, or the view's right end.
    const XScale& xs = model_.xScale();
    // The result is empty without an X scale, the two dead-centre names for a crank scale, and
    // otherwise the formatted right edge of the left scale's view with the tick step's decimals.
    if (xs.scaleKind == kXNone)
        return {};
    if (isCrankKind(xs.scaleKind))
        return { QStringLiteral("TDC"), QStringLiteral("BDC") };
    const TickStep step = model_.xTicks(widthTwips);
    return { controlkit::formatPattern(model_.viewFor(model_.leftScale).right, labelFormat(step.decimals)) };
}

void Plotwick::layoutReadoutRow()
{
    const bool show = model_.cursorNumbersOn;
    const int rowTop = 1;
    // Boxes run from near the top down to just above the horizontal bar, or to the cursor strip
    // when the bar is hidden, and are never shorter than 12 px.
    const int rowHeight = std::max(12, (layout_.hScroll.visible ? hScroll_->y() : barPx_.top()) - 2);
    int x = std::max(plotPx_.left(), 2);
    const QFontMetrics fm(labels_[kLeftLine]->font());
    // A box fits nine '0' digits plus 6 px of padding; for example, 7-px digits give a 69-px box.
    const int boxWidth = fm.horizontalAdvance(u'0') * 9 + 6;
    for (int readout : kRowOrder) {
        QLabel* label = labels_[readout];
        const int labelWidth = fm.horizontalAdvance(label->text()) + 6;
        label->setGeometry(x, rowTop, labelWidth, rowHeight);
        x += labelWidth;
        boxes_[readout]->setGeometry(x, rowTop, boxWidth, rowHeight);
        x += boxWidth;
        spins_[readout]->setGeometry(x, rowTop, 12, rowHeight);
        // Each group ends with a 12-px spin button and a 10-px gap before the next label.
        x += 12 + 10;
        // Positions are computed even while the row is hidden, so turning cursor numbers on needs
        // no new layout.
        for (QWidget* w : { static_cast<QWidget*>(label), static_cast<QWidget*>(boxes_[readout]),
                 static_cast<QWidget*>(spins_[readout]) })
            w->setVisible(show);
    }
}

void Plotwick::relabelReadouts(bool spanish)
{
    labels_[kLeftLine]->setText(spanish ? "IZQ" : "LEFT");
    labels_[kValueLine]->setText(spanish ? "DATA" : "VALUE");
    labels_[kRefLine]->setText("REF.");
    labels_[kRightLine]->setText(spanish ? "DRE" : "RIGHT");
    labels_[kStepReadout]->setText(spanish ? "PASO" : "STEP");
}

void Plotwick::resizeEvent(QResizeEvent*)
{
    canvas_->setGeometry(rect());
}

void Plotwick::canvasResized()
{
    if (refitting_)
        return;
    // The first real resize hides both bars and starts the blink timer; blinking never runs before
    // this.
    if (!firstResizeDone_) {
        firstResizeDone_ = true;
        hScroll_->hide();
        vScroll_->hide();
        blinkTimer_->start();
    }
    repaintAll();
    emit Resize();
}

Plotwick::PlotMap Plotwick::mapFor(int scaleNo) const
{
    // The map takes the view edges of the given scale and the current plot rectangle, and converts
    // user units to pixels (x, y) and back (ux, uy).
    const View v = model_.viewFor(scaleNo);
    PlotMap m;
    m.left = v.left;
    m.right = v.right;
    m.bottom = v.bottom;
    m.top = v.top;
    m.px = plotPx_;
    return m;
}

QPointF Plotwick::toPixel(double x, double y) const
{
    const PlotMap m = mapFor(model_.leftScale);
    return { m.x(x), m.y(y) };
}

// ---- cursor lines and read-outs ----------------------------------------------------

void Plotwick::apply(const LineEffects& fx)
{
    // Read-outs and the overlay are updated before any signal, so host handlers already see the
    // new state.
    if (fx.beep)
        beep_();
    for (int n = kLeftLine; n <= kStepReadout; ++n)
        if (fx.readouts & bit(n))
            showReadout(n);
    if (fx.moved)
        refreshOverlay();
    if (fx.stepChange)
        emit LineStepChange(lines_.stepSize);
    if (fx.lineChange)
        emit LineChange(LLine(), RLine(), VLine(), RefLine(), RefUsed());
}

void Plotwick::showReadout(int n)
{
    // While NoRepaint or busy_ is set, the box keeps its old text.
    if (NoRepaint || busy_)
        return;
    const auto v = lines_.readoutValue(n);
    // readoutValue gives nothing for an unused reference, which shows as "None".
    const QString text = v ? controlkit::formatPattern(*v, lineLocFmt_) : QStringLiteral("None");
    QLineEdit* box = boxes_[n];
    // An edited box is rewritten even when its text matches, because setText also clears the
    // modified flag left by the operator.
    if (box->text() != text || box->isModified())
        box->setText(text);
}

// Returns false when the operator typed nothing. The flag is cleared before apply, so a focus-out
// raised meanwhile cannot commit the same text twice. Unreadable text counts as 0; for example,
// "abc" in LEFT sends 0 through the line rules.
bool Plotwick::commitPendingText(int n)
{
    QLineEdit* box = boxes_[n];
    if (!box->isModified())
        return false;
    box->setModified(false);
    const double v = controlkit::parseNumber(box->text()).value_or(0.0);
    apply(n == kStepReadout ? lines_.typedStep(v) : lines_.typedLine(n, v));
    // The box is rewritten to show the value CursorLines actually kept, which may differ from what
    // was typed after clamping or separation.
    showReadout(n);
    return true;
}

void Plotwick::SetAllLines(float lLine, float rLine, float vLine, float refLine, bool refUsed)
{
    // setAll raises nothing and rewrites no read-out; only the drawn lines change.
    lines_.setAll(lLine, rLine, vLine, refLine, refUsed);
    refreshOverlay();
}

void Plotwick::SetLinesEnabled(bool l, bool r, bool v, bool ref)
{
    lines_.setEnabled(kLeftLine, l);
    lines_.setEnabled(kRightLine, r);
    lines_.setEnabled(kValueLine, v);
    lines_.setEnabled(kRefLine, ref);
    refreshOverlay();
}

void Plotwick::StepBoundaryLines(bool moveLeft)
{
    apply(lines_.stepBoundaryLines(moveLeft));
}

void Plotwick::StepLLine(bool moveLeft)
{
    apply(lines_.stepBoundary(kLeftLine, moveLeft));
}

void Plotwick::StepRLine(bool moveLeft)
{
    apply(lines_.stepBoundary(kRightLine, moveLeft));
}

void Plotwick::StepVLine(bool moveLeft)
{
    apply(lines_.stepValueLine(moveLeft));
}

void Plotwick::FinishBoundaryLineMove(float newLeft, float newRight)
{
    apply(lines_.finishBoundaryMove(newLeft, newRight));
}

void Plotwick::AdjustLine(int lineNo, float amount)
{
    // For the step, only the sign of amount counts; it picks the ladder direction. For example,
    // -0.5 steps down and 0 steps up.
    if (lineNo == kStepReadout) {
        if (amount >= 0)
            IncrementLineStepSize();
        else
            DecrementLineStepSize();
        return;
    }
    // A value typed but not yet committed is applied first, so an arrow or spin press acts on it
    // rather than on the old position.
    if (lineNo >= kLeftLine && lineNo <= kRefLine)
        commitPendingText(lineNo);
    apply(lines_.adjustLine(lineNo, amount));
}

void Plotwick::IncrementLineStepSize()
{
    commitPendingText(kStepReadout);
    apply(lines_.incrementStep());
}

void Plotwick::DecrementLineStepSize()
{
    commitPendingText(kStepReadout);
    apply(lines_.decrementStep());
}

void Plotwick::SetTextBoxFocus()
{
    // currentBox_ is a row index, not a read-out number. Nothing gets focus while the row is
    // hidden.
    if (model_.cursorNumbersOn)
        boxes_[kRowOrder[std::size_t(currentBox_)]]->setFocus(Qt::OtherFocusReason);
}

void Plotwick::focusReadout(int boxIndex)
{
    currentBox_ = boxIndex;
    SetTextBoxFocus();
}

void Plotwick::firstFocusEntered()
{
    // With the row hidden, focus goes on in the direction of travel. Backward Tab lands on STEP;
    // forward Tab lands on the first enabled line in row order, or on LEFT when none is enabled.
    if (!model_.cursorNumbersOn) {
        firstFocus_->passOn(!tabRightToLeft_);
        return;
    }
    if (tabRightToLeft_) {
        focusReadout(boxIndexOf(kStepReadout));
        return;
    }
    for (int readout : { kLeftLine, kValueLine, kRefLine, kRightLine }) {
        if (lines_.enabled(readout)) {
            focusReadout(boxIndexOf(readout));
            return;
        }
    }
    focusReadout(boxIndexOf(kLeftLine));
}

void Plotwick::onFocusChanged(QWidget* old, QWidget* now)
{
    // While a box holds focus, the first stop is disabled, so Tab within the row skips it. When
    // focus leaves the widget, the stop is re-armed and STEP becomes the current box.
    for (int readout : kRowOrder) {
        if (now == boxes_[readout]) {
            currentBox_ = boxIndexOf(readout);
            firstFocus_->setEnabled(false);
            return;
        }
    }
    if (old && isAncestorOf(old) && !(now && isAncestorOf(now))) {
        firstFocus_->setEnabled(true);
        currentBox_ = boxIndexOf(kStepReadout);
    }
}

bool Plotwick::eventFilter(QObject* watched, QEvent* event)
{
    // Events for objects other than the five boxes pass through untouched.
    int readout = 0;
    for (int n : kRowOrder)
        if (watched == boxes_[n])
            readout = n;
    if (readout == 0)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut) {
        // Leaving a box commits its text; the event still goes on to the box.
        commitPendingText(readout);
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Up and Down act like the spin buttons, moving by the current step size; Up is
            // positive.
            AdjustLine(readout, key->key() == Qt::Key_Up ? lines_.stepSize : -lines_.stepSize);
            return true;
        case Qt::Key_F1:
            emit HelpKeyPress();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            // Return or Enter is replaced by a Tab press on the same box, so focus moves on and
            // the focus-out commits the text.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(boxes_[readout], &tab);
            return true;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Plotwick::spinPressed(int readout, bool up)
{
    focusReadout(boxIndexOf(readout));
    // The sign holds the direction and the magnitude holds the read-out; for example, Down on REF
    // gives -4.
    spinDirection_ = up ? readout : -readout;
    AdjustLine(readout, up ? lines_.stepSize : -lines_.stepSize);
    // The first press acts at once; spinTick repeats it until the button is released.
    spinTimer_->start(kSpinFirstRepeatMs);
}

void Plotwick::spinTick()
{
    // A tick left over after release stops the timer without acting.
    if (spinDirection_ == 0) {
        spinTimer_->stop();
        return;
    }
    const int readout = std::abs(spinDirection_);
    AdjustLine(readout, spinDirection_ > 0 ? lines_.stepSize : -lines_.stepSize);
    spinTimer_->setInterval(kSpinRepeatMs);
}

// ---- mouse ----------------------------------------------------------------------

void Plotwick::canvasPress(QMouseEvent* e)
{
    const QPointF pos = e->position();
    const PlotMap map = mapFor(model_.leftScale);
    const bool inBar = pos.y() >= barPx_.top() && pos.y() <= barPx_.bottom() && pos.x() >= barPx_.left()
        && pos.x() <= barPx_.right();
    if (inBar) {
        // Twips per X unit is the pixel span times twips per pixel over the unit span. For
        // example, 501 px at 15 twips/px over 0..100 gives 75. fabs keeps it positive on a
        // reversed view.
        const double twipsPerUnit = twipsPerPixelX() * (map.px.width() - 1) / (map.right - map.left);
        const int n = lines_.hitTest(map.ux(pos.x()), std::fabs(twipsPerUnit));
        // A press in the strip that hits no line does nothing, not even a focus change.
        if (n == 0)
            return;
        // The left button grabs any line; the right button only toggles the reference, and only on
        // its handle.
        if (e->button() == Qt::LeftButton)
            apply(lines_.press(n));
        else if (e->button() == Qt::RightButton && n == kRefLine)
            apply(lines_.toggleRefFromHandle());
        return;
    }
    // A left press in the plot records a band start; the band is drawn only from the second move.
    if (plotPx_.contains(pos.toPoint()) && e->button() == Qt::LeftButton) {
        bandPressed_ = true;
        bandArmed_ = false;
        bandShown_ = false;
        bandStart_ = bandEnd_ = pos.toPoint();
        return;
    }
    // A press outside the strip and the plot returns focus to the current read-out.
    SetTextBoxFocus();
}

void Plotwick::canvasMove(QMouseEvent* e)
{
    if (!(e->buttons() & Qt::LeftButton))
        return;
    const PlotMap map = mapFor(model_.leftScale);
    if (lines_.grabbed() != 0) {
        // The dragged position is clamped to the visible view, whichever way the scale runs.
        const double x = std::clamp(
            map.ux(e->position().x()), std::min(map.left, map.right), std::max(map.left, map.right));
        apply(lines_.dragTo(x));
        return;
    }
    if (bandPressed_) {
        // The first move only arms the band, so a slightly moving click never flashes a rectangle.
        if (!bandArmed_) {
            bandArmed_ = true;
            return;
        }
        bandShown_ = true;
        bandEnd_ = e->position().toPoint();
        refreshOverlay();
    }
}

void Plotwick::canvasRelease(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const PlotMap map = mapFor(model_.leftScale);
    if (lines_.grabbed() != 0) {
        const double x = std::clamp(
            map.ux(e->position().x()), std::min(map.left, map.right), std::max(map.left, map.right));
        // The release point is formatted with the read-out pattern and read back, so the line
        // lands on a value the read-out can show; if parsing fails, the raw x is used.
        const double rounded = controlkit::parseNumber(controlkit::formatPattern(x, lineLocFmt_)).value_or(x);
        apply(lines_.release(rounded));
        // The repaint runs whatever release reports, since the grabbed line may be hidden until
        // this point.
        refreshOverlay();
        return;
    }
    if (!bandPressed_)
        return;
    bandPressed_ = false;
    bandShown_ = false;
    refreshOverlay();
    const QPoint end = e->position().toPoint();
    // The band size in twips lets the model tell a click from a zoom.
    const double dx = std::abs(end.x() - bandStart_.x()) * twipsPerPixelX();
    const double dy = std::abs(end.y() - bandStart_.y()) * twipsPerPixelY();
    const UserPoint a { map.ux(bandStart_.x()), map.uy(bandStart_.y()) };
    const UserPoint b { map.ux(end.x()), map.uy(end.y()) };
    const ChartModel::BandResult r = model_.releaseBand(a, b, dx, dy);
    if (r.click) {
        // A click reports the release point in unzoomed twips on the left scale.
        emit GraphClick(NoZoomTwipsX(float(b.x)), NoZoomTwipsY(float(b.y), model_.leftScale));
        return;
    }
    // When the model had to widen a too-small band, the zoom still applies and the beep signals
    // the change.
    if (r.widened)
        beep_();
    const ZoomWindow z = r.zoom;
    model_.setZoom(z.x1, z.y1, z.x2, z.y2);
    repaintAll();
    // The operator sees the new view before the host's handlers do their own work.
    if (canvas_->isVisible())
        canvas_->repaint();
    emit ZoomChanged(model_.zoom().x1, model_.zoom().y1, model_.zoom().x2, model_.zoom().y2);
    SetTextBoxFocus();
}

// ---- scrolling ------------------------------------------------------------------

void Plotwick::onScroll(bool horizontal, int value)
{
    // Values written by applyLayout must not pan the view.
    if (scrollGuard_)
        return;
    if (horizontal)
        model_.panHorizontal(value);
    else
        model_.panVertical(value);
    QScrollBar* bar = horizontal ? hScroll_ : vScroll_;
    // During a slider drag only the axes are redrawn; onScrollReleased does the full repaint.
    if (bar->isSliderDown())
        redrawAxesOnly();
    else
        repaintAll();
}

void Plotwick::onScrollReleased()
{
    repaintAll();
}

// ---- blinking ---------------------------------------------------------------------

void Plotwick::startBlink(const PlotData& data, uint32_t colour, int scaleNo, bool curve, bool points)
{
    // If the old data is in its bright phase, it is redrawn in its own colour before being
    // replaced.
    if (blink_.phaseOn)
        blinkDraw(false);
    // Data with the wrong column shape, or fewer than two rows, clears both flags, so timer ticks
    // do nothing.
    const bool valid = data.hasPlotShape() && data.size() > 1;
    blink_.phaseOn = false;
    blink_.curveOn = curve && valid;
    blink_.pointsOn = points && valid;
    blink_.data = valid ? data : PlotData {};
    blink_.colour = colour;
    blink_.scaleNo = scaleNo;
}

void Plotwick::BlinkCurve(const PlotData& data, uint32_t colour, int scaleNo)
{
    startBlink(data, colour, scaleNo, true, false);
}

void Plotwick::BlinkPoints(const PlotData& data, uint32_t colour, int scaleNo)
{
    startBlink(data, colour, scaleNo, false, true);
}

void Plotwick::BlinkCurveAndPoints(
    const PlotData& data, uint32_t colour, int scaleNo, bool curveOn, bool pointsOn)
{
    startBlink(data, colour, scaleNo, curveOn, pointsOn);
}

void Plotwick::KillBlink()
{
    // Only the flags are cleared; nothing is redrawn here.
    blink_.curveOn = blink_.pointsOn = false;
    blink_.phaseOn = false;
}

void Plotwick::blinkTick()
{
    // Skipped ticks do not flip the phase, so blinking resumes in step once drawing is allowed.
    if (NoRepaint || busy_ || !(blink_.curveOn || blink_.pointsOn))
        return;
    blink_.phaseOn = !blink_.phaseOn;
    blinkDraw(blink_.phaseOn);
}

void Plotwick::blinkDraw(bool bright)
{
    // The stored colour is translated on every draw; the bright phase uses brightened() of that
    // colour.
    const uint32_t own = TranslateColor(blink_.colour);
    const uint32_t c = bright ? brightened(own) : own;
    if (blink_.curveOn)
        PlotCurve(blink_.data, c, blink_.scaleNo);
    if (blink_.pointsOn)
        PlotPoints(blink_.data, c, blink_.scaleNo);
}

// ---- saved settings -----------------------------------------------------------------

void Plotwick::ReadProperties(const controlkit::PropertyBag& bag)
{
    gridLinesOn_ = bag.readBool("blnGridLinesOn", true);
    cursorLinesOn_ = bag.readBool("blnCursorLinesOn", true);
    model_.cursorNumbersOn = bag.readBool("blnCursorNumbers", true);
    // Going through setGridThreshold clamps a stored threshold into 1..9.
    setGridThreshold(bag.readInt16("intGridThreshold", 3));
    // Fractions from a file may be anything: made sound, or refused whole.
    if (!model_.setZoom(bag.readDouble("sngScaleX1Zoom", 0), bag.readDouble("sngScaleY1Zoom", 0),
            bag.readDouble("sngScaleX2Zoom", 1), bag.readDouble("sngScaleY2Zoom", 1)))
        model_.unzoom();
    graphVisible_ = bag.readBool("blnGraphVisible", true);
    const std::array<double, 4> defaults { 0, -1, 1, 2 };
    std::array<float, 4> pos {};
    for (int i = 0; i < 4; ++i) {
        const double v = bag.readDouble(QStringLiteral("sngCsrLine%1").arg(i + 1), defaults[std::size_t(i)]);
        pos[std::size_t(i)] = std::isfinite(v) ? float(v) : float(defaults[std::size_t(i)]);
        lines_.setEnabled(i + 1, bag.readBool(QStringLiteral("blnCsrLine%1").arg(i + 1), true));
    }
    // setAll raises nothing, so loading settings sends no LineChange and rewrites no read-out.
    lines_.setAll(pos[0], pos[1], pos[2], pos[3], bag.readBool("blnRefCsrSet", false));
    backColor_ = bag.readColour("lngBackColor", 0xC0C0C0);
    // A stored system colour is translated once on load, like in setBackColor.
    if (controlkit::isSystemColour(backColor_))
        backColor_ = TranslateColor(backColor_);
    lineLocFmt_ = bag.readText("LineLocFmt", QStringLiteral("####00"));
    applyBackground();
    // Unlike setBackColor, the background is always reapplied and repainted here, even when the
    // colour is unchanged.
    repaintAll();
}

void Plotwick::WriteProperties(controlkit::PropertyBag& bag) const
{
    bag.writeBool("blnGridLinesOn", gridLinesOn_);
    bag.writeBool("blnCursorLinesOn", cursorLinesOn_);
    bag.writeBool("blnCursorNumbers", model_.cursorNumbersOn);
    bag.writeInt16("intGridThreshold", int16_t(model_.gridThreshold));
    bag.writeDouble("sngScaleY1Zoom", model_.zoom().y1);
    bag.writeDouble("sngScaleX1Zoom", model_.zoom().x1);
    bag.writeDouble("sngScaleY2Zoom", model_.zoom().y2);
    bag.writeDouble("sngScaleX2Zoom", model_.zoom().x2);
    bag.writeBool("blnGraphVisible", graphVisible_);
    bag.writeBool("blnRefCsrSet", lines_.refUsed());
    for (int i = 1; i <= 4; ++i) {
        // The positions are written as the float values CursorLines holds, with one enabled flag
        // per line under the same index.
        bag.writeDouble(QStringLiteral("sngCsrLine%1").arg(i), lines_.position(i));
        bag.writeBool(QStringLiteral("blnCsrLine%1").arg(i), lines_.enabled(i));
    }
    bag.writeColour("lngBackColor", backColor_);
    bag.writeText("LineLocFmt", lineLocFmt_);
}

QLineEdit* Plotwick::readoutBox(int readout) const
{
    // Any number outside 1..5 gives nullptr instead of indexing the widget arrays.
    return readout >= kLeftLine && readout <= kStepReadout ? boxes_[readout] : nullptr;
}

SpinButton* Plotwick::spinButton(int readout) const
{
    return readout >= kLeftLine && readout <= kStepReadout ? spins_[readout] : nullptr;
}

QWidget* Plotwick::firstFocusWidget() const
{
    return firstFocus_;
}

QLabel* Plotwick::readoutLabel(int readout) const
{
    return readout >= kLeftLine && readout <= kStepReadout ? labels_[readout] : nullptr;
}

} // namespace plotwick
