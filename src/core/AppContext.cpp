/*
 * Builds the production seams and connects each context's error trace to its prompter.
 */
#include "core/AppContext.h"

namespace parvane {

Seams Seams::standard()
{
    Seams seams;
    seams.prompter = std::make_unique<BoxPrompter>();
    seams.clock = std::make_unique<SystemClock>();
    seams.fileDialog = std::make_unique<QtFileDialog>();
    seams.settings = std::make_unique<QtSettingsStore>();
    seams.printers = std::make_unique<SystemPrinterFactory>();
    seams.colorDialog = std::make_unique<QtColorDialog>();
    seams.printDialog = std::make_unique<QtPrintDialog>();
    seams.help = std::make_unique<WindowHelpViewer>();
    return seams;
}

AppContext::AppContext(Seams seams)
    : seams_(std::move(seams))
{
    // The raw prompter stays valid inside the lambda because seams_ is declared before trace_, so
    // it is destroyed after trace_.
    Prompter* prompter = seams_.prompter.get();
    trace_.setSink([prompter](const QString& message) { prompter->message(message, MessageIcon::Warning); });
}

AppContext::~AppContext() = default;

} // namespace parvane
