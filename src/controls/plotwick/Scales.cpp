#include "Scales.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace plotwick {

namespace {

// Characters the integer part of a label needs over [lo, hi]: a negative end
// counts ten times larger to leave room for its sign, and a label with
// decimals needs one more for the point.
int intDigitsFor(float lo, float hi, int decimals)
{
    const float a = std::fabs(lo) * (lo < 0 ? 10.0f : 1.0f);
    const float b = std::fabs(hi) * (hi < 0 ? 10.0f : 1.0f);
    const float m = std::max(a, b);
    int digits = 0;
    float t = 1;
    // 40 powers of ten exceed every finite single, so the loop always ends.
    while (digits < 40 && m / t >= 1) {
        t *= 10;
        ++digits;
    }
    if (decimals != 0)
        ++digits;
    else if (digits == 0)
        digits = 1;
    return digits;
}

} // namespace

TickStep calcTickStep(float lo, float hi, int maxDiv, TickStep previous)
{
    TickStep out = previous;
    const float range = std::fabs(hi - lo);
    if (range == 0 || !std::isfinite(range)) {
        out.step = 1;
        return out;
    }
    maxDiv = std::max(maxDiv, 1);
    const float lowLimit = float(maxDiv) * 0.1f;
    int decimals = 0;
    float unit = 1;
    // A finite single spans under 90 powers of ten, which bounds both searches.
    for (int i = 0; i < 90 && range / unit <= lowLimit; ++i) {
        unit /= 10;
        ++decimals;
    }
    for (int i = 0; i < 90 && range / unit > float(maxDiv); ++i) {
        unit *= 10;
        --decimals;
    }
    if (unit == 0 || !std::isfinite(unit)) {
        out.step = 1;
        return out;
    }
    decimals = std::clamp(decimals, 0, kMaxLabelDecimals);
    const float r = range / unit;
    out.labelEvery = 5;
    if (r <= float(maxDiv) * 0.2f) {
        out.step = 0.2f * unit;
    } else if (r <= float(maxDiv) * 0.5f) {
        out.step = 0.5f * unit;
        out.labelEvery = 4;
    } else {
        out.step = unit;
    }
    out.decimals = decimals;
    out.intDigits = intDigitsFor(lo, hi, decimals);
    return out;
}

TickStep calcCrankTickStep(float lo, float hi, int maxDiv)
{
    struct Row {
        float step;
        int labelEvery;
        int decimals;
    };
    static constexpr std::array<Row, 10> kRows { { { 0.05f, 2, 1 }, { 0.1f, 5, 1 }, { 0.2f, 5, 1 },
        { 0.5f, 2, 1 }, { 1, 5, 0 }, { 5, 2, 0 }, { 10, 3, 0 }, { 30, 3, 0 }, { 90, 2, 0 }, { 90, 2, 0 } } };
    const float range = std::fabs(hi - lo);
    TickStep out;
    if (range == 0 || !std::isfinite(range) || maxDiv < 1) {
        out.step = 1;
        out.labelEvery = 1;
        out.decimals = 0;
        out.intDigits = 1;
        return out;
    }
    Row chosen = kRows.back();
    for (const Row& row : kRows) {
        if (range / row.step <= float(maxDiv)) {
            chosen = row;
            break;
        }
    }
    out.step = chosen.step;
    out.labelEvery = chosen.labelEvery;
    out.decimals = chosen.decimals;
    out.intDigits = intDigitsFor(lo, hi, chosen.decimals);
    return out;
}

QString labelFormat(int decimals)
{
    decimals = std::clamp(decimals, 0, kMaxLabelDecimals);
    QString f(10, u'#');
    if (decimals == 0) {
        f[9] = u'0';
        return f;
    }
    f[9 - decimals] = u'.';
    for (int i = 10 - decimals; i < 10; ++i)
        f[i] = u'0';
    return f;
}

std::optional<QString> crankLabel(double value, int scaleKind)
{
    // Tick values are k * step in singles; a thousandth of a degree is far
    // below the finest crank step (0.05) and far above the rounding noise.
    auto at = [value](double centre) { return std::fabs(value - centre) < 1e-3; };
    if (scaleKind == kXCrank360) {
        if (at(0) || at(360) || at(-360))
            return QStringLiteral("TDC");
        if (at(180) || at(-180))
            return QStringLiteral("BDC");
    } else if (scaleKind == kXCrank180) {
        if (at(0) || at(180) || at(-180))
            return QStringLiteral("TDC");
        if (at(90) || at(-90))
            return QStringLiteral("BDC");
    }
    return std::nullopt;
}

double rightScaleValue(double v, double bottomL, double topL, double bottomR, double topR)
{
    if (topL == bottomL)
        return bottomR;
    return (v - bottomL) * (topR - bottomR) / (topL - bottomL) + bottomR;
}

double leftAreaWidth(int shortNameLength, int digits)
{
    return 85.0 * std::max(shortNameLength, digits) + 255.0;
}

double rightAreaWidth(int shortNameLength, int digits)
{
    return 85.0 * std::max(shortNameLength, digits) + 170.0;
}

std::vector<Tick> ticksBetween(double lo, double hi, const TickStep& step, double slack)
{
    std::vector<Tick> ticks;
    const double s = step.step;
    if (!(s > 0) || !std::isfinite(s) || !std::isfinite(lo) || !std::isfinite(hi))
        return ticks;
    const double kLo = std::trunc(lo / s - slack);
    const double kHi = std::trunc(hi / s + slack);
    // A sound step gives at most a few hundred ticks; anything denser comes from
    // a range too narrow for single precision and is not drawn.
    if (!(kHi >= kLo) || kHi - kLo > 20000 || std::fabs(kLo) > 1e9 || std::fabs(kHi) > 1e9)
        return ticks;
    const int every = std::max(step.labelEvery, 1);
    ticks.reserve(std::size_t(kHi - kLo) + 1);
    for (int k = int(kLo); k <= int(kHi); ++k)
        ticks.push_back({ k, double(float(k) * step.step), k % every == 0 });
    return ticks;
}

uint32_t brightened(uint32_t colour)
{
    const int r = int(colour & 0xFF);
    const int g = int((colour >> 8) & 0xFF);
    const int b = int((colour >> 16) & 0xFF);
    // Rounding to nearest with ties to even, in double as the products are
    // formed: 0.45 * 150 is exactly 67.5 there and goes to 68.
    auto round = [](double v) { return int(std::nearbyint(v)); };
    int r2, g2, b2;
    if (r <= 145 && g <= 145 && b <= 145) {
        const int m = std::max({ r, g, b });
        if (m == 0)
            return 250u | (250u << 8) | (250u << 16);
        const double k = 240.0 / m;
        r2 = round(k * r);
        g2 = round(k * g);
        b2 = (r > 63 || g > 63) ? round(k * b) : 255;
    } else {
        r2 = round(0.45 * r);
        g2 = round(0.45 * g);
        b2 = round(0.3 * b);
    }
    return uint32_t(r2) + 256u * uint32_t(g2) + 65536u * uint32_t(b2);
}

UserRect enlarged(const UserRect& view, double views)
{
    const double w = view.right - view.left;
    const double h = view.top - view.bottom;
    return { view.left - views * w, view.right + views * w, view.bottom - views * h, view.top + views * h };
}

namespace {

// Liang-Barsky: cuts the segment p0 + t (p1 - p0) to the rectangle; false when
// nothing of it lies inside. t0 > 0 or t1 < 1 tell which end was cut.
bool clipSegment(const UserPoint& p0, const UserPoint& p1, double xmin, double xmax, double ymin, double ymax,
    double& t0, double& t1)
{
    const double dx = p1.x - p0.x, dy = p1.y - p0.y;
    const double p[4] = { -dx, dx, -dy, dy };
    const double q[4] = { p0.x - xmin, xmax - p0.x, p0.y - ymin, ymax - p0.y };
    t0 = 0;
    t1 = 1;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            if (t > t1)
                return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0)
                return false;
            t1 = std::min(t1, t);
        }
    }
    return true;
}

} // namespace

ClippedRuns clipPolyline(std::span<const PlotPoint> rows, const UserRect& clip)
{
    ClippedRuns out;
    clipPolyline(rows, clip, out);
    return out;
}

void clipPolyline(std::span<const PlotPoint> rows, const UserRect& clip, ClippedRuns& out)
{
    out.points.clear();
    out.runStarts.clear();
    const double xmin = std::min(clip.left, clip.right), xmax = std::max(clip.left, clip.right);
    const double ymin = std::min(clip.bottom, clip.top), ymax = std::max(clip.bottom, clip.top);
    bool open = false; // the last point written is the current segment's start
    out.points.reserve(rows.size());
    auto inside
        = [&](const UserPoint& p) { return p.x >= xmin && p.x <= xmax && p.y >= ymin && p.y <= ymax; };
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        const UserPoint a { rows[i].x, rows[i].y };
        const UserPoint b { rows[i + 1].x, rows[i + 1].y };
        if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) {
            open = false;
            continue;
        }
        double t0 = 0, t1 = 1;
        if (inside(a) && inside(b)) {
            // The common case: nothing to cut.
            if (!open) {
                out.runStarts.push_back(int(out.points.size()));
                out.points.push_back(a);
            }
            out.points.push_back(b);
            open = true;
            continue;
        }
        if (!clipSegment(a, b, xmin, xmax, ymin, ymax, t0, t1)) {
            open = false;
            continue;
        }
        const UserPoint end { a.x + t1 * (b.x - a.x), a.y + t1 * (b.y - a.y) };
        if (!(open && t0 == 0)) {
            out.runStarts.push_back(int(out.points.size()));
            out.points.push_back({ a.x + t0 * (b.x - a.x), a.y + t0 * (b.y - a.y) });
        }
        out.points.push_back(end);
        open = t1 == 1;
    }
}

} // namespace plotwick
