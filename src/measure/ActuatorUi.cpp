/*
 * Connects the measuring window's menu entries, toolbar keys and function keys to an
 * AutoTestSequence that this object creates and owns. The constructor finds the window's existing
 * actions by object name. It adds the valve entries to the menu that holds "&Start Test" and adds
 * valve and power buttons to the toolbar, each wired to the sequence's ValveControl or
 * DepressionControl. refresh then enables, labels and shows these from the sequence's entries(),
 * touching a widget only when its state differs. Losing the application focus, or another MDI
 * child coming to the front, calls lostFocus. The setpoint, exact-move and pass/fail dialogs
 * report back to the sequence through callbacks.
 */
#include "measure/ActuatorUi.h"

#include "measure/ChildMenus.h"
#include "measure/frmExactMove.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace parvane::measure {

namespace {

QMenu* menuOf(QAction* a)
{
    // The first menu among the objects the action is associated with is taken as its menu.
    for (QObject* o : a->associatedObjects())
        if (auto* m = qobject_cast<QMenu*>(o))
            return m;
    return nullptr;
}

void setShown(QAction* a, bool on)
{
    // A null pointer is skipped, so widgets that were never found or created are passed over. The
    // comparison avoids setting a state that is already there.
    if (a && a->isVisible() != on)
        a->setVisible(on);
}

void setOn(QAction* a, bool on)
{
    if (a && a->isEnabled() != on)
        a->setEnabled(on);
}

void setOn(QToolButton* b, bool on)
{
    if (b && b->isEnabled() != on)
        b->setEnabled(on);
}

} // namespace

ActuatorUi::ActuatorUi(
    QWidget* window, WindowHost& host, BenchServices bench, MeasureMachine& machine, QToolBar* bar)
    : QObject(window)
    , window_(window)
    , host_(host)
    , machine_(machine)
    , seq_(std::make_unique<AutoTestSequence>(host.context(), std::move(bench), machine))
{
    // Entries are looked up by object name among all the window's children; a missing one stays
    // null.
    auto find = [window](const char* name) { return window->findChild<QAction*>(QLatin1String(name)); };
    start_ = find("mnuTestStartStop");
    setpoint_ = find("mnuSetpoint");
    deleteRow_ = find("mnuDeleteRow");
    startKey_ = bar ? bar->findChild<QAction*>(QStringLiteral("StartStop")) : nullptr;
    if (start_) {
        // Start/Stop is enabled at once, whatever the sequence's state.
        start_->setEnabled(true);
        connect(start_, &QAction::triggered, this, [this] { seq_->StartTest(); });
    }
    if (setpoint_)
        connect(setpoint_, &QAction::triggered, this, [this] { openSetpointDialog(); });

    ValveControl& valve = seq_->valve();
    // The valve entries exist only when "&Start Test" was found and sits in a menu; otherwise
    // their pointers stay null.
    if (QMenu* test = start_ ? menuOf(start_) : nullptr) {
        test->addSeparator();
        stepOpen_ = addEntry(test, QStringLiteral("Ope&n Valve 1 Step"), "mnuValveStepOpen",
            QKeySequence(Qt::Key_F4), [&valve] { valve.stepMove(true); });
        stepClose_ = addEntry(test, QStringLiteral("C&lose Valve 1 Step"), "mnuValveStepClose",
            QKeySequence(Qt::Key_F5), [&valve] { valve.stepMove(false); });
        // F2 and F3 are keys, not shortcuts: a held key runs the valve, and a
        // shortcut would hide the key's press and release.
        open_ = addEntry(
            test, QStringLiteral("&Open Valve\tF2"), "mnuValveOpen", {}, [&valve] { valve.stepMove(true); });
        close_ = addEntry(test, QStringLiteral("&CloseValve\tF3"), "mnuValveClose", {},
            [&valve] { valve.stepMove(false); });
        exact_ = addEntry(test, QStringLiteral("&Move Valve to Exact Lift"), "mnuValveExact",
            QKeySequence(Qt::SHIFT | Qt::Key_F8), [this] { openExactMove(); });
        // Enabled only while the valve moves: Esc is the sheet's otherwise.
        cancel_ = addEntry(test, QStringLiteral("C&ancel Valve Movement"), "mnuValveCancel",
            QKeySequence(Qt::Key_Escape), [&valve] { valve.cancel(); });
    }
    if (bar) {
        // The new keys go before the "Ductgrid" action when the toolbar has one, and at its end
        // otherwise.
        QAction* before = bar->findChild<QAction*>(QStringLiteral("Ductgrid"));
        extend_ = addKey(bar, before, "Extend", QStringLiteral("Extend"));
        retract_ = addKey(bar, before, "Retract", QStringLiteral("Retract"));
        stepExtend_ = addKey(bar, before, "StepExtend", QStringLiteral("+Step"));
        stepRetract_ = addKey(bar, before, "StepRetract", QStringLiteral("-Step"));
        moveTo_ = addKey(bar, before, "MoveTo", QStringLiteral("Move To"));
        stopValve_ = addKey(bar, before, "StopValve", QStringLiteral("Stop Valve"));
        powerDn_ = addKey(bar, before, "PowerDn", QStringLiteral("Power -"));
        powerUp_ = addKey(bar, before, "PowerUp", QStringLiteral("Power +"));
        // addKey names each button's toolbar action after the button plus "Key", so this loop
        // finds the actions of the two power buttons. Hiding goes through those actions, because a
        // widget on a toolbar is shown or hidden by its action.
        for (QAction* a : bar->actions()) {
            if (a->objectName() == u"PowerDnKey")
                powerDnAction_ = a;
            else if (a->objectName() == u"PowerUpKey")
                powerUpAction_ = a;
        }
        // Extend and Retract act on both press and release, so the valve runs for as long as the
        // key is held.
        connect(extend_, &QToolButton::pressed, this, [&valve] { valve.toolbarHold(true, true); });
        connect(extend_, &QToolButton::released, this, [&valve] { valve.toolbarHold(true, false); });
        connect(retract_, &QToolButton::pressed, this, [&valve] { valve.toolbarHold(false, true); });
        connect(retract_, &QToolButton::released, this, [&valve] { valve.toolbarHold(false, false); });
        connect(stepExtend_, &QToolButton::clicked, this, [&valve] { valve.stepMove(true); });
        connect(stepRetract_, &QToolButton::clicked, this, [&valve] { valve.stepMove(false); });
        connect(moveTo_, &QToolButton::clicked, this, [this] { openExactMove(); });
        connect(stopValve_, &QToolButton::clicked, this, [&valve] { valve.cancel(); });
        DepressionControl& dc = seq_->depression();
        connect(powerUp_, &QToolButton::pressed, this, [&dc] { dc.powerKey(true, true); });
        connect(powerUp_, &QToolButton::released, this, [&dc] { dc.powerKey(true, false); });
        connect(powerDn_, &QToolButton::pressed, this, [&dc] { dc.powerKey(false, true); });
        connect(powerDn_, &QToolButton::released, this, [&dc] { dc.powerKey(false, false); });
    }
    // The sequence asks for the verdict dialog through this callback.
    seq_->onVerdict = [this](bool pass) { showVerdict(pass); };
    // Any application state other than active counts as lost focus.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s != Qt::ApplicationActive)
            seq_->lostFocus();
    });
    // The first refresh sets every entry from the sequence's state.
    refresh();
}

ActuatorUi::~ActuatorUi() = default;

QAction* ActuatorUi::addEntry(
    QMenu* menu, const QString& text, const char* name, const QKeySequence& key, std::function<void()> fn)
{
    return addMenuEntry(window_, menu, text, name, key, std::move(fn));
}

QToolButton* ActuatorUi::addKey(QToolBar* bar, QAction* before, const char* name, const QString& caption)
{
    auto* b = new QToolButton(bar);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    // A click leaves the keyboard focus where it was, so F2, F3 and Esc keep reaching the window.
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* a = before ? bar->insertWidget(before, b) : bar->addWidget(b);
    // The constructor later looks up this name to find the power keys' actions.
    a->setObjectName(QLatin1String(name) + QStringLiteral("Key"));
    return b;
}

void ActuatorUi::refresh()
{
    // Without a test nothing is changed, and the entries keep their last state.
    if (!machine_.test())
        return;
    const ActuatorEntries e = seq_->entries();
    setOn(deleteRow_, e.deleteRow);
    setOn(setpoint_, e.setpoint);
    if (startKey_) {
        // The toolbar Start key stays enabled; its caption follows e.running.
        setOn(startKey_, true);
        const QString caption = e.running ? QStringLiteral("Stop") : QStringLiteral("Start");
        if (startKey_->text() != caption)
            startKey_->setText(caption);
    }
    for (QAction* a : { stepOpen_, stepClose_, open_, close_, exact_ })
        setOn(a, e.valveSteps);
    setOn(cancel_, e.cancelValve);
    for (QToolButton* b : { stepExtend_, stepRetract_, moveTo_ })
        setOn(b, e.valveSteps);
    setOn(stopValve_, e.cancelValve);
    if (stopValve_) {
        // The key's active look while anything moves.
        const QString style
            = e.cancelValve ? QStringLiteral("QToolButton{color:#c00000;font-weight:bold;}") : QString();
        if (stopValve_->styleSheet() != style)
            stopValve_->setStyleSheet(style);
    }
    // The two tips change together: retract_ is set whenever extend_ is, since both are made for
    // the same toolbar.
    if (extend_ && extend_->toolTip() != e.extendTip) {
        extend_->setToolTip(e.extendTip);
        retract_->setToolTip(e.retractTip);
    }
    setShown(powerDnAction_, e.powerKeys);
    setShown(powerUpAction_, e.powerKeys);
}

void ActuatorUi::keyPress(QKeyEvent* e)
{
    // Auto-repeats are dropped, so a held F2 gives one functionKey call. Any Shift, Ctrl or Alt
    // leaves the key alone.
    if (e->isAutoRepeat() || (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
        return;
    // The argument is true for F2, the key the menu lists for opening.
    if (e->key() == Qt::Key_F2 || e->key() == Qt::Key_F3)
        seq_->valve().functionKey(e->key() == Qt::Key_F2);
    else if (e->key() == Qt::Key_Escape && machine_.state != 0)
        seq_->valve().cancel();
}

void ActuatorUi::watchActivation(QMdiSubWindow* own)
{
    if (!own || !host_.mdiArea())
        return;
    connect(host_.mdiArea(), &QMdiArea::subWindowActivated, this, [this, own](QMdiSubWindow* w) {
        // Another child in front; the window's own dialogs are no child.
        if (w && w != own)
            seq_->lostFocus();
    });
}

void ActuatorUi::openSetpointDialog()
{
    // This is the same check that enables the entry, so a shortcut or a direct call does nothing
    // while the entry is off.
    if (!machine_.test() || !seq_->entries().setpoint)
        return;
    auto* d = frmExactMove::DepressionSetpoint(host_.context(), machine_.test()->Condition.Kind,
        seq_->motorControl(), window_, [this](const SetpointForm::Accepted& a, bool offered) {
            // The dialog's result and the offered flag are passed to the depression control as
            // they come.
            seq_->depression().applySetpoint(a, offered);
        });
    d->open();
}

void ActuatorUi::openExactMove()
{
    if (!seq_->entries().valveSteps)
        return;
    // The dialog starts at the last target, kept in ValveControl::exactMoveTarget() between
    // openings.
    auto* d = frmExactMove::ExactMoveTarget(
        host_.context(), ValveControl::exactMoveTarget(), window_, [this](float inches) {
            // The target is stored before the move starts, so the next dialog shows it even if the
            // move is cancelled.
            ValveControl::exactMoveTarget() = inches;
            seq_->valve().moveTo(inches);
        });
    d->open();
}

void ActuatorUi::showVerdict(bool pass)
{
    auto* d = new frmPassFail(pass, window_);
    d->ended = [this](frmPassFail::Ending how) {
        // OK continues the sequence, Quit closes the whole measuring window, and any other ending
        // calls verdictClosed.
        if (how == frmPassFail::Ending::Ok) {
            seq_->verdictOk();
        } else if (how == frmPassFail::Ending::Quit) {
            closeChild(window_);
        } else {
            seq_->verdictClosed();
        }
    };
    d->open();
}

} // namespace parvane::measure
