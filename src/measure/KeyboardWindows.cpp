/*
 * Registers the keyboard commands with the host's command openers: a new test via keyboard, an
 * edit of the highlighted test via keyboard, and a wrapped Test Setups. While a keyboard window of
 * either kind is visible, the first two commands only focus it, so at most one is open. A new test
 * opens a port map window or a data sheet according to the current condition's kind, and that
 * window closes again when its logic declines the test. place adds each window to the MDI area,
 * keeps it within the viewport and refreshes commands once it is destroyed.
 */
#include "measure/KeyboardWindows.h"

#include "core/MenuRules.h"
#include "core/ProjectTests.h"
#include "measure/ChildMenus.h"
#include "measure/KbdEntry.h"
#include "measure/frmKbdMap.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

namespace parvane::measure {

namespace {

// The one keyboard window (either kind) while it is open.
QWidget* openKeyboardWindow(WindowHost& host)
{
    QMdiArea* mdi = host.mdiArea();
    if (!mdi)
        return nullptr;
    // Only visible subwindows count; a window is recognised by its object name, which KbdEntry's
    // constructor sets.
    for (QMdiSubWindow* sub : mdi->subWindowList()) {
        QWidget* w = sub->widget();
        if (w && sub->isVisible()
            && (w->objectName() == QLatin1String(windowname::KbdEntry)
                || w->objectName() == QLatin1String(windowname::KbdMap)))
            return w;
    }
    return nullptr;
}

bool focusOpen(WindowHost& host)
{
    QWidget* w = openKeyboardWindow(host);
    if (!w)
        return false;
    focusChild(host.mdiArea(), w);
    return true;
}

// The subwindow is deleted on close, taking the keyboard window with it.
template <typename Window> Window* place(WindowHost& host, Window* w, QSize size)
{
    QMdiSubWindow* sub = host.mdiArea()->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->resize(size);
    // Queued: a window still open when the frame goes is destroyed with it.
    QObject::connect(
        w, &QObject::destroyed, host.frame(), [&host] { host.refreshCommands(); }, Qt::QueuedConnection);
    sub->show();
    // Within the frame's free area, so that the window's buttons stay in view.
    const QSize area = host.mdiArea()->viewport()->size();
    // Skipped for a maximized window or an empty viewport. Example: an area of 800x500 and a
    // window of 900x520 at (50,40) gives a size of 800x500, and both clamps then give 0, so the
    // window moves to (0,0).
    if (!area.isEmpty() && !sub->isMaximized()) {
        sub->resize(sub->size().boundedTo(area));
        sub->move(std::clamp(sub->x(), 0, std::max(0, area.width() - sub->width())),
            std::clamp(sub->y(), 0, std::max(0, area.height() - sub->height())));
    }
    return w;
}

frmKbdMap* openMap(WindowHost& host, const BenchServices& bench)
{
    return place(host, new frmKbdMap(host, bench.activeBench), QSize(860, 560));
}

KbdEntry* openSheet(WindowHost& host, const BenchServices& bench)
{
    return place(host, new KbdEntry(host, bench.activeBench), QSize(900, 520));
}

} // namespace

void registerKeyboardWindows(WindowHost& host, const BenchServices& bench)
{
    AppContext& ctx = host.context();
    CommandOpeners& c = host.commands();
    // bench is captured by value; host and ctx by reference, so both must outlive the opener.
    c.set(CommandId::TestNewViaKeyboard, [&host, &ctx, bench] {
        if (focusOpen(host))
            return;
        AppState& st = ctx.state();
        // Without a current setup nothing opens.
        if (st.CurrentCondition.Kind == testkind::NoSetup) {
            ctx.prompter().beep();
            return;
        }
        if (st.CurrentCondition.Kind == testkind::PortMap) {
            frmKbdMap* w = openMap(host, bench);
            // parentWidget is the QMdiSubWindow that place made; closing it removes the window
            // again.
            if (!w->logic().NewTest())
                w->parentWidget()->close();
        } else {
            KbdEntry* w = openSheet(host, bench);
            if (!w->logic().NewTest())
                w->parentWidget()->close();
        }
        host.refreshCommands();
    });
    c.set(CommandId::TestEditViaKeyboard, [&host, &ctx, bench] {
        if (focusOpen(host))
            return;
        // The test comes from the list shown in the active window, highlighted there.
        QMdiSubWindow* active = host.mdiArea() ? host.mdiArea()->activeSubWindow() : nullptr;
        const std::optional<LoadedList> list
            = active && active->widget() ? listOfWindow(active->widget()->objectName()) : std::nullopt;
        FlowTest* test = list ? highlightedTest(ctx.state(), *list) : nullptr;
        // A test already marked BeingEdited is refused, so no test is edited in two windows.
        if (!test || test->BeingEdited) {
            ctx.prompter().beep();
            return;
        }
        if (test->isPortMap()) {
            openMap(host, bench)->logic().EditOldTest(*test);
        } else {
            KbdEntry* w = openSheet(host, bench);
            w->logic().EditOldTest(*test);
            w->grid()->setFocus();
        }
        host.refreshCommands();
    });
    // With a keyboard window active, its own editor; else the setups window.
    CommandOpeners::Opener setups = c.get(CommandId::TestSetups);
    // setups is the opener registered before this one; when it is empty, only a beep remains.
    c.set(CommandId::TestSetups, [&host, &ctx, setups] {
        QMdiSubWindow* active = host.mdiArea() ? host.mdiArea()->activeSubWindow() : nullptr;
        QWidget* w = active ? active->widget() : nullptr;
        if (auto* map = qobject_cast<frmKbdMap*>(w))
            map->editDetails();
        else if (auto* sheet = qobject_cast<KbdEntry*>(w))
            sheet->editDetails();
        else if (setups)
            setups();
        else
            ctx.prompter().beep();
    });
}

} // namespace parvane::measure
