/*
 * Creates two GraphHolder objects, one for the head graph and one for the carburetor graph, both
 * parented to the main frame. Each holder builds its Graph window lazily on the first ensure(). It
 * rebuilds the window's lists when the change notifier reports a change to its list, its tests or
 * the units, and it carries the actions the menu commands call. registerHeadGraph binds command
 * ids to holder methods through QPointer guards. Print, save, unzoom, list toggling and reorder go
 * to whichever holder's window is active, matched by the window's object name.
 */
#include "views/HeadGraphWindow.h"

#include "controls/plotwick/Plotwick.h"
#include "core/AppContext.h"
#include "core/GetFileName.h"
#include "core/WindowHost.h"
#include "model/FlowTest.h"
#include "views/ChildWindows.h"
#include "views/CurveDialogs.h"
#include "views/Graph.h"
#include "views/GraphSetup.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <initializer_list>

namespace parvane::views {
namespace {

// Owns one graph window of the program (the head graph is made at start-up,
// the carburetor graph when first asked for; both are kept until the end)
// and answers the commands that act on it.
class GraphHolder : public QObject {
public:
    // Parented to the host frame, so Qt deletes the holder together with the frame.
    GraphHolder(WindowHost& host, const GraphDescriptor& d, LoadedList list, QString popupPath)
        : QObject(host.frame())
        , host_(host)
        , ctx_(host.context())
        , d_(d)
        , popupPath_(std::move(popupPath))
    {
        ChangeNotifier& n = ctx_.notifier();
        // The list id is captured by value; a change to another graph's list is ignored.
        connect(&n, &ChangeNotifier::loadedListChanged, this, [this, list](LoadedList changed) {
            if (changed == list && graph_) {
                graph_->ReBindlstTests();
                graph_->chart()->Refresh();
            }
        });
        connect(&n, &ChangeNotifier::testChanged, this, [this](const FlowTest* t) {
            if (!graph_)
                return;
            const int row = d_.tests(ctx_.state()).indexOf(t);
            // indexOf yields 0 for a test that is not in this graph's list, whose rows start at 1;
            // then nothing is redrawn.
            if (row == 0)
                return;
            graph_->ReBindlstTests();
            graph_->UpdateCurvesForOneTest(row);
        });
        connect(&n, &ChangeNotifier::unitsChanged, this, [this] {
            if (!graph_)
                return;
            graph_->ReBindlstCurves();
            graph_->ReBindlstTests();
            graph_->SetGraphWindowSpecs();
        });
    }

    const GraphDescriptor& descriptor() const { return d_; }
    Graph* graph() { return graph_; }

    // graph_ is a QPointer, so if the window is destroyed it reads null and the next call builds a
    // new one. The hooks capture this and use graph_ at the time they run.
    Graph* ensure()
    {
        if (graph_)
            return graph_;
        GraphHooks hooks;
        hooks.adjustMenus = [this] { host_.refreshCommands(); };
        hooks.testPopup = [this](QPoint at) {
            if (QMenu* m = host_.popupMenu(popupPath_))
                m->popup(at);
        };
        hooks.editCurve = [this](int slot) {
            auto* dialog = new frmEditCurve(ctx_, d_, slot, graph_, host_.frame());
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            // The graph is the connection's context, so the connection is dropped if the graph is
            // destroyed before the dialog is accepted.
            connect(dialog, &QDialog::accepted, graph_, [this] { graph_->chart()->Refresh(); });
            dialog->open();
        };
        graph_ = new Graph(ctx_, d_, hooks);
        // Without an MDI area the graph is still created, but it is not placed in a sub-window.
        if (QMdiArea* mdi = host_.mdiArea()) {
            QMdiSubWindow* sub = mdi->addSubWindow(graph_);
            // The operator's daily view: it opens filling the main window.
            sub->setWindowState(Qt::WindowMaximized);
        }
        return graph_;
    }

    void show() { showChild(host_, ensure()); }

    // The graph when it is the active child window.
    Graph* active() { return isActiveChild(host_, graph_) ? graph_.data() : nullptr; }

    // Open means the sub-window holding the graph is visible, not just that the graph exists.
    bool open() const { return graph_ && graph_->parentWidget() && graph_->parentWidget()->isVisible(); }

    // Start-up and project activation: the lists rebuilt and the settings
    // pushed under a hold; shown at start-up, refreshed afterwards.
    void refreshWindows(bool startup)
    {
        Graph* g = ensure();
        // The hold brackets the three updates below, so they are applied together and not redrawn
        // one at a time.
        g->GraphRefreshHold(true);
        // Highlights the first row of the list again.
        ctx_.state().*d_.highlight = 1;
        g->ReBindlstCurves();
        g->ReBindlstTests();
        g->SetGraphWindowSpecs();
        g->GraphRefreshHold(false);
        if (startup)
            show();
        else
            g->refreshWindow();
    }

    void print()
    {
        Graph* g = active();
        if (!g) {
            ctx_.prompter().beep();
            return;
        }
        // Printing runs the callback later; if the graph has been closed by then, the guarded
        // pointer is null and nothing prints.
        const QPointer<Graph> target(g);
        printWithComments(
            host_, ctx_.state().project.*d_.annotate, [target](QPrinter& printer, const QString& comment) {
                if (target)
                    target->PrintOut(printer, comment);
            });
    }

    void save()
    {
        Graph* g = active();
        if (!g) {
            ctx_.prompter().beep();
            return;
        }
        bool cancelled = false;
        // Starts in the captures folder; GetFileName replaces path with the chosen file unless
        // cancelled.
        QString path = ctx_.state().graphCapturesFolder;
        GetFileName(ctx_, kFileGraphImage, cancelled, path);
        if (cancelled)
            return;
        // Any nonzero result from SaveToFile counts as failure.
        if (g->chart()->SaveToFile(path) != 0)
            ctx_.prompter().message(
                QStringLiteral("The graph could not be saved to ") + path, MessageIcon::Warning);
    }

    void unzoom()
    {
        if (Graph* g = active())
            g->unzoom();
        else
            ctx_.prompter().beep();
    }

    void toggleLists()
    {
        if (Graph* g = active())
            g->toggleLists();
        else
            ctx_.prompter().beep();
    }

    void openSetup()
    {
        // ensure() gives the dialog a graph even when the window was never opened; the dialog
        // deletes itself on close and open() does not block.
        auto* dialog = new GraphSetup(ctx_, d_, ensure(), host_.frame());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    }

    void openReorder()
    {
        auto* dialog = new CurvesReOrder(ctx_, d_, *ensure(), host_.frame());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    }

private:
    WindowHost& host_;
    AppContext& ctx_;
    const GraphDescriptor& d_;
    QString popupPath_;
    QPointer<Graph> graph_;
};

// The graph whose window is active, told by the window's name.
GraphHolder* activeHolder(WindowHost& host, std::initializer_list<GraphHolder*> holders)
{
    // Without an MDI area, or with no active sub-window, no holder is active.
    QMdiArea* mdi = host.mdiArea();
    const QMdiSubWindow* sub = mdi ? mdi->activeSubWindow() : nullptr;
    if (!sub || !sub->widget())
        return nullptr;
    const QString name = sub->widget()->objectName();
    // Null holders, from graphs already deleted, are skipped.
    for (GraphHolder* h : holders)
        if (h && h->descriptor().windowName == name)
            return h;
    return nullptr;
}

} // namespace

void registerHeadGraph(WindowHost& host)
{
    AppContext& ctx = host.context();
    // Owned by the host frame through their QObject parent; the QPointers only observe them, so
    // the commands below become no-ops once a holder is gone.
    const QPointer<GraphHolder> head(new GraphHolder(
        host, headGraphDescriptor(), LoadedList::Head, QStringLiteral("&Edit/head graph tests")));
    const QPointer<GraphHolder> carb(new GraphHolder(
        host, carbGraphDescriptor(), LoadedList::Carb, QStringLiteral("&Edit/carburetor graph tests")));
    // Head is refreshed at start-up and on every project activation; carburetor only afterwards,
    // and only while its window is open.
    ctx.projectHooks().refreshWindows = [head, carb](bool startup) {
        if (head)
            head->refreshWindows(startup);
        // The carburetor graph only when it is open.
        if (!startup && carb && carb->open())
            carb->refreshWindows(false);
    };
    CommandOpeners& c = host.commands();
    using Action = void (GraphHolder::*)();
    // c is captured by reference only while registering; the stored command copies the guarded
    // holder and the member pointer.
    auto on = [&c](CommandId id, const QPointer<GraphHolder>& h, Action act) {
        c.set(id, [h, act] {
            if (h)
                (h.data()->*act)();
        });
    };
    on(CommandId::ViewHeadGraph, head, &GraphHolder::show);
    on(CommandId::ViewCarbGraph, carb, &GraphHolder::show);
    on(CommandId::EditGraphSetup, head, &GraphHolder::openSetup);
    on(CommandId::EditCarbGraphSetup, carb, &GraphHolder::openSetup);
    // The commands below act on whichever graph is the active window; with
    // none active they beep (Re-Order Curves takes the head graph's).
    auto active = [head, carb, &host] { return activeHolder(host, { head.data(), carb.data() }); };
    auto onActive = [&c, &ctx, active, head](CommandId id, Action act, bool headByDefault) {
        c.set(id, [&ctx, active, head, act, headByDefault] {
            GraphHolder* h = active();
            // Re-Order falls back to the head graph when none is active; if the head holder is
            // gone, h stays null and the command beeps.
            if (!h && headByDefault)
                h = head;
            if (h)
                (h->*act)();
            else
                ctx.prompter().beep();
        });
    };
    onActive(CommandId::FileReorderCurves, &GraphHolder::openReorder, true);
    onActive(CommandId::FilePrint, &GraphHolder::print, false);
    onActive(CommandId::FileSaveReport, &GraphHolder::save, false);
    onActive(CommandId::WindowUnzoom, &GraphHolder::unzoom, false);
    onActive(CommandId::ViewShowHideLists, &GraphHolder::toggleLists, false);
}

} // namespace parvane::views
