#pragma once
// What the program's parts are given instead of reaching for globals: the seams
// to the outside (message boxes, clock, file dialog, settings store, printer),
// the application state, the error trace, the change notifier and the hooks
// that opening a project file runs. `Program` builds one from the real seams;
// tests build one from fakes (tests/common/FakeSeams.h).
#include "core/AppState.h"
#include "core/ChangeNotifier.h"
#include "core/Clock.h"
#include "core/ColorDialog.h"
#include "core/FileDialog.h"
#include "core/HelpViewer.h"
#include "core/PrintDialog.h"
#include "core/PrinterFactory.h"
#include "core/PrintoutHooks.h"
#include "core/ProjectHooks.h"
#include "core/Prompter.h"
#include "core/SettingsStore.h"
#include "core/db/Database.h"
#include "model/ErrorTrace.h"

#include <memory>

namespace parvane {

struct Seams {
    std::unique_ptr<Prompter> prompter;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<FileDialog> fileDialog;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<PrinterFactory> printers;
    std::unique_ptr<ColorDialog> colorDialog;
    std::unique_ptr<PrintDialog> printDialog;
    std::unique_ptr<HelpViewer> help;

    // Message boxes, the system clock, the platform's file dialog, QSettings,
    // the system printer, the platform's colour and print dialogs, and the help
    // window.
    static Seams standard();
};

class AppContext {
public:
    // Takes the seams, binds its error trace to this thread for its lifetime
    // and routes the trace's reports to the prompter as warnings.
    explicit AppContext(Seams seams);
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    Prompter& prompter() const { return *seams_.prompter; }
    Clock& clock() const { return *seams_.clock; }
    FileDialog& fileDialog() const { return *seams_.fileDialog; }
    SettingsStore& settings() const { return *seams_.settings; }
    PrinterFactory& printers() const { return *seams_.printers; }
    ColorDialog& colorDialog() const { return *seams_.colorDialog; }
    PrintDialog& printDialog() const { return *seams_.printDialog; }
    HelpViewer& help() const { return *seams_.help; }

    AppState& state() { return state_; }
    const AppState& state() const { return state_; }

    EStackTrace& trace() { return trace_; }
    ChangeNotifier& notifier() { return notifier_; }

    // What the libraries above the core lend to every project file opened,
    // and what the windows do when one is applied. Set by `Program`.
    ProgramProjectHooks& projectHooks() { return projectHooks_; }
    const ProgramProjectHooks& projectHooks() const { return projectHooks_; }

    // The measuring window's printout, lent by the report library.
    MeasuringPrintout& measuringPrintout() { return measuringPrintout_; }

    // The damaged files the operator chose to use read-only; in force for
    // every database opened while this context lives.
    db::ReadOnlyFiles& readOnlyFiles() { return readOnlyFiles_; }

private:
    Seams seams_;
    AppState state_;
    EStackTrace trace_;
    EStackTrace::Binding traceBinding_ { trace_ };
    ChangeNotifier notifier_;
    ProgramProjectHooks projectHooks_;
    MeasuringPrintout measuringPrintout_;
    db::ReadOnlyFiles readOnlyFiles_;
    db::ReadOnlyFiles::InForce readOnlyInForce_ { readOnlyFiles_ };
};

} // namespace parvane
