/*
 * Keeps the Y scale table, the X scale and the zoom window, and derives from them the zoomed view
 * in user units, the tick steps, the twip layout and the scroll bar states. Zoom fractions from
 * outside pass through sanitizedZoom before they reach zoom_. viewFor maps zoom_ onto the scale
 * edges, and layout, the twip and user-unit conversions, releaseBand and the pan methods all read
 * that same zoom_. The Y table is indexed by scale number minus lowIndex_ and grows at either end
 * in SetYScale.
 */
#include "ChartModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace plotwick {

namespace {

// With lowIndex_ starting at 0, the table starts with 21 entries, for scale numbers 0 to 20.
constexpr int kInitialHighIndex = 20;

// One pair of zoom fractions sorted, inside [0, 1] and at least the minimum wide.
void sanitizePair(double& lo, double& hi)
{
    if (lo > hi)
        std::swap(lo, hi);
    lo = std::clamp(lo, 0.0, 1.0);
    hi = std::clamp(hi, 0.0, 1.0);
    // A pair that is too narrow is re-centred, with the centre held far enough from 0 and 1 for
    // the minimum width to fit. For example, 0.9995..1.0 has its centre clamped to 0.9996 and
    // becomes 0.9992..1.0.
    if (hi - lo < kMinZoomFraction) {
        const double c = std::clamp((lo + hi) / 2, kMinZoomFraction / 2, 1 - kMinZoomFraction / 2);
        lo = c - kMinZoomFraction / 2;
        hi = c + kMinZoomFraction / 2;
    }
}

// Edges fit for a scale: finite, and distinct once stored as singles.
bool separateEdges(float& low, float& high)
{
    if (!std::isfinite(low) || !std::isfinite(high))
        return false;
    // The order of the edges is kept as given. Only equal edges are pulled apart.
    if (high == low)
        high = low + 1;
    if (high == low) // too large for +1 to show in a single
        high = std::nextafter(low, std::numeric_limits<float>::infinity());
    // This refuses a pair whose only distinct neighbour overflows to infinity.
    return high != low && std::isfinite(high);
}

int scrollValue(double lo, double hi, bool inverted)
{
    const double w = hi - lo;
    // A width outside (0, 1), NaN included, leaves nothing to scroll, so the thumb sits mid-range.
    if (!(w < 1) || !(w > 0))
        return 16384;
    const double c = std::clamp((lo + hi) / 2, w / 2, 1 - w / 2);
    // The left edge is scaled over the travel 1 - w. For example, 0.5..1.0 gives 32767, and
    // inverted it gives 0, so a vertical thumb at the top shows the upper part.
    const double v = (c - w / 2) * ChartModel::kScrollMax / (1 - w);
    return int(std::lround(inverted ? ChartModel::kScrollMax - v : v));
}

ScrollState scrollFor(double lo, double hi, bool inverted, bool visible)
{
    ScrollState s;
    s.visible = visible;
    s.value = scrollValue(lo, hi, inverted);
    // A small change is half the window width in scroll units. For a width of 0.1, that gives 1638
    // here and min(16380, 10922) = 10922 for the large change.
    s.smallChange = std::max(1, int((hi - lo) / 2 * ChartModel::kScrollMax));
    s.largeChange = std::min(10 * s.smallChange, ChartModel::kScrollMax / 3);
    return s;
}

} // namespace

std::optional<ZoomWindow> sanitizedZoom(double x1, double y1, double x2, double y2)
{
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return std::nullopt;
    sanitizePair(x1, x2);
    sanitizePair(y1, y2);
    // The floats are narrowed only after sorting, clamping and widening.
    return ZoomWindow { float(x1), float(y1), float(x2), float(y2) };
}

ChartModel::ChartModel()
    : yScales_(kInitialHighIndex + 1)
{
}

void ChartModel::SetYScale(
    float topEdge, float botEdge, const QString& scaleName, const QString& shortName, int scaleNo)
{
    // Edges that are refused leave the table and the scale untouched. The bottom edge goes first,
    // so a collapsed pair is resolved by raising the top.
    if (!separateEdges(botEdge, topEdge))
        return;
    if (scaleNo < lowIndex_) {
        // The offset moves with the new front entries, so existing scales keep their numbers. For
        // example, with lowIndex_ 0 and scaleNo -3, three blank entries go in front and scale 5
        // moves from slot 5 to slot 8.
        yScales_.insert(yScales_.begin(), std::size_t(lowIndex_ - scaleNo), YScale {});
        lowIndex_ = scaleNo;
    } else if (scaleNo > highIndex()) {
        yScales_.resize(std::size_t(scaleNo - lowIndex_ + 1));
    }
    // Setting a number again overwrites it and brings back a killed scale.
    YScale& s = yScales_[std::size_t(scaleNo - lowIndex_)];
    s.botEdge = botEdge;
    s.topEdge = topEdge;
    s.inUse = true;
    s.scaleName = scaleName;
    s.shortName = shortName;
}

void ChartModel::KillYScale(int scaleNo)
{
    if (inTable(scaleNo))
        yScales_[std::size_t(scaleNo - lowIndex_)].inUse = false;
}

const YScale* ChartModel::yScale(int scaleNo) const
{
    return inTable(scaleNo) ? &yScales_[std::size_t(scaleNo - lowIndex_)] : nullptr;
}

const YScale* ChartModel::usedYScale(int scaleNo) const
{
    const YScale* s = yScale(scaleNo);
    return s && s->inUse ? s : nullptr;
}

void ChartModel::SetXScale(float leftEdge, float rightEdge, const QString& scaleName, int scaleKind)
{
    if (!separateEdges(leftEdge, rightEdge))
        return;
    x_.leftEdge = leftEdge;
    x_.rightEdge = rightEdge;
    x_.scaleName = scaleName;
    x_.scaleKind = scaleKind;
    x_.isSet = true;
}

bool ChartModel::setZoom(double x1, double y1, double x2, double y2)
{
    const auto z = sanitizedZoom(x1, y1, x2, y2);
    if (!z)
        return false;
    zoom_ = *z;
    return true;
}

View ChartModel::viewFor(int scaleNo) const
{
    auto range = [this](int n, double& bottom, double& top) {
        const YScale* s = usedYScale(n);
        // A missing or unused scale is treated as 0..1.
        bottom = s ? s->botEdge : 0.0;
        top = s ? s->topEdge : 1.0;
    };
    double bottom, top, rBottom, rTop;
    range(scaleNo, bottom, top);
    range(rightScale, rBottom, rTop);
    const double left = xLeftEdge(), right = xRightEdge();
    const double y1 = zoom_.y1, x1 = zoom_.x1;
    // A zoom of zero height is read as one unit high from y1, which keeps the view from
    // collapsing.
    const double y2 = zoom_.y2 == zoom_.y1 ? y1 + 1 : zoom_.y2;
    const double x2 = zoom_.x2 == zoom_.x1 ? x1 + 1 : zoom_.x2;
    View v;
    // For example, a scale of 0..100 under a zoom of y 0.25..0.75 gives a bottom of 25 and a top
    // of 75. The right scale uses the same fractions.
    v.top = (top - bottom) * y2 + bottom;
    v.bottom = (top - bottom) * y1 + bottom;
    v.rTop = (rTop - rBottom) * y2 + rBottom;
    v.rBottom = (rTop - rBottom) * y1 + rBottom;
    v.right = (right - left) * x2 + left;
    v.left = (right - left) * x1 + left;
    return v;
}

static int maxDivFor(int threshold, double extent, double per)
{
    // For example, a threshold of 3 over 9000 twips at 900 per division gives 30 divisions. The
    // result is never below 1.
    return std::max(1, int(std::lround(threshold * extent / per)));
}

void ChartModel::yTicks(double plotHeight, const View& view, TickStep& left, TickStep& right) const
{
    // Unlike maxDivFor, the division by 350 here is an integer division, so 3 × 3500 twips gives
    // 30, and heights under about 117 twips give 1.
    const int maxDiv = std::max(1, int(std::lround(gridThreshold * plotHeight)) / 350);
    // The incoming steps are passed as calcTickStep's last argument.
    left = calcTickStep(float(view.bottom), float(view.top), maxDiv, left);
    right = calcTickStep(float(view.rBottom), float(view.rTop), maxDiv, right);
    right.decimals += 1;
}

TickStep ChartModel::xTicks(double plotWidth) const
{
    const View v = viewFor(leftScale);
    const int maxDiv = maxDivFor(gridThreshold, plotWidth, 900);
    if (isCrankKind(x_.scaleKind))
        return calcCrankTickStep(float(v.left), float(v.right), maxDiv);
    return calcTickStep(float(v.left), float(v.right), maxDiv);
}

ChartLayout ChartModel::layout(const Frame& frame) const
{
    ChartLayout out;
    out.zoomed = zoom_.zoomed();
    // The top margin leaves room for the cursor numbers, and for the horizontal scroll bar when
    // zoomed.
    out.topMargin = (cursorNumbersOn ? 530.0 : 195.0) + (out.zoomed ? frame.hScrollHeight : 0.0);
    // Below the plot: the X labels at 105 twips and the scale name at 270,
    // each a line high, at least the design's 300 and 160 twips.
    const bool named = !x_.scaleName.isEmpty();
    // For example, with a scale name and a label height of 240, the room is max(460, 525) = 525.
    // Without a name and with a label height of 0, it is 300.
    const double below = std::max(named ? 460.0 : 300.0, (named ? 270 : 105) + frame.labelHeight + 15);
    double plotHeight = frame.height - out.topMargin - below;
    plotHeight = std::max(plotHeight, 10.0);
    // With no left scale in the table, the ticks stay default and both side widths keep their 600
    // twips.
    if (inTable(leftScale)) {
        const View v = viewFor(leftScale);
        yTicks(plotHeight, v, out.leftTicks, out.rightTicks);
        const YScale* l = yScale(leftScale);
        const YScale* r = yScale(rightScale);
        // The right scale name counts only with two scales, a nonzero right scale number and a
        // table entry for it.
        const int rightNameLength = twoScales && rightScale != 0 && r ? int(r->shortName.size()) : 0;
        out.leftWidth
            = leftAreaWidth(int(l->shortName.size()), out.leftTicks.intDigits + out.leftTicks.decimals);
        out.rightWidth = rightAreaWidth(rightNameLength, out.rightTicks.intDigits + out.rightTicks.decimals);
    }
    const double rightRoom = std::max(10.0 + (twoScales ? out.rightWidth : 0.0), frame.endLabelRoom);
    double plotWidth = frame.width - out.leftWidth - rightRoom - (out.zoomed ? frame.vScrollWidth : 0.0);
    // The floors of 10 and 100 twips can make the plot larger than the frame.
    plotWidth = std::max(plotWidth, 100.0);
    out.plot = { out.leftWidth, out.topMargin, plotWidth, plotHeight };
    // The handle strip sits directly above the plot, 190 twips high, inside the top margin.
    out.cursorBar = { out.leftWidth, out.topMargin - 190, plotWidth, 190 };
    out.hScroll = scrollFor(zoom_.x1, zoom_.x2, false, out.zoomed);
    out.vScroll = scrollFor(zoom_.y1, zoom_.y2, true, out.zoomed);
    return out;
}

double ChartModel::noZoomTwipsX(double userX, double plotWidth) const
{
    const double l = xLeftEdge(), r = xRightEdge();
    const double w = double(zoom_.x2) - zoom_.x1;
    if (r == l || w == 0)
        return 0;
    // The distance is measured from the full left edge and scaled by the zoom width. For example,
    // with edges 0..100, a width of 1000 twips and a zoom width of 0.5, userX 50 gives 1000.
    return (userX - l) * plotWidth / (r - l) / w;
}

double ChartModel::noZoomTwipsY(double userY, int scaleNo, double plotHeight) const
{
    const YScale* s = usedYScale(scaleNo);
    const double b = s ? s->botEdge : 0.0, t = s ? s->topEdge : 1.0;
    const double h = double(zoom_.y2) - zoom_.y1;
    if (t == b || h == 0)
        return 0;
    return (userY - b) * plotHeight / (t - b) / h;
}

double ChartModel::userScaleX(double twips, double plotWidth) const
{
    if (plotWidth == 0)
        return xLeftEdge();
    // This is the inverse of noZoomTwipsX: 1000 twips in the example above gives back 50.
    return xLeftEdge() + (double(zoom_.x2) - zoom_.x1) * twips * (xRightEdge() - xLeftEdge()) / plotWidth;
}

double ChartModel::userScaleY(double twips, int scaleNo, double plotHeight) const
{
    const YScale* s = usedYScale(scaleNo);
    const double b = s ? s->botEdge : 0.0, t = s ? s->topEdge : 1.0;
    if (plotHeight == 0)
        return b;
    return b + (double(zoom_.y2) - zoom_.y1) * twips * (t - b) / plotHeight;
}

ChartModel::BandResult ChartModel::releaseBand(UserPoint a, UserPoint b, double dxTwips, double dyTwips) const
{
    BandResult out;
    out.zoom = zoom_;
    // A band under 100 twips in both directions is a click, and the zoom returned is the current
    // one.
    if (std::fabs(dxTwips) < 100 && std::fabs(dyTwips) < 100) {
        out.click = true;
        return out;
    }
    double left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    double bottom = std::min(a.y, b.y), top = std::max(a.y, b.y);
    auto widen = [&out](double& lo, double& hi, double fullRange) {
        // The minimum is a fraction of the full scale range, not of the view. For example, X edges
        // 0..100 give 0.08.
        const double minimum = kMinZoomFraction * std::fabs(fullRange);
        if (hi - lo < minimum) {
            const double c = (lo + hi) / 2;
            lo = c - minimum / 2;
            hi = c + minimum / 2;
            out.widened = true;
        }
    };
    widen(left, right, xRightEdge() - xLeftEdge());
    const YScale* s = usedYScale(leftScale);
    widen(bottom, top, s ? double(s->topEdge) - s->botEdge : 1.0);

    const View v = viewFor(leftScale);
    // These ratios turn user units of the current view back into zoom fractions. For example, an
    // unzoomed scale of 0..100 gives 0.01, so a band from 20 to 40 becomes y 0.2..0.4.
    const double yRatio = (double(zoom_.y2) - zoom_.y1) / (v.top - v.bottom);
    const double xRatio = (double(zoom_.x2) - zoom_.x1) / (v.right - v.left);
    const double y2 = (top - v.bottom) * yRatio + zoom_.y1;
    const double y1 = (bottom - v.bottom) * yRatio + zoom_.y1;
    const double x2 = (right - v.left) * xRatio + zoom_.x1;
    const double x1 = (left - v.left) * xRatio + zoom_.x1;
    // Non-finite fractions are refused by sanitizedZoom and leave out.zoom at the current zoom.
    if (const auto z = sanitizedZoom(x1, y1, x2, y2))
        out.zoom = *z;
    return out;
}

void ChartModel::panHorizontal(int s)
{
    const double w = double(zoom_.x2) - zoom_.x1;
    // The left edge is placed at (1 - w) · s / kScrollMax, which inverts scrollValue. For example,
    // w = 0.5 and s = 32767 give 0.5..1.0.
    const double c = (1 - w) * std::clamp(s, 0, kScrollMax) / kScrollMax + w / 2;
    zoom_.x1 = float(c - w / 2);
    zoom_.x2 = float(c + w / 2);
}

void ChartModel::panVertical(int s)
{
    const double h = double(zoom_.y2) - zoom_.y1;
    // The scroll value is inverted, so s = 0 puts the window at the top, 1 - h..1.
    const double c = (1 - h) * (kScrollMax - std::clamp(s, 0, kScrollMax)) / kScrollMax + h / 2;
    zoom_.y1 = float(c - h / 2);
    zoom_.y2 = float(c + h / 2);
}

} // namespace plotwick
