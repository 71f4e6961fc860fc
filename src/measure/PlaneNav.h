#pragma once
// Stepping through the planes and regions of a port map test, as the keyboard
// entry of port maps and the measuring window both do it. A plane is in use
// when it has a kind; its regions are 1..min(PlaneRegionCnt, 64), since only 64
// regions of a plane hold values. Plane 0 is "before the first plane"; a region
// one past the plane's last is "no region" (the end of a measured map).
#include "model/TestCondition.h"

#include <QString>
#include <array>

namespace parvane::measure {

// What the plane and region buttons and the diagram show.
struct PlaneNavView {
    QString caption; // "PLANE n"
    int plane = 0, region = 1; // region one past the plane's last: none highlighted
    bool prevPlane = false, nextPlane = false, prevRegion = false, nextRegion = false;
    bool noPlanes = true; // navigation (and typing) are off
};

class PlaneNav {
public:
    static constexpr int kPlanes = TestCondition::kPlanes;

    // The planes in use and their region counts; back before the first plane.
    void load(const TestCondition& c);

    bool anyPlane() const { return last_ > 0; }
    int plane() const { return plane_; }
    int region() const { return region_; }
    // Regions of the current plane (0 before the first plane).
    int regions() const { return regionsOf(plane_); }
    int regionsOf(int plane) const;
    bool inUse(int plane) const { return plane >= 1 && plane <= kPlanes && used_[size_t(plane - 1)]; }
    int firstPlane() const { return first_; }
    int lastPlane() const { return last_; }

    // "PLANE n": n counts the planes in use up to and including the current one.
    QString caption() const;
    PlaneNavView view() const;

    bool hasPrevPlane() const { return neighbour(-1) != 0; }
    bool hasNextPlane() const { return neighbour(1) != 0; }
    bool canPrevRegion() const;
    bool canNextRegion() const;

    // The next or previous plane in use, at region 1; false (nothing moves)
    // when there is none.
    bool nextPlane();
    bool prevPlane();
    // After the plane's last region the next plane; before region 1 the
    // previous plane's last region. False when nothing moved.
    bool nextRegion();
    bool prevRegion();
    // A region of the current plane chosen directly; false outside 1..regions.
    bool setRegion(int region);
    // No region highlighted: one past the current plane's last.
    void pastEnd() { region_ = regions() + 1; }
    // The current region holds a value (1..regions of a plane in use).
    bool onRegion() const { return plane_ >= 1 && region_ >= 1 && region_ <= regions(); }

private:
    int neighbour(int step) const;

    std::array<bool, kPlanes> used_ {};
    std::array<int, kPlanes> counts_ {};
    int first_ = 0, last_ = 0;
    int plane_ = 0, region_ = 1;
};

} // namespace parvane::measure
