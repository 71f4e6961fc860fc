/*
 * Tracks the measuring position on a port map. begin loads the test's planes into PlaneNav and
 * moves to the first plane in use. The navigation methods act only while a test is set, and record
 * stores the bench means and then advances. revision_ counts changes to the planes' values, so
 * that the window knows when to hand all the planes to the diagram again. The free functions step
 * a carburetor's venturi regions and set up and refresh the measuring diagram.
 */
#include "measure/MapMeasure.h"

#include "controls/ductgrid/Ductgrid.h"
#include "measure/MapEntry.h"

namespace parvane::measure {

void MapMeasure::begin(FlowTest& test)
{
    test_ = &test;
    nav_.load(test.Condition);
    // Moving on after load puts the navigation on the first plane in use.
    nav_.nextPlane();
    // Counted so that the window reloads the diagram for the newly opened test.
    ++revision_;
}

MapMeasureView MapMeasure::view() const
{
    return test_ ? nav_.view() : MapMeasureView {};
}

bool MapMeasure::NextPlane()
{
    return test_ && nav_.nextPlane();
}

bool MapMeasure::PrevPlane()
{
    return test_ && nav_.prevPlane();
}

bool MapMeasure::NextRegion()
{
    // The can* checks come first, so a button that is off moves nothing.
    return test_ && nav_.canNextRegion() && nav_.nextRegion();
}

bool MapMeasure::PrevRegion()
{
    return test_ && nav_.canPrevRegion() && nav_.prevRegion();
}

bool MapMeasure::regionChosen(int region)
{
    return test_ && nav_.setRegion(region);
}

MapMeasure::Recorded MapMeasure::record(float velocity, float pitot)
{
    if (!test_ || !recordRegion(test_->Condition, nav_, velocity, pitot))
        return Recorded::Nothing;
    ++revision_;
    // After a recording the highlight moves on. When no region follows, pastEnd leaves none
    // highlighted and record reports the map's last region.
    if (NextRegion())
        return Recorded::Region;
    nav_.pastEnd();
    return Recorded::LastRegion;
}

// Example with two venturis: region 1 is index 1, and +1 gives index 2, which is region 3. From
// region 3, +1 gives index 0, which is region 0. A step of -1 adds 2 modulo 3, one place back.
// With four venturis (r + 4) % 5 steps back, so -1 from 0 gives 4.
int stepVenturiRegion(int region, int venturis, int step)
{
    if (venturis == 1)
        return 0;
    if (venturis == 2) {
        static constexpr int order[] = { 0, 1, 3 };
        int i = region == 3 ? 2 : (region == 1 ? 1 : 0);
        i = (i + (step < 0 ? 2 : 1)) % 3;
        return order[i];
    }
    const int r = region >= 0 && region <= 4 ? region : 0;
    return (r + (step < 0 ? 4 : 1)) % 5;
}

int firstVenturiRegion(int venturis)
{
    return venturis == 1 ? 0 : 1;
}

void prepareMeasureDiagram(Ductgrid& d)
{
    d.setShowNumbers(true);
    d.setStackedView(false);
    d.setUnifiedScale(true);
    d.setBorderStyle(1);
    d.setDataEntryMode(DUCTGRID_DATA_MODE_VEL_FT);
    d.setEditNumbers(false);
    const auto [bright, dark] = mapColourEnds();
    d.setForeColorMax(bright);
    d.setForeColorMin(dark);
    d.setHLMode(true);
}

void showMeasureDiagram(Ductgrid& d, const FlowTest& test, const MapMeasure& map, bool reload)
{
    const MapMeasureView v = map.view();
    // Without reload only the caption and highlight change, and the planes already in the diagram
    // are kept.
    if (reload)
        for (int p = 1; p <= TestCondition::kPlanes; ++p)
            d.SetPlaneData(p, test.Condition.Plane(p));
    // Repainting is held off through the caption and highlight changes and done once by Refresh.
    d.setNoRepaint(true);
    d.setCaption(v.noPlanes ? QString() : v.caption);
    // No cell, then the region if there is one: past the plane's last
    // region nothing is highlighted.
    d.SetHLregion(int16_t(std::max(v.plane, 1)), 0, 0);
    if (v.region >= 1 && v.region <= map.nav().regions())
        d.setHLRegionNo(int16_t(v.region));
    d.setNoRepaint(false);
    d.Refresh();
}

} // namespace parvane::measure
