// A port map measured region by region in the measuring window, and the
// venturi regions of a carburetor test.
#include "MapPlanes.h"
#include "MeasureRig.h"
#include "controls/ductgrid/Ductgrid.h"
#include "measure/MapMeasure.h"
#include "measure/frmMeasure.h"

#include <QAction>
#include <QPushButton>

using namespace parvane;
using namespace parvane::measure;
using namespace testsupport;

// The machine shows the planes in use by their order, so plane 2 is captioned PLANE 1 and plane 5
// PLANE 2. At plane 2 region 1 there is no previous plane or region.
TEST(MapMeasure, PlanesTwoAndFiveAreShownAsPlaneOneAndTwo)
{
    MeasureRig rig;
    setPlanes(rig.st().CurrentCondition, { { 2, 2, 2 }, { 5, 2, 2 } });
    MeasureMachine& m = rig.machine();
    ASSERT_TRUE(m.NewTest());
    EXPECT_TRUE(m.display().regionButtons);
    MapMeasureView v = m.portMap().view();
    EXPECT_EQ(v.plane, 2);
    EXPECT_EQ(v.caption, "PLANE 1");
    EXPECT_EQ(v.region, 1);
    EXPECT_FALSE(v.prevPlane);
    EXPECT_FALSE(v.prevRegion);
    m.nextPlane(1);
    v = m.portMap().view();
    EXPECT_EQ(v.plane, 5);
    EXPECT_EQ(v.caption, "PLANE 2");
    EXPECT_FALSE(v.nextPlane);
    // Stepping back from plane 5 region 1 crosses to the last region of the previous plane, region
    // 4 of plane 2's 2×2 grid.
    m.nextRegion(-1);
    EXPECT_EQ(m.portMap().view().plane, 2);
    EXPECT_EQ(m.portMap().view().region, 4);
}

// Plane 2 has 2×1 = 2 regions and plane 5 has 1×1 = 1, three in all. Each recording fills the
// highlighted region and moves the highlight on.
TEST(MapMeasure, EachRecordingFillsItsRegionAndTheLastEndsTheMap)
{
    MeasureRig rig;
    setPlanes(rig.st().CurrentCondition, { { 2, 2, 1 }, { 5, 1, 1 } });
    MeasureMachine& m = rig.machine();
    ASSERT_TRUE(m.NewTest());
    const TestCondition& c = m.test()->Condition;
    rig.recordRow();
    // These values were -1 from setPlanes, so any value of 0 or more shows the recording reached
    // this region.
    EXPECT_GE(c.PlaneVelocity(2, 1), 0.0f);
    EXPECT_GE(c.PlaneInches(2, 1), 0.0f);
    EXPECT_EQ(m.portMap().view().region, 2);
    EXPECT_EQ(m.test()->Records(), 0); // a map records no rows
    rig.recordRow();
    EXPECT_EQ(m.portMap().view().plane, 5);
    // State 0 means the map is still being measured. It turns to 1 once plane 5's single region is
    // filled.
    EXPECT_EQ(m.state, 0);
    rig.recordRow();
    EXPECT_GE(c.PlaneVelocity(5, 1), 0.0f);
    EXPECT_EQ(m.state, 1);
    EXPECT_EQ(m.portMap().view().region, 2); // past the last: none highlighted

    // Nothing more is recorded, and the keys stay where they are.
    const PlaneRecord before = c.Plane(5);
    rig.recordRow();
    const PlaneRecord after = c.Plane(5);
    // The whole plane record is compared byte for byte, so no value changes after the map has
    // ended.
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    EXPECT_FALSE(m.portMap().view().nextRegion);
}

// A 10×10 plane has 100 regions, but region 65 cannot be chosen. Recording region 64 ends the map
// (state 1) instead of moving on to region 1, which keeps its -1.
TEST(MapMeasure, APlaneOfMoreThan64RegionsRecordsNoFurtherThanItsLastStoredOne)
{
    MeasureRig rig;
    setPlanes(rig.st().CurrentCondition, { { 1, 10, 10 } });
    MeasureMachine& m = rig.machine();
    ASSERT_TRUE(m.NewTest());
    EXPECT_FALSE(m.mapRegionChosen(65));
    ASSERT_TRUE(m.mapRegionChosen(64));
    rig.recordRow();
    const TestCondition& c = m.test()->Condition;
    EXPECT_GE(c.PlaneVelocity(1, 64), 0.0f);
    EXPECT_EQ(c.PlaneInches(1, 1), -1.0f);
    EXPECT_EQ(c.PlaneVelocity(1, 1), -1.0f);
    EXPECT_EQ(m.state, 1);
}

TEST(MapMeasure, AMapWithNoPlaneInUseRecordsNothing)
{
    MeasureRig rig;
    setPlanes(rig.st().CurrentCondition, {});
    MeasureMachine& m = rig.machine();
    ASSERT_TRUE(m.NewTest());
    // A copy is taken before recording, so SameAs can show that the recording changed nothing.
    const FlowTest before = [&] {
        FlowTest t;
        t.Clone(*m.test());
        return t;
    }();
    rig.recordRow();
    EXPECT_TRUE(m.test()->SameAs(before));
    EXPECT_EQ(m.state, 0);
    EXPECT_TRUE(m.portMap().view().noPlanes);
}

// With 4 venturis, steps go up 0→1→…→4 and wrap 4→0, and down 0→4. With 2 venturis the order is
// 0→1→3→0. One venturi stays at 0, and 3 behaves like 4.
TEST(MapMeasure, VenturiRegionsByCount)
{
    struct Case {
        int venturis, from, step, to;
    };
    const Case cases[] = {
        { 4, 0, 1, 1 }, { 4, 3, 1, 4 }, { 4, 4, 1, 0 }, { 4, 0, -1, 4 }, { 4, 1, -1, 0 }, { 2, 0, 1, 1 },
        { 2, 1, 1, 3 }, { 2, 3, 1, 0 }, { 2, 0, -1, 3 }, { 2, 3, -1, 1 }, { 1, 0, 1, 0 }, { 1, 0, -1, 0 },
        { 3, 4, 1, 0 }, // 3 counts as 4
    };
    for (const Case& c : cases)
        EXPECT_EQ(stepVenturiRegion(c.from, c.venturis, c.step), c.to)
            << c.venturis << " " << c.from << " " << c.step;
    EXPECT_EQ(firstVenturiRegion(1), 0);
    EXPECT_EQ(firstVenturiRegion(2), 1);
}

// A carburetor test with 2 venturis starts at firstVenturiRegion(2) = 1, then follows the table's
// 1→3→0.
TEST(MapMeasure, TwoVenturisStepFromTheRearToAll)
{
    MeasureRig rig;
    rig.st().CurrentCondition.Kind = testkind::Carburetor;
    rig.st().CurrentCondition.CarbVenturis = 2;
    MeasureMachine& m = rig.machine();
    ASSERT_TRUE(m.NewTest());
    EXPECT_EQ(m.region(), 1);
    m.nextRegion(1);
    EXPECT_EQ(m.region(), 3);
    m.nextRegion(1);
    EXPECT_EQ(m.region(), 0);
}

TEST(MapMeasure, TheMeasuringWindowShowsOnePlaneAtATimeWithItsButtons)
{
    MeasureRig rig;
    setPlanes(rig.st().CurrentCondition, { { 2, 2, 2 }, { 5, 2, 2 } });
    frmMain& frame = *rig.mainWindow;
    frame.findChild<QAction*>("mnuTestNewSensors")->trigger();
    auto* w = frame.findChild<measure::frmMeasure*>();
    ASSERT_NE(w, nullptr);
    auto* map = w->findChild<Ductgrid*>();
    ASSERT_NE(map, nullptr);
    // Finds a button by its text and returns null when none matches.
    auto button = [w](const QString& text) {
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return static_cast<QPushButton*>(nullptr);
    };
    QPushButton* next = button("Next Plane");
    ASSERT_NE(next, nullptr);
    // During measuring the map replaces the row grid and is in highlight mode, with typed numbers
    // turned off.
    EXPECT_TRUE(map->isVisibleTo(w));
    EXPECT_FALSE(w->grid()->isVisibleTo(w));
    EXPECT_TRUE(next->isVisibleTo(w));
    EXPECT_TRUE(map->HLMode());
    EXPECT_FALSE(map->EditNumbers());
    // No rows here: the row entries are gone from the menus.
    EXPECT_FALSE(w->findChild<QAction*>("mnuDeleteRow")->isVisible());
    EXPECT_FALSE(w->findChild<QAction*>("mnuEditPrintout")->isVisible());
    EXPECT_EQ(map->HLPlane(), 2);
    EXPECT_EQ(map->Caption(), "PLANE 1");
    EXPECT_EQ(map->HLRegionNo(), 1);
    // Region 1 of the first plane has no previous region. On plane 5, the last plane in use, Next
    // Plane is disabled.
    EXPECT_FALSE(button("Previous Region")->isEnabled());
    next->click();
    EXPECT_EQ(map->HLPlane(), 5);
    EXPECT_EQ(map->Caption(), "PLANE 2");
    EXPECT_FALSE(next->isEnabled());
    button("Next Region")->click();
    EXPECT_EQ(map->HLRegionNo(), 2);
}
