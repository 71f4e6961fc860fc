#pragma once
// Tick steps, label formats and curve clipping of the chart: plain arithmetic
// with no device, so that every number the axes show can be checked exactly.
#include "PlotData.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace plotwick {

// X scale kinds.
constexpr int kXDecimal = 0;
constexpr int kXCrank360 = 1; // crank angle, 360 degree cycle
constexpr int kXCrank180 = 2; // crank angle, 180 degree cycle
constexpr int kXNone = -1; // no X axis drawn

inline bool isCrankKind(int kind)
{
    return kind == kXCrank360 || kind == kXCrank180;
}

// Decimals beyond this are noise in a single and overflow the ten-character
// label pattern, so they are clamped here.
constexpr int kMaxLabelDecimals = 9;

struct TickStep {
    int labelEvery = 5; // tick intervals between two labelled ticks
    float step = 1;
    int intDigits = 1; // characters before the decimals, sign and point included
    int decimals = 0;
};

// Step for a decimal axis over [lo, hi] with at most maxDiv intervals. A zero
// or non-finite range gives step 1 and keeps the other fields of `previous`.
TickStep calcTickStep(float lo, float hi, int maxDiv, TickStep previous = {});
// Step for a crank-angle axis, from a fixed table of degree steps.
TickStep calcCrankTickStep(float lo, float hi, int maxDiv);

// The ten-character label pattern: "#########0" or, for 2 decimals, "#######.00".
QString labelFormat(int decimals);

// "TDC"/"BDC" for the dead centres of a crank-angle axis, nothing otherwise.
std::optional<QString> crankLabel(double value, int scaleKind);

// The right scale's value at the height of left value v (views are zoomed ends).
double rightScaleValue(double v, double bottomL, double topL, double bottomR, double topR);

// Label-area widths in twips for the given digit counts and short-name lengths.
double leftAreaWidth(int shortNameLength, int digits);
double rightAreaWidth(int shortNameLength, int digits);

struct Tick {
    int k = 0; // value = k * step
    double value = 0;
    bool labelled = false;
};
// Ticks k from Fix(lo/step - slack) to Fix(hi/step + slack). Nothing for a
// reversed, degenerate or absurdly dense range.
std::vector<Tick> ticksBetween(double lo, double hi, const TickStep& step, double slack);

// A contrasting colour for blinking a curve (0x00BBGGRR in and out).
uint32_t brightened(uint32_t colour);

// A rectangle in user units; left < right and bottom < top not assumed.
struct UserRect {
    double left = 0, right = 1, bottom = 0, top = 1;
};
struct UserPoint {
    double x = 0, y = 0;
};
// Polylines after clipping every segment as a whole against `clip`: a segment
// partly inside is cut at the edge (so its visible part keeps its slope), one
// wholly outside is dropped, and a point that is not finite ends the run.
struct ClippedRuns {
    std::vector<UserPoint> points;
    std::vector<int> runStarts; // index of each run's first point; runs have >= 2 points
};
ClippedRuns clipPolyline(std::span<const PlotPoint> rows, const UserRect& clip);
// The same into `out`, reusing its storage.
void clipPolyline(std::span<const PlotPoint> rows, const UserRect& clip, ClippedRuns& out);

// The view enlarged by `views` view sizes on every side.
UserRect enlarged(const UserRect& view, double views);

} // namespace plotwick
