/*
 * The MDI main window. Menus come from menuTree and toolbar keys from toolKeys. Each action runs a
 * CommandId through the program's CommandOpeners, and the frame registers the commands it handles
 * itself. refreshCommands recomputes every action's enabled state and tip, and each key's picture,
 * from a snapshot of the open child windows. Those refreshes are coalesced by refreshCommandsSoon
 * and triggered by an event filter on every subwindow. load runs the start-up steps with the
 * splash as this window's host. closeEvent closes the children first, then runs the stop steps
 * once.
 */
#include "app/frmMain.h"

#include "app/FrameCommands.h"
#include "app/Program.h"
#include "app/ToolbarPictures.h"
#include "app/frmSplash.h"
#include "app/frmTestListColumns.h"
#include "controls/common/Twips.h"
#include "core/AppContext.h"
#include "core/ProjectFile.h"
#include "database/frmCustomer.h"
#include "database/frmNameEdit.h"
#include "model/ErrorTrace.h"
#include "model/TestCondition.h"
#include "model/TestFields.h"

#include "core/db/Dialect.h"
#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>

#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace parvane {

// Builds panels 1 and 2. The second text is KindText of the setup kind, a colon, then the setup
// name.
QStringList statusTexts(const QString& projectFile, int32_t setupKind, const QString& setupName)
{
    return { QStringLiteral("Project = ") + projectFile,
        QStringLiteral("Test Setup =  ") + KindText(setupKind) + QStringLiteral(":     ") + setupName };
}

frmMain::frmMain(Program& program, QWidget* parent)
    : QMainWindow(parent)
    , program_(program)
    , mdi_(new QMdiArea(this))
    , toolbar_(new QToolBar(QStringLiteral("Toolbar"), this))
    , panel1_(new QLabel(this))
    , panel2_(new QLabel(this))
    , panel3_(new QLabel(this))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(applicationTitle());
    setCentralWidget(mdi_);
    toolbar_->setObjectName(QStringLiteral("Tbar"));
    toolbar_->setMovable(false);
    addToolBar(toolbar_);
    statusBar()->setObjectName(QStringLiteral("SBar"));
    panel1_->setObjectName(QStringLiteral("Panel1"));
    panel2_->setObjectName(QStringLiteral("Panel2"));
    // The three panels each get stretch 1 and share the width equally. Panel 3 shows only for a
    // server database (see SetStatusText).
    statusBar()->addWidget(panel1_, 1);
    statusBar()->addWidget(panel2_, 1);
    panel3_->setObjectName(QStringLiteral("Panel3"));
    statusBar()->addWidget(panel3_, 1);
    // Menus and keys must exist before the final refreshCommands, which walks actions_ and keys_.
    buildMenus();
    buildToolbar();
    registerFrameCommands();
    // A window opening, closing, hiding or taking the focus changes what can run.
    mdi_->viewport()->installEventFilter(this);
    // Activation alone fires no Show or Hide, so it is watched here as well.
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this] { refreshCommandsSoon(); });
    auto* help = new QAction(this);
    // F1 opens help for the active child window (see showActiveHelp).
    help->setShortcut(QKeySequence(Qt::Key_F1));
    help->setShortcutContext(Qt::WindowShortcut);
    connect(help, &QAction::triggered, this, [this] { showActiveHelp(); });
    addAction(help);

    ProgramProjectHooks& hooks = program_.context().projectHooks();
    // Project code that opens or saves a project reaches the frame through these hooks: the bars,
    // the status panels and the report menu captions.
    hooks.showBars = [this](bool toolbar, bool bar) { showBars(toolbar, bar); };
    hooks.setStatusText = [this] { SetStatusText(); };
    hooks.rebuildReportMenu = [this] { UpdateCustomReportMenu(); };
    // The status bar names the current setup and the database, whoever changes them.
    ChangeNotifier& notifier = program_.context().notifier();
    connect(&notifier, &ChangeNotifier::currentSetupChanged, this, [this] { SetStatusText(); });
    connect(&notifier, &ChangeNotifier::databaseFileChanged, this, [this] { SetStatusText(); });
    // At this point only the frame's own commands have openers, so every other item shows as not
    // available until registerWindows refreshes again.
    refreshCommands();
}

frmMain::~frmMain()
{
    // The base class would delete the child windows after this part of the
    // frame is gone, and a child going away asks the frame to refresh its
    // commands: they go while the whole frame is still there.
    disconnect(mdi_, nullptr, this, nullptr);
    mdi_->viewport()->removeEventFilter(this);
    // Each child's filter is removed before it is deleted, so its Hide or title events call no
    // frame code.
    for (QMdiSubWindow* w : mdi_->subWindowList()) {
        w->removeEventFilter(this);
        delete w;
    }
}

void frmMain::buildMenus()
{
    // Top menus go in first, because a submenu finds its parent by the path before its last '/'.
    for (const char* top : topMenus()) {
        QMenu* menu = menuBar()->addMenu(QString::fromLatin1(top));
        menus_[QString::fromLatin1(top)] = menu;
    }
    auto menuFor = [this](const QString& path) {
        auto it = menus_.find(path);
        if (it != menus_.end())
            return it->second;
        // A submenu (or a hidden pop-up) under its parent's path.
        const qsizetype cut = path.lastIndexOf(u'/');
        const QString caption = path.mid(cut + 1);
        QMenu* menu;
        if (isPopupMenu(path)) {
            // A pop-up is not added to the menu bar. It stays reachable through popupMenu(path)
            // for the window that shows it.
            menu = new QMenu(caption, this);
            // The highlighted test may have changed since the last refresh.
            connect(menu, &QMenu::aboutToShow, this, [this] { refreshCommands(); });
        } else {
            QMenu* parent = menus_.at(path.left(cut));
            menu = parent->addMenu(caption);
        }
        menus_[path] = menu;
        return menu;
    };
    for (const MenuEntry& e : menuTree()) {
        QMenu* menu = menuFor(QString::fromLatin1(e.menu));
        menu->setToolTipsVisible(true);
        // An entry without text becomes a separator.
        if (!e.text) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(QString::fromLatin1(e.text));
        a->setObjectName(QString::fromLatin1(e.objectName));
        if (e.shortcut)
            a->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
        a->setCheckable(e.checkable);
        const CommandId id = e.id;
        // Each click runs its command id through runStep, inside a trace frame named for the click
        // handler.
        connect(a, &QAction::triggered, this, [this, id] {
            ETracker et("frmMain", "mnu_Click");
            runStep(et, [&] { program_.commands().run(id); });
        });
        actions_[id] = a;
    }
    // The report items get their captions from the stored report titles as soon as they exist.
    UpdateCustomReportMenu();
    // The Window menu ends with the open child windows, the active one checked.
    QMenu* window = menus_.at(QStringLiteral("&Window"));
    connect(window, &QMenu::aboutToShow, this, [this, window] { listChildWindows(window); });
}

void frmMain::listChildWindows(QMenu* menu)
{
    // Entries from the last showing are marked with the childWindow property, so only those are
    // removed before the list is rebuilt.
    for (QAction* a : menu->actions())
        if (a->property("childWindow").toBool())
            delete a;
    int n = 0;
    for (QMdiSubWindow* w : mdi_->subWindowList()) {
        if (!w->isVisible())
            continue;
        if (n == 0)
            menu->addSeparator()->setProperty("childWindow", true);
        ++n;
        // Ampersands are doubled, so a title shows them literally instead of making an access key.
        const QString title = w->windowTitle().replace(u'&', QStringLiteral("&&"));
        // Only the first nine windows get "&1" to "&9" access numbers; the tenth and later show
        // their bare title.
        QAction* a = menu->addAction(n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(title) : title);
        a->setProperty("childWindow", true);
        a->setCheckable(true);
        a->setChecked(w == mdi_->activeSubWindow());
        // The QPointer becomes null if the subwindow is deleted before the item is clicked, and
        // then the click does nothing.
        connect(a, &QAction::triggered, this, [this, target = QPointer<QMdiSubWindow>(w)] {
            if (!target)
                return;
            if (target->isMinimized())
                target->showNormal();
            mdi_->setActiveSubWindow(target);
        });
    }
}

void frmMain::buildToolbar()
{
    // 28 by 28 icons, so PictureEngine draws at 0.875 scale.
    toolbar_->setIconSize(QSize(28, 28));
    for (const ToolKeyInfo& k : toolKeys()) {
        QAction* a = toolbar_->addAction(toolbarPicture(k.picture), QString::fromLatin1(k.name));
        a->setObjectName(QString::fromLatin1(k.name));
        // keys_ and keyPictures_ are indexed by ToolKey. keyPictures_ records the picture on show,
        // so refreshCommands replaces an icon only when its picture changes.
        keys_[size_t(k.key)] = a;
        keyPictures_[size_t(k.key)] = k.picture;
        const ToolKey key = k.key;
        const CommandId command = k.command;
        connect(a, &QAction::triggered, this, [this, key, command] {
            ETracker et("frmMain", "tbToolBar_ButtonClick");
            runStep(et, [&] {
                // The Exit key closes the active child instead of running its command.
                if (key == ToolKey::Exit)
                    closeActiveChild();
                else
                    program_.commands().run(command);
            });
            // A click can open or close windows or change state, so the commands are refreshed
            // afterwards.
            refreshCommandsSoon();
        });
    }
}

void frmMain::closeActiveChild()
{
    QMdiSubWindow* w = mdi_->activeSubWindow();
    // Nothing happens with no active child, with an empty subwindow, or when the active child is
    // the main form window.
    if (!w || !w->widget() || w->widget()->objectName() == QLatin1String(windowname::MainForm))
        return;
    w->close();
}

void frmMain::showActiveHelp()
{
    // A child that is a ChildWindow supplies its own topic; anything else falls back to 2.
    int topic = 2; // the main window's own page
    if (QMdiSubWindow* w = mdi_->activeSubWindow())
        if (const auto* child = dynamic_cast<const ChildWindow*>(w->widget()))
            topic = child->helpTopic();
    program_.context().help().show(topic);
}

void frmMain::UpdateCustomReportMenu()
{
    const AppState& s = program_.context().state();
    // Every report kind and definition slot gets its caption from the stored title at
    // reports[n][kind].
    for (int kind = 0; kind < kReportKinds; ++kind)
        for (int n = 0; n < kReportDefinitions; ++n)
            actions_[reportCommand(kind, n)]->setText(
                reportMenuCaption(n, s.reports[size_t(n)][size_t(kind)].title));
}

void frmMain::registerFrameCommands()
{
    CommandOpeners& c = program_.commands();
    AppContext& ctx = program_.context();
    c.set(CommandId::FileExit, [this] { close(); });
    c.set(CommandId::FileExitNoWrite, [this] {
        exitWithoutProjectWrite_ = true;
        close();
        // closeEvent reads exitWithoutProjectWrite_, so it must be set for the duration of
        // close().
        exitWithoutProjectWrite_ = false; // still open: a child refused
    });
    c.set(CommandId::ProjectSave, [&ctx] { ProjectFileRw(ctx, ctx.state().projectFile, false, false); });
    c.set(CommandId::ProjectOpen, [this] { openProjectCommand(program_); });
    c.set(CommandId::ProjectSaveAs, [this] { saveProjectAs(program_); });
    c.set(CommandId::FileChangeDatabase, [this] { changeDatabaseCommand(program_); });
    c.set(CommandId::FileCloseAll, [this] { closeAllTests(program_); });
    c.set(CommandId::HelpContents, [&ctx] { ctx.help().show(1); });
    // The test lists' pop-ups act on the highlighted test of their own list.
    struct Popup {
        // One row per test list, holding that list's pop-up commands.
        LoadedList list;
        CommandId details, color, close, remove, reference;
    };
    const Popup popups[] = {
        { LoadedList::Head, CommandId::HeadPopupDetails, CommandId::HeadPopupColor, CommandId::HeadPopupClose,
            CommandId::HeadPopupDelete, CommandId::HeadPopupReference },
        { LoadedList::Carb, CommandId::CarbPopupDetails, CommandId::CarbPopupColor, CommandId::CarbPopupClose,
            CommandId::CarbPopupDelete, CommandId::CarbPopupReference },
        { LoadedList::Map, CommandId::MapPopupDetails, CommandId::MapPopupColor, CommandId::MapPopupClose,
            CommandId::MapPopupDelete, CommandId::FileMakeReference /* none: a port map has no reference */ },
    };
    for (const Popup& p : popups) {
        const LoadedList list = p.list;
        // The pop-up is shown by the active window, whose highlighted test the details command edits.
        c.set(p.details, [this, &ctx] {
            // Delegates to whichever opener handles EditTestDetails and beeps when the run returns
            // false.
            if (!program_.commands().run(CommandId::EditTestDetails))
                ctx.prompter().beep();
        });
        c.set(p.color, [this, list] { changeHighlightedTestColor(program_, list); });
        c.set(p.close, [this, list] { closeHighlightedTest(program_, list); });
        c.set(p.remove, [this, list] { deleteHighlightedTest(program_, list); });
        if (list != LoadedList::Map)
            c.set(p.reference, [this, list] { makeHighlightedTestReference(program_, list); });
    }
    c.set(CommandId::FileMakeReference, [this, &ctx] {
        // Both commands choose the list from the active window's object name and beep for any
        // other window.
        const QString active = menuSnapshot().active;
        if (active == QLatin1String(windowname::HeadGraph))
            makeHighlightedTestReference(program_, LoadedList::Head);
        else if (active == QLatin1String(windowname::CarbGraph))
            makeHighlightedTestReference(program_, LoadedList::Carb);
        else
            ctx.prompter().beep();
    });
    c.set(CommandId::QuickColor, [this, &ctx] {
        const QString active = menuSnapshot().active;
        if (active == QLatin1String(windowname::CarbGraph))
            changeHighlightedTestColor(program_, LoadedList::Carb);
        else if (active == QLatin1String(windowname::PortMap))
            changeHighlightedTestColor(program_, LoadedList::Map);
        else if (active == QLatin1String(windowname::HeadGraph)
            || active == QLatin1String(windowname::MainForm))
            changeHighlightedTestColor(program_, LoadedList::Head);
        else
            ctx.prompter().beep();
    });
    c.set(CommandId::HelpAbout, [&ctx] {
        ctx.prompter().message(
            aboutText(ctx.state().ProgramFolder), MessageIcon::Information, QStringLiteral("About Parvane"));
    });
    c.set(CommandId::WindowToolbar, [this, &ctx] {
        // Each toggle flips only its own flag, then reapplies both bars from state.
        ctx.state().toolbarShown = !ctx.state().toolbarShown;
        showBars(ctx.state().toolbarShown, ctx.state().statusWindowShown);
    });
    c.set(CommandId::WindowStatusBar, [this, &ctx] {
        ctx.state().statusWindowShown = !ctx.state().statusWindowShown;
        showBars(ctx.state().toolbarShown, ctx.state().statusWindowShown);
    });
    c.set(CommandId::WindowTileHorizontal, [this] { tileHorizontal(); });
    c.set(CommandId::WindowTileVertical, [this] { tileVertical(); });
    c.set(CommandId::WindowCascade, [this] { mdi_->cascadeSubWindows(); });
    // The master lists are modal, opened without a nested event loop.
    auto openModal = [](QDialog* dialog) {
        // open() shows the dialog modally without blocking. With WA_DeleteOnClose the dialog
        // deletes itself when closed, and release hands it over from its unique_ptr.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    };
    c.set(CommandId::EditCustomers, [this, &ctx, openModal] {
        openModal(database::frmCustomer(ctx.state().databaseFile, ctx.prompter(), this).release());
    });
    c.set(CommandId::EditOperators, [this, &ctx, openModal] {
        openModal(database::frmOperator(ctx.state().databaseFile, ctx.prompter(), this).release());
    });
    c.set(CommandId::EditTestListColumns,
        [this, &ctx, openModal] { openModal(new frmTestListColumns(ctx, this)); });
    c.set(CommandId::EditCustomNames, [this, &ctx, openModal] {
        openModal(new database::frmNameEdit(
            ctx.state().CustomDataNames, ctx.state().databaseFile, ctx.prompter(), this));
    });
}

MenuSnapshot frmMain::menuSnapshot() const
{
    MenuSnapshot s;
    const QMdiSubWindow* active = mdi_->activeSubWindow();
    // The active name counts only for a visible child with a widget, so a closed but hidden window
    // is never reported as active.
    if (active && active->isVisible() && active->widget()) {
        s.active = active->widget()->objectName();
        if (const auto* child = dynamic_cast<const ChildWindow*>(active->widget()))
            s.activeGraphZoomed = child->zoomed();
    }
    // A window that has closed is hidden: it no longer counts.
    for (const QMdiSubWindow* w : mdi_->subWindowList()) {
        if (!w->isVisible() || !w->widget())
            continue;
        ++s.visibleChildren;
        const QString name = w->widget()->objectName();
        if (name == QLatin1String(windowname::Measure))
            s.measuring = editOfCaption(w->widget()->windowTitle());
        else if (name == QLatin1String(windowname::KbdEntry) || name == QLatin1String(windowname::KbdMap))
            s.keyboard = editOfCaption(w->widget()->windowTitle());
    }
    return s;
}

void frmMain::refreshCommandsSoon()
{
    // Coalesces refreshes: several Show, Hide or title events in one pass of the event loop
    // schedule only one refresh, run after the current events.
    if (refreshPending_)
        return;
    refreshPending_ = true;
    QTimer::singleShot(0, this, [this] {
        refreshPending_ = false;
        refreshCommands();
    });
}

void frmMain::refreshCommands()
{
    // Toolbars and menu-bar visibility are adjusted first, because the rules depend on which child
    // is active.
    adjustToolbars();
    const MenuState rules = adjustMenus(menuSnapshot());
    const CommandOpeners& openers = program_.commands();
    // Setting a state an action already has still costs (reading a tip back
    // builds it from the caption), so what was applied last is kept here.
    applied_.resize(actions_.size() + kToolKeyCount);
    auto apply = [](Applied& last, QAction* a, bool enabled, const QString& tip) {
        if (last.known && last.enabled == enabled && last.tip == tip)
            return;
        a->setEnabled(enabled);
        a->setToolTip(tip);
        last = { true, enabled, tip };
    };
    const QString notAvailable = QString::fromLatin1(kNotAvailableTip);
    AppState& st = program_.context().state();
    // "&Delete Test" on a test it cannot delete says why instead of doing nothing.
    auto deleteRefusal = [&st](CommandId id) {
        switch (id) {
        case CommandId::HeadPopupDelete:
            return whyNoDelete(st, LoadedList::Head);
        case CommandId::CarbPopupDelete:
            return whyNoDelete(st, LoadedList::Carb);
        case CommandId::MapPopupDelete:
            return whyNoDelete(st, LoadedList::Map);
        default:
            return QString();
        }
    };
    size_t n = 0;
    // Checks run in order: no opener means not available, then a delete refusal, then the menu
    // rules. Only an action that passes all three is enabled, with an empty tip.
    for (auto& [id, a] : actions_) {
        Applied& last = applied_[n++];
        if (!openers.has(id)) {
            apply(last, a, false, notAvailable);
            continue;
        }
        const QString refusal = deleteRefusal(id);
        if (!refusal.isEmpty()) {
            apply(last, a, false, refusal);
            continue;
        }
        if (!rules.allows(id))
            apply(last, a, false, rules.why(id));
        else
            apply(last, a, true, QString());
    }
    for (const ToolKeyInfo& k : toolKeys()) {
        const KeyState& state = rules.key(k.key);
        // The Exit key is always available, because it runs closeActiveChild and not a registered
        // command.
        const bool available = k.key == ToolKey::Exit || openers.has(k.command);
        QString tip = available ? state.tip : notAvailable;
        tip.replace(QStringLiteral("&&"), QStringLiteral("&")); // a tip shows no access keys
        apply(applied_[actions_.size() + size_t(k.key)], keys_[size_t(k.key)], available && state.enabled,
            tip.isEmpty() ? QString::fromLatin1(k.name) : tip);
        int& shown = keyPictures_[size_t(k.key)];
        if (shown != state.picture) {
            shown = state.picture;
            keys_[size_t(k.key)]->setIcon(toolbarPicture(shown));
        }
    }
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildPolished:
        // A subwindow added to the MDI area is announced on the viewport. Each one gets this
        // filter, so its own Show, Hide and title changes reach the cases below.
        if (watched == mdi_->viewport())
            if (auto* w = qobject_cast<QMdiSubWindow*>(static_cast<QChildEvent*>(event)->child()))
                w->installEventFilter(this);
        break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowTitleChange:
        // The viewport's own Show and Hide are ignored; only subwindow events trigger a refresh.
        if (watched != mdi_->viewport())
            refreshCommandsSoon();
        break;
    default:
        break;
    }
    // The event is never consumed here; the base class decides.
    return QMainWindow::eventFilter(watched, event);
}

AppContext& frmMain::context()
{
    return program_.context();
}

CommandOpeners& frmMain::commands()
{
    return program_.commands();
}

QAction* frmMain::action(CommandId id) const
{
    // Null for an id that has no menu item.
    auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

QMenu* frmMain::popupMenu(const QString& path) const
{
    // Null for an unknown path.
    auto it = menus_.find(path);
    return it == menus_.end() ? nullptr : it->second;
}

void frmMain::showBars(bool toolbar, bool statusBarShown)
{
    statusBar()->setVisible(statusBarShown);
    // `toolbar` only sets the menu check mark. adjustToolbars takes the toolbar's visibility from
    // state.toolbarShown.
    action(CommandId::WindowToolbar)->setChecked(toolbar);
    action(CommandId::WindowStatusBar)->setChecked(statusBarShown);
    adjustToolbars();
}

bool frmMain::childHasOwnMenus() const
{
    const QMdiSubWindow* w = mdi_->activeSubWindow();
    if (!w || !w->isVisible() || !w->widget())
        return false;
    const QString name = w->widget()->objectName();
    // Only measuring and keyboard windows bring their own menus and keys.
    return name == QLatin1String(windowname::Measure) || name == QLatin1String(windowname::KbdEntry)
        || name == QLatin1String(windowname::KbdMap);
}

void frmMain::adjustToolbars()
{
    // A measuring or keyboard window brings its own menus and keys: the
    // frame's step aside, so that its shortcuts (F4, Ctrl+E) reach the child
    // instead of clashing with the frame's equal ones.
    const bool own = childHasOwnMenus();
    const bool shown = program_.context().state().toolbarShown;
    // Visibility is set only when it differs, so repeated refreshes cause no relayout.
    if (menuBar()->isHidden() != own)
        menuBar()->setHidden(own);
    if (toolbar_->isHidden() != !(shown && !own))
        toolbar_->setHidden(!(shown && !own));
    if (own)
        for (QToolBar* bar : mdi_->activeSubWindow()->widget()->findChildren<QToolBar*>())
            bar->setVisible(shown);
    // Shortcut contexts change only when "own" flips. WidgetShortcut keeps the frame's shortcuts
    // from firing anywhere in the window while the child's menus are in use.
    if (own == childMenusShown_)
        return;
    childMenusShown_ = own;
    for (auto& [id, a] : actions_)
        if (!a->shortcut().isEmpty())
            a->setShortcutContext(own ? Qt::WidgetShortcut : Qt::WindowShortcut);
}

void frmMain::tile(Qt::Orientation orientation)
{
    QList<QMdiSubWindow*> shown;
    // Minimized and hidden windows are left where they are and take no share of the area.
    for (QMdiSubWindow* w : mdi_->subWindowList())
        if (w->isVisible() && !w->isMinimized())
            shown << w;
    if (shown.isEmpty())
        return;
    const QRect area = mdi_->viewport()->rect();
    const int n = int(shown.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* w = shown[i];
        if (w->isMaximized())
            w->showNormal();
        if (orientation == Qt::Horizontal) {
            // Integer shares make the pieces add up to the full size. For a height of 700 and
            // three windows, the tops are 0, 233 and 466 and the heights are 233, 233 and 234.
            const int top = area.height() * i / n, bottom = area.height() * (i + 1) / n;
            w->setGeometry(0, top, area.width(), bottom - top);
        } else {
            const int left = area.width() * i / n, right = area.width() * (i + 1) / n;
            w->setGeometry(left, 0, right - left, area.height());
        }
    }
}

void frmMain::tileHorizontal()
{
    tile(Qt::Horizontal);
}

void frmMain::tileVertical()
{
    tile(Qt::Vertical);
}

void frmMain::load(frmSplash* splash)
{
    // splash_ is set only while the start-up steps run. After load, setSplashStatus does nothing.
    splash_ = splash;
    setSplashStatus(QStringLiteral("INITIALIZING"));
    // This window is the LoadHost the start-up steps place, measure and report through.
    program_.runStartup(*this);
    // The panels are filled once the project and setup have been loaded.
    SetStatusText();
    splash_ = nullptr;
}

void frmMain::SetStatusText()
{
    const AppState& s = program_.context().state();
    const QStringList texts = statusTexts(s.projectFile, s.CurrentCondition.Kind, s.CurrentCondition.Name);
    panel1_->setText(texts[0]);
    panel2_->setText(texts[1]);
    // A shared server is named (server and database, never the connection
    // text itself); a file needs no panel.
    const bool server = db::isServerLocation(s.databaseFile);
    // Panel 3 is emptied and hidden when the database is not on a server.
    panel3_->setText(
        server ? QStringLiteral("Database = ") + db::describeLocation(s.databaseFile) : QString());
    panel3_->setVisible(server);
}

QString frmMain::statusPanelText(int panel) const
{
    // Any panel number other than 1 or 2 returns panel 3's text.
    return panel == 1 ? panel1_->text() : panel == 2 ? panel2_->text() : panel3_->text();
}

void frmMain::setSplashStatus(const QString& text)
{
    if (splash_)
        splash_->setStatus(text);
}

void frmMain::placeMainWindow(const MainWindowGeometry& g)
{
    // Stored geometry is in twips and is converted to pixels for the current screen. Width and
    // height are held to at least 1 pixel.
    const auto s = controlkit::TwipScale::ofScreen();
    move(s.roundedPixelsX(g.left), s.roundedPixelsY(g.top));
    resize(std::max(1, s.roundedPixelsX(g.width)), std::max(1, s.roundedPixelsY(g.height)));
}

void frmMain::placeMainWindowFirstTime()
{
    // Nothing stored: about 80 % of the screen, centred, so the graphs and
    // lists have room on the first morning.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        // With no screen, the default geometry goes through the normal placement.
        placeMainWindow(MainWindowGeometry {});
        return;
    }
    const QRect avail = screen->availableGeometry();
    // Example: an available area of 1920 by 1040 gives a 1536 by 832 window, centred on that area.
    const QSize size(avail.width() * 4 / 5, avail.height() * 4 / 5);
    resize(size);
    move(avail.center() - QPoint(size.width() / 2, size.height() / 2));
}

bool frmMain::mainWindowIsNormal() const
{
    return !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

MainWindowGeometry frmMain::mainWindowGeometry() const
{
    // The inverse of placeMainWindow: pixel position and size become twips for storage.
    const auto s = controlkit::TwipScale::ofScreen();
    return { float(s.toTwipsX(pos().x())), float(s.toTwipsY(pos().y())), float(s.toTwipsX(width())),
        float(s.toTwipsY(height())) };
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // Once unloaded, any later close is accepted at once, without running the stop steps again.
    if (unloaded_) {
        event->accept();
        return;
    }
    // The children first: one that refuses (an unsaved test the operator
    // wants to keep) keeps the program open, and nothing is written.
    mdi_->closeAllSubWindows();
    // A child still visible after closeAllSubWindows refused to close, so the whole close is
    // refused.
    for (QMdiSubWindow* w : mdi_->subWindowList()) {
        if (w->isVisible()) {
            event->ignore();
            return;
        }
    }
    // MDIForm_Unload runs once, however the window is closed.
    unloaded_ = true;
    if (exitWithoutProjectWrite_)
        program_.context().state().NoProjectWrite = true;
    program_.runStop(*this);
    event->accept();
}

} // namespace parvane
