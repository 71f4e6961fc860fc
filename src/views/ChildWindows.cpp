/*
 * Helpers shared by the window holders. They show a child and activate its MDI sub-window, and
 * tell which child is active. The print command runs the optional comment dialog, then the print
 * dialog, and hands the comment to the caller's printing callback.
 */
#include "views/ChildWindows.h"

#include "core/AppContext.h"
#include "core/WindowHost.h"
#include "views/CurveDialogs.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace parvane::views {

void showChild(WindowHost& host, QWidget* window)
{
    // The parent, when there is one, is shown first, so that the window inside it becomes visible.
    QWidget* w = window->parentWidget() ? window->parentWidget() : window;
    w->show();
    window->show();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()); sub && host.mdiArea())
        host.mdiArea()->setActiveSubWindow(sub);
    window->setFocus();
    host.refreshCommands();
}

bool isActiveChild(WindowHost& host, const QWidget* window)
{
    QMdiArea* mdi = host.mdiArea();
    return window && mdi && mdi->activeSubWindow() && mdi->activeSubWindow()->widget() == window;
}

void printWithComments(
    WindowHost& host, bool annotate, std::function<void(QPrinter&, const QString& comment)> printOut)
{
    printWithComments(host, annotate, host.context().state().project.GAnnotation, std::move(printOut));
}

void printWithComments(WindowHost& host, bool annotate, QString& stored,
    std::function<void(QPrinter&, const QString& comment)> printOut)
{
    AppContext& ctx = host.context();
    // The print callback is moved into the lambda, so run can be copied into the comment dialog's
    // callback and still reach it after this function returns.
    auto run = [&ctx, printOut = std::move(printOut)](const QString& comment) {
        printWithDialog(ctx.printers(), ctx.printDialog(),
            [&printOut, &comment](QPrinter& printer) { printOut(printer, comment); });
    };
    if (!annotate) {
        run(QString());
        return;
    }
    // The dialog opens without blocking. Only Print reaches this callback; it writes the text back
    // to `stored` first, so the next printout starts from it.
    GetAnnotation(host.frame(), stored, [&stored, run](const QString& text) {
        stored = text;
        run(text);
    });
}

} // namespace parvane::views
