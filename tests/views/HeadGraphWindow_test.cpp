/*
 * Tests the head graph window as registerHeadGraph wires it into a host. Registration adds openers
 * for the view, setup, reorder, print, save, unzoom and list commands. Running the project's
 * refreshWindows hook shows the graph in the MDI area, and the commands then act on it. Printing
 * may first ask for comments through frmAnnotation, then go through the scripted print dialog into
 * PDF files. Saving writes wherever the scripted file dialog says.
 */
#include "GraphHost.h"
#include "views/CurveDialogs.h"
#include "views/Graph.h"
#include "views/GraphSetup.h"
#include "views/HeadGraphWindow.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using namespace parvane;
using namespace parvane::views;
using viewstest::FakeHost;

TEST(HeadGraphWindow, StartupShowsTheGraphAndTheCommandsReachIt)
{
    FakeHost host;
    registerHeadGraph(host);
    for (CommandId id : { CommandId::ViewHeadGraph, CommandId::EditGraphSetup, CommandId::FileReorderCurves,
             CommandId::FilePrint, CommandId::FileSaveReport, CommandId::WindowUnzoom,
             CommandId::ViewShowHideLists })
        EXPECT_TRUE(host.openers.has(id));
    ASSERT_TRUE(host.ctx->projectHooks().refreshWindows);
    // The graph window is looked up only after this hook has run.
    host.ctx->projectHooks().refreshWindows(true);
    auto* graph = host.window.findChild<Graph*>();
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->windowTitle(), "Head Tests");
    EXPECT_EQ(host.mdi->activeSubWindow()->widget(), graph);

    // Closing only hides it; the View command brings it back.
    host.mdi->activeSubWindow()->close();
    // Closing the sub-window leaves the same Graph object alive.
    EXPECT_EQ(host.window.findChild<Graph*>(), graph);
    host.openers.run(CommandId::ViewHeadGraph);
    EXPECT_TRUE(graph->isVisible());

    // Nothing is zoomed yet, so unzoom only beeps.
    host.openers.run(CommandId::WindowUnzoom);
    EXPECT_EQ(host.prompter->beeps, 1);
    host.openers.run(CommandId::EditGraphSetup);
    EXPECT_TRUE(host.window.findChild<GraphSetup*>());
    host.openers.run(CommandId::FileReorderCurves);
    EXPECT_TRUE(host.window.findChild<CurvesReOrder*>());
}

TEST(HeadGraphWindow, PrintAsksForCommentsAndCancelPrintsNothing)
{
    FakeHost host;
    registerHeadGraph(host);
    // With Annotate set, printing asks for comments first. Rejecting them leaves no PDF, and no
    // print dialog is ever opened.
    host.ctx->state().project.Annotate = true;
    host.ctx->state().items.HeadItems[3].shown = true;
    AddTestToList(host.ctx->state(), viewstest::threeRowTest(), true);
    host.ctx->projectHooks().refreshWindows(true);

    host.openers.run(CommandId::FilePrint);
    auto* comments = host.window.findChild<frmAnnotation*>();
    ASSERT_TRUE(comments);
    comments->reject();
    EXPECT_EQ(host.pdfCount(), 0);
    EXPECT_TRUE(host.printDialog->printers.empty());

    // One OK answer is queued for the print dialog. A new comment dialog opens, so the visible one
    // is looked up, since the rejected one may still be a child of the window.
    host.printDialog->answers.push_back(true);
    host.openers.run(CommandId::FilePrint);
    comments = nullptr;
    for (frmAnnotation* f : host.window.findChildren<frmAnnotation*>())
        if (f->isVisible())
            comments = f;
    ASSERT_TRUE(comments);
    comments->box()->setPlainText(QStringLiteral("first\nsecond"));
    comments->accept();
    EXPECT_EQ(host.pdfCount(), 1);
    // The comment lines are joined into one and kept in GAnnotation.
    EXPECT_EQ(host.ctx->state().project.GAnnotation, "first second");

    // Cancel in the print dialog prints nothing either.
    host.ctx->state().project.Annotate = false;
    // No answer is queued this time, and no second PDF appears.
    host.openers.run(CommandId::FilePrint);
    EXPECT_EQ(host.pdfCount(), 1);
}

TEST(HeadGraphWindow, SaveGraphWritesTheChosenFile)
{
    FakeHost host;
    registerHeadGraph(host);
    host.ctx->projectHooks().refreshWindows(true);
    const QString path = host.pdfDir.filePath(QStringLiteral("graph.bmp"));
    // The first save is cancelled and writes nothing; the second writes the chosen path. Neither
    // shows a message.
    host.fileDialog->answers.push_back(std::nullopt); // cancelled: nothing written
    host.openers.run(CommandId::FileSaveReport);
    host.fileDialog->answers.push_back(path);
    host.openers.run(CommandId::FileSaveReport);
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(host.prompter->texts(), QStringList {});
}
