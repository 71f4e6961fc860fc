/*
 * Provides FakeHost, a WindowHost for head-graph window tests. Its constructor fills every seam of
 * an AppContext with a test double and keeps raw pointers to the prompter, print dialog and file
 * dialog, so tests can script them after ownership has passed to the context. It then loads the
 * data item tables and default settings, and shows a main window with an MDI area that graphs open
 * into. Pop-up menu requests and command refreshes are only recorded.
 */
#pragma once
#include "ViewsFixture.h"
#include "core/WindowHost.h"

#include <QDir>
#include <QMainWindow>
#include <QMdiArea>
#include <QTemporaryDir>

namespace viewstest {

using namespace parvane;

// The main window as a graph sees it, with printers that write PDF files into
// a scratch folder; it records the pop-up menus asked for.
class FakeHost : public parvane::WindowHost {
public:
    FakeHost()
    {
        // Seams owns each double through a unique pointer and the context takes them over. The raw
        // members stay valid as long as ctx does.
        Seams seams;
        seams.prompter.reset(prompter = new testsupport::RecordingPrompter);
        seams.clock = std::make_unique<testsupport::FakeClock>();
        seams.fileDialog.reset(fileDialog = new testsupport::ScriptedFileDialog);
        seams.settings = std::make_unique<testsupport::MemorySettings>();
        // pdfDir is a data member, so it already exists when the body runs and its path can be
        // handed to the printer factory.
        seams.printers = std::make_unique<PdfPrinterFactory>(pdfDir.path());
        seams.colorDialog = std::make_unique<testsupport::ScriptedColorDialog>();
        seams.printDialog.reset(printDialog = new testsupport::ScriptedPrintDialog);
        seams.help = std::make_unique<testsupport::RecordingHelpViewer>();
        ctx = std::make_unique<AppContext>(std::move(seams));
        AppState& st = ctx->state();
        st.items = buildDataItemTables();
        DefaultIniValues(st, QDate(2024, 5, 17));
        // Called after DefaultIniValues so item names follow the flow unit that the loaded state
        // now holds.
        RenameItemsForUnit(st.items, st.units.FlowUnitWord());
        mdi = new QMdiArea(&window);
        window.setCentralWidget(mdi);
        window.resize(1200, 800);
        window.show();
    }
    AppContext& context() override { return *ctx; }
    CommandOpeners& commands() override { return openers; }
    QWidget* frame() override { return &window; }
    QMdiArea* mdiArea() override { return mdi; }
    // Returns null so that no menu opens; tests only see which menu path was asked for.
    QMenu* popupMenu(const QString& path) override
    {
        popups << path;
        return nullptr;
    }
    // Counts calls so tests can see that command states were refreshed.
    void refreshCommands() override { ++refreshes; }

    // Each print through the PDF printer factory lands in pdfDir, so tests count prints by the
    // .pdf files found here.
    int pdfCount() const { return int(QDir(pdfDir.path()).entryList({ "*.pdf" }).size()); }

    QTemporaryDir pdfDir;
    testsupport::RecordingPrompter* prompter;
    testsupport::ScriptedPrintDialog* printDialog;
    testsupport::ScriptedFileDialog* fileDialog;
    std::unique_ptr<AppContext> ctx;
    CommandOpeners openers;
    // Declared after ctx and openers, so the window and its child widgets are destroyed before the
    // context they use.
    QMainWindow window;
    QMdiArea* mdi;
    int refreshes = 0;
    QStringList popups;
};

} // namespace viewstest
