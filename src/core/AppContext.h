#pragma once
// What the program's parts are given instead of reaching for globals: the seams
// to the outside (message boxes, clock, file dialog, settings store, printer)
// and the application state. The program builds one from the real seams; tests
// build one from fakes (tests/common/FakeSeams.h).
#include "core/AppState.h"
#include "core/Clock.h"
#include "core/ColorDialog.h"
#include "core/FileDialog.h"
#include "core/HelpViewer.h"
#include "core/PrintDialog.h"
#include "core/PrinterFactory.h"
#include "core/Prompter.h"
#include "core/SettingsStore.h"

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
    // Takes the seams and routes error-trace reports to the prompter as warnings.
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

private:
    Seams seams_;
    AppState state_;
};

} // namespace parvane
