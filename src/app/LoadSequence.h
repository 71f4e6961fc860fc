#pragma once
// The ordered steps of start-up and of the stop at exit. Each step runs even
// when an earlier one failed: a failure is reported through the error trace and
// the next step follows. A step that must abort the program sets
// `StartupAborted` (and `NoProjectWrite`); nothing runs after it.
#include "app/AppState.h"

#include <QString>
#include <vector>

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
    // Neither minimised nor maximised.
    virtual bool mainWindowIsNormal() const = 0;
    virtual MainWindowGeometry mainWindowGeometry() const = 0;
};

struct LoadStep {
    // Module and procedure named in the error trace when the step fails.
    const char* module;
    const char* procedure;
    void (*run)(AppContext& ctx, LoadHost& host);
};

const std::vector<LoadStep>& startupSteps();
const std::vector<LoadStep>& stopSteps();

// Adds a step of a library built on this one, after the step whose procedure
// is named (at the end when there is none). Called by the program's entry
// before start-up.
void addStartupStep(const char* afterProcedure, const LoadStep& step);
void addStopStep(const char* afterProcedure, const LoadStep& step);

// MDIForm_Load: runs the start-up steps in order.
void runStartupSequence(AppContext& ctx, LoadHost& host);
// MDIForm_Unload: nothing after an aborted start-up; otherwise the stop steps.
void runStopSequence(AppContext& ctx, LoadHost& host);

} // namespace parvane
