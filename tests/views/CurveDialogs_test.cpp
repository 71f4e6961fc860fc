/*
 * Tests three dialogs from views/CurveDialogs.h: frmEditCurve, which edits one head-graph curve's
 * range or scale; CurvesReOrder, which moves a curve row in the curve order; and frmAnnotation,
 * which collects print comments. Each dialog is built over a viewstest::Context and driven the way
 * a user would, by typing into boxes, ticking rows and accepting or rejecting. The checks then
 * read the project settings or the graph's state.
 */
#include "ViewsFixture.h"
#include "controls/tabulo/TabuloGrid.h"
#include "views/CurveDialogs.h"
#include "views/Graph.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace parvane;
using namespace parvane::views;

// Slot 33 is the percent-difference curve. Its limits show as stored even under a metric system,
// and the top box pads the positive value with a leading blank so both boxes have the same width.
TEST(CurveEditor, PercentDifferenceIsEditedUnconverted)
{
    viewstest::Context ctx(kFullMetricCmm);
    ctx.state().project.PcntD = { -50, 50 };
    frmEditCurve editor(*ctx, headGraphDescriptor(), 33, nullptr);
    EXPECT_EQ(editor.windowTitle(), "EDIT  PERCENT DIF");
    EXPECT_TRUE(editor.isModal()); // no setup or unit change can slip in under its copy
    EXPECT_EQ(editor.bottomBox()->text(), "-50.00");
    EXPECT_EQ(editor.topBox()->text(), " 50.00");
    editor.topBox()->setText(QStringLiteral("75"));
    // Leaving the top box is simulated before accept so the typed 75 is read into the dialog's
    // copy of the range.
    editor.boxLeft(1);
    editor.accept();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(ctx.state().project.PcntD.hi, 75.0f);
}

TEST(CurveEditor, UseForRightAndInvertedRange)
{
    viewstest::Context ctx;
    // Pressing the right-scale button and accepting makes scale 5 the project's right scale.
    frmEditCurve editor(*ctx, headGraphDescriptor(), 6, nullptr);
    editor.pressRightScale();
    editor.accept();
    EXPECT_EQ(ctx.state().project.RhtScale, 5);

    // A bottom of 3000 lies above the top, so accept is refused. The dialog stays open with its
    // warning shown, and Sw keeps its stored bottom of 0.
    frmEditCurve bad(*ctx, headGraphDescriptor(), 6, nullptr);
    bad.bottomBox()->setText(QStringLiteral("3000"));
    bad.accept();
    EXPECT_NE(bad.result(), QDialog::Accepted);
    EXPECT_TRUE(bad.warning()->isVisibleTo(&bad));
    EXPECT_EQ(ctx.state().project.Sw.lo, 0.0f);
}

TEST(CurveOrder, MovingRowFiveToTwoShiftsTheRowsBetween)
{
    viewstest::Context ctx;
    Graph graph(*ctx, headGraphDescriptor(), GraphHooks {});
    // Row 3 is highlighted first so the test can check that the highlight follows its curve after
    // the move.
    graph.model().setHighlightedCurve(3);
    CurvesReOrder dialog(*ctx, headGraphDescriptor(), graph);
    EXPECT_EQ(dialog.prompt()->text(), "SELECT CURVE TO MOVE");
    dialog.tick(0); // the title row moves nothing
    EXPECT_EQ(dialog.prompt()->text(), "SELECT CURVE TO MOVE");
    // Ticking row 5 picks the curve to move; the next tick at row 2 drops it there, and rows 2 to
    // 4 each shift down by one.
    dialog.tick(5);
    EXPECT_EQ(dialog.prompt()->text(), "SELECT NEW LOCATION");
    dialog.tick(2);
    const auto texts = [&](int r) { return dialog.grid()->TextMatrix(int16_t(r), 1); };
    EXPECT_EQ(texts(2), "ACTUAL DEPR");
    EXPECT_EQ(texts(3), "ACFM");
    EXPECT_EQ(texts(4), "CCFM");
    EXPECT_EQ(texts(5), "DEPRESSION");
    dialog.accept();
    // Only entries 1 to 6 of CrvRw are compared. The curve that was fifth now stands second, and
    // the rest keep their order.
    const auto& order = ctx.state().project.CrvRw;
    EXPECT_EQ((std::vector<int16_t>(order.begin() + 1, order.begin() + 7)),
        (std::vector<int16_t> { 1, 5, 2, 3, 4, 6 }));
    // The highlighted curve (CCFM, row 3) follows to row 4.
    EXPECT_EQ(graph.model().highlightedCurve(), 4);
    // After accept, the graph's own curve list shows the new order, not just the dialog's grid.
    EXPECT_EQ(graph.curvesList()->TextMatrix(2, 1), "ACTUAL DEPR");
}

TEST(Annotation, PrintJoinsLinesCancelPrintsNothing)
{
    QString printed = QStringLiteral("none");
    // The callback receives the text to print; the "none" value shows whether it ran at all.
    frmAnnotation dialog(QStringLiteral("old"), [&](const QString& t) { printed = t; });
    dialog.box()->setPlainText(QStringLiteral("one\ntwo\nthree"));
    dialog.accept();
    EXPECT_EQ(printed, "one two three");

    printed = QStringLiteral("none");
    frmAnnotation cancelled(QStringLiteral("old"), [&](const QString& t) { printed = t; });
    cancelled.reject();
    EXPECT_EQ(printed, "none");
}
