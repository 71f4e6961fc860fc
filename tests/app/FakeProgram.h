#pragma once
// A Program over fakes: scripted prompter and dialogs, memory ports, a manual
// scheduler, and the settings store given (in memory unless a test wants the
// real one).
#include "app/Program.h"
#include "common/FakeSeams.h"
#include "common/ManualScheduler.h"
#include "core/serial/MemorySerialPort.h"

#include <QDir>

namespace testsupport {

struct FakeProgram {
    explicit FakeProgram(std::unique_ptr<parvane::SettingsStore> store = nullptr)
    {
        parvane::Seams seams;
        seams.prompter.reset(prompter = new RecordingPrompter);
        seams.clock.reset(clock = new FakeClock);
        seams.fileDialog.reset(fileDialog = new ScriptedFileDialog);
        if (store)
            seams.settings = std::move(store);
        else
            seams.settings = std::make_unique<MemorySettings>();
        seams.printers = std::make_unique<parvane::PdfPrinterFactory>(QDir::tempPath());
        seams.colorDialog.reset(colorDialog = new ScriptedColorDialog);
        seams.printDialog.reset(printDialog = new ScriptedPrintDialog);
        seams.help.reset(help = new RecordingHelpViewer);
        program = std::make_unique<parvane::Program>(
            std::move(seams), parvane::makeMemorySerialPorts(), std::make_unique<ManualScheduler>());
        ctx = &program->context();
    }
    RecordingPrompter* prompter;
    FakeClock* clock;
    ScriptedFileDialog* fileDialog;
    ScriptedColorDialog* colorDialog;
    ScriptedPrintDialog* printDialog;
    RecordingHelpViewer* help;
    std::unique_ptr<parvane::Program> program;
    parvane::AppContext* ctx;
};

} // namespace testsupport
