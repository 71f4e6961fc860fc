/*
 * Turns a plane's dimensions into region numbers, cells and drawable outlines. planeDims reads the
 * record into a shape and clamped counts. regionCount, regionNumber and regionCell number grid
 * cells clockwise in concentric rings through the ring helpers, while ring planes number wall
 * sectors before centre sectors. planeWidth gives each plane's box width, and planeRegions builds
 * one outline per region inside that box: either slanted square cells or elliptical sectors via
 * addSectors. regionAt then hit-tests a point against those outlines.
 */
#include "controls/ductgrid/PlaneGeometry.h"

#include <QRectF>
#include <algorithm>
#include <cmath>

namespace ductgrid {

namespace {

// Regions in ring d (0 = border) of an r x k grid: the inner rectangle of that
// ring is (r - 2d) x (k - 2d); a single row or column is a ring of its own.
int ringSize(int r, int k)
{
    // Non-positive sides give 0, so a ring index past the grid's centre counts no regions.
    if (r <= 0 || k <= 0)
        return 0;
    if (r == 1)
        return k;
    if (k == 1)
        return r;
    // Example: a 3 x 4 ring has 4 + 4 + 1 + 1 = 10 cells, the perimeter without counting the four
    // corners twice.
    return 2 * (r + k) - 4;
}

// Position 1.. of cell (a, c) within the border ring of an r x k rectangle.
int ringPosition(int r, int k, int a, int c)
{
    // The top row runs left to right, then the right column downwards, the bottom row right to
    // left and the left column upwards. Example in a 3 x 4 ring: (2, 4) is 5, (3, 1) is 9 and (2,
    // 1) is 10.
    if (a == 1)
        return c;
    if (c == k && a < r)
        return k + a - 1;
    if (a == r)
        return 2 * k - c + 1 + (r - 2);
    return 2 * (r + k) - a - 2;
}

// The inverse of ringPosition.
PlaneCell ringCell(int r, int k, int p)
{
    if (r == 1)
        return { 1, p };
    if (k == 1)
        return { p, 1 };
    // Same four stretches as ringPosition: with r = 3 and k = 4, p = 5 gives (2, 4) and p = 9
    // gives (3, 1).
    if (p <= k)
        return { 1, p };
    if (p <= k + r - 2)
        return { p - k + 1, k };
    if (p <= 2 * k + r - 2)
        return { r, 2 * k + r - 1 - p };
    return { 2 * (r + k) - 2 - p, 1 };
}

// Regions before ring d: every outer ring is a full ring when ring d exists.
long long regionsBeforeRing(int r, int k, int d)
{
    // Sum of the full ring sizes 2((r - 2i) + (k - 2i)) - 4 for i below d. Example: 3 x 4 with d =
    // 1 gives 14 - 4 = 10.
    return 2LL * d * (r + k) - 4LL * d * d;
}

// First sector's leading edge, degrees counter-clockwise from 3 o'clock, so
// that small counts put sector 1 at the top of the port.
double firstSectorAngle(int n, bool stacked)
{
    // Each listed start puts the middle of sector 1 at 90 degrees, straight up: with 4 sectors,
    // sector 1 runs from 135 to 45; with 3, from 150 to 30. Other counts put the leading edge at
    // the top instead.
    double a = 90.0;
    switch (n) {
    case 1:
        a = 0.0;
        break;
    case 2:
        a = 180.0;
        break;
    case 3:
        a = 150.0;
        break;
    case 4:
        a = 135.0;
        break;
    case 6:
        a = 120.0;
        break;
    default:
        break;
    }
    // The stacked view turns every start 11 degrees clockwise.
    return stacked ? a - 11.0 : a;
}

constexpr double kDiscRadius = 0.2925;
constexpr double kRingRadius = 0.45;

// Appends n sectors numbered from firstRegion, clockwise from firstSectorAngle, each spanning 360
// / n degrees of an ellipse around centre whose x radius is scaled by xStretch. With inner > 0
// each sector is a slice of the ring between inner and outer; otherwise it is a pie slice of the
// disc.
void addSectors(std::vector<RegionShape>& out, int firstRegion, int n, QPointF centre, double xStretch,
    double inner, double outer, bool stacked)
{
    if (n <= 0)
        return;
    const QRectF outerRect(
        centre.x() - outer * xStretch, centre.y() - outer, 2 * outer * xStretch, 2 * outer);
    const QRectF innerRect(
        centre.x() - inner * xStretch, centre.y() - inner, 2 * inner * xStretch, 2 * inner);
    const double sweep = 360.0 / n;
    const double start = firstSectorAngle(n, stacked);
    for (int i = 0; i < n; ++i) {
        RegionShape s;
        s.region = firstRegion + i;
        const double a0 = start - i * sweep;
        if (n == 1) {
            s.outline.addEllipse(outerRect);
            if (inner > 0)
                s.outline.addEllipse(innerRect); // odd-even fill leaves the hole
        } else if (inner > 0) {
            // The outer arc runs clockwise (negative sweep), then the inner arc runs back the
            // other way, so the slice closes as one loop.
            s.outline.arcMoveTo(outerRect, a0);
            s.outline.arcTo(outerRect, a0, -sweep);
            s.outline.arcTo(innerRect, a0 - sweep, sweep);
            s.outline.closeSubpath();
        } else {
            // Pie slice: from the centre, along the outer arc, and back to the centre on close.
            s.outline.moveTo(centre);
            s.outline.arcTo(outerRect, a0, -sweep);
            s.outline.closeSubpath();
        }
        // Middle angle of the sector in radians. along() walks from the centre at this angle and
        // subtracts the sine because y grows downwards.
        const double mid = (a0 - sweep / 2) * M_PI / 180.0;
        // Labels sit midway across a ring slice, at the centre of a single disc, and at 0.6 of the
        // radius in a disc sector.
        const double radius = inner > 0 ? (inner + outer) / 2 : (n == 1 ? 0.0 : outer * 0.6);
        auto along = [&](double r) {
            return QPointF(centre.x() + r * xStretch * std::cos(mid), centre.y() - r * std::sin(mid));
        };
        s.label = along(radius);
        // A disc sector widens outwards: its number may sit farther out.
        if (inner <= 0 && n > 1)
            for (double f : { 0.68, 0.76, 0.52 })
                s.spots.push_back(along(outer * f));
        out.push_back(std::move(s));
    }
}

} // namespace

// Kind 0 stays Unused with zero counts. Kind 3 reads the second pair of counts and every other
// kind reads the first pair. Negative int16 counts are clamped to 0.
PlaneDims planeDims(const PlaneRecord& plane)
{
    PlaneDims d;
    switch (plane.kind) {
    case 0:
        return d;
    case 3:
        d.shape = PlaneShape::Ring;
        d.rows = std::max<int>(plane.rows2, 0);
        d.columns = std::max<int>(plane.columns2, 0);
        return d;
    default:
        d.rows = std::max<int>(plane.rows, 0);
        d.columns = std::max<int>(plane.columns, 0);
        // Kind 1 becomes Wall only with at least 3 rows and 3 columns. A 2 x 5 wall keeps all 10
        // cells as a Grid, since it has no interior to leave out.
        d.shape = plane.kind == 1 && d.rows > 2 && d.columns > 2 ? PlaneShape::Wall : PlaneShape::Grid;
        return d;
    }
}

int regionCount(const PlaneDims& d)
{
    switch (d.shape) {
    case PlaneShape::Unused:
        return 0;
    case PlaneShape::Wall:
        // Outer ring only: 4 x 5 gives 14.
        return 2 * (d.rows + d.columns) - 4;
    case PlaneShape::Grid:
        return d.rows * d.columns;
    case PlaneShape::Ring:
        return d.rows + d.columns;
    }
    return 0;
}

int regionNumber(const PlaneDims& d, int rowWall, int colCenter)
{
    switch (d.shape) {
    case PlaneShape::Unused:
        return kNoRegion;
    case PlaneShape::Ring:
        if (rowWall != 0)
            return rowWall >= 1 && rowWall <= d.rows ? rowWall : kNoRegion;
        return colCenter >= 1 && colCenter <= d.columns ? d.rows + colCenter : kNoRegion;
    case PlaneShape::Wall:
    case PlaneShape::Grid: {
        const int r = d.rows, k = d.columns, a = rowWall, c = colCenter;
        if (a < 1 || a > r || c < 1 || c > k)
            return kNoRegion;
        // The ring index is the distance to the nearest edge. Example in a 3 x 4 grid: (2, 2) is
        // in ring 1, has 10 regions before it and position 1 in the inner 1 x 2 ring, so it is 11;
        // (2, 3) is 12.
        const int ring = std::min({ a - 1, c - 1, r - a, k - c });
        // Wall planes number only the border cells.
        if (ring > 0 && d.shape == PlaneShape::Wall)
            return kNoRegion;
        return int(regionsBeforeRing(r, k, ring))
            + ringPosition(r - 2 * ring, k - 2 * ring, a - ring, c - ring);
    }
    }
    return kNoRegion;
}

std::optional<PlaneCell> regionCell(const PlaneDims& d, int region)
{
    // Checking bounds first guarantees that the ring walk below stops.
    if (region < 1 || region > regionCount(d))
        return std::nullopt;
    if (d.shape == PlaneShape::Ring)
        return region > d.rows ? PlaneCell { 0, region - d.rows } : PlaneCell { region, 0 };
    // Subtracts whole ring sizes until the number falls inside a ring, then shifts that ring's
    // cell back by the ring index. Example 3 x 4, region 11: 11 - 10 = 1 in the 1 x 2 inner ring,
    // cell (1, 1), so (2, 2).
    int left = region;
    for (int ring = 0;; ++ring) {
        const int r = d.rows - 2 * ring, k = d.columns - 2 * ring;
        const int size = ringSize(r, k);
        if (left <= size) {
            const PlaneCell c = ringCell(r, k, left);
            return PlaneCell { c.rowWall + ring, c.colCenter + ring };
        }
        left -= size;
    }
}

double planeWidth(const PlaneDims& d, bool stacked)
{
    switch (d.shape) {
    case PlaneShape::Unused:
        return 0.0;
    case PlaneShape::Ring:
        return stacked ? 0.85 : 1.0;
    case PlaneShape::Wall:
    case PlaneShape::Grid: {
        const double step = stacked ? 0.17255 : 0.187;
        // Scaled by 4 over the rows, or else over the columns, once they exceed 4, so large grids
        // fit the box. Example: 8 rows by 3 columns, unstacked, gives 4 x 0.187 x 0.5 = 0.374.
        const double scale = d.rows > 4 ? 4.0 / d.rows : d.columns > 4 ? 4.0 / d.columns : 1.0;
        return (d.columns + 1) * step * scale;
    }
    }
    return 0.0;
}

std::vector<RegionShape> planeRegions(const PlaneDims& d, double left, bool stacked)
{
    std::vector<RegionShape> out;
    const int count = regionCount(d);
    // An empty plane, or one with more than kMaxDrawnRegions regions, yields no outlines.
    if (count <= 0 || count > kMaxDrawnRegions)
        return out;
    out.reserve(count);
    const double width = planeWidth(d, stacked);
    if (d.shape == PlaneShape::Ring) {
        // Ring planes put the wall sectors in the outer ring and the centre sectors in the disc;
        // the ellipse's x radius is scaled by the box width.
        const QPointF centre(left + width / 2, 0.5);
        addSectors(out, 1, d.rows, centre, width, kDiscRadius, kRingRadius, stacked);
        addSectors(out, d.rows + 1, d.columns, centre, width, 0.0, kDiscRadius, stacked);
        return out;
    }
    // Cells sit at a pitch of 0.85 of their nominal side; in the stacked view
    // every row leans sideways by side / 5.2, so the grid reads as a slanted plane.
    const int r = d.rows, k = d.columns;
    const double cellScale = r > 4 && k < r ? 4.0 / r : k > 4 ? 4.0 / k : 1.0;
    const double side = (stacked ? 0.203 : 0.22) * cellScale;
    const double pitch = 0.85 * side;
    const double lean = stacked ? side / 5.2 / pitch : 0.0; // sideways shift per unit of height
    // The grid is centred vertically on y 0.5.
    const double top = 0.5 - r * pitch / 2, bottom = top + r * pitch;
    // The slant widens the grid by r * pitch * lean, so that width is included when centring the
    // grid in the box.
    const double x0 = left + (width - (k * pitch + r * pitch * lean)) / 2;
    // Maps grid-local x and y: the bottom edge is unshifted, and higher points move right by lean
    // per unit of height.
    auto corner = [&](double x, double y) { return QPointF(x0 + x + (bottom - y) * lean, y); };
    // Sized first and filled by region number, so out ends in region order whatever order the
    // cells are visited in.
    out.resize(count);
    for (int a = 1; a <= r; ++a) {
        for (int c = 1; c <= k; ++c) {
            const int n = regionNumber(d, a, c);
            if (n == kNoRegion)
                continue;
            const double y0 = top + (a - 1) * pitch, y1 = y0 + pitch;
            const double xa = (c - 1) * pitch, xb = c * pitch;
            RegionShape& s = out[n - 1];
            s.region = n;
            // The first corner is repeated to close the polygon.
            s.outline.addPolygon(QPolygonF(
                { corner(xa, y0), corner(xb, y0), corner(xb, y1), corner(xa, y1), corner(xa, y0) }));
            s.label = corner((xa + xb) / 2, (y0 + y1) / 2);
        }
    }
    return out;
}

int regionAt(const std::vector<RegionShape>& regions, QPointF world)
{
    // Outlines are tested in vector order, and the first one holding the point wins.
    for (const RegionShape& s : regions)
        if (s.outline.contains(world))
            return s.region;
    return kNoRegion;
}

} // namespace ductgrid
