/*
 * Exercises the Graph widget over a context preloaded with head tests. It covers the test and
 * curve lists with their readouts, the reference test, clicks on empty lists, port map tests being
 * left out of drawing, and picking a curve by a click. It also covers printing to PDF and a failed
 * printer, toggling the lists, unzooming, tests with no or one row, and building legends.
 * GraphFixture adds tests and settings first, then opens the Graph so it reads them when it is
 * built.
 */
#include "ViewsFixture.h"
#include "controls/plotwick/Plotwick.h"
#include "controls/tabulo/TabuloGrid.h"
#include "views/CurveDialogs.h"
#include "views/Graph.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace parvane;
using namespace parvane::views;

namespace {

struct GraphFixture : viewstest::Context {
    GraphFixture() { }
    // The fixed 900 × 600 size gives the chart an area, so screen and twip positions can be worked
    // out before it is shown.
    std::unique_ptr<Graph> open()
    {
        auto g = std::make_unique<Graph>(*context, headGraphDescriptor(), GraphHooks {});
        g->resize(900, 600);
        return g;
    }
    // Marks a head item slot as shown so its curve is drawn and listed.
    void showCurve(int slot) { state().items.HeadItems[size_t(slot)].shown = true; }
};

} // namespace

TEST(Graph, ListsShowTheLoadedTestsAndTheirReadouts)
{
    GraphFixture f;
    f.showCurve(3);
    f.add(viewstest::threeRowTest());
    f.add(viewstest::liftTest({ { 0.1f, 60 }, { 0.2f, 120 } }, 0x00FF00));
    f.state().project.cursor = { 0.1f, 0.2f, 0.15f, 0, false };
    auto g = f.open();
    tabulo::TabuloGrid* tests = g->testsList();
    // One header row plus the two tests.
    EXPECT_EQ(tests->Rows(), 3);
    // The first test added carries the reference tag.
    EXPECT_TRUE(tests->RefTagged(1));
    EXPECT_EQ(tests->ForeColorRow(2), 0x00FF00u);
    // Selecting slot 3's curve row fills the readout columns of each test row.
    g->curveRowChanged(g->model().rowOfSlot(3));
    // The second test runs linearly from 60 at 0.1 to 120 at 0.2. At 0.15 it reads 90.0, and its
    // average between the lines, 0.1 to 0.2, is also 90.0.
    EXPECT_EQ(tests->TextMatrix(1, 6).trimmed(), "75.0");
    EXPECT_EQ(tests->TextMatrix(2, 6).trimmed(), "90.0");
    EXPECT_EQ(tests->TextMatrix(2, 8).trimmed(), "90.0");
    // The curves list reads for the highlighted test, the one added last.
    EXPECT_EQ(g->curvesList()->TextMatrix(int16_t(g->model().rowOfSlot(3)), 2).trimmed(), "90.0");

    // Ctrl-click: the second test becomes the reference; CFM DIF reads against it.
    g->SetRefTest(2);
    EXPECT_TRUE(tests->RefTagged(2));
    EXPECT_FALSE(tests->RefTagged(1));
    EXPECT_EQ(f.state().HeadReference, 2);
}

// An empty list keeps one blank row below the header. Ticking or highlighting it, or clicking the
// chart, must not load a test or fill the notes.
TEST(Graph, BlankRowOfAnEmptyListIsIgnored)
{
    GraphFixture f;
    auto g = f.open();
    EXPECT_EQ(g->testsList()->Rows(), 2);
    g->testTagged(1, true);
    g->testRowChanged(1);
    g->graphClicked(100, 100);
    EXPECT_EQ(f.state().LoadedHeadTests.count(), 0);
    EXPECT_EQ(g->notes()->toPlainText(), "");
}

// The port map test takes the single row after the header. curveDraw refuses it, and only slot 3
// counts as a shown curve.
TEST(Graph, PortMapTestsAreListedNeverDrawn)
{
    GraphFixture f;
    f.showCurve(3);
    auto map = viewstest::threeRowTest();
    map->Condition.Kind = testkind::PortMap;
    f.state().LoadedHeadTests.add(std::move(map), true);
    auto g = f.open();
    EXPECT_EQ(g->testsList()->Rows(), 2);
    EXPECT_FALSE(g->model().curveDraw(1, 3, DrawMode::Screen, 0, 0));
    EXPECT_TRUE(g->model().shownCurves().size() == 1);
}

// The second test is flat at 300 on scale 1. A click 70 twips below it lies within kPickTwips and
// highlights both that test and slot 3's curve row.
TEST(Graph, ClickNearACurveHighlightsItsRows)
{
    GraphFixture f;
    f.showCurve(3);
    f.add(viewstest::threeRowTest());
    f.add(viewstest::liftTest({ { 0.1f, 300 }, { 0.2f, 300 } }, 0x00FF00));
    auto g = f.open();
    g->show();
    plotwick::Plotwick* c = g->chart();
    const float x = c->NoZoomTwipsX(0.15f);
    const float y = c->NoZoomTwipsY(300.0f, 1);
    g->graphClicked(x, y + 70);
    EXPECT_EQ(g->testsList()->HLRow(), 2);
    EXPECT_EQ(g->curvesList()->HLRow(), g->model().rowOfSlot(3));

    // With test 1 highlighted, a click 80 twips away is beyond the pick distance and the highlight
    // stays on row 1.
    g->testsList()->setHLRow(1);
    g->testRowChanged(1);
    g->graphClicked(x, y + 80);
    EXPECT_EQ(g->testsList()->HLRow(), 1);
}

TEST(Graph, PrintOutWritesAPdf)
{
    GraphFixture f;
    QTemporaryDir dir;
    f.showCurve(3);
    f.add(viewstest::threeRowTest());
    f.add(viewstest::liftTest({ { 0.1f, 60 }, { 0.2f, 120 } }, 0x00FF00));
    auto g = f.open();
    PdfPrinterFactory pdf(dir.path());
    auto printer = pdf.makePrinter();
    EXPECT_TRUE(g->PrintOut(*printer, QStringLiteral("comment")));
    // The printer is released before the file is read, so the PDF has been finished.
    printer.reset();
    QFile file(pdf.lastFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF"));
}

// toggleLists flips GLay between 0 and 10. Unzooming when nothing is zoomed beeps and returns
// false; otherwise it resets the zoom to the full 0–1 window.
TEST(Graph, ShowHideListsAndUnzoom)
{
    GraphFixture f;
    auto g = f.open();
    g->toggleLists();
    EXPECT_EQ(f.state().project.GLay, 10);
    g->toggleLists();
    EXPECT_EQ(f.state().project.GLay, 0);
    EXPECT_FALSE(g->unzoom());
    EXPECT_EQ(f.prompter->beeps, 1);
    f.state().project.zoom = { 0.2f, 0.8f, 0.1f, 0.5f };
    EXPECT_TRUE(g->unzoom());
    EXPECT_TRUE((f.state().project.zoom == ZoomWindow { 0, 1, 0, 1 }));
}

TEST(Graph, TestsOfNoOrOneRowDrawPickAndReadSafely)
{
    GraphFixture f;
    f.showCurve(3);
    // Slot 32 compares each test with the reference, which here is the empty test added first.
    f.showCurve(32); // CFM DIF against the reference
    f.add(viewstest::liftTest({}));
    f.add(viewstest::liftTest({ { 0.2f, 100 } }));
    auto g = f.open();
    g->show();
    g->chart()->Refresh();
    // The clicks fall before, on and far past the only point of the one-row test.
    for (float x : { 0.0f, 0.2f, 5.0f })
        g->graphClicked(g->chart()->NoZoomTwipsX(x), g->chart()->NoZoomTwipsY(100, 1));
    // Moving the cursor lines must leave the readouts blank for both short tests instead of
    // reading past their data.
    g->linesChanged(0.1f, 0.3f, 0.2f, 0.25f, true);
    EXPECT_EQ(g->testsList()->TextMatrix(2, 6), "");
    EXPECT_EQ(g->testsList()->TextMatrix(1, 7), "");
}

TEST(Graph, APrinterThatDoesNotStartGivesAMessage)
{
    GraphFixture f;
    auto g = f.open();
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The folder does not exist, so the printer cannot start and PrintOut returns false after one
    // message.
    printer.setOutputFileName(QStringLiteral("/nonexistent-folder/graph.pdf"));
    EXPECT_FALSE(g->PrintOut(printer, QString()));
    EXPECT_EQ(f.prompter->texts(), QStringList { "The printer could not be started." });
}

TEST(Graph, OneLegendPerShownTestWithItsNotesAndPen)
{
    GraphFixture f;
    auto a = viewstest::threeRowTest();
    a->setNotes(QStringLiteral("n1\nn2\nn3\nn4"));
    f.add(std::move(a));
    // The second test is added unticked, so only seven of the eight get a legend.
    f.add(viewstest::threeRowTest(), false);
    for (int i = 0; i < 6; ++i)
        f.add(viewstest::threeRowTest());
    // GPrintNotes 2 limits each legend to two note lines.
    f.state().project.GPrintNotes = 2;
    GraphModel m(*f.context, headGraphDescriptor());
    const auto mono = m.legendsToPrint(false);
    ASSERT_EQ(mono.size(), 7u);
    EXPECT_EQ(mono[0].lines.size(), 3); // fields, then two of the four note lines
    EXPECT_EQ(mono[0].lines[2].trimmed(), "n2");
    std::vector<uint32_t> pens;
    for (const auto& l : mono)
        pens.push_back(l.pen);
    // Monochrome pens cycle 1 to 5 and then start again at 1.
    EXPECT_EQ(pens, (std::vector<uint32_t> { 1, 2, 3, 4, 5, 1, 2 }));
    // With colour, the first legend's pen is 0x0000FF.
    EXPECT_EQ(m.legendsToPrint(true)[0].pen, 0x0000FFu);
}
