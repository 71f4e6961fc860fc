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

namespace parvane::views {
namespace {

// Owns the one head graph window of the program (made at start-up, kept
// until the end) and answers the commands that act on it.
class HeadGraphHolder : public QObject {
public:
    explicit HeadGraphHolder(WindowHost& host)
        : QObject(host.frame())
        , host_(host)
        , ctx_(host.context())
    {
        ChangeNotifier& n = ctx_.notifier();
        connect(&n, &ChangeNotifier::loadedListChanged, this, [this](LoadedList list) {
            if (list == LoadedList::Head && graph_) {
                graph_->ReBindlstTests();
                graph_->chart()->Refresh();
            }
        });
        connect(&n, &ChangeNotifier::testChanged, this, [this](const FlowTest* t) {
            if (!graph_)
                return;
            const int row = ctx_.state().LoadedHeadTests.indexOf(t);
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

    Graph* graph() { return graph_; }

    Graph* ensure()
    {
        if (graph_)
            return graph_;
        GraphHooks hooks;
        hooks.adjustMenus = [this] { host_.refreshCommands(); };
        hooks.testPopup = [this](QPoint at) {
            if (QMenu* m = host_.popupMenu(QStringLiteral("&Edit/head graph tests")))
                m->popup(at);
        };
        hooks.editCurve = [this](int slot) {
            auto* dialog = new frmEditCurve(ctx_, headGraphDescriptor(), slot, graph_, host_.frame());
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            connect(dialog, &QDialog::accepted, graph_, [this] { graph_->chart()->Refresh(); });
            dialog->open();
        };
        graph_ = new Graph(ctx_, headGraphDescriptor(), hooks);
        if (QMdiArea* mdi = host_.mdiArea()) {
            QMdiSubWindow* sub = mdi->addSubWindow(graph_);
            // The operator's daily view: it opens filling the main window.
            sub->setWindowState(Qt::WindowMaximized);
        }
        return graph_;
    }

    void show() { showChild(host_, ensure()); }

    // The head graph when it is the active child window.
    Graph* active() { return isActiveChild(host_, graph_) ? graph_.data() : nullptr; }

    // Start-up and project activation: the lists rebuilt and the settings
    // pushed; shown at start-up, refreshed afterwards.
    void refreshWindows(bool startup)
    {
        Graph* g = ensure();
        g->GraphRefreshHold(true);
        ctx_.state().headGraphHighlight = 1;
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
        const QPointer<Graph> target(g);
        printWithComments(
            host_, ctx_.state().project.Annotate, [target](QPrinter& printer, const QString& comment) {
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
        QString path = ctx_.state().graphCapturesFolder;
        GetFileName(ctx_, kFileGraphImage, cancelled, path);
        if (cancelled)
            return;
        if (g->chart()->SaveToFile(path) != 0)
            ctx_.prompter().message(
                QStringLiteral("The graph could not be saved to ") + path, MessageIcon::Warning);
    }

private:
    WindowHost& host_;
    AppContext& ctx_;
    QPointer<Graph> graph_;
};

} // namespace

void registerHeadGraph(WindowHost& host)
{
    auto* holder = new HeadGraphHolder(host);
    AppContext& ctx = host.context();
    const QPointer<HeadGraphHolder> h(holder);
    ctx.projectHooks().refreshWindows = [h](bool startup) {
        if (h)
            h->refreshWindows(startup);
    };
    CommandOpeners& c = host.commands();
    c.set(CommandId::ViewHeadGraph, [h] {
        if (h)
            h->show();
    });
    c.set(CommandId::EditGraphSetup, [h, &host, &ctx] {
        if (!h)
            return;
        auto* dialog = new GraphSetup(ctx, headGraphDescriptor(), h->ensure(), host.frame());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
    c.set(CommandId::FileReorderCurves, [h, &host, &ctx] {
        if (!h)
            return;
        auto* dialog = new CurvesReOrder(ctx, headGraphDescriptor(), *h->ensure(), host.frame());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
    c.set(CommandId::FilePrint, [h] {
        if (h)
            h->print();
    });
    c.set(CommandId::FileSaveReport, [h] {
        if (h)
            h->save();
    });
    c.set(CommandId::WindowUnzoom, [h, &ctx] {
        Graph* g = h ? h->active() : nullptr;
        if (!g)
            ctx.prompter().beep();
        else
            g->unzoom();
    });
    c.set(CommandId::ViewShowHideLists, [h, &ctx] {
        Graph* g = h ? h->active() : nullptr;
        if (!g)
            ctx.prompter().beep();
        else
            g->toggleLists();
    });
}

} // namespace parvane::views
