#include "views/PortMapWindow.h"

#include "core/AppContext.h"
#include "core/WindowHost.h"
#include "model/FlowTest.h"
#include "views/CurveDialogs.h"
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
                return mdi && f ? std::max(0, f->height() - mdi->height()) : 0;
            };
            window_ = new frmDuctgrid(ctx_, hooks);
            window_->setAttribute(Qt::WA_DeleteOnClose);
            if (QMdiArea* mdi = host_.mdiArea()) {
                QMdiSubWindow* sub = mdi->addSubWindow(window_);
                sub->resize(900, 650);
            }
        }
        QWidget* w = window_->parentWidget() ? window_->parentWidget() : window_.data();
        w->show();
        window_->show();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window_->parentWidget()); sub && host_.mdiArea())
            host_.mdiArea()->setActiveSubWindow(sub);
        window_->refreshWindow();
        host_.refreshCommands();
    }

    // The port map when it is the active child window.
    frmDuctgrid* active()
    {
        QMdiArea* mdi = host_.mdiArea();
        if (!window_ || !mdi || !mdi->activeSubWindow())
            return nullptr;
        QWidget* w = mdi->activeSubWindow()->widget();
        return w && w->objectName() == QLatin1String("frmDuctgrid") ? window_.data() : nullptr;
    }

    void print(frmDuctgrid* w)
    {
        const QPointer<frmDuctgrid> target(w);
        auto run = [this, target](const QString& annotation) {
            if (!target)
                return;
            printWithDialog(ctx_.printers(), ctx_.printDialog(),
                [target, annotation](QPrinter& printer) { target->PrintOut(printer, annotation); });
        };
        ProjectSettings& s = ctx_.state().project;
        if (!s.Annotate) {
            run(QString());
            return;
        }
        GetAnnotation(host_.frame(), s.GAnnotation, [this, run](const QString& text) {
            ctx_.state().project.GAnnotation = text;
            run(text);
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
    auto* holder = new PortMapHolder(host);
    AppContext& ctx = host.context();
    const QPointer<PortMapHolder> h(holder);
    CommandOpeners& c = host.commands();
    c.set(CommandId::ViewPortMap, [h] {
        if (h)
            h->show();
    });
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
