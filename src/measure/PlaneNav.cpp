/*
 * Keeps a cursor over the planes and regions of a TestCondition. load records which planes have a
 * nonzero kind and how many regions each has, and resets to plane 0, region 1. The move methods
 * then step plane_ and region_ through the used planes only, bounded by first_ and last_. view
 * gathers the position, caption and button states into one PlaneNavView.
 */
#include "measure/PlaneNav.h"

#include <algorithm>

namespace parvane::measure {

void PlaneNav::load(const TestCondition& c)
{
    first_ = last_ = 0;
    for (int p = 1; p <= kPlanes; ++p) {
        const bool used = c.PlaneKind(p) != 0;
        used_[size_t(p - 1)] = used;
        // A count above kRegions is cut to kRegions. An unused plane gets 0 whatever its count
        // says.
        counts_[size_t(p - 1)] = used ? std::clamp<int>(c.PlaneRegionCnt(p), 0, TestCondition::kRegions) : 0;
        if (used) {
            if (first_ == 0)
                first_ = p;
            last_ = p;
        }
    }
    plane_ = 0;
    region_ = 1;
}

int PlaneNav::regionsOf(int plane) const
{
    return plane >= 1 && plane <= kPlanes ? counts_[size_t(plane - 1)] : 0;
}

QString PlaneNav::caption() const
{
    int n = 0;
    // With plane_ 0 the loop does not run and the caption reads "PLANE 0". With planes 1 and 3 in
    // use and plane_ 3, it reads "PLANE 2".
    for (int p = 1; p <= std::min(plane_, kPlanes); ++p)
        n += used_[size_t(p - 1)] ? 1 : 0;
    return QStringLiteral("PLANE ") + QString::number(n);
}

PlaneNavView PlaneNav::view() const
{
    PlaneNavView v;
    v.noPlanes = !anyPlane();
    v.caption = caption();
    v.plane = plane_;
    v.region = region_;
    v.prevPlane = hasPrevPlane();
    v.nextPlane = hasNextPlane();
    v.prevRegion = canPrevRegion();
    v.nextRegion = canNextRegion();
    return v;
}

int PlaneNav::neighbour(int step) const
{
    // Starts at the plane next to plane_ in the direction of step and skips unused planes; 0 means
    // there is none that way.
    for (int p = plane_ + step; p >= 1 && p <= kPlanes; p += step)
        if (used_[size_t(p - 1)])
            return p;
    return 0;
}

bool PlaneNav::canPrevRegion() const
{
    return plane_ >= 1 && !(plane_ == first_ && region_ <= 1);
}

bool PlaneNav::canNextRegion() const
{
    return plane_ >= 1 && !(plane_ == last_ && region_ >= regions());
}

bool PlaneNav::nextPlane()
{
    const int p = neighbour(1);
    if (p == 0)
        return false;
    plane_ = p;
    region_ = 1;
    return true;
}

bool PlaneNav::prevPlane()
{
    const int p = neighbour(-1);
    if (p == 0)
        return false;
    plane_ = p;
    region_ = 1;
    return true;
}

bool PlaneNav::nextRegion()
{
    if (plane_ < 1)
        return nextPlane();
    if (region_ >= regions())
        return nextPlane();
    ++region_;
    return true;
}

bool PlaneNav::prevRegion()
{
    if (plane_ < 1)
        return false;
    if (region_ <= 1) {
        if (!prevPlane())
            return false;
        // max keeps the region at 1 when the previous plane has no regions.
        region_ = std::max(1, regions());
        return true;
    }
    // Pulls back a region left past the end by pastEnd: with 5 regions, region_ 6 becomes 5.
    region_ = std::min(region_ - 1, std::max(1, regions()));
    return true;
}

bool PlaneNav::setRegion(int region)
{
    if (plane_ < 1 || region < 1 || region > regions())
        return false;
    region_ = region;
    return true;
}

} // namespace parvane::measure
