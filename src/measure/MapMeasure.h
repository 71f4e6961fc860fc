#pragma once
// Measuring a port map test region by region in the measuring window: the
// plane and region the bench records next (PlaneNav), what the diagram and
// the plane and region buttons show, and where a recording goes. Also the
// venturi regions a carburetor test steps through with the same buttons.
#include "measure/PlaneNav.h"
#include "model/FlowTest.h"

#include <QString>

class Ductgrid;

namespace parvane::measure {

using MapMeasureView = PlaneNavView;

class MapMeasure {
public:
    // A port map test opened for measuring: its first plane in use, region 1.
    void begin(FlowTest& test);
    void end() { test_ = nullptr; }
    bool active() const { return test_ != nullptr; }
    const PlaneNav& nav() const { return nav_; }
    MapMeasureView view() const;
    // Counts changes of the planes' values (the diagram takes them again).
    int planesRevision() const { return revision_; }

    // Each false when nothing moved (its button is off).
    bool NextPlane();
    bool PrevPlane();
    bool NextRegion();
    bool PrevRegion();
    bool regionChosen(int region);

    enum class Recorded { Nothing, Region, LastRegion };
    // A completed recording: the means go into the current region, then the
    // next region is highlighted; after the map's last region none is.
    Recorded record(float velocity, float pitot);

private:
    FlowTest* test_ = nullptr;
    PlaneNav nav_;
    int revision_ = 0;
};

// The venturi region after `region` (0 all, 1..4) stepping by +1 or -1:
// 0-1-2-3-4 with four venturis, 0-1-3 with two (front, rear), always 0 with
// one. A count other than 1, 2 and 4 counts as 4.
int stepVenturiRegion(int region, int venturis, int step);
// Where a carburetor test starts: 1, or 0 when it has one venturi.
int firstVenturiRegion(int venturis);

// The measuring window's diagram: numbers shown, one scale, velocities in
// ft/s, no typing, the highlighted plane alone, colour ends from yellow.
void prepareMeasureDiagram(Ductgrid& diagram);
// Shows the map's current plane and region; `reload` hands all ten planes
// over first.
void showMeasureDiagram(Ductgrid& diagram, const FlowTest& test, const MapMeasure& map, bool reload);

} // namespace parvane::measure
