/*
 * Tests the carburetor graph: its descriptor's slots, scales and style groups, and the axis
 * settings in each unit system. It also covers the Graph window and GraphSetup dialog built on
 * that descriptor, GraphModel drawing and picking, and host commands that go to whichever graph is
 * active. Depressions are held in inches of water and, when CarbInHg is set, shown in inches of
 * mercury using 13.596 inches of water per inch of mercury. Several tests check that this
 * conversion happens exactly once. carbTest builds a two-barrel test, and FakeHost supplies the
 * MDI area, print dialog and popup record.
 */
#include "GraphHost.h"
#include "controls/plotwick/Plotwick.h"
#include "controls/tabulo/TabuloGrid.h"
#include "views/CurveDialogs.h"
#include "views/Graph.h"
#include "views/GraphSetup.h"
#include "views/GraphSetupModel.h"
#include "views/HeadGraphWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace parvane;
using namespace parvane::views;
using viewstest::FakeHost;

namespace {

const GraphDescriptor& carb()
{
    return carbGraphDescriptor();
}

// A two-barrel carburetor: barrel 1 at 1 and 2 inches of water, barrel 2 at
// 1.5 and 3, with booster signals beside the flows.
std::unique_ptr<FlowTest> carbTest(float flow = 1.0f)
{
    auto t = std::make_unique<FlowTest>();
    t->Condition.Kind = testkind::Carburetor;
    t->Condition.Name = QStringLiteral("CARB 01");
    t->Condition.CarbVenturis = 2;
    t->Condition.CarbJetSize = 0.07f;
    t->PlotColor = 0x00FF00;
    // Rows are given out of order, barrel 2 first, and SortCarbTestRecords reorders them. The flow
    // argument scales only the flow column, so a second test can differ, as with 0.9 in the
    // printing test.
    const struct {
        float barrel, depression, flow, booster;
    } rows[]
        = { { 2, 3.0f, 130, 0.9f }, { 1, 2.0f, 140, 1.0f }, { 2, 1.5f, 90, 0.4f }, { 1, 1.0f, 100, 0.5f } };
    t->setRecords(4);
    for (int i = 0; i < 4; ++i) {
        t->setFlowData(i + 1, 1, rows[i].barrel);
        t->setFlowData(i + 1, 4, rows[i].depression);
        t->setFlowData(i + 1, 3, rows[i].flow * flow);
        t->setFlowData(i + 1, 7, rows[i].booster);
    }
    t->SortCarbTestRecords();
    return t;
}

Graph* activeGraph(FakeHost& host)
{
    QMdiSubWindow* sub = host.mdi->activeSubWindow();
    return sub ? qobject_cast<Graph*>(sub->widget()) : nullptr;
}

} // namespace

TEST(CarbGraph, SlotsMapToScalesAndStyleGroups)
{
    // Each row gives the data item, its scale number with mercury on and off, and its style group.
    // Items 46 and 53 use scale 5 in mercury but 4 in water, and items 3 and 66 get 0 for all
    // three.
    const struct {
        int id, scaleHg, scaleWater, group;
    } cases[] = {
        { 38, 1, 1, 0 },
        { 39, 2, 2, 1 },
        { 40, 3, 3, 2 },
        { 41, 7, 7, 5 },
        { 45, 1, 1, 0 },
        { 46, 5, 4, 3 },
        { 53, 5, 4, 3 },
        { 54, 6, 6, 4 },
        { 61, 2, 2, 1 },
        { 65, 3, 3, 2 },
        { 3, 0, 0, 0 },
        { 66, 0, 0, 0 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(carbScaleNoForItem(c.id, true), c.scaleHg) << c.id;
        EXPECT_EQ(carbScaleNoForItem(c.id, false), c.scaleWater) << c.id;
        EXPECT_EQ(carbStyleGroupForItem(c.id), c.group) << c.id;
    }
    // Every slot is its data item.
    viewstest::Context ctx;
    // Slot s carries data item s + 37, so slot 1 is item 38, the first row of the table above.
    for (int s = 1; s <= carb().slotCount; ++s)
        EXPECT_EQ(carb().slot(ctx.state(), s).dataId, s + 37);
}

TEST(CarbGraph, FlowScalesAndXAxisCarryTheUnitWord)
{
    struct Case {
        int32_t system;
        const char* flow;
        const char* xName;
    };
    for (const Case c :
        { Case { kEnglish, "CFM", "Air Flow (CFM)" }, Case { kFullMetricCmm, "CMM", "Air Flow (CMM)" },
            Case { kFullMetricLps, "l/s", "Air Flow (l/s)" } }) {
        viewstest::Context ctx(c.system);
        const GraphSettings g = graphSettings(carb(), ctx.state());
        ASSERT_EQ(g.yScales.size(), 7u);
        EXPECT_EQ(g.yScales[0].name, c.flow);
        EXPECT_EQ(g.yScales[0].shortName, c.flow);
        // The second scale's short name adds Dif to the unit word; the X axis readout and step
        // limits are the same in all three systems.
        EXPECT_EQ(g.yScales[1].shortName, QString::fromLatin1(c.flow) + " Dif");
        EXPECT_EQ(g.x.name, c.xName);
        EXPECT_EQ(g.x.readoutFormat, "###0.00");
        EXPECT_FLOAT_EQ(g.x.maxStep, 1);
        EXPECT_FLOAT_EQ(g.x.minStep, 0.0005f);
    }
}

TEST(CarbGraph, UnknownXModeBecomesAirFlowAndIsStoredBack)
{
    viewstest::Context ctx;
    // 1 is not kept as a carburetor X mode: constructing the Graph rewrites it to 6 in the project
    // settings.
    ctx.state().project.CXScale = 1;
    Graph g(*ctx, carb(), {});
    EXPECT_EQ(ctx.state().project.CXScale, 6);
    EXPECT_EQ(g.objectName(), "frmCarbGraph");
    EXPECT_EQ(g.windowTitle(), "Carburetor Tests");
}

TEST(CarbGraph, BoosterRangeFollowsTheDepressionUnit)
{
    viewstest::Context ctx;
    ctx.state().project.Jet = { 0, 30 };
    ctx.state().units.CarbInHg = true;
    {
        GraphSetup dialog(*ctx, carb(), nullptr);
        // Jet is held in inches of water. With mercury on, 30 shows as 30 / 13.596 = 2.21, and the
        // booster scale top is the same quotient.
        EXPECT_EQ(dialog.yBox(11)->text(), " 2.21");
        EXPECT_NEAR(graphSettings(carb(), ctx.state()).yScales[5].top, 30 / 13.596, 1e-4);
        // Unedited, OK stores the range untouched.
        dialog.accept();
        EXPECT_FLOAT_EQ(ctx.state().project.Jet.hi, 30);
    }
    ctx.state().units.CarbInHg = false;
    GraphSetup dialog(*ctx, carb(), nullptr);
    // With mercury off, the same range shows unconverted as 30.0.
    EXPECT_EQ(dialog.yBox(11)->text(), " 30.0");
    EXPECT_FLOAT_EQ(graphSettings(carb(), ctx.state()).yScales[5].top, 30);
}

TEST(CarbGraph, BarrelDepressionsDrawOnTheMercuryScaleConvertedOnce)
{
    viewstest::Context ctx;
    ctx.state().units.CarbInHg = true;
    ctx.state().project.CXScale = 4;
    ctx.add(carbTest());
    GraphModel m(*ctx, carb());
    // Item 11 is drawn on scale 5, and its first point is 1.5 inches of water divided once by
    // 13.596.
    const std::optional<CurveDraw> c = m.curveDraw(1, 11, DrawMode::Screen, 0, 0); // RF depression
    ASSERT_TRUE(c);
    EXPECT_EQ(c->scaleNo, 5);
    ASSERT_FALSE(c->data.rows.empty());
    EXPECT_NEAR(c->data.rows.front().y, 1.5 / 13.596, 1e-5);
    EXPECT_FALSE(m.curveDraw(1, 29, DrawMode::Screen, 0, 0));
    EXPECT_FALSE(m.curveDraw(2, 1, DrawMode::Screen, 0, 0));
}

TEST(CarbGraph, ChangingTheXAxisMovesTheCursorLines)
{
    viewstest::Context ctx;
    ProjectSettings& s = ctx.state().project;
    s.CCfm = { 0, 400 };
    s.CDpr = { 0, 30 };
    s.CXScale = 6;
    // The expected moves fit a proportional map from the CCfm range 0 to 400 onto the CDpr range 0
    // to 30. VLine 100 is a quarter of 400, giving 7.5, and LftLine 40 gives 3.
    s.ccursor = { 40, 200, 100, 60, false };
    GraphSetup dialog(*ctx, carb(), nullptr);
    // CXScale 6 is combo index 0; index 1 stores 4 and index 2 stores 7.
    EXPECT_EQ(dialog.xModeCombo()->currentIndex(), 0);
    dialog.xModeCombo()->setCurrentIndex(1);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(s.CXScale, 4);
    EXPECT_NEAR(s.ccursor.VLine, 7.5, 1e-4);
    EXPECT_NEAR(s.ccursor.LftLine, 3, 1e-4);

    GraphSetup again(*ctx, carb(), nullptr);
    EXPECT_EQ(again.xModeCombo()->currentIndex(), 1);
    again.xModeCombo()->setCurrentIndex(2);
    again.accept();
    EXPECT_EQ(s.CXScale, 7);
}

TEST(CarbGraph, SetupRefusesInvertedRangesAndClipsBoxes)
{
    viewstest::Context ctx;
    const ProjectSettings before = ctx.state().project;
    GraphSetup dialog(*ctx, carb(), nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Carburetor Graph Setup");
    EXPECT_EQ(dialog.tabs()->tabText(0), "X-Axis Scales");
    dialog.tabs()->setCurrentIndex(2);
    // Left is set equal to right on a later tab. accept() is refused, the dialog returns to tab 0
    // with the warning, and no setting changes.
    dialog.xBox(0)->setText(dialog.xBox(1)->text());
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.tabs()->currentIndex(), 0);
    EXPECT_EQ(dialog.warning()->text(), "RIGHT MUST BE MORE THAN LEFT");
    EXPECT_TRUE(ctx.state().project == before);

    const int beeps = ctx.prompter->beeps;
    // Typing above the box's limit clips the text to 9999.9 and beeps once.
    dialog.yBox(1)->setText(QStringLiteral("12000"));
    dialog.yBoxLeft(1);
    EXPECT_EQ(dialog.yBox(1)->text(), "9999.9");
    EXPECT_EQ(ctx.prompter->beeps, beeps + 1);

    // The mercury boxes keep their opening format after leaving.
    const QString opened = dialog.yBox(9)->text();
    dialog.yBox(9)->setText(opened + QStringLiteral(" "));
    dialog.yBoxLeft(9);
    EXPECT_EQ(dialog.yBox(9)->text(), opened);
}

TEST(CarbGraph, OpenAndOkChangesNoSettingInAnyUnitSystem)
{
    // Every unit system is tried with mercury on and off. Opening and accepting must give back
    // settings equal to those before, so the round trip through the boxes changes nothing.
    for (int32_t system : { kEnglish, kHalfMetric, kFullMetricCmm, kFullMetricLps }) {
        for (bool hg : { true, false }) {
            viewstest::Context ctx(system);
            ctx.state().units.CarbInHg = hg;
            const ProjectSettings before = ctx.state().project;
            GraphSetup dialog(*ctx, carb(), nullptr);
            dialog.accept();
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_TRUE(ctx.state().project == before) << system << hg;
        }
    }
}

TEST(CarbGraph, CommandsActOnTheActiveGraph)
{
    FakeHost host;
    registerHeadGraph(host);
    // refreshWindows(true) opens the head graph, which is active before the carburetor graph
    // opens.
    host.ctx->projectHooks().refreshWindows(true);
    Graph* head = activeGraph(host);
    ASSERT_TRUE(head);

    host.openers.run(CommandId::ViewCarbGraph);
    Graph* carbGraph = activeGraph(host);
    ASSERT_TRUE(carbGraph);
    ASSERT_NE(carbGraph, head);
    EXPECT_EQ(carbGraph->objectName(), "frmCarbGraph");
    const auto* child = dynamic_cast<const ChildWindow*>(carbGraph);
    ASSERT_TRUE(child);
    EXPECT_EQ(child->helpTopic(), 16);

    ProjectSettings& s = host.ctx->state().project;
    s.czoom = { 0.2f, 0.8f, 0.1f, 0.5f };
    s.zoom = { 0.2f, 0.8f, 0.1f, 0.5f };
    // Both zoom rectangles are set, but unzoom reaches only the active carburetor graph and leaves
    // the head graph zoomed.
    EXPECT_TRUE(child->zoomed());
    host.openers.run(CommandId::WindowUnzoom);
    EXPECT_FALSE(child->zoomed());
    EXPECT_TRUE(dynamic_cast<const ChildWindow*>(head)->zoomed());

    const int16_t headLayout = s.GLay;
    const int16_t carbLayout = s.CLay;
    host.openers.run(CommandId::ViewShowHideLists);
    // Show/hide lists acts on the carburetor layout, adding 10 to CLay and leaving GLay alone.
    EXPECT_EQ(s.CLay, carbLayout + 10);
    EXPECT_EQ(s.GLay, headLayout);

    host.openers.run(CommandId::FileReorderCurves);
    auto* order = host.window.findChild<CurvesReOrder*>();
    ASSERT_TRUE(order);
    EXPECT_EQ(order->windowTitle(), "Re-Order Curve List for Carburetor Graph");

    host.openers.run(CommandId::EditCarbGraphSetup);
    auto* setup = host.window.findChild<GraphSetup*>();
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->windowTitle(), "Carburetor Graph Setup");

    // The head graph active again: the commands go back to it.
    host.openers.run(CommandId::ViewHeadGraph);
    host.openers.run(CommandId::WindowUnzoom);
    EXPECT_FALSE(dynamic_cast<const ChildWindow*>(head)->zoomed());
}

TEST(CarbGraph, PrintsTheCarburetorTestsAndRightClickOpensTheirPopup)
{
    FakeHost host;
    registerHeadGraph(host);
    AppState& st = host.ctx->state();
    st.project.CAnnotate = false;
    // CAnnotate is off and CarbItems[1] is shown; the second test has 0.9 of the first test's
    // flows.
    st.items.CarbItems[1].shown = true;
    AddTestToList(st, carbTest(), true);
    AddTestToList(st, carbTest(0.9f), true);
    host.ctx->projectHooks().refreshWindows(true);
    host.openers.run(CommandId::ViewCarbGraph);
    Graph* g = activeGraph(host);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->model().testCount(), 2);

    // The fake print dialog answers yes once, so printing produces one PDF.
    host.printDialog->answers.push_back(true);
    host.openers.run(CommandId::FilePrint);
    EXPECT_EQ(host.pdfCount(), 1);

    int16_t row = 2, col = 1;
    // A right click on row 2 highlights that test and opens the carburetor tests popup.
    emit g->testsList()->RightClick(row, col);
    EXPECT_EQ(st.carbGraphHighlight, 2);
    EXPECT_EQ(host.popups, QStringList { "&Edit/carburetor graph tests" });

    // Activating a project refreshes the open carburetor graph too.
    st.carbGraphHighlight = 2;
    // refreshWindows(false) resets the carburetor highlight to 1.
    host.ctx->projectHooks().refreshWindows(false);
    EXPECT_EQ(st.carbGraphHighlight, 1);
}

TEST(CarbGraph, BarrelDepressionReadOutsAreConvertedOnce)
{
    viewstest::Context ctx;
    ctx.state().units.CarbInHg = true;
    // Barrel 1 at 2 and 4 inches of mercury (in inches of water).
    FlowTest t;
    t.Condition.Kind = testkind::Carburetor;
    t.Condition.CarbVenturis = 2;
    t.setRecords(2);
    for (int i = 1; i <= 2; ++i) {
        t.setFlowData(i, 1, 1);
        t.setFlowData(i, 4, 27.192f * float(i));
        t.setFlowData(i, 3, 100.0f * float(i));
    }
    t.SortCarbTestRecords();
    // 27.192 and 54.384 are 2 and 4 times 13.596, and the third cursor value 40.788 is 3 times it.
    // A reading of 3 means the conversion was made once; a second division would give about 0.22.
    const CursorLines lines { 27.192f, 54.384f, 40.788f, 0, false };
    const CurveNumberTexts n = CurveNumbers(t, 46, lines, 4, ctx.state().units, nullptr);
    EXPECT_NEAR(n.value.trimmed().toDouble(), 3.0, 1e-3) << n.value.toStdString();
    EXPECT_NEAR(n.average.trimmed().toDouble(), 3.0, 1e-3) << n.average.toStdString();
}

TEST(CarbGraph, PickingFindsABarrelCurveAndNothingPastItsPoints)
{
    viewstest::Context ctx;
    ProjectSettings& s = ctx.state().project;
    s.CXScale = 4;
    s.CColorCtrl = false;
    for (int slot = 1; slot <= kCarbItemCount; ++slot)
        ctx.state().items.CarbItems[size_t(slot)].shown = slot == 5; // LF/F flow
    ctx.add(carbTest());
    GraphModel m(*ctx, carb());
    const auto twips = [](float x, float y, int) { return QPointF(x * 10, y * 10); };
    // The lambda scales data by 10 to get twips. So (15, 1200) is the data point (1.5, 120),
    // exactly on the segment from (1, 100) to (2, 140). Likewise (100, 1400) is (10, 140), past
    // the last point at x = 2.
    const auto hit = m.pick(QPointF(15, 1200), twips); // between (1, 100) and (2, 140)
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->first, 1);
    EXPECT_EQ(m.slotOfRow(hit->second), 5);
    EXPECT_FALSE(m.pick(QPointF(100, 1400), twips)); // beyond the last point
}
