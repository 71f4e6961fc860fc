/*
 * Builds the keyboard-entry child window around a TabuloGrid and hands every data action to a
 * KeyedSheet, which holds the test. The constructor wires the sheet's editDetails hook to the
 * setup editor, makes refresh run after each change the logic reports, and routes menu entries,
 * buttons, grid DataChange events and Paste key presses to the logic. Closing always passes
 * through closeEvent and ExitEdit. The closing_ flag lets a Cancel, or a New Test that left no
 * test, close the window without going through OK again.
 */
#include "measure/KbdEntry.h"

#include "controls/tabulo/TabuloGrid.h"
#include "measure/ChildMenus.h"
#include "setups/TestSetupPick.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace parvane::measure {

KbdEntry::KbdEntry(WindowHost& host, const bench::ActiveBench& bench, QWidget* parent)
    : QWidget(parent)
    , host_(host)
{
    setObjectName(QStringLiteral("KbdEntry"));
    setAttribute(Qt::WA_DeleteOnClose);
    grid_ = new tabulo::TabuloGrid(this);
    KeyedSheetHooks hooks;
    hooks.editDetails = [this](FlowTest& t, std::function<void(bool)> done) {
        AppContext& ctx = host_.context();
        AppState& st = ctx.state();
        // max takes the position from whichever of the two lists holds the test, since the list
        // that lacks it gives the lower index.
        const int position = std::max(st.LoadedHeadTests.indexOf(&t), st.LoadedCarbTests.indexOf(&t));
        setups::EditTestDetails(ctx, t, position, host_.frame(), std::move(done));
    };
    logic_ = std::make_unique<KeyedSheet>(host.context(), bench, grid_, std::move(hooks));
    // Keeps the caption, the New Test entry and the Initializing line in step with the logic after
    // each change.
    logic_->onChange = [this] { refresh(); };

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    auto* bar = new QMenuBar(this);
    root->setMenuBar(bar);
    auto add
        = [this](QMenu* menu, const QString& text, const char* name, const QKeySequence& key,
              std::function<void()> fn) { return addMenuEntry(this, menu, text, name, key, std::move(fn)); };
    const KeyedMenus menus = addKeyedMenus(
        this, bar, [this] { newTest(); }, [this] { closeWindow(); }, [this] { editDetails(); });
    // Kept so that refresh can offer New Test only while the window holds a new test.
    newTestAct_ = menus.newTest;
    QMenu* edit = menus.edit;
    add(edit, QStringLiteral("&Insert Row"), "mnuInsertRow", {}, [this] { logic_->InsertRow(); });
    add(edit, QStringLiteral("&Delete Row"), "mnuDeleteRow", {}, [this] { logic_->DeleteRow(); });

    grid_->setMinimumSize(520, 260);
    root->addWidget(grid_, 1);
    message_ = addMessageLine(this);
    root->addWidget(message_);

    auto* buttons = new QHBoxLayout;
    auto button = [this, buttons](const QString& text, const char* name, std::function<void()> fn) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setFocusPolicy(Qt::NoFocus); // the sheet keeps the typing
        connect(b, &QPushButton::clicked, this, std::move(fn));
        buttons->addWidget(b);
        return b;
    };
    button(QStringLiteral("OK"), "cmdOK", [this] { closeWindow(); });
    // The logic reverts or discards first; closing_ then lets ExitEdit pass without the OK path
    // asking about saving.
    button(QStringLiteral("Cancel"), "cmdCancel", [this] {
        logic_->Cancel();
        closing_ = true;
        closeWindow();
    });
    buttons->addSpacing(16);
    button(QStringLiteral("Edit Details"), "cmdEditDetails", [this] { editDetails(); });
    button(QStringLiteral("Insert Row"), "cmdInsertRow", [this] { logic_->InsertRow(); });
    button(QStringLiteral("Delete Row"), "cmdDeleteRow", [this] { logic_->DeleteRow(); });
    buttons->addStretch();
    button(QStringLiteral("Help"), "cmdHelp", [this] { host_.context().help().show(helpTopic()); });
    root->addLayout(buttons);

    // Both the grid surface and its entry box are filtered, so Paste is caught whether or not a
    // cell is being typed in; either may be null.
    for (QObject* o : { static_cast<QObject*>(grid_->surface()), static_cast<QObject*>(grid_->entryBox()) })
        if (o)
            o->installEventFilter(this);
    add(edit, QStringLiteral("&Paste Cells"), "mnuPaste", {}, [this] { pasteCells(); });
    // Each edited cell goes to the logic with the grid's own row and column.
    connect(grid_, &tabulo::TabuloGrid::DataChange, this,
        [this](int16_t& row, int16_t& col) { logic_->cellEdited(row, col); });
    setMinimumSize(600, 380);
}

KbdEntry::~KbdEntry() = default;

void KbdEntry::refresh()
{
    // Only a changed caption is set, so refresh can run after every change without retitling the
    // window each time.
    const QString caption = logic_->caption();
    if (windowTitle() != caption)
        setWindowTitle(caption);
    newTestAct_->setVisible(logic_->isNew());
    newTestAct_->setEnabled(logic_->isNew());
    const bool init = logic_->initializing();
    message_->setText(init ? QStringLiteral("Initializing") : QString());
    message_->setVisible(init);
    // Typing goes to the sheet once the editor of a new test is gone.
    if (!init && isVisible())
        grid_->setFocus();
}

// A closing_ already set lets the window go at once; otherwise OK decides. Once OK accepts,
// closing_ is set, so a second close request does not ask again.
bool KbdEntry::ExitEdit()
{
    if (closing_)
        return true;
    if (!logic_->OK())
        return false;
    closing_ = true;
    return true;
}

void KbdEntry::closeWindow()
{
    closeChild(this);
}

void KbdEntry::newTest()
{
    // When the command leaves the logic without a test, the window has nothing to show and closes
    // without asking.
    logic_->NewTestCommand();
    if (!logic_->test()) {
        closing_ = true;
        closeWindow();
    }
}

void KbdEntry::pasteCells()
{
    // paste returns how many values it took; none is met with a beep.
    if (logic_->paste(QApplication::clipboard()->text()) == 0)
        host_.context().prompter().beep();
}

bool KbdEntry::eventFilter(QObject* watched, QEvent* e)
{
    // Cells copied from a spreadsheet fill the sheet from the highlighted
    // cell on; a single value is the entry box's own paste.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->matches(QKeySequence::Paste)) {
        // Trimming drops a trailing newline, so one copied cell still counts as a single value.
        const QString text = QApplication::clipboard()->text().trimmed();
        // Multi-cell text, or a Paste pressed on the surface rather than in the entry box, is
        // handled here and swallowed; otherwise the entry box pastes it itself.
        if (text.contains(u'\t') || text.contains(u'\n') || watched != grid_->entryBox()) {
            pasteCells();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void KbdEntry::closeEvent(QCloseEvent* e)
{
    if (!ExitEdit()) {
        e->ignore();
        return;
    }
    e->accept();
    // Runs only once the close is accepted, so the host's command states follow the window's
    // departure.
    host_.refreshCommands();
}

} // namespace parvane::measure
