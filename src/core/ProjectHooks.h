#pragma once
// The hooks through which reading and applying a project file reaches the
// rest of the program.
#include "core/AppState.h"

#include <QString>
#include <functional>
#include <memory>

namespace parvane {

class AppContext;

// What reading a project file needs of the rest of the program.
struct ProjectHooks {
    // The splash window's status line at start-up.
    std::function<void(const QString&)> splashStatus;
    // Reopens a test of the "LOADED" list (from the database when `inDB`, else
    // from its file); null when it cannot be opened, and the test is skipped.
    // Unset while the program has no reader for it: the entries are then kept
    // and written back unchanged.
    using TestLoader = std::function<std::unique_ptr<FlowTest>(const LoadedEntry&)>;
    TestLoader loadTest;
};

// What applying a project file to the running program needs of its windows.
struct ProjectActivation {
    std::function<void()> retrieveCurrentCondition; // from the test setup store
    std::function<void(bool toolbar, bool statusBar)> showBars;
    std::function<void()> setStatusText;
    std::function<void()> rebuildReportMenu;
    // The head graph (and, after start-up, the other open graph windows).
    std::function<void(bool startup)> refreshWindows;
};

// What the libraries built on the application core lend to every project file
// the program opens, at start-up and from the menu: reopening the loaded tests
// and loading the current test setup; and what the windows do when a project
// is applied (steps 2, 3, 6 and 7 of the activation). `Program` holds them in
// the application context; any may stay unset (tests and tools run without).
struct ProgramProjectHooks {
    // Makes the loader for one reading of a project file; it may keep what
    // its entries share (one database connection) until the reading ends.
    std::function<ProjectHooks::TestLoader(AppContext&)> testLoader;
    std::function<void(AppContext&, bool startup)> retrieveCurrentCondition;
    std::function<void(bool toolbar, bool statusBar)> showBars;
    std::function<void()> setStatusText;
    std::function<void()> rebuildReportMenu;
    std::function<void(bool startup)> refreshWindows;
};
} // namespace parvane
