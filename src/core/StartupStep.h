#pragma once
// One step of start-up or of the stop at exit, as the libraries above the core
// write them. The program's entry puts the steps in their order; each step runs
// even when an earlier one failed (the failure is reported through the error
// trace). A step that must abort the program sets `StartupAborted` (and
// `NoProjectWrite`); nothing runs after it.
#include "core/AppState.h"

#include <QString>
#include <functional>

namespace parvane {

class AppContext;

// What the steps need of the main window and splash while they run.
class LoadHost {
public:
    virtual ~LoadHost() = default;
    // The splash status line ("READING PROJECT FILE", "INITIALIZING", ...).
    virtual void setSplashStatus(const QString& text) = 0;
    // Places the main window (twips).
    virtual void placeMainWindow(const MainWindowGeometry& geometry) = 0;
    // No geometry stored yet (a first start): the host's own first placement.
    virtual void placeMainWindowFirstTime() { placeMainWindow(MainWindowGeometry {}); }
    // Neither minimised nor maximised.
    virtual bool mainWindowIsNormal() const = 0;
    virtual MainWindowGeometry mainWindowGeometry() const = 0;
};

struct LoadStep {
    // Module and procedure named in the error trace when the step fails.
    const char* module;
    const char* procedure;
    std::function<void(AppContext& ctx, LoadHost& host)> run;
};

} // namespace parvane
