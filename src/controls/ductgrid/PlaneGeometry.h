#pragma once
// What a plane record means as a drawing: its shape, its regions and their
// numbering, and where each region lies. Plain geometry, no painting.
//
// Rows, columns and sector counts come from an int16 record that may be
// corrupt or half-filled, so every count is clamped at 0 and computed in int:
// a negative or zero dimension gives no regions, never a negative count.
#include "controls/ductgrid/PlaneRecord.h"

#include <QPainterPath>
#include <QPointF>
#include <optional>
#include <vector>

namespace ductgrid {

// How a plane is drawn. Kind 0 is a plane not in use; kind 1 a wall pattern
// (border cells only, a full grid when it has fewer than 3 rows or columns);
// kind 3 the row-and-column pattern of a round port; every other kind is a
// full grid, as the test record counts it.
enum class PlaneShape { Unused, Wall, Grid, Ring };

struct PlaneDims {
    PlaneShape shape = PlaneShape::Unused;
    int rows = 0; // grid rows, or wall sectors of a ring
    int columns = 0; // grid columns, or centre sectors of a ring
};

// Region number of a cell outside the plane, or of a cell that is no region.
constexpr int kNoRegion = -8888;

// A position in a plane: (row, column) of a grid, or (wall, centre) sector of
// a ring, where exactly one of wall and centre is non-zero.
struct PlaneCell {
    int rowWall = 0;
    int colCenter = 0;
    bool operator==(const PlaneCell&) const = default;
};

PlaneDims planeDims(const PlaneRecord& plane);
int regionCount(const PlaneDims& dims);
inline int regionCount(const PlaneRecord& plane)
{
    return regionCount(planeDims(plane));
}

// Cells of a grid are numbered clockwise from the top-left cell, ring by ring
// inwards (wall planes: the outer ring only); ring sectors are numbered wall
// sectors first, then centre sectors. kNoRegion for anything else.
int regionNumber(const PlaneDims& dims, int rowWall, int colCenter);
// The inverse; nothing for a number that names no region of the plane.
std::optional<PlaneCell> regionCell(const PlaneDims& dims, int region);

// ---- Layout in world units: one unit is the height of a plane's box; y grows
// downwards; a plane's box spans y 0..1 and x left..left + width.

constexpr double kWorldBottom = 1.1;
inline double worldTop(bool stacked)
{
    return stacked ? -0.27 : -0.22;
}
double planeWidth(const PlaneDims& dims, bool stacked);

struct RegionShape {
    int region = 0;
    QPainterPath outline; // world units
    QPointF label; // where the region's number is centred
    // Further places for the number, best first, where the region is narrow
    // near its label point (the sectors of a centre disc); none elsewhere.
    std::vector<QPointF> spots;
};

// The outlines of every region of a plane whose box starts at x = left, in
// region order. Planes with more than kMaxDrawnRegions regions are drawn with
// none: such a record is corrupt (only 64 regions hold values) and drawing
// millions of cells would hang the window.
constexpr int kMaxDrawnRegions = 64 * 64;
std::vector<RegionShape> planeRegions(const PlaneDims& dims, double left, bool stacked);

// The region whose outline holds the point, or kNoRegion.
int regionAt(const std::vector<RegionShape>& regions, QPointF world);

} // namespace ductgrid
