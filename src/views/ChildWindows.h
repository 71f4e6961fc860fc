#pragma once
// What the window libraries' holders share: showing a child window of the
// frame, telling whether it is the active one, and the print command with its
// comment dialog.
#include <QString>
#include <functional>

class QPrinter;
class QWidget;

namespace parvane {
class WindowHost;
}

namespace parvane::views {

// Shows the window (in its MDI sub-window, if any), makes it the active child
// and gives it the focus.
void showChild(WindowHost& host, QWidget* window);

// True when `window` is the active child window.
bool isActiveChild(WindowHost& host, const QWidget* window);

// The print command: with `annotate`, the comment dialog first (Cancel ends
// it, the text is kept in the shared annotation); then the print dialog, and
// unless cancelled `printOut` with the comment.
void printWithComments(
    WindowHost& host, bool annotate, std::function<void(QPrinter&, const QString& comment)> printOut);
// The same with the comment kept in `stored` (the reports keep their own).
void printWithComments(WindowHost& host, bool annotate, QString& stored,
    std::function<void(QPrinter&, const QString& comment)> printOut);

} // namespace parvane::views
