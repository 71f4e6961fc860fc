/*
 * Tests the port map window frmDuctgrid and its setup dialog frmDGridSetup as registerPortMap
 * wires them into a host. A local FakeHost gives the context test doubles and builds port map
 * tests with two planes. It records each pop-up request together with the highlight at that
 * moment, and counts the pages of the printed PDF. The tests open the window through its command,
 * then drive highlighting, ticking, list changes, printing and setup, and check which test each
 * diagram shows.
 */
#include "ViewsFixture.h"
#include "controls/ductgrid/Ductgrid.h"
#include "controls/tabulo/TabuloGrid.h"
#include "core/WindowHost.h"
#include "views/CurveDialogs.h"
#include "views/PortMap.h"
#include "views/PortMapSetup.h"
#include "views/PortMapWindow.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace parvane;
using namespace parvane::views;

namespace {

// Like viewstest::FakeHost, but it also runs checkProjectValues, captures the highlight when a
// pop-up is asked for and counts pages in the printed PDF.
class FakeHost : public WindowHost {
public:
    FakeHost()
    {
        Seams seams;
        // The raw prompter pointer stays valid while ctx owns the prompter.
        seams.prompter.reset(prompter = new testsupport::RecordingPrompter);
        seams.clock = std::make_unique<testsupport::FakeClock>();
        seams.fileDialog = std::make_unique<testsupport::ScriptedFileDialog>();
        seams.settings = std::make_unique<testsupport::MemorySettings>();
        seams.printers = std::make_unique<PdfPrinterFactory>(pdfDir.path());
        seams.colorDialog = std::make_unique<testsupport::ScriptedColorDialog>();
        seams.printDialog.reset(printDialog = new testsupport::ScriptedPrintDialog);
        seams.help = std::make_unique<testsupport::RecordingHelpViewer>();
        ctx = std::make_unique<AppContext>(std::move(seams));
        AppState& st = ctx->state();
        st.items = buildDataItemTables();
        DefaultIniValues(st, QDate(2024, 5, 17));
        // Run after the defaults so stored values such as MapsPer are clamped as they are when
        // read.
        checkProjectValues(st);
        mdi = new QMdiArea(&window);
        window.setCentralWidget(mdi);
        window.resize(1200, 900);
        window.show();
    }
    AppContext& context() override { return *ctx; }
    CommandOpeners& commands() override { return openers; }
    QWidget* frame() override { return &window; }
    QMdiArea* mdiArea() override { return mdi; }
    QMenu* popupMenu(const QString& path) override
    {
        popups << path;
        // Capturing the highlight here shows whether a right-click highlighted its row before
        // asking for the menu.
        highlightAtPopup = ctx->state().mapHighlight;
        return nullptr;
    }
    void refreshCommands() override { }

    QStringList pdfs() const { return QDir(pdfDir.path()).entryList({ "*.pdf" }); }
    // Reads the first PDF in pdfDir; with none, the open fails and 0 is returned.
    int pdfPages() const
    {
        QFile f(QDir(pdfDir.path()).filePath(pdfs().value(0)));
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        // The pattern counts page objects and skips "/Pages", the page tree node.
        return int(QString::fromLatin1(f.readAll()).count(QRegularExpression("/Type\\s*/Page[^s]")));
    }

    // A port map test with two planes of 3 x 4 regions.
    FlowTest* addMap(const QString& name, bool ticked = true)
    {
        auto t = std::make_unique<FlowTest>();
        t->Condition.Kind = testkind::PortMap;
        t->Condition.Name = name;
        for (int p : { 1, 2 }) {
            // Both planes get kind 2 with 3 rows by 4 columns, and velocities of 110 to 220 for
            // regions 1 to 12.
            t->Condition.setPlaneKind(p, 2);
            t->Condition.setPlaneWallRow(p, 3);
            t->Condition.setPlaneCenterCol(p, 4);
            for (int r = 1; r <= 12; ++r)
                t->Condition.setPlaneVelocity(p, r, float(100 + 10 * r));
        }
        // The raw pointer is taken before ownership moves into the loaded list, and stays valid
        // while the test remains there.
        FlowTest* raw = t.get();
        AddTestToList(ctx->state(), std::move(t), ticked);
        return raw;
    }

    // Opens the window with the first test highlighted (adding a test
    // highlights it).
    frmDuctgrid* open()
    {
        ctx->state().mapHighlight = 1;
        openers.run(CommandId::ViewPortMap);
        // Null if the command opened no window; the tests assert on it.
        return window.findChild<frmDuctgrid*>();
    }

    QTemporaryDir pdfDir;
    testsupport::RecordingPrompter* prompter;
    testsupport::ScriptedPrintDialog* printDialog;
    std::unique_ptr<AppContext> ctx;
    CommandOpeners openers;
    QMainWindow window;
    QMdiArea* mdi;
    QStringList popups;
    int highlightAtPopup = 0;
};

} // namespace

TEST(PortMapWindow, OpensFromTheMenuAndFillsFromTheHighlightedTest)
{
    FakeHost host;
    registerPortMap(host);
    FlowTest* first = host.addMap("A");
    // B is unticked, so the ticked rows are 1, 3 and 4.
    host.addMap("B", false);
    host.addMap("C");
    FlowTest* fourth = host.addMap("D");
    frmDuctgrid* w = host.open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->objectName(), "frmDuctgrid");
    EXPECT_EQ(host.mdi->activeSubWindow()->widget(), w);
    ASSERT_GE(w->diagramCount(), 2);
    EXPECT_EQ(w->diagramTest(0), first);

    // Highlighting the third ticked test (row 4) shows it first.
    w->testRowChanged(4);
    EXPECT_EQ(w->diagramTest(0), fourth);
    EXPECT_EQ(w->diagram(0)->TestID(), fourth->TestID);
    EXPECT_FALSE(w->diagram(1)->isVisibleTo(w));

    // No ticks: all hidden.
    w->testTagged(0, false);
    for (int i = 0; i < w->diagramCount(); ++i) {
        EXPECT_FALSE(w->diagram(i)->isVisibleTo(w));
        EXPECT_EQ(w->diagram(i)->TestID(), -1);
    }
}

TEST(PortMapWindow, RightClickHighlightsThenShowsThePortMapPopup)
{
    FakeHost host;
    registerPortMap(host);
    host.addMap("A");
    host.addMap("B");
    frmDuctgrid* w = host.open();
    // Row 2 is highlighted before the port map pop-up is requested. Row 7 has no test, so no
    // second pop-up is requested.
    w->testRightClicked(2);
    EXPECT_EQ(host.popups, QStringList({ "&Edit/port map tests" }));
    EXPECT_EQ(host.highlightAtPopup, 2);
    w->testRightClicked(7); // no test there
    EXPECT_EQ(host.popups.size(), 1);
}

TEST(PortMapWindow, DiagramsFollowTheirTestWhenOthersLeaveTheList)
{
    FakeHost host;
    registerPortMap(host);
    FlowTest* a = host.addMap("A");
    FlowTest* b = host.addMap("B");
    frmDuctgrid* w = host.open();
    ASSERT_EQ(w->diagramTest(1), b);
    // Removing the first test moves B to row 1; a change of B still reaches
    // B's diagram and nothing else.
    auto gone = RemoveTestFromList(host.ctx->state(), *a);
    host.ctx->notifier().loadedListChanged(LoadedList::Map);
    EXPECT_EQ(w->diagramTest(0), b);
    b->Condition.setPlaneVelocity(1, 1, 999);
    host.ctx->notifier().testChanged(b);
    // Region 1 of plane 1 in B's diagram shows the new 999.
    EXPECT_FLOAT_EQ(w->diagram(0)->PlaneData(1).velocityAt(1), 999);
    // A change of a test no longer listed reaches nothing.
    host.ctx->notifier().testChanged(gone.get());
    EXPECT_EQ(w->diagramTest(0), b);
}

// Ten maps per screen and a tall, maximized window give more than four diagrams. With eight maps
// at four per portrait page, the print spans two pages.
TEST(PortMapWindow, PrintsMoreMapsThanAPageHoldsOnTwoPages)
{
    FakeHost host;
    registerPortMap(host);
    host.ctx->state().project.MapsPer = 10; // many on screen
    for (int i = 0; i < 8; ++i)
        host.addMap(QStringLiteral("T%1").arg(i));
    host.window.resize(1200, 2400); // tall enough for many diagrams
    frmDuctgrid* w = host.open();
    w->parentWidget()->showMaximized();
    // Refreshing after maximizing recounts the diagrams for the new size.
    w->refreshWindow();
    const int perPage = 4; // portrait pages hold four maps of two planes
    ASSERT_GT(w->diagramCount(), perPage);
    host.ctx->state().project.Annotate = true;

    // Cancelling the comment prints nothing.
    host.openers.run(CommandId::FilePrint);
    auto* comments = host.window.findChild<frmAnnotation*>();
    ASSERT_TRUE(comments);
    comments->reject();
    EXPECT_TRUE(host.pdfs().isEmpty());
    // No print dialog was ever created.
    EXPECT_TRUE(host.printDialog->printers.empty());

    host.ctx->state().project.Annotate = false;
    // With Annotate off, the one queued OK answer lets the print go straight to a single PDF.
    host.printDialog->answers.push_back(true);
    host.openers.run(CommandId::FilePrint);
    ASSERT_EQ(host.pdfs().size(), 1);
    EXPECT_EQ(host.pdfPages(), 2);
}

TEST(PortMapWindow, PrintGoesToTheWindowRegisteredBeforeWhenTheMapIsNotActive)
{
    FakeHost host;
    int earlier = 0;
    // An opener set before registerPortMap stays reachable. While no port map window is active,
    // printing goes to it.
    host.openers.set(CommandId::FilePrint, [&] { ++earlier; });
    registerPortMap(host);
    host.openers.run(CommandId::FilePrint);
    EXPECT_EQ(earlier, 1);
    host.addMap("A");
    host.open();
    host.printDialog->answers.push_back(false);
    // Once the map window is open and active it takes the print command, even when its print
    // dialog is cancelled.
    host.openers.run(CommandId::FilePrint);
    EXPECT_EQ(earlier, 1);
}

TEST(PortMapSetup, RefusesValuesOutOfRangeAndStoresTheRest)
{
    FakeHost host;
    registerPortMap(host);
    ProjectSettings& s = host.ctx->state().project;
    struct Case {
        const char* mapsPer;
        const char* lines;
        bool accepted;
    };
    for (const Case c : { Case { "0", "2", false }, Case { "1e6", "2", false }, Case { "x", "2", false },
             Case { "3", "10", false }, Case { "3", "-1", false }, Case { "2.5", "4", true } }) {
        frmDGridSetup dialog(*host.ctx, nullptr, &host.window);
        dialog.mapsPerBox()->setText(c.mapsPer);
        dialog.notesLinesBox()->setText(c.lines);
        dialog.numbersBox()->setChecked(true);
        const int messages = int(host.prompter->shown.size());
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.mapsPer << " " << c.lines;
        // Each refusal must show a message; the accepted case shows none.
        EXPECT_EQ(int(host.prompter->shown.size()) > messages, !c.accepted);
    }
    EXPECT_FLOAT_EQ(s.MapsPer, 2.5f);
    EXPECT_EQ(s.MPrintNotes, 4);
    EXPECT_TRUE(s.Nums);
    // mapsPerText keeps two decimals when they are needed and one otherwise.
    EXPECT_EQ(mapsPerText(3.01), "3.01");
    EXPECT_EQ(mapsPerText(3), "3.0");
}

TEST(PortMapSetup, StoredMapsPerIsClampedWhenRead)
{
    // A bare AppState with no context suffices: checkProjectValues clamps 0 up to 1 and 1e6 down
    // to 10.
    AppState st;
    for (const auto& [stored, used] : { std::pair { 0.0f, 1.0f }, std::pair { 1e6f, 10.0f } }) {
        st.project.MapsPer = stored;
        checkProjectValues(st);
        EXPECT_FLOAT_EQ(st.project.MapsPer, used);
    }
}

TEST(PortMapSetup, OpensFromTheMenuAndAppliesToTheOpenWindow)
{
    FakeHost host;
    registerPortMap(host);
    host.addMap("A");
    frmDuctgrid* w = host.open();
    host.openers.run(CommandId::EditPortMapSetup);
    auto* dialog = host.window.findChild<frmDGridSetup*>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), "Port Map Diagram Setup");
    // Flipping the stacked option and accepting must reach the open window's button and each of
    // its diagrams.
    dialog->stackedBox()->setChecked(!host.ctx->state().project.Stacked);
    dialog->accept();
    EXPECT_EQ(w->stackedButton()->isChecked(), host.ctx->state().project.Stacked);
    for (int i = 0; i < w->diagramCount(); ++i)
        EXPECT_EQ(w->diagram(i)->StackedView(), host.ctx->state().project.Stacked);
}
