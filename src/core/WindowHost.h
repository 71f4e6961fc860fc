#pragma once
// What a window library is given when it plugs into the main window: the
// application context (state, seams, notifier), the table of command openers,
// the frame and its MDI area for child windows, and the test lists' pop-up
// menus. The frame implements it; a library registers its openers in its own
// `register...Windows(WindowHost&, ...)` function, called from the program's
// one list of window libraries (src/app/WindowRegistry.cpp).
#include "core/Commands.h"

#include <QString>

class QMdiArea;
class QMenu;
class QWidget;

namespace parvane {

class AppContext;

// What a child window of the frame may tell the command rules and the help key
// about itself; the frame finds it on the sub-window's widget. A graph calls
// WindowHost::refreshCommands() when its zoom changes.
class ChildWindow {
public:
    virtual ~ChildWindow() = default;
    // The chart's zoom differs from 0, 1, 0, 1.
    virtual bool zoomed() const { return false; }
    // The help topic F1 opens while the window is active.
    virtual int helpTopic() const { return 1; }
};

class WindowHost {
public:
    virtual ~WindowHost() = default;
    virtual AppContext& context() = 0;
    virtual CommandOpeners& commands() = 0;
    // The frame: the parent of modal dialogs.
    virtual QWidget* frame() = 0;
    // Child windows are added here.
    virtual QMdiArea* mdiArea() = 0;
    // "&Edit/head graph tests", "&Edit/carburetor graph tests", "&Edit/port map tests".
    virtual QMenu* popupMenu(const QString& path) = 0;
    // Re-evaluates which commands can run (after openers are registered, or
    // when a window opens, closes or is activated).
    virtual void refreshCommands() = 0;
};

} // namespace parvane
