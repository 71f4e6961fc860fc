/*
 * Checks how a plane record becomes numbered regions and shapes. planeDims reduces the record to a
 * shape and sizes, regionNumber and regionCell map between cells and 1-based region numbers, and
 * regionCount says how many there are. planeRegions, planeWidth and regionAt lay out outlines and
 * label points and find the region under a point. The numbering tests walk every cell through
 * numberedCells, so each order (wall border, inward spiral, ring wall-then-centre) is checked both
 * ways, and the geometry tests pin widths, cell pitch and sector angles around y 0.5 in the flat
 * and stacked views.
 */
#include "controls/ductgrid/PlaneGeometry.h"

#include <gtest/gtest.h>
#include <set>

using namespace ductgrid;

namespace {

// Sets both size pairs to the same values.
PlaneRecord plane(int kind, int rows, int columns)
{
    PlaneRecord p;
    p.kind = kind;
    p.rows = p.rows2 = int16_t(rows);
    p.columns = p.columns2 = int16_t(columns);
    return p;
}

// Every cell (or sector) of the plane that is a region, with its number.
std::vector<std::pair<PlaneCell, int>> numberedCells(const PlaneDims& d)
{
    std::vector<std::pair<PlaneCell, int>> out;
    if (d.shape == PlaneShape::Ring) {
        for (int w = 1; w <= d.rows; ++w)
            out.push_back({ { w, 0 }, regionNumber(d, w, 0) });
        for (int z = 1; z <= d.columns; ++z)
            out.push_back({ { 0, z }, regionNumber(d, 0, z) });
        return out;
    }
    for (int a = 1; a <= d.rows; ++a)
        for (int c = 1; c <= d.columns; ++c)
            if (int n = regionNumber(d, a, c); n != kNoRegion)
                out.push_back({ { a, c }, n });
    return out;
}

} // namespace

TEST(PlaneNumbering, EveryKindUpTo8x8IsAPermutationAndInvertsExactly)
{
    // For every kind and size up to 8 by 8, each number lies in 1 to count, appears once and maps
    // back to its cell, and the distinct numbers add up to regionCount, so the numbering is
    // one-to-one and onto.
    for (int kind : { 1, 2, 3, 4, 7 })
        for (int r = 1; r <= 8; ++r)
            for (int k = 1; k <= 8; ++k) {
                const PlaneDims d = planeDims(plane(kind, r, k));
                const int count = regionCount(d);
                std::set<int> seen;
                for (const auto& [cell, n] : numberedCells(d)) {
                    SCOPED_TRACE(
                        testing::Message() << "kind " << kind << " " << r << "x" << k << " region " << n);
                    ASSERT_GE(n, 1);
                    ASSERT_LE(n, count);
                    EXPECT_TRUE(seen.insert(n).second);
                    EXPECT_EQ(regionCell(d, n), cell);
                }
                EXPECT_EQ(int(seen.size()), count) << "kind " << kind << " " << r << "x" << k;
            }
}

TEST(PlaneNumbering, WallPlane4x5RunsClockwiseAroundTheBorder)
{
    const PlaneDims d = planeDims(plane(1, 4, 5));
    // A 4 by 5 border holds 2 * (4 + 5) - 4 = 14 cells.
    ASSERT_EQ(regionCount(d), 14);
    const int expected[4][5] = {
        { 1, 2, 3, 4, 5 },
        { 14, kNoRegion, kNoRegion, kNoRegion, 6 },
        { 13, kNoRegion, kNoRegion, kNoRegion, 7 },
        { 12, 11, 10, 9, 8 },
    };
    for (int a = 1; a <= 4; ++a)
        for (int c = 1; c <= 5; ++c)
            EXPECT_EQ(regionNumber(d, a, c), expected[a - 1][c - 1]) << a << "," << c;
}

TEST(PlaneNumbering, FullGridSpiralsInwards)
{
    // In a 3 by 3 grid the spiral ends on the middle cell, number 9.
    EXPECT_EQ(regionNumber(planeDims(plane(2, 3, 3)), 2, 2), 9);
    // 5 x 6: the second ring starts at 2(r + k) - 4 + 1 = 19 and follows the
    // closed forms of each side.
    const PlaneDims d = planeDims(plane(2, 5, 6));
    const int r = 5, k = 6;
    // The second ring is the block of rows 2 to 4 and columns 2 to 5: its top runs 19 to 22, its
    // right side 23 and 24, its bottom 25 to 27 and its left side 28. So the forms below give 20,
    // 23, 26 and 28.
    EXPECT_EQ(regionNumber(d, 2, 3), 2 * (r + k) + 3 - 5);
    EXPECT_EQ(regionNumber(d, 3, 5), 2 * r + 3 * k + 3 - 8);
    EXPECT_EQ(regionNumber(d, 4, 3), 3 * r + 4 * k - 3 - 10);
    EXPECT_EQ(regionNumber(d, 3, 2), 4 * r + 4 * k - 3 - 13);
    EXPECT_EQ(regionNumber(d, 3, 3), 29); // third ring: a single row
    EXPECT_EQ(regionNumber(d, 3, 4), 30);
}

TEST(PlaneNumbering, RingSectorsWallFirstThenCentre)
{
    // With 4 wall and 5 centre sectors, wall sector w is number w and centre sector z is 4 + z, 9
    // in all.
    const PlaneDims d = planeDims(plane(3, 4, 5));
    EXPECT_EQ(regionCount(d), 9);
    EXPECT_EQ(regionNumber(d, 3, 0), 3);
    EXPECT_EQ(regionNumber(d, 0, 2), 6);
    EXPECT_EQ(regionNumber(d, 2, 4), 2); // a wall sector decides
    EXPECT_EQ(regionCell(d, 7), (PlaneCell { 0, 3 }));
    EXPECT_EQ(regionCell(d, 4), (PlaneCell { 4, 0 }));
}

TEST(PlaneNumbering, CountsAndOutOfRangeCells)
{
    struct Case {
        int kind, rows, columns, count;
    };
    const Case cases[] = {
        { 0, 4, 4, 0 }, // not used
        { 1, 4, 5, 14 }, // border only
        { 1, 2, 5, 10 }, // too thin for a wall: a full grid
        { 2, 8, 8, 64 }, { 9, 3, 4, 12 }, // any other kind is a full grid
        { 3, 0, 0, 0 }, // a ring without sectors has no regions
        { 3, 6, 1, 7 }, { 2, 0, 5, 0 }, // rows below 1
        { 1, -3, -4, 0 }, // corrupt negative sizes: no regions, not 12
        { 2, 10, 10, 100 }, { 2, 32767, 32767, 32767 * 32767 }, // counted in int, no 16-bit wrap
    };
    // The last case, 1073676289, still fits a 32-bit int; here regionCount is given the record
    // itself rather than planeDims.
    for (const Case& c : cases)
        EXPECT_EQ(regionCount(plane(c.kind, c.rows, c.columns)), c.count)
            << c.kind << " " << c.rows << "x" << c.columns;

    const PlaneDims d = planeDims(plane(2, 3, 4));
    // A 3 by 4 grid has cells 1..3 by 1..4, so a row or column of 0, one past the end, or a
    // negative one has no number; regionCell gives nothing for 0 or for 13, one past the 12
    // regions.
    for (auto [a, c] : { std::pair { 0, 1 }, { 4, 1 }, { 1, 0 }, { 1, 5 }, { -1, -1 } })
        EXPECT_EQ(regionNumber(d, a, c), kNoRegion);
    EXPECT_FALSE(regionCell(d, 0));
    EXPECT_FALSE(regionCell(d, 13));
    EXPECT_EQ(regionNumber(planeDims(plane(0, 3, 3)), 1, 1), kNoRegion);
}

TEST(PlaneGeometry, HitTestingFindsGridCellsAndRingSectors)
{
    for (bool stacked : { false, true }) {
        for (const PlaneRecord& p : { plane(2, 4, 6), plane(1, 5, 5), plane(3, 6, 4), plane(3, 8, 1) }) {
            const PlaneDims d = planeDims(p);
            const auto regions = planeRegions(d, 2.0, stacked);
            ASSERT_EQ(int(regions.size()), regionCount(d));
            // Each region's label point must hit its own region, in both views, for grid, wall and
            // ring planes, including a ring with a single centre sector.
            for (const RegionShape& s : regions)
                EXPECT_EQ(regionAt(regions, s.label), s.region)
                    << "kind " << p.kind << " stacked " << stacked << " region " << s.region;
            EXPECT_EQ(regionAt(regions, QPointF(1.0, 0.5)), kNoRegion); // left of the plane's box
        }
    }
    // The hole of a one-sector ring belongs to the centre disc.
    const auto ring = planeRegions(planeDims(plane(3, 1, 1)), 0.0, false);
    EXPECT_EQ(regionAt(ring, QPointF(0.5, 0.5)), 2);
    // A point 0.37 above the centre lands in wall sector 1 rather than in the disc.
    EXPECT_EQ(regionAt(ring, QPointF(0.5, 0.5 - 0.37)), 1);
}

TEST(PlaneGeometry, WidthsFollowTheCellStep)
{
    // A ring is 1 wide flat and 0.85 wide stacked. A grid is (columns + 1) pitches wide, at 0.187
    // flat or 0.17255 = 0.85 * 0.203 stacked, scaled by 4 over the larger side once that side is
    // above 4, so 8 by 2 and 3 by 8 both halve.
    EXPECT_DOUBLE_EQ(planeWidth(planeDims(plane(3, 4, 1)), false), 1.0);
    EXPECT_DOUBLE_EQ(planeWidth(planeDims(plane(3, 4, 1)), true), 0.85);
    EXPECT_DOUBLE_EQ(planeWidth(planeDims(plane(2, 4, 4)), false), 5 * 0.187);
    EXPECT_DOUBLE_EQ(planeWidth(planeDims(plane(2, 8, 2)), false), 3 * 0.187 * 0.5);
    EXPECT_DOUBLE_EQ(planeWidth(planeDims(plane(2, 3, 8)), true), 9 * 0.17255 * 0.5);
    EXPECT_TRUE(planeRegions(planeDims(plane(2, 100, 100)), 0, false).empty()); // corrupt: not drawn
}

TEST(PlaneGeometry, SectorsStartByTheirCountAndRunClockwise)
{
    struct Case {
        int walls;
        bool stacked;
        double firstMidAngle; // degrees counter-clockwise from 3 o'clock
    };
    // With 2, 3, 4 or 6 wall sectors flat, sector 1 is centred at the top. With 5 or 8 its middle
    // sits half a sector (36 or 22.5 degrees) clockwise of the top, and in the stacked view it
    // sits 11 degrees clockwise.
    const Case cases[] = {
        { 2, false, 90 },
        { 3, false, 90 },
        { 4, false, 90 },
        { 6, false, 90 }, // sector 1 centred at the top
        { 5, false, 90 - 36 },
        { 8, false, 90 - 22.5 },
        { 4, true, 90 - 11 },
        { 6, true, 90 - 11 },
    };
    for (const Case& c : cases) {
        const PlaneDims d = planeDims(plane(3, c.walls, 1));
        const auto regions = planeRegions(d, 0.0, c.stacked);
        const double stretch = planeWidth(d, c.stacked);
        // Label points sit midway between the radii 0.2925 and 0.45, with x scaled by the plane's
        // width, so a stacked ring's labels lie on an ellipse.
        const double radius = (0.2925 + 0.45) / 2;
        for (int i = 0; i < 2; ++i) { // sector 2 follows clockwise
            // Sector i + 1 lies one sector, 360 / walls degrees, further clockwise.
            const double a = (c.firstMidAngle - i * 360.0 / c.walls) * M_PI / 180;
            const QPointF want(stretch / 2 + radius * stretch * std::cos(a), 0.5 - radius * std::sin(a));
            EXPECT_NEAR(regions[i].label.x(), want.x(), 1e-9) << c.walls << " stacked " << c.stacked;
            EXPECT_NEAR(regions[i].label.y(), want.y(), 1e-9) << c.walls << " stacked " << c.stacked;
        }
    }
}

TEST(PlaneGeometry, GridCellsSitAtTheirPitchAroundTheMiddle)
{
    struct Case {
        int rows, columns;
        bool stacked;
        double pitch;
    };
    const Case cases[] = {
        { 4, 4, false, 0.187 },
        { 8, 2, false, 0.187 * 0.5 }, // more rows than columns: scaled by 4 / rows
        { 6, 8, false, 0.187 * 0.5 }, // else by 4 / columns
        { 3, 3, true, 0.85 * 0.203 },
    };
    for (const Case& c : cases) {
        const PlaneDims d = planeDims(plane(2, c.rows, c.columns));
        const auto regions = planeRegions(d, 0.0, c.stacked);
        // The first region's bounds give the pitch as its height, and its top shows the rows being
        // centred on y 0.5.
        const QRectF first = regions[0].outline.boundingRect();
        EXPECT_NEAR(first.height(), c.pitch, 1e-12) << c.rows << "x" << c.columns;
        EXPECT_NEAR(first.top(), 0.5 - c.rows * c.pitch / 2, 1e-12);
        // The slant of the stacked view widens the cell's box by side / 5.2.
        EXPECT_NEAR(first.width(), c.pitch * (c.stacked ? 1 + 1 / (0.85 * 5.2) : 1), 1e-12);
    }
}
