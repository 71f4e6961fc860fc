// Stepping through the planes and regions of a port map, and the values a
// region takes when typed or recorded.
#include "MapPlanes.h"
#include "measure/MapEntry.h"
#include "measure/PlaneNav.h"
#include "model/AirFunctions.h"

#include <gtest/gtest.h>

using namespace parvane;
using namespace parvane::measure;

namespace {

// Builds a map with the barometer fixed at 29.92 so that velocities are repeatable. In the tests
// below, the first number of each triple names the plane and the other two multiply to its region
// count.
TestCondition mapOf(std::initializer_list<std::array<int, 3>> planes)
{
    TestCondition c;
    c.Barometer = 29.92f;
    testsupport::setPlanes(c, planes);
    return c;
}

} // namespace

TEST(PlaneNav, PlanesInUseAreCountedInTheCaptionAndBoundThePlaneButtons)
{
    PlaneNav nav;
    nav.load(mapOf({ { 2, 2, 2 }, { 5, 2, 2 } }));
    // Before any step, plane() is 0. The plane numbers come from the map, not from positions, so
    // the steps land on 2 and then 5. The caption counts planes in use, so plane 5 reads "PLANE
    // 2".
    EXPECT_EQ(nav.plane(), 0);
    ASSERT_TRUE(nav.nextPlane());
    EXPECT_EQ(nav.plane(), 2);
    EXPECT_EQ(nav.caption(), "PLANE 1");
    EXPECT_FALSE(nav.hasPrevPlane());
    EXPECT_TRUE(nav.hasNextPlane());
    ASSERT_TRUE(nav.nextPlane());
    EXPECT_EQ(nav.plane(), 5);
    EXPECT_EQ(nav.caption(), "PLANE 2");
    EXPECT_FALSE(nav.hasNextPlane());
    // At the last plane, nextPlane returns false and leaves the plane where it was.
    EXPECT_FALSE(nav.nextPlane());
    EXPECT_EQ(nav.plane(), 5);

    // Reloading starts navigation over. Stepping to the end of the new map lands on plane 7, which
    // is the third plane in use.
    nav.load(mapOf({ { 1, 1, 1 }, { 3, 1, 1 }, { 7, 1, 1 } }));
    while (nav.nextPlane()) { }
    EXPECT_EQ(nav.plane(), 7);
    EXPECT_EQ(nav.caption(), "PLANE 3");
}

TEST(PlaneNav, RegionsRunOnIntoTheNextPlaneAndBackIntoThePreviousOnesLast)
{
    PlaneNav nav;
    // Plane 2 has 2 x 3 = 6 regions and plane 5 has 2 x 2 = 4.
    nav.load(mapOf({ { 2, 2, 3 }, { 5, 2, 2 } }));
    nav.nextPlane();
    EXPECT_FALSE(nav.canPrevRegion());
    // Five steps from region 1 reach region 6. One more step crosses into plane 5 at region 1, and
    // prevRegion goes back to region 6 of plane 2.
    for (int r = 2; r <= 6; ++r)
        ASSERT_TRUE(nav.nextRegion());
    EXPECT_EQ(nav.region(), 6);
    EXPECT_TRUE(nav.canNextRegion());
    ASSERT_TRUE(nav.nextRegion());
    EXPECT_EQ(nav.plane(), 5);
    EXPECT_EQ(nav.region(), 1);
    ASSERT_TRUE(nav.prevRegion());
    EXPECT_EQ(nav.plane(), 2);
    EXPECT_EQ(nav.region(), 6);
    nav.nextPlane();
    // Region 4 is the last of plane 5's four regions, so setting region 5 is refused.
    nav.setRegion(4);
    EXPECT_FALSE(nav.canNextRegion()); // the last region of the last plane
    EXPECT_FALSE(nav.setRegion(5));
    nav.pastEnd();
    EXPECT_FALSE(nav.onRegion());
}

TEST(PlaneNav, APlaneOfMoreThan64RegionsStopsAtTheLastStoredOne)
{
    PlaneNav nav;
    // 10 x 10 would give 100 regions, but regions() stops at 64, so 64 is the last region that can
    // be set.
    nav.load(mapOf({ { 1, 10, 10 } }));
    nav.nextPlane();
    EXPECT_EQ(nav.regions(), 64);
    EXPECT_TRUE(nav.setRegion(64));
    EXPECT_FALSE(nav.canNextRegion());
    EXPECT_FALSE(nav.setRegion(65));
}

TEST(PlaneNav, AMapWithNoPlaneInUseGoesNowhereAndRecordsNothing)
{
    TestCondition c = mapOf({});
    PlaneNav nav;
    nav.load(c);
    EXPECT_FALSE(nav.anyPlane());
    EXPECT_FALSE(nav.nextPlane());
    EXPECT_FALSE(nav.canNextRegion());
    EXPECT_FALSE(nav.canPrevRegion());
    const TestCondition before = c;
    // With no plane in use every move fails. recordRegion also refuses, and the condition still
    // compares equal to the copy taken before.
    EXPECT_FALSE(recordRegion(c, nav, 200, 9));
    EXPECT_TRUE(c.SameAs(before));
}

TEST(MapEntry, APitotReadingFillsTheVelocityAndClearingEmptiesBoth)
{
    TestCondition c = mapOf({ { 1, 2, 2 }, { 2, 2, 2 } });
    // Plane 2's temperature of 80 and the barometer of 29.92 feed the velocity, and the 9-inch
    // reading gives more than 100.
    c.setPlaneTemperature(2, 80);
    ASSERT_TRUE(setRegionReading(c, 2, 3, 9.0f, false));
    EXPECT_FLOAT_EQ(c.PlaneInches(2, 3), 9.0f);
    EXPECT_FLOAT_EQ(c.PlaneVelocity(2, 3), VelocityFromPressure(9.0f, 80, 29.92f, c.HRatio));
    EXPECT_GT(c.PlaneVelocity(2, 3), 100.0f);

    // Below 0 is no reading, whichever value was typed.
    for (bool velocity : { false, true }) {
        // Each pass clears the region once through the inches field and once through the velocity
        // field, and both fields become -1. It then restores the 9-inch reading so the next pass
        // starts from a reading.
        ASSERT_TRUE(setRegionReading(c, 2, 3, -1.0f, velocity));
        EXPECT_EQ(c.PlaneInches(2, 3), -1.0f);
        EXPECT_EQ(c.PlaneVelocity(2, 3), -1.0f);
        setRegionReading(c, 2, 3, 9.0f, false);
    }
    EXPECT_FALSE(setRegionReading(c, 3, 1, 9.0f, false)); // plane 3 is not in use
}

TEST(MapEntry, EditedConditionsReachEveryStoredRegion)
{
    TestCondition c = mapOf({ { 1, 10, 10 } });
    // Regions 1, 20 and 64 span the plane up to its 64-region limit. Region 2 gets no reading.
    for (int r : { 1, 20, 64 })
        setRegionReading(c, 1, r, 4.0f, false);
    const float before = c.PlaneVelocity(1, 20);
    c.Barometer = 25.0f;
    recomputePlanes(c, false);
    // After the barometer change, recomputePlanes recalculates every stored velocity from its
    // inches. The expected value uses 70 for this plane, whose temperature was never set.
    const float after = VelocityFromPressure(4.0f, 70, 25.0f, c.HRatio);
    EXPECT_NE(before, after);
    for (int r : { 1, 20, 64 })
        EXPECT_FLOAT_EQ(c.PlaneVelocity(1, r), after) << r;
    EXPECT_EQ(c.PlaneVelocity(1, 2), -1.0f); // no reading stays none
}

TEST(MapEntry, EntryModeByUnits)
{
    EXPECT_EQ(keyedEntryMode(true, 0), 0);
    EXPECT_EQ(keyedEntryMode(true, 2), 1);
    EXPECT_EQ(keyedEntryMode(false, 1), 2);
    EXPECT_EQ(keyedEntryMode(false, 3), 3);
}
