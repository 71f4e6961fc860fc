// Tick steps, label formats, colours and clipping of the chart core.
#include "controls/plotwick/ChartModel.h"
#include "controls/plotwick/Scales.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace plotwick;

namespace {

// One row of the tick table: the range ends and division limit passed to calcTickStep, and the
// step, labelling interval and label digits it should give back.
struct TickCase {
    float lo, hi;
    int maxDiv;
    float step;
    int labelEvery, decimals, intDigits;
};

class TickStepTable : public ::testing::TestWithParam<TickCase> { };

TEST_P(TickStepTable, GivesStepLabelsAndDigits)
{
    const TickCase c = GetParam();
    const TickStep t = calcTickStep(c.lo, c.hi, c.maxDiv);
    EXPECT_FLOAT_EQ(t.step, c.step);
    EXPECT_EQ(t.labelEvery, c.labelEvery);
    EXPECT_EQ(t.decimals, c.decimals);
    EXPECT_EQ(t.intDigits, c.intDigits);
}

// For 0..0.04, a step of 0.005 labelled every 4th tick puts labels 0.02 apart, hence two decimals.
// For -0.5..0.5, labels at -0.5, 0 and 0.5 need one decimal and two integer places. The last row
// uses the 42 divisions the chart layout derives and gets step 0.5 labelled every 4th tick, so
// labels fall every 2.
INSTANTIATE_TEST_SUITE_P(Ranges, TickStepTable,
    ::testing::Values(TickCase { 0, 10, 10, 1, 5, 0, 2 }, // labels 0, 5, 10
        TickCase { 0, 2, 10, 0.2f, 5, 0, 1 }, // labels every whole number
        TickCase { 0, 0.04f, 10, 0.005f, 4, 2, 1 }, // labels 0, 0.02, 0.04
        TickCase { -100, 0, 10, 10, 5, 0, 4 }, // the sign counts as a digit
        TickCase { -10, 0, 10, 1, 5, 0, 3 }, TickCase { -0.5f, 0.5f, 10, 0.1f, 5, 1, 2 },
        TickCase { 10, 0, 10, 1, 5, 0, 2 }, // reversed ends
        TickCase { 0, 10, 42, 0.5f, 4, 0, 2 }));

// Equal ends, an infinite end and a NaN end are each expected to give step 1 with two decimals and
// a label every third tick, with a previous TickStep passed in.
TEST(TickStep, DegenerateRangesStopAtStepOne)
{
    const TickStep previous { 3, 7, 4, 2 };
    const float inf = std::numeric_limits<float>::infinity();
    for (auto [lo, hi] : { std::pair { 5.0f, 5.0f }, { 0.0f, inf }, { std::nanf(""), 1.0f } }) {
        const TickStep t = calcTickStep(lo, hi, 10, previous);
        EXPECT_EQ(t.step, 1);
        EXPECT_EQ(t.decimals, 2);
        EXPECT_EQ(t.labelEvery, 3);
    }
    // A range at the bottom of single precision ends with clamped decimals.
    const TickStep tiny = calcTickStep(0, 1e-30f, 10);
    EXPECT_EQ(tiny.decimals, kMaxLabelDecimals);
    EXPECT_EQ(labelFormat(tiny.decimals + 1), ".000000000");
}

TEST(LabelFormat, PlacesPointAndZeros)
{
    // Each format is ten characters wide: the point moves one place left per decimal, and twelve
    // decimals give the same as nine, a point and nine zeros.
    EXPECT_EQ(labelFormat(0), "#########0");
    EXPECT_EQ(labelFormat(2), "#######.00");
    EXPECT_EQ(labelFormat(12), ".000000000");
}

TEST(CrankAxis, LabelsDeadCentres)
{
    // With step 90 labelled every second tick, the labels fall at -360, -180, 0, 180 and 360,
    // which kXCrank360 names alternately TDC and BDC. A value with no name would show as its
    // number.
    const TickStep t = calcCrankTickStep(-360, 360, 10);
    EXPECT_EQ(t.step, 90);
    EXPECT_EQ(t.labelEvery, 2);
    QStringList labels;
    for (const Tick& tick : ticksBetween(-360, 360, t, 0.01))
        if (tick.labelled)
            labels << crankLabel(tick.value, kXCrank360).value_or(QString::number(tick.value));
    EXPECT_EQ(labels, QStringList({ "TDC", "BDC", "TDC", "BDC", "TDC" }));

    // On kXCrank180, 90 is BDC and -180 TDC, 45 has no name, and a decimal axis names nothing at
    // all.
    EXPECT_EQ(crankLabel(90, kXCrank180), "BDC");
    EXPECT_EQ(crankLabel(-180, kXCrank180), "TDC");
    EXPECT_FALSE(crankLabel(45, kXCrank180));
    EXPECT_FALSE(crankLabel(0, kXDecimal));
    // The first row that fits, and the widest when none does.
    EXPECT_FLOAT_EQ(calcCrankTickStep(0, 1, 10).step, 0.1f);
    EXPECT_FLOAT_EQ(calcCrankTickStep(0, 100000, 10).step, 90);
    EXPECT_EQ(calcCrankTickStep(0, 0, 10).labelEvery, 1);
}

TEST(Brightened, TableOfColours)
{
    struct Case {
        uint32_t in, out;
    };
    // In 0x00BBGGRR the low byte is red. For 0x202060 each channel grows by 2.5: 0x20 to 0x50 and
    // 0x60 to 0xF0.
    for (const Case c : { Case { 0x000000, 0xFAFAFA },
             Case { 0x969696, 68 + 68 * 256 + 45 * 65536 }, // 0.45 * 150 = 67.5 ties to 68
             Case { 0x000080, 0x0000F0 }, // dark red: blue follows red
             Case { 0x400000, 0xFF0000 }, // dark blue: blue goes to 255
             Case { 0x202060, 0x5050F0 }, Case { 0xFFFFFF, 0x4C7373 } }) {
        EXPECT_EQ(brightened(c.in), c.out) << std::hex << c.in;
    }
}

TEST(Clipping, FarPointKeepsTheVisibleSlope)
{
    // Rows are (y, x), so (5, 5) lies in the view and (100, 1000) far outside. The segment is cut
    // where x reaches 50 in the enlarged view, and the cut end keeps the slope (100 - 5) / (1000 -
    // 5) of the whole segment, so y there is about 9.3.
    const UserRect view { 0, 10, 0, 10 };
    const std::vector<PlotPoint> rows { { 5, 5 }, { 100, 1000 } }; // (y, x)
    const ClippedRuns runs = clipPolyline(rows, enlarged(view, 4));
    ASSERT_EQ(runs.runStarts.size(), 1u);
    ASSERT_EQ(runs.points.size(), 2u);
    const UserPoint a = runs.points[0], b = runs.points[1];
    EXPECT_DOUBLE_EQ(b.x, 50);
    const double slope = (b.y - a.y) / (b.x - a.x);
    EXPECT_NEAR(slope, 95.0 / 995.0, 1e-12);
}

TEST(Clipping, NonFinitePointsBreakTheLine)
{
    const float nan = std::nanf("");
    // The NaN row at index 2 cannot be drawn, so rows 0 and 1 make one run and rows 3 to 5
    // another. The runs start at points 0 and 2, and five points remain.
    const std::vector<PlotPoint> rows { { 0, 0 }, { 1, 1 }, { 2, nan }, { 3, 3 }, { 4, 4 }, { 5, 5 } };
    const ClippedRuns runs = clipPolyline(rows, { -10, 10, -10, 10 });
    ASSERT_EQ(runs.runStarts, (std::vector<int> { 0, 2 }));
    EXPECT_EQ(runs.points.size(), 5u);
    // A segment wholly outside drops out and splits the run too.
    const std::vector<PlotPoint> out { { 0, 0 }, { 0, 1 }, { 50, 50 }, { 51, 51 }, { 1, 2 }, { 1, 3 } };
    EXPECT_EQ(clipPolyline(out, { -1, 5, -1, 5 }).runStarts.size(), 2u);
}

TEST(ChartModel, YTableWidensAndKeepsScales)
{
    // SetYScale takes two edges, a long name, a short name and the index. The table reaches down
    // to index 0 even when only 3 and 25 are set, and adding -2 extends it downward without losing
    // scale 3.
    ChartModel m;
    m.SetYScale(10, 0, "Flow", "CFM", 3);
    m.SetYScale(5, 5, "Same", "S", 25);
    EXPECT_EQ(m.lowIndex(), 0);
    EXPECT_EQ(m.highIndex(), 25);
    ASSERT_TRUE(m.usedYScale(3));
    EXPECT_EQ(m.usedYScale(3)->shortName, "CFM");
    EXPECT_EQ(m.usedYScale(25)->topEdge, 6); // equal edges: top = bottom + 1
    m.SetYScale(1, 0, "Low", "L", -2);
    EXPECT_EQ(m.lowIndex(), -2);
    EXPECT_TRUE(m.usedYScale(3));
    m.KillYScale(3);
    EXPECT_FALSE(m.usedYScale(3));
    m.KillYScale(400); // outside: ignored
}

TEST(ChartModel, BadEdgesNeverReachTheTickSearch)
{
    // A NaN edge leaves the slot unused, and with 1e30 the edges still come out ordered. An X
    // scale at 3e38 still yields a positive plot width, and fewer than 20001 ticks for scale 1's
    // view.
    ChartModel m;
    m.SetYScale(std::nanf(""), 0, "Bad", "B", 1);
    EXPECT_FALSE(m.usedYScale(1));
    m.SetYScale(1e30f, 1e30f, "Huge", "H", 1); // +1 vanishes in a single
    ASSERT_TRUE(m.usedYScale(1));
    EXPECT_GT(m.usedYScale(1)->topEdge, m.usedYScale(1)->botEdge);
    m.SetXScale(3e38f, 3e38f, "X", kXDecimal);
    m.leftScale = 1;
    const ChartLayout l = m.layout({ 9000, 6000 });
    EXPECT_GT(l.plot.w, 0);
    const View v = m.viewFor(1);
    EXPECT_LT(ticksBetween(v.bottom, v.top, l.leftTicks, 0.01).size(), 20001u);
}

TEST(ChartModel, LayoutInTwips)
{
    ChartModel m;
    m.SetYScale(10, 0, "Flow", "CFM", 1);
    m.SetXScale(0, 1, "Lift", kXDecimal);
    const ChartLayout l = m.layout({ 9000, 6000 });
    EXPECT_EQ(l.topMargin, 530);
    EXPECT_EQ(l.leftTicks.step, 0.5f); // MaxDiv = 3 * 5010 \ 350 = 42
    EXPECT_EQ(l.leftWidth, 510);
    EXPECT_EQ(l.plot.x, 510);
    EXPECT_EQ(l.plot.y, 530);
    EXPECT_EQ(l.plot.w, 8480);
    EXPECT_EQ(l.plot.h, 5010);
    EXPECT_EQ(l.cursorBar.y, 340);
    EXPECT_FALSE(l.hScroll.visible);

    // Two scales without cursor numbers shrink the top margin to 195. They also add a right label
    // area of 85 twips per label digit plus 170, with the same 10-twip gap before it.
    m.twoScales = true;
    m.rightScale = 1;
    m.cursorNumbersOn = false;
    const ChartLayout two = m.layout({ 9000, 6000 });
    EXPECT_EQ(two.topMargin, 195);
    EXPECT_EQ(two.rightWidth, 85 * (two.rightTicks.intDigits + two.rightTicks.decimals) + 170);
    EXPECT_EQ(two.plot.w, 9000 - two.leftWidth - 10 - two.rightWidth);
    // A scale number outside the table gives 600-twip label areas.
    m.leftScale = 99;
    EXPECT_EQ(m.layout({ 9000, 6000 }).leftWidth, 600);
}

TEST(Zoom, BandGivesFractionsOfTheFullRange)
{
    ChartModel m;
    m.SetYScale(10, 0, "Flow", "CFM", 1);
    m.SetXScale(0, 10, "Lift", kXDecimal);
    auto r = m.releaseBand({ 2, 1 }, { 4, 9 }, 2000, 2000);
    EXPECT_FALSE(r.click);
    EXPECT_FALSE(r.widened);
    EXPECT_FLOAT_EQ(r.zoom.x1, 0.2f);
    EXPECT_FLOAT_EQ(r.zoom.x2, 0.4f);
    EXPECT_FLOAT_EQ(r.zoom.y1, 0.1f);
    EXPECT_FLOAT_EQ(r.zoom.y2, 0.9f);

    // Zoomed again inside that view: fractions stay of the full range.
    ASSERT_TRUE(m.setZoom(0.2, 0, 0.4, 1));
    // Inside the 0.2..0.4 window, the band 3..3.5 is still measured against 0..10, giving
    // 0.3..0.35.
    r = m.releaseBand({ 3, 0 }, { 3.5, 10 }, 2000, 2000);
    EXPECT_FLOAT_EQ(r.zoom.x1, 0.3f);
    EXPECT_FLOAT_EQ(r.zoom.x2, 0.35f);

    // A band 99 by 99 twips counts as a click, and the zoom is not changed.
    EXPECT_TRUE(m.releaseBand({ 3, 0 }, { 3.5, 10 }, 99, 99).click);

    m.unzoom();
    // This band is 150 twips wide but only 0.0001 of the range. It is widened to kMinZoomFraction
    // about its centre, (0.5 + 0.5001) / 2 = 0.50005.
    r = m.releaseBand({ 5, 0 }, { 5.001, 10 }, 150, 4000);
    EXPECT_TRUE(r.widened);
    EXPECT_NEAR(r.zoom.x2 - r.zoom.x1, kMinZoomFraction, 1e-6);
    EXPECT_NEAR((r.zoom.x1 + r.zoom.x2) / 2, 0.50005, 1e-6);
}

TEST(Zoom, FractionsFromOutsideAreMadeSound)
{
    struct Case {
        double x1, y1, x2, y2;
        ZoomWindow want;
    };
    // Swapped corners are put in order, and corners out of range are clamped to 0..1. A point zoom
    // is widened to kMinZoomFraction about x 0.5 (0.4996..0.5004); at the top edge, y 1, it can
    // only widen downward.
    for (const Case c :
        { Case { 0.4, 0.9, 0.2, 0.1, { 0.2f, 0.1f, 0.4f, 0.9f } }, Case { -0.5, 0, 1.5, 1, { 0, 0, 1, 1 } },
            Case { 0.5, 1, 0.5, 1, { 0.4996f, 1 - float(kMinZoomFraction), 0.5004f, 1 } } }) {
        const auto z = sanitizedZoom(c.x1, c.y1, c.x2, c.y2);
        ASSERT_TRUE(z);
        EXPECT_FLOAT_EQ(z->x1, c.want.x1);
        EXPECT_FLOAT_EQ(z->y1, c.want.y1);
        EXPECT_FLOAT_EQ(z->x2, c.want.x2);
        EXPECT_FLOAT_EQ(z->y2, c.want.y2);
    }
    // Any non-finite corner yields no window at all.
    EXPECT_FALSE(sanitizedZoom(std::nan(""), 0, 1, 1));
    EXPECT_FALSE(sanitizedZoom(0, 0, INFINITY, 1));
}

TEST(Zoom, ScrollBarsFollowTheWindow)
{
    ChartModel m;
    // Bar positions run 0..32767 over the room the window leaves free. For x, x1 0.2 over the free
    // 0.8 gives 0.25 × 32767 = 8192. The inverted vertical bar gives 0.75 × 32767 = 24575.
    m.setZoom(0.2, 0.2, 0.4, 0.4);
    const ChartLayout l = m.layout({ 9000, 6000 });
    EXPECT_TRUE(l.hScroll.visible);
    EXPECT_EQ(l.hScroll.value, 8192);
    EXPECT_EQ(l.vScroll.value, 24575);
    EXPECT_EQ(l.hScroll.smallChange, 3276);
    EXPECT_EQ(l.hScroll.largeChange, 32767 / 3);
    // Panning keeps the window's width, so panning to 0 makes it 0..0.2.
    m.panHorizontal(0);
    EXPECT_FLOAT_EQ(m.zoom().x1, 0);
    EXPECT_FLOAT_EQ(m.zoom().x2, 0.2f);
    m.panVertical(0); // the vertical bar is inverted: 0 is the top
    EXPECT_FLOAT_EQ(m.zoom().y2, 1);
    // Zoomed in one direction only: the other bar rests in the middle.
    m.setZoom(0, 0.2, 1, 0.4);
    EXPECT_EQ(m.layout({ 9000, 6000 }).hScroll.value, 16384);
    // The full width leaves no room to move, so panning to the far end still gives 0..1.
    m.panHorizontal(32767);
    EXPECT_FLOAT_EQ(m.zoom().x1, 0);
    EXPECT_FLOAT_EQ(m.zoom().x2, 1);
}

TEST(ChartModel, TwipsAndUserUnitsIgnoreTheZoom)
{
    ChartModel m;
    m.SetYScale(100, 0, "Flow", "CFM", 1);
    m.SetXScale(0, 10, "Lift", kXDecimal);
    m.setZoom(0, 0, 0.5, 0.5);
    // Each conversion is undone by its partner: 2.5 gives 500 twips and 500 gives 2.5 again. Scale
    // 1 maps 25 to 500 in the same way.
    EXPECT_DOUBLE_EQ(m.noZoomTwipsX(2.5, 1000), 500);
    EXPECT_DOUBLE_EQ(m.userScaleX(500, 1000), 2.5);
    EXPECT_DOUBLE_EQ(m.noZoomTwipsY(25, 1, 1000), 500);
    EXPECT_DOUBLE_EQ(m.userScaleY(500, 1, 1000), 25);
    EXPECT_DOUBLE_EQ(m.noZoomTwipsY(0.5, 7, 1000), 1000); // scale not in use: 0..1
}

} // namespace

// An endLabelRoom of 300 replaces the usual 10-twip right gap, and the area below the plot grows
// to 270 + 240 + 15 = 525 twips. A 100-twip font with 5 twips of end room falls back to the 10 and
// 460 of the plain layout.
TEST(ChartModel, LayoutMakesRoomForTheLabelFont)
{
    ChartModel m;
    m.SetYScale(10, 0, "Flow", "CFM", 1);
    m.SetXScale(-180, 180, "Crank", kXCrank360);
    ChartModel::Frame f { 9000, 6000 };
    f.endLabelRoom = 300; // half of a "TDC" at the right end
    f.labelHeight = 240;
    const ChartLayout l = m.layout(f);
    EXPECT_EQ(l.plot.w, 9000 - l.leftWidth - 300);
    // Below the plot: the name line at 270 twips, one line high, and a little room.
    EXPECT_EQ(l.plot.h, 6000 - 530 - (270 + 240 + 15));
    // A small font keeps the design's margins.
    f.endLabelRoom = 5;
    f.labelHeight = 100;
    const ChartLayout small = m.layout(f);
    EXPECT_EQ(small.plot.w, 9000 - small.leftWidth - 10);
    EXPECT_EQ(small.plot.h, 6000 - 530 - 460);
}
