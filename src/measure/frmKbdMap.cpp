/*
 * Provides the keyboard window for typing a port map test into a Ductgrid diagram, with all map
 * rules held in a KeyedMap. The menus, buttons, temperature box, mode radios and the diagram's
 * signals call into logic_. logic_ answers through onView, which redraws the widgets from its
 * KeyedMapView, and onPlane, which refreshes one plane's data. Typing still in the entry box or
 * temperature box is handed over before any new test, OK or close, and closing is refused while
 * logic_->OK() fails.
 */
#include "measure/frmKbdMap.h"

#include "controls/ductgrid/Ductgrid.h"
#include "measure/ChildMenus.h"
#include "measure/MapEntry.h"
#include "setups/TestSetupPick.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

namespace parvane::measure {

frmKbdMap::frmKbdMap(WindowHost& host, const bench::ActiveBench& bench, QWidget* parent)
    : QWidget(parent)
    , host_(host)
{
    setObjectName(QStringLiteral("frmKbdMap"));
    setAttribute(Qt::WA_DeleteOnClose);
    KeyedMapHooks hooks;
    // The test is edited by its index in LoadedMapTests; done reports the outcome back to
    // KeyedMap.
    hooks.editDetails = [this](FlowTest& t, std::function<void(bool)> done) {
        AppContext& ctx = host_.context();
        setups::EditTestDetails(
            ctx, t, ctx.state().LoadedMapTests.indexOf(&t), host_.frame(), std::move(done));
    };
    logic_ = std::make_unique<KeyedMap>(host.context(), bench, std::move(hooks));
    build();
    // Installed only after build, because refresh and onPlane use the widgets that build creates.
    logic_->onView = [this](bool planeChanged) { refresh(planeChanged); };
    logic_->onPlane = [this](int plane) {
        if (const FlowTest* t = logic_->test())
            map_->SetPlaneData(plane, t->Condition.Plane(plane)); // the control redraws after its DataChange
    };
}

frmKbdMap::~frmKbdMap() = default;

QPushButton* frmKbdMap::button(const QString& objectName) const
{
    return findChild<QPushButton*>(objectName);
}

void frmKbdMap::build()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    auto* bar = new QMenuBar(this);
    root->setMenuBar(bar);

    auto add
        = [this](QMenu* menu, const QString& text, const char* name, const QKeySequence& key,
              std::function<void()> fn) { return addMenuEntry(this, menu, text, name, key, std::move(fn)); };
    const KeyedMenus menus = addKeyedMenus(
        this, bar, [this] { newTest(); }, [this] { closeWindow(); }, [this] { editDetails(); });
    newTestAct_ = menus.newTest;
    QMenu* edit = menus.edit;
    add(edit, QStringLiteral("Toggle Data Entry Mode"), "mnuToggleMode", {},
        [this] { logic_->ToggleDataEntryMode(); });
    add(edit, QStringLiteral("&Paste Values"), "mnuPaste", {}, [this] { pasteValues(); });
    QMenu* go = bar->addMenu(QStringLiteral("&Go"));
    prevRegionAct_ = add(go, QStringLiteral("&Previous Region"), "mnuPrevRegion", QKeySequence(Qt::Key_F4),
        [this] { logic_->PrevRegion(); });
    nextRegionAct_ = add(go, QStringLiteral("&Next Region"), "mnuNextRegion", QKeySequence(Qt::Key_F5),
        [this] { logic_->NextRegion(); });
    prevPlaneAct_ = add(go, QStringLiteral("Pre&vious Plane"), "mnuPrevPlane", QKeySequence(Qt::Key_F8),
        [this] { logic_->PrevPlane(); });
    nextPlaneAct_ = add(go, QStringLiteral("Ne&xt Plane"), "mnuNextPlane", QKeySequence(Qt::Key_F9),
        [this] { logic_->NextPlane(); });

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    map_ = new ::Ductgrid(this);
    map_->setMinimumSize(360, 300);
    map_->setBorderStyle(1);
    map_->setShowNumbers(true);
    map_->setUnifiedScale(true);
    const auto [bright, dark] = mapColourEnds();
    map_->setForeColorMax(bright);
    map_->setForeColorMin(dark);
    // Every plane starts empty, so the diagram shows nothing until a test loads.
    for (int p = 1; p <= TestCondition::kPlanes; ++p)
        map_->SetPlaneData(p, PlaneRecord {});
    left->addWidget(map_, 1);
    message_ = addMessageLine(this);
    message_->setAlignment(Qt::AlignCenter);
    left->addWidget(message_);
    body->addLayout(left, 1);

    auto* side = new QVBoxLayout;
    auto makeButton = [this](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // The buttons take no focus, so typing stays on the diagram after a click.
        b->setFocusPolicy(Qt::NoFocus); // the diagram keeps the typing
        return b;
    };
    auto* moves = new QGroupBox(QStringLiteral("Move"), this);
    auto* mg = new QGridLayout(moves);
    prevPlane_ = makeButton(QStringLiteral("Previous Plane"), "cmdPrevPlane");
    nextPlane_ = makeButton(QStringLiteral("Next Plane"), "cmdNextPlane");
    prevRegion_ = makeButton(QStringLiteral("Previous Region"), "cmdPrevRegion");
    nextRegion_ = makeButton(QStringLiteral("Next Region"), "cmdNextRegion");
    mg->addWidget(prevPlane_, 0, 0);
    mg->addWidget(nextPlane_, 0, 1);
    mg->addWidget(prevRegion_, 1, 0);
    mg->addWidget(nextRegion_, 1, 1);
    side->addWidget(moves);
    connect(prevPlane_, &QPushButton::clicked, this, [this] { logic_->PrevPlane(); });
    connect(nextPlane_, &QPushButton::clicked, this, [this] { logic_->NextPlane(); });
    connect(prevRegion_, &QPushButton::clicked, this, [this] { logic_->PrevRegion(); });
    connect(nextRegion_, &QPushButton::clicked, this, [this] { logic_->NextRegion(); });

    auto* tempRow = new QHBoxLayout;
    auto* tempLabel = new QLabel(QStringLiteral("Temperature"), this);
    temperature_ = new QLineEdit(this);
    temperature_->setObjectName(QStringLiteral("txtTemperature"));
    temperature_->setMaximumWidth(90);
    temperature_->setFocusPolicy(Qt::ClickFocus); // the diagram keeps the focus on opening
    tempLabel->setBuddy(temperature_);
    tempRow->addWidget(tempLabel);
    tempRow->addWidget(temperature_);
    tempRow->addStretch();
    side->addLayout(tempRow);
    temperature_->installEventFilter(this);
    connect(temperature_, &QLineEdit::returnPressed, this, [this] { map_->setFocus(); });
    connect(temperature_, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also fires on focus loss; without the modified check an untouched box
        // would rewrite the temperature.
        if (!temperature_->isModified())
            return;
        temperature_->setModified(false);
        logic_->setTemperature(temperature_->text());
    });

    auto* modes = new QGroupBox(QStringLiteral("Data Entry"), this);
    auto* ml = new QVBoxLayout(modes);
    byVelocity_ = new QRadioButton(QStringLiteral("Enter data as air velocity"), modes);
    byManometer_ = new QRadioButton(QStringLiteral("Enter data as manometer inches / mm"), modes);
    byVelocity_->setObjectName(QStringLiteral("optVelocity"));
    byManometer_->setObjectName(QStringLiteral("optManometer"));
    ml->addWidget(byVelocity_);
    ml->addWidget(byManometer_);
    side->addWidget(modes);
    connect(byVelocity_, &QRadioButton::clicked, this, [this] { logic_->setVelocityEntry(true); });
    connect(byManometer_, &QRadioButton::clicked, this, [this] { logic_->setVelocityEntry(false); });

    side->addStretch();
    auto* okCancel = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    okCancel->addWidget(ok);
    okCancel->addWidget(cancel);
    side->addLayout(okCancel);
    connect(ok, &QPushButton::clicked, this, [this] { closeWindow(); });
    connect(cancel, &QPushButton::clicked, this, [this] {
        logic_->Cancel();
        closing_ = true;
        closeWindow();
    });
    body->addLayout(side);
    root->addLayout(body, 1);

    // Values typed into the diagram, a highlight picked with the mouse, and Enter or Tab all go to
    // the logic. Shift+Tab steps back one region.
    connect(map_, &Ductgrid::DataChange, this,
        [this](float value, int16_t plane, int16_t region) { logic_->DataChange(value, plane, region); });
    connect(map_, &Ductgrid::HLRegionChange, this, [this](int16_t& region) { logic_->regionChosen(region); });
    connect(map_, &Ductgrid::ReturnKeyPress, this, [this] { moveRegion(1); });
    connect(map_, &Ductgrid::TabKeyPress, this, [this] { moveRegion(1); });
    connect(map_, &Ductgrid::ShiftTabKeyPress, this, [this] { moveRegion(-1); });
    // The diagram's own entry box, filtered for Enter, Tab and multi-value paste; if the control
    // has none, those extras are skipped.
    entry_ = map_->findChild<QLineEdit*>();
    if (entry_)
        entry_->installEventFilter(this);
    setMinimumSize(680, 420);
}

void frmKbdMap::refresh(bool planeChanged)
{
    const KeyedMapView& v = logic_->view();
    const FlowTest* t = logic_->test();
    if (windowTitle() != v.windowCaption)
        setWindowTitle(v.windowCaption);
    newTestAct_->setVisible(logic_->isNew());
    newTestAct_->setEnabled(logic_->isNew());
    // Each property is set only when it differs, to avoid needless redrawing of the control.
    if (map_->DataEntryMode() != v.entryMode)
        map_->setDataEntryMode(v.entryMode);
    byVelocity_->setChecked(v.velocity);
    byManometer_->setChecked(!v.velocity);
    // Typing stays off with no plane in use and while the logic is still initializing.
    const bool typing = !v.noPlanes && !logic_->initializing();
    if (map_->EditNumbers() != typing)
        map_->setEditNumbers(typing);
    if (!map_->HLMode())
        map_->setHLMode(true);
    if (planeChanged && t) {
        for (int p = 1; p <= TestCondition::kPlanes; ++p)
            map_->SetPlaneData(p, t->Condition.Plane(p));
        map_->setCaption(v.caption);
        // Plane 0 means before the first plane, so the highlight uses plane 1 at least.
        map_->SetHLregion(int16_t(std::max(v.plane, 1)), 0, 0);
        map_->setHLRegionNo(int16_t(v.region));
        map_->Refresh();
        temperature_->setText(v.temperature);
    } else if (map_->HLRegionNo() != v.region) {
        map_->setHLRegionNo(int16_t(v.region));
    }
    // A temperature the user is still typing is not overwritten by the logic's value.
    if (!temperature_->hasFocus() || !temperature_->isModified())
        temperature_->setText(v.temperature);
    temperature_->setEnabled(!v.noPlanes);
    const std::pair<QPushButton*, bool> buttons[] = { { prevPlane_, v.prevPlane },
        { nextPlane_, v.nextPlane }, { prevRegion_, v.prevRegion }, { nextRegion_, v.nextRegion } };
    for (const auto& [b, on] : buttons)
        b->setEnabled(on);
    prevPlaneAct_->setEnabled(v.prevPlane);
    nextPlaneAct_->setEnabled(v.nextPlane);
    prevRegionAct_->setEnabled(v.prevRegion);
    nextRegionAct_->setEnabled(v.nextRegion);
    // Initializing takes precedence over the no-plane message; an empty message hides the line.
    const QString message = logic_->initializing() ? QStringLiteral("Initializing")
        : v.noPlanes                               ? kNoPlaneInUse
                                                   : QString();
    message_->setText(message);
    message_->setVisible(!message.isEmpty());
}

void frmKbdMap::moveRegion(int step)
{
    // NoRepaint was set by the event filter on Enter or Tab, so the value takeover and the
    // highlight move share one drawing.
    const bool held = map_->NoRepaint();
    map_->setNoRepaint(false);
    const int plane = logic_->view().plane, region = logic_->view().region;
    if (step > 0)
        logic_->NextRegion();
    else
        logic_->PrevRegion();
    // If the move went nowhere, for example at the last region of the last plane, nothing was
    // drawn. Setting the diagram's own caption again makes it draw once.
    if (held && plane == logic_->view().plane && region == logic_->view().region)
        map_->setCaption(map_->Caption());
}

bool frmKbdMap::exitEdit()
{
    // Cancel, or a new test that left no test, has already settled the close, so OK is not asked.
    if (closing_)
        return true;
    takeOverTyping();
    // A refusal from OK keeps the window open, and closing_ stays false so a later close asks
    // again.
    if (!logic_->OK())
        return false;
    closing_ = true;
    return true;
}

void frmKbdMap::takeOverTyping()
{
    if (temperature_->isModified()) {
        temperature_->setModified(false);
        logic_->setTemperature(temperature_->text());
    }
    // Without this, a value typed but not yet confirmed in the diagram would be lost.
    map_->Refresh(); // takes over a value still in the entry box
}

void frmKbdMap::closeWindow()
{
    closeChild(this);
}

void frmKbdMap::newTest()
{
    takeOverTyping();
    logic_->NewTestCommand();
    // With no test left after the command, the window closes without OK being asked.
    if (!logic_->test()) {
        closing_ = true;
        closeWindow();
    }
}

void frmKbdMap::closeEvent(QCloseEvent* e)
{
    if (!exitEdit()) {
        e->ignore();
        return;
    }
    e->accept();
    // After the window accepts the close, the host refreshes its command states.
    host_.refreshCommands();
}

void frmKbdMap::pasteValues()
{
    const QString text = QApplication::clipboard()->text();
    // A beep tells the user that no value was taken from the clipboard.
    if (logic_->paste(text) == 0)
        host_.context().prompter().beep();
}

bool frmKbdMap::eventFilter(QObject* watched, QEvent* e)
{
    // Several numbers pasted into the entry box fill consecutive regions;
    // one number is the box's own paste.
    if (watched == entry_ && e->type() == QEvent::KeyPress) {
        // Enter and Tab take the typed value over, which the control draws at
        // once, and then move the highlight, which draws again: one drawing
        // serves both (moveRegion draws).
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab)
            map_->setNoRepaint(true);
    }
    // Whitespace or ';' inside the trimmed clipboard marks several values: "1.2 3.4" goes to
    // pasteValues and is consumed, while "1.2" is pasted into the box.
    if (watched == entry_ && e->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(e)->matches(QKeySequence::Paste)
        && QApplication::clipboard()->text().trimmed().contains(
            QRegularExpression(QStringLiteral("[\\s;]")))) {
        pasteValues();
        return true;
    }
    if (watched == temperature_ && e->type() == QEvent::FocusIn)
        QTimer::singleShot(0, temperature_, [t = temperature_] { t->selectAll(); });
    return QWidget::eventFilter(watched, e);
}

} // namespace parvane::measure
