/*
 * The measuring window: it lays out the menus, the toolbar, five large readouts, range keys, a
 * carburetor diagram, a sheet grid and a port map diagram around a MeasureMachine that holds all
 * the measuring logic. Keys, button presses, sheet row moves and map region choices go to the
 * machine. The machine calls onDisplay when its display changes, and refresh then copies
 * machine_->display() into the widgets. A 50 ms timer drives the machine's watchdog and the
 * actuator controls. registerMeasure installs the two commands that open the window, and either
 * command focuses an already open window instead of opening a second one.
 */
#include "measure/frmMeasure.h"

#include "controls/barrelview/CarburetorMap.h"
#include "controls/ductgrid/Ductgrid.h"
#include "controls/tabulo/TabuloGrid.h"
#include "core/ProjectTests.h"
#include "measure/ChildMenus.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace parvane::measure {

namespace {

// Packs red in the low byte, green in the next and blue in the third, and returns CSS "#rrggbb".
// The top byte is ignored. For example, 0x0000FF gives "#ff0000" and 0xFF0000 gives "#0000ff".
QString cssColour(uint32_t bgr)
{
    return QStringLiteral("#%1%2%3")
        .arg(bgr & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((bgr >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((bgr >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

// A function-local static, so every caller shares one pointer. QPointer turns null when the window
// is destroyed, so after a close focusOpen finds nothing and a new window is opened.
QPointer<frmMeasure>& openWindow()
{
    static QPointer<frmMeasure> window;
    return window;
}

} // namespace

// The machine must exist before any widget is built, because the actuator controls, the button
// lambdas and the grid hookup below all dereference machine_.
frmMeasure::frmMeasure(WindowHost& host, BenchServices bench, QWidget* parent)
    : QWidget(parent)
    , host_(host)
{
    setObjectName(QStringLiteral("frmMeasure"));
    // Closing deletes the window. That clears openWindow() and emits destroyed, which openMeasure
    // uses to refresh the host's commands.
    setAttribute(Qt::WA_DeleteOnClose);
    MeasureHooks hooks;
    // The hook is installed only when the host offers the command. It sets notifying_ so that the
    // testChanged notification that follows the edit can be recognised below.
    if (host.commands().has(CommandId::EditTestDetails))
        hooks.editDetails = [this] {
            notifying_ = true;
            host_.commands().run(CommandId::EditTestDetails);
        };
    machine_ = std::make_unique<MeasureMachine>(host.context(), bench, std::move(hooks));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QMenuBar(this);
    root->setMenuBar(bar);
    buildMenus(bar);
    QToolBar* toolbar = buildToolbar();
    root->addWidget(toolbar);
    actuators_ = new ActuatorUi(this, host, bench, *machine_, toolbar);

    auto* displays = new QGridLayout;
    depression_ = makeBig(this, 28);
    flow_ = makeBig(this, 40);
    lift_ = makeBig(this, 28);
    swirl_ = makeBig(this, 20);
    pitot_ = makeBig(this, 20);
    // Flow spans columns 1–2 of row 0. Row 1 leaves those same two columns for the range key panel
    // added further down.
    displays->addWidget(depression_.box, 0, 0);
    displays->addWidget(flow_.box, 0, 1, 1, 2);
    displays->addWidget(lift_.box, 0, 3);
    displays->addWidget(swirl_.box, 1, 0);
    displays->addWidget(pitot_.box, 1, 3);

    rangePanel_ = new QWidget(this);
    auto* rl = new QHBoxLayout(rangePanel_);
    rl->setContentsMargins(0, 0, 0, 0);
    // "IE" and "E" are sent as the characters 'I' and 'E', the digit keys as their numbers, and
    // the two-line caption "1\n0" as 10. The handler is on pressed, so a key acts when the button
    // goes down, not on release.
    const QStringList keys { "IE", "E", "1", "2", "3", "4", "5", "6", "7", "8", "9", "1\n0" };
    for (const QString& k : keys) {
        auto* b = new QPushButton(k, rangePanel_);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumWidth(28);
        rl->addWidget(b);
        connect(b, &QPushButton::pressed, this, [this, k] {
            if (k == u"IE")
                machine_->rangeKey('I');
            else if (k == u"E")
                machine_->rangeKey('E');
            else
                machine_->rangeKey(k == u"1\n0" ? 10 : k.toInt());
        });
    }
    displays->addWidget(rangePanel_, 1, 1, 1, 2);
    root->addLayout(displays);

    auto* middle = new QHBoxLayout;
    carb_ = new barrelview::CarburetorMap(this);
    carb_->setMinimumSize(160, 160);
    auto* carbBox = new QVBoxLayout;
    carbBox->addWidget(carb_);
    prevRegion_ = new QPushButton(QStringLiteral("Previous Region"), this);
    nextRegion_ = new QPushButton(QStringLiteral("Next Region"), this);
    prevPlane_ = new QPushButton(QStringLiteral("Previous Plane"), this);
    nextPlane_ = new QPushButton(QStringLiteral("Next Plane"), this);
    carbBox->addWidget(prevPlane_);
    carbBox->addWidget(nextPlane_);
    carbBox->addWidget(prevRegion_);
    carbBox->addWidget(nextRegion_);
    carbBox->addStretch();
    for (QPushButton* b : { prevPlane_, nextPlane_, prevRegion_, nextRegion_ })
        b->setFocusPolicy(Qt::NoFocus); // Enter stays the record key
    connect(prevPlane_, &QPushButton::clicked, this, [this] { machine_->nextPlane(-1); });
    connect(nextPlane_, &QPushButton::clicked, this, [this] { machine_->nextPlane(1); });
    connect(prevRegion_, &QPushButton::clicked, this, [this] { machine_->nextRegion(-1); });
    connect(nextRegion_, &QPushButton::clicked, this, [this] { machine_->nextRegion(1); });
    middle->addLayout(carbBox);
    grid_ = new tabulo::TabuloGrid(this);
    grid_->setMinimumHeight(220);
    middle->addWidget(grid_, 1);
    map_ = new ::Ductgrid(this);
    map_->setMinimumSize(300, 220);
    prepareMeasureDiagram(*map_);
    // The diagram passes the region by reference. If the machine refuses the choice, the region is
    // set back to the machine's current view region, so the highlight stays where it was.
    connect(map_, &::Ductgrid::HLRegionChange, this, [this](int16_t& region) {
        if (!machine_->mapRegionChosen(region))
            region = int16_t(machine_->portMap().view().region);
    });
    // Return inside the diagram moves on to the next region, the same as the Next Region button.
    connect(map_, &::Ductgrid::ReturnKeyPress, this, [this] { machine_->nextRegion(1); });
    middle->addWidget(map_, 1);
    root->addLayout(middle, 1);

    // Not placed in any layout: it floats over the window as a red banner. refresh sizes it,
    // centres it and shows or hides it.
    vanishing_ = new QLabel(this);
    vanishing_->setStyleSheet(QStringLiteral("background:#ff0000;color:white;font-weight:bold;padding:8px;"));
    vanishing_->setAlignment(Qt::AlignCenter);
    vanishing_->hide();

    // The machine gets the grid first, and only then is its row change forwarded as the new
    // highlighted row.
    machine_->setGrid(grid_);
    connect(grid_, &tabulo::TabuloGrid::HLChange, this,
        [this](int16_t&, int16_t&, int16_t& newRow, int16_t&) { machine_->onSheetRow(newRow); });
    // The filter on the grid's surface and entry box lets the record and function keys reach the
    // machine before the sheet acts on them. Null parts are skipped.
    for (QObject* o : { static_cast<QObject*>(grid_->surface()), static_cast<QObject*>(grid_->entryBox()) })
        if (o)
            o->installEventFilter(this);
    machine_->onDisplay = [this] { refresh(); };
    // Makes this window the active MDI subwindow when it sits in one, then raises it and activates
    // it.
    machine_->onRaise = [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            host_.mdiArea()->setActiveSubWindow(sub);
        raise();
        activateWindow();
    };
    connect(&host.context().notifier(), &ChangeNotifier::testChanged, this, [this](const FlowTest* t) {
        // Reacts only to a change the edit-details hook asked for, and only for this machine's own
        // test. The flag is cleared first, so one edit leads to exactly one afterDetailsEdited.
        if (notifying_ && t && t == machine_->test()) {
            notifying_ = false;
            machine_->afterDetailsEdited();
        }
    });

    // 50 ms gives 20 ticks a second. The machine's watchdog runs only while it reports itself
    // running, but the actuator controls refresh on every tick.
    watchdog_.setInterval(50);
    connect(&watchdog_, &QTimer::timeout, this, [this] {
        if (machine_->watchdogRunning())
            machine_->onWatchdog();
        actuators_->refresh();
    });
    watchdog_.start();
    setMinimumSize(760, 520);
    // Registers this as the open window, so the open commands focus it instead of creating
    // another.
    openWindow() = this;
}

frmMeasure::~frmMeasure()
{
    // Stops the tick that calls into actuators_ before actuators_ is deleted.
    watchdog_.stop();
    // The controls unhook themselves from the machine, which goes next.
    delete actuators_;
}

// Builds a boxed readout: a caption, a large bold right-aligned value in the given point size, and
// a smaller line beneath.
frmMeasure::Big frmMeasure::makeBig(QWidget* parent, int points)
{
    Big b;
    b.box = new QWidget(parent);
    b.box->setAutoFillBackground(true);
    auto* l = new QVBoxLayout(b.box);
    l->setContentsMargins(4, 2, 4, 2);
    l->setSpacing(0);
    b.caption = new QLabel(b.box);
    b.value = new QLabel(b.box);
    b.below = new QLabel(b.box);
    QFont f = b.value->font();
    f.setPointSize(points);
    f.setBold(true);
    b.value->setFont(f);
    b.value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    b.below->setAlignment(Qt::AlignRight);
    l->addWidget(b.caption);
    l->addWidget(b.value);
    l->addWidget(b.below);
    b.box->setStyleSheet(QStringLiteral("QWidget{background:#f4f4f0;}"));
    return b;
}

// Every property is written only when it differs from what is shown, since refresh runs often. The
// colours are cached in Big, so a stylesheet is rebuilt only when a colour actually changes. The
// line beneath is hidden whenever its text becomes empty.
void frmMeasure::showBig(Big& big, const BigDisplay& d)
{
    if (big.box->isVisible() != d.visible)
        big.box->setVisible(d.visible);
    if (big.caption->text() != d.caption)
        big.caption->setText(d.caption);
    if (big.captionColour != d.captionColour) {
        big.captionColour = d.captionColour;
        big.caption->setStyleSheet(QStringLiteral("color:%1;").arg(cssColour(d.captionColour)));
    }
    if (big.value->text() != d.text)
        big.value->setText(d.text);
    if (big.colour != d.colour) {
        big.colour = d.colour;
        big.value->setStyleSheet(QStringLiteral("color:%1;").arg(cssColour(d.colour)));
    }
    if (big.below->text() != d.below) {
        big.below->setText(d.below);
        big.below->setVisible(!d.below.isEmpty());
    }
}

// Works from the machine's display snapshot. Widget visibility is tested with isVisibleTo(parent),
// so the result does not depend on whether the window itself is currently shown.
void frmMeasure::refresh()
{
    const MeasureDisplay& d = machine_->display();
    if (windowTitle() != d.windowCaption)
        setWindowTitle(d.windowCaption);
    showBig(depression_, d.depression);
    showBig(flow_, d.flow);
    showBig(lift_, d.lift);
    showBig(swirl_, d.swirl);
    showBig(pitot_, d.pitot);
    auto show = [](QWidget* w, bool on) {
        if (w->isVisibleTo(w->parentWidget()) != on)
            w->setVisible(on);
    };
    show(grid_, d.showSheet);
    show(map_, d.showMap);
    show(carb_, d.showCarb);
    show(prevRegion_, d.regionButtons);
    show(nextRegion_, d.regionButtons);
    show(rangePanel_, d.showRangePanel);
    // The plane buttons are shown only with the map.
    show(prevPlane_, d.showMap);
    show(nextPlane_, d.showMap);
    // When the map is shown, refreshMap runs later in this method and overrides these two enables
    // with the map view's own flags.
    prevRegion_->setEnabled(d.regionButtonsEnabled);
    nextRegion_->setEnabled(d.regionButtonsEnabled);
    if (const FlowTest* t = machine_->test()) {
        if (d.showCarb) {
            // The venturi count is reset only when it differs from the test's condition; the
            // highlighted venturi follows the machine's region.
            if (carb_->VenturiCount() != t->Condition.CarbVenturis)
                carb_->setVenturiCount(t->Condition.CarbVenturis);
            carb_->HighlightVenturi(int16_t(machine_->region()));
        }
        if (d.showMap)
            refreshMap(*t);
    }
    if (const FlowTest* t = machine_->test()) {
        // The machine's status text wins when it has any. Otherwise the status shows the test
        // name, three spaces and the row, for example "<name>   Row 3", drawn in black.
        const QString status = !d.status.isEmpty()
            ? d.status
            : t->Name() + QStringLiteral("   Row ") + QString::number(machine_->row());
        if (status_->text() != status)
            status_->setText(status);
        const uint32_t colour = d.status.isEmpty() ? kBlack : d.statusColour;
        if (statusColour_ != colour) {
            statusColour_ = colour;
            status_->setStyleSheet(QStringLiteral("color:%1;").arg(cssColour(colour)));
        }
    }
    if (actuators_)
        actuators_->refresh();
    newTestAction_->setVisible(d.newTestEntry);
    halvardAction_->setVisible(d.halvardFix);
    deleteRowAction_->setVisible(d.showSheet);
    // A port map has no rows to print channel by channel.
    printoutAction_->setVisible(!d.showMap);
    if (d.vanishing.isEmpty()) {
        if (vanishing_->isVisible())
            vanishing_->hide();
    } else {
        // Centred over the window. For example, a 900-wide window and a 300-wide banner put the
        // banner's left edge at x = 300.
        vanishing_->setText(d.vanishing);
        vanishing_->adjustSize();
        vanishing_->move((width() - vanishing_->width()) / 2, (height() - vanishing_->height()) / 2);
        vanishing_->show();
        vanishing_->raise();
    }
}

void frmMeasure::refreshMap(const FlowTest& t)
{
    // The display refreshes many times a second: the diagram is redrawn only
    // when its plane, region or values changed.
    const MapMeasure& pm = machine_->portMap();
    const MapMeasureView v = pm.view();
    // A full reload happens when a different test object is shown or the machine's plane revision
    // has changed. A plane or region move alone redraws without reloading.
    const bool reload = mapShown_ != &t || mapRevision_ != pm.planesRevision();
    if (reload || v.plane != mapView_.plane || v.region != mapView_.region)
        showMeasureDiagram(*map_, t, pm, reload);
    // The shown test, revision and view are recorded after drawing, so the next call compares
    // against what is on screen.
    mapShown_ = &t;
    mapRevision_ = pm.planesRevision();
    mapView_ = v;
    // These enables follow the map view, whatever refresh set just before.
    prevPlane_->setEnabled(v.prevPlane);
    nextPlane_->setEnabled(v.nextPlane);
    prevRegion_->setEnabled(v.prevRegion);
    nextRegion_->setEnabled(v.nextRegion);
}

QAction* frmMeasure::action(const QString& objectName) const
{
    // Looks up child actions by object name, so names must be unique under the window. It returns
    // null for an unknown name.
    return findChild<QAction*>(objectName);
}

void frmMeasure::runCommand(CommandId id)
{
    host_.commands().run(id);
}

void frmMeasure::buildMenus(QMenuBar* bar)
{
    // An entry without a command stays disabled (the actuators enable theirs).
    auto add = [this](QMenu* menu, const QString& text, const char* name, const QKeySequence& key,
                   std::function<void()> fn) {
        const bool runs = bool(fn);
        QAction* a = addMenuEntry(
            this, menu, text, name, key, runs ? std::move(fn) : [] {});
        a->setEnabled(runs);
        return a;
    };
    // Yields null when the host lacks the command, which through add gives a disabled entry.
    auto command = [this](CommandId id) -> std::function<void()> {
        if (!host_.commands().has(id))
            return nullptr;
        return [this, id] { runCommand(id); };
    };
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    newTestAction_ = add(file, QStringLiteral("&New Test"), "mnuFileNew", QKeySequence(Qt::CTRL | Qt::Key_N),
        [this] { machine_->NewTestCommand(); });
    const MeasuringPrintout& printout = host_.context().measuringPrintout();
    // Enabled only when the printout service supplies a print function. It prints the current test
    // with the sheet's printout body and does nothing while there is no test.
    QAction* print = add(file, QStringLiteral("&Print"), "mnuFilePrint", {},
        printout.print ? std::function<void()>([this] {
            if (const FlowTest* t = machine_->test())
                host_.context().measuringPrintout().print(*t, machine_->sheet().GetPrintoutBody());
        })
                       : nullptr);
    if (!printout.print)
        print->setToolTip(QString::fromLatin1(kNotAvailableTip));
    printoutAction_ = add(file, QStringLiteral("Edit &Printout"), "mnuEditPrintout", {}, printout.setup);
    file->addSeparator();
    add(file, QStringLiteral("E&xit Measuring"), "mnuFileExit", {}, [this] { closeChild(this); });

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    std::function<void()> details;
    // Without the host's edit-details command, this entry is added disabled.
    if (host_.commands().has(CommandId::EditTestDetails))
        details = [this] { machine_->EditDetails(); };
    add(edit, QStringLiteral("&Edit this Test's Setup && Conditions"), "mnuEditDetails",
        QKeySequence(Qt::CTRL | Qt::Key_E), details);
    deleteRowAction_ = add(edit, QStringLiteral("&Delete Highlighted Row"), "mnuDeleteRow", {},
        [this] { machine_->DeleteHighlightedRow(); });
    add(edit, QStringLiteral("&Copy Sheet"), "mnuCopySheet", QKeySequence(Qt::CTRL | Qt::Key_C),
        [this] { QApplication::clipboard()->setText(machine_->sheet().copyText()); });
    edit->addSeparator();
    std::function<void()> benchSetup;
    if (host_.commands().has(CommandId::EditHardwareSetup))
        benchSetup = [this] {
            // benchSetupOpen_ marks that the bench setup was opened from here, so changeEvent can
            // call afterBenchSetup once when this window is active again.
            benchSetupOpen_ = true;
            runCommand(CommandId::EditHardwareSetup);
        };
    add(edit, QStringLiteral("&Bench, Sensors, && Units Setup"), "mnuBenchSetup",
        QKeySequence(Qt::CTRL | Qt::Key_B), benchSetup);
    add(edit, QStringLiteral("Test Set&ups"), "mnuSetups", {}, command(CommandId::TestSetups));

    QMenu* test = bar->addMenu(QStringLiteral("&Test"));
    // Added with no handler, so both test entries start disabled.
    add(test, QStringLiteral("&Start Test"), "mnuTestStartStop", QKeySequence(Qt::Key_F8), nullptr);
    add(test, QStringLiteral("&Depression Control Setpoint"), "mnuSetpoint", QKeySequence(Qt::Key_F12),
        nullptr);
    // Opens the request delay dialog below.
    halvardAction_ = add(test, QStringLiteral("Halvard Fix"), "mnuHalvardFix", QKeySequence(Qt::Key_F9),
        [this] { halvardFix(); });

    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    add(view, QStringLiteral("&Head Graph"), "mnuGraph", {}, command(CommandId::ViewHeadGraph));
    add(view, QStringLiteral("&Carburetor Graph"), "mnuCarb", {}, command(CommandId::ViewCarbGraph));
    add(view, QStringLiteral("&Port Map"), "mnuDuctgrid", {}, command(CommandId::ViewPortMap));

    // Hidden: the capture of Flow Com frames.
    auto* capture = new QAction(QStringLiteral("Flow Com Capture"), this);
    // Not added to any menu. Being an action of this widget with a WidgetWithChildrenShortcut
    // context, F7 works only while focus is inside this window.
    capture->setObjectName(QStringLiteral("mnuFlowComCapture"));
    capture->setShortcut(QKeySequence(Qt::Key_F7));
    capture->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    capture->setCheckable(true);
    connect(capture, &QAction::triggered, this, [this] { machine_->toggleFlowComCapture(); });
    addAction(capture);
}

// Must run after buildMenus: each key looks up its menu entry by name and dereferences it, so
// every name in the table must exist. The enabled state is copied once, and triggering a key
// triggers its entry.
QToolBar* frmMeasure::buildToolbar()
{
    // The keys the operator reaches without the menus, each the menu entry of
    // the same meaning (disabled where that entry is), then the status box.
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    struct Key {
        const char* key;
        const char* caption;
        const char* menu;
    };
    const Key keys[] = {
        { "StartStop", "Start", "mnuTestStartStop" },
        { "EditDetails", "Details", "mnuEditDetails" },
        { "Print", "Print", "mnuFilePrint" },
        { "Setup", "Setups", "mnuSetups" },
        { "Ductgrid", "Port Map", "mnuDuctgrid" },
        { "Carb", "Carb", "mnuCarb" },
        { "Graph", "Graph", "mnuGraph" },
        { "Exit", "Exit", "mnuFileExit" },
    };
    for (const Key& k : keys) {
        QAction* source = action(QLatin1String(k.menu));
        QAction* a = bar->addAction(QLatin1String(k.caption));
        a->setObjectName(QLatin1String(k.key));
        a->setToolTip(source->iconText());
        a->setEnabled(source->isEnabled());
        connect(a, &QAction::triggered, source, &QAction::trigger);
    }
    bar->addSeparator();
    status_ = new QLineEdit(bar);
    status_->setReadOnly(true);
    status_->setFocusPolicy(Qt::NoFocus);
    status_->setMinimumWidth(160);
    bar->addWidget(status_);
    return bar;
}

void frmMeasure::halvardFix()
{
    // Opened non-modally and deleted on close. The box is prefilled with the current sensor delay
    // to two decimals, so 0.5 shows as "0.50".
    auto* dlg = new QInputDialog(this);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->setWindowTitle(QStringLiteral("Halvard Fix"));
    dlg->setLabelText(QStringLiteral("Request delay (0 to 3 s):"));
    dlg->setInputMode(QInputDialog::TextInput);
    dlg->setTextValue(QString::number(host_.context().state().sensorDelay, 'f', 2));
    connect(dlg, &QInputDialog::textValueSelected, this, [this](const QString& text) {
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);
        // Text that does not parse is passed as -1. If the machine rejects the value, the dialog
        // opens again, prefilled with the stored delay.
        if (!machine_->setHalvardFix(ok ? v : -1))
            halvardFix();
    });
    dlg->open();
}

void frmMeasure::closeEvent(QCloseEvent* e)
{
    // The machine decides whether the window may close. A refusal ignores the event and keeps the
    // window and its timer running.
    if (!machine_->Leave()) {
        e->ignore();
        return;
    }
    watchdog_.stop();
    e->accept();
}

void frmMeasure::keyPressEvent(QKeyEvent* e)
{
    // Keys of the sheet reached the machine through the event filter already.
    if (!grid_->isAncestorOf(QApplication::focusWidget())) {
        machine_->keyDown(e->key(), e->isAutoRepeat(), e->modifiers());
        actuators_->keyPress(e);
    }
    QWidget::keyPressEvent(e);
}

void frmMeasure::keyReleaseEvent(QKeyEvent* e)
{
    // Releases follow the same rule as presses.
    if (!grid_->isAncestorOf(QApplication::focusWidget()))
        machine_->keyUp(e->key(), e->isAutoRepeat());
    QWidget::keyReleaseEvent(e);
}

bool frmMeasure::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Enter is the bench's record key here, not a move in the sheet.
        if (enter || k->key() == Qt::Key_F2 || k->key() == Qt::Key_F3) {
            if (e->type() == QEvent::KeyPress) {
                machine_->keyDown(k->key(), k->isAutoRepeat(), k->modifiers());
                actuators_->keyPress(k);
            } else
                machine_->keyUp(k->key(), k->isAutoRepeat());
            return true;
        }
        // A letter or digit press without Ctrl or Alt is reported to the machine but still reaches
        // the sheet, because the event is not consumed. Its release is not forwarded.
        if (e->type() == QEvent::KeyPress && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            && !k->text().isEmpty() && k->text().front().isLetterOrNumber()) {
            machine_->keyDown(k->key(), k->isAutoRepeat(), k->modifiers());
        }
    }
    return QWidget::eventFilter(watched, e);
}

void frmMeasure::changeEvent(QEvent* e)
{
    // Runs when this window becomes active. afterBenchSetup runs only on the first activation
    // after the bench setup was opened from this window's menu.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        machine_->onActivated();
        if (benchSetupOpen_) {
            benchSetupOpen_ = false;
            machine_->afterBenchSetup();
        }
    }
    QWidget::changeEvent(e);
}

namespace {

frmMeasure* openMeasure(WindowHost& host, const BenchServices& bench)
{
    // The subwindow deletes itself on close, which deletes this widget and so triggers the queued
    // command refresh below.
    auto* w = new frmMeasure(host, bench);
    QMdiSubWindow* sub = host.mdiArea()->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The actuator controls watch activation of the subwindow, not of the inner widget.
    w->actuators().watchActivation(sub);
    sub->resize(900, 640);
    // Queued: a window still open when the frame goes is destroyed with it.
    QObject::connect(
        w, &QObject::destroyed, host.frame(), [&host] { host.refreshCommands(); }, Qt::QueuedConnection);
    sub->show();
    return w;
}

bool focusOpen(WindowHost& host)
{
    // Returns false when no measuring window exists. Otherwise it focuses that window and returns
    // true.
    frmMeasure* w = openWindow();
    if (!w)
        return false;
    focusChild(host.mdiArea(), w);
    return true;
}

} // namespace

// The host is captured by reference, so it must outlive both commands. Each command reuses an open
// window when there is one, and refreshes the host's commands after it opens a new window.
void registerMeasure(WindowHost& host, BenchServices bench)
{
    host.commands().set(CommandId::TestNewViaSensors, [&host, bench] {
        if (focusOpen(host))
            return;
        frmMeasure* w = openMeasure(host, bench);
        // A new test that the machine does not start closes the freshly opened subwindow straight
        // away.
        if (!w->machine().NewTest())
            w->parentWidget()->close();
        host.refreshCommands();
    });
    host.commands().set(CommandId::TestEditViaSensors, [&host, bench] {
        if (focusOpen(host))
            return;
        AppState& st = host.context().state();
        QMdiSubWindow* active = host.mdiArea()->activeSubWindow();
        if (!active || !active->widget()) {
            host.context().prompter().beep();
            return;
        }
        const QString name = active->widget()->objectName();
        // The list follows the active window: map tests for frmDuctgrid, carburetor tests for
        // frmCarbGraph, head tests otherwise, each with its own highlighted index.
        LoadedTestList* list = &st.LoadedHeadTests;
        int index = st.headGraphHighlight;
        if (name == u"frmDuctgrid") {
            list = &st.LoadedMapTests;
            index = st.mapHighlight;
        } else if (name == u"frmCarbGraph") {
            list = &st.LoadedCarbTests;
            index = st.carbGraphHighlight;
        }
        // The highlight index is 1-based, so a list of 3 tests accepts only indices 1 through 3.
        // An index out of range, or a test already being edited, only beeps.
        if (index < 1 || index > list->count() || list->test(index).BeingEdited) {
            host.context().prompter().beep();
            return;
        }
        frmMeasure* w = openMeasure(host, bench);
        w->machine().EditOldTest(list->test(index));
        host.refreshCommands();
    });
}

} // namespace parvane::measure
