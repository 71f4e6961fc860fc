/*
 * Registers the port map commands with the main window. A holder parented to the frame creates the
 * window on demand and tracks it through a guarded pointer. It turns the change notifier's signals
 * into list rebinds and map reloads. View opens or raises the window, the setup command opens a
 * non-modal dialog tied to it, and Print is chained so that it reaches the port map only while
 * that window is the active child.
 */
#include "views/PortMapWindow.h"

#include "core/AppContext.h"
#include "core/WindowHost.h"
#include "model/FlowTest.h"
#include "views/ChildWindows.h"
#include "views/PortMap.h"
#include "views/PortMapSetup.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

namespace parvane::views {
namespace {

// Owns the port map window while it is open and answers the commands that
// act on it.
class PortMapHolder : public QObject {
public:
    explicit PortMapHolder(WindowHost& host)
        : QObject(host.frame())
        , host_(host)
        , ctx_(host.context())
    {
        ChangeNotifier& n = ctx_.notifier();
        connect(&n, &ChangeNotifier::loadedListChanged, this, [this](LoadedList list) {
            if (list == LoadedList::Map && window_)
                window_->ReBindlstTests(true);
        });
        connect(&n, &ChangeNotifier::testChanged, this, [this](const FlowTest* t) {
            // A test whose indexOf in LoadedMapTests is 0 is ignored. Otherwise the list texts
            // rebind without a refill, and only the diagram holding that test reloads.
            if (!window_ || ctx_.state().LoadedMapTests.indexOf(t) == 0)
                return;
            window_->ReBindlstTests(false);
            window_->updateMapOf(t);
        });
        connect(&n, &ChangeNotifier::unitsChanged, this, [this] {
            if (window_)
                window_->ReBindlstTests(true);
        });
        connect(&n, &ChangeNotifier::projectActivated, this, [this] {
            if (window_) {
                window_->ReBindlstTests(true);
                window_->refreshWindow();
            }
        });
    }

    frmDuctgrid* window() { return window_; }

    void show()
    {
        // With WA_DeleteOnClose, closing deletes the window and nulls window_, so the next show
        // builds a new one.
        if (!window_) {
            PortMapHooks hooks;
            hooks.adjustMenus = [this] { host_.refreshCommands(); };
            hooks.testPopup = [this](QPoint at) {
                if (QMenu* m = host_.popupMenu(QStringLiteral("&Edit/port map tests")))
                    m->popup(at); // its commands report their changes through the notifier
            };
            hooks.barsHeight = [this] {
                QMdiArea* mdi = host_.mdiArea();
                QWidget* f = host_.frame();
                // The bars height is the frame height minus the MDI area's height. It is never
                // negative, and 0 when either widget is missing.
                return mdi && f ? std::max(0, f->height() - mdi->height()) : 0;
            };
            window_ = new frmDuctgrid(ctx_, hooks);
            window_->setAttribute(Qt::WA_DeleteOnClose);
            if (QMdiArea* mdi = host_.mdiArea()) {
                QMdiSubWindow* sub = mdi->addSubWindow(window_);
                sub->resize(900, 650);
            }
        }
        showChild(host_, window_);
        // The window repaints on every show, including when it was already open.
        window_->refreshWindow();
    }

    // The port map when it is the active child window.
    frmDuctgrid* active()
    {
        QMdiArea* mdi = host_.mdiArea();
        QWidget* w = mdi && mdi->activeSubWindow() ? mdi->activeSubWindow()->widget() : nullptr;
        // The active sub-window is matched by its widget's object name, and the held window is
        // what gets returned.
        return w && w->objectName() == QLatin1String("frmDuctgrid") ? window_.data() : nullptr;
    }

    void print(frmDuctgrid* w)
    {
        // The guard makes the print callback do nothing if the window has closed by the time it
        // runs.
        const QPointer<frmDuctgrid> target(w);
        printWithComments(
            host_, ctx_.state().project.Annotate, [target](QPrinter& printer, const QString& comment) {
                if (target)
                    target->PrintOut(printer, comment);
            });
    }

private:
    WindowHost& host_;
    AppContext& ctx_;
    QPointer<frmDuctgrid> window_;
};

} // namespace

void registerPortMap(WindowHost& host)
{
    // The holder lives as long as the frame. The commands hold it only through a QPointer and
    // check it before use.
    auto* holder = new PortMapHolder(host);
    AppContext& ctx = host.context();
    const QPointer<PortMapHolder> h(holder);
    CommandOpeners& c = host.commands();
    c.set(CommandId::ViewPortMap, [h] {
        if (h)
            h->show();
    });
    // host and ctx are captured by reference, so they must outlive the command table.
    c.set(CommandId::EditPortMapSetup, [h, &host, &ctx] {
        if (!h)
            return;
        auto* dialog = new frmDGridSetup(ctx, h->window(), host.frame());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
    // Print goes to the active window: the port map here, anything else to
    // the opener registered before.
    CommandOpeners::Opener other = c.get(CommandId::FilePrint);
    c.set(CommandId::FilePrint, [h, other, &ctx] {
        if (frmDuctgrid* w = h ? h->active() : nullptr)
            h->print(w);
        else if (other)
            other();
        else
            ctx.prompter().beep();
    });
}

} // namespace parvane::views
