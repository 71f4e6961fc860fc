// Cursor-line rules: ladders, stepping, typed positions, grabbing and release.
#include "controls/plotwick/CursorLines.h"
#include "controls/plotwick/Scales.h"

#include <gtest/gtest.h>

#include <vector>

using namespace plotwick;

namespace {

// Builds lines on a decimal range from 0 to 10, with left 2, right 6, value 4 and reference 5, the
// reference off, and steps limited to 0.001 through 100.
CursorLines decimalLines(double left = 0, double right = 10)
{
    CursorLines c;
    c.setRange(left, right, kXDecimal);
    c.setAll(2, 6, 4, 5, false);
    c.minimumStep = 0.001f;
    c.maximumStep = 100;
    return c;
}

TEST(StepLadder, DecimalUpAndDown)
{
    CursorLines c = decimalLines();
    c.stepSize = 0.01f;
    std::vector<float> up;
    for (int i = 0; i < 6; ++i) {
        // The ladder runs 1, 2.5 and 5 in each decade, and each move reports a step change.
        EXPECT_TRUE(c.incrementStep().stepChange);
        up.push_back(c.stepSize);
    }
    EXPECT_EQ(up, (std::vector<float> { 0.025f, 0.05f, 0.1f, 0.25f, 0.5f, 1 }));
    std::vector<float> down;
    for (int i = 0; i < 6; ++i) {
        c.decrementStep();
        down.push_back(c.stepSize);
    }
    EXPECT_EQ(down, (std::vector<float> { 0.5f, 0.25f, 0.1f, 0.05f, 0.025f, 0.01f }));
}

TEST(StepLadder, LimitsBeep)
{
    CursorLines c = decimalLines();
    c.stepSize = 100;
    // At a limit the step stays, and the host still hears of it.
    const LineEffects top = c.incrementStep();
    EXPECT_TRUE(top.beep && top.stepChange);
    EXPECT_EQ(c.stepSize, 100);
    c.stepSize = 0.001f;
    const LineEffects bottom = c.decrementStep();
    EXPECT_TRUE(bottom.beep && bottom.stepChange);
    EXPECT_EQ(c.stepSize, 0.001f);
    // A step of 0 steps up to the minimum, 0.001.
    c.stepSize = 0;
    c.incrementStep();
    EXPECT_EQ(c.stepSize, 0.001f);
}

TEST(StepLadder, TypedStepOfZeroOrLessBecomesTheMinimum)
{
    // Zero, negative and NaN steps all beep and fall to the minimum.
    for (double typed : { 0.0, -2.0, std::nan("") }) {
        CursorLines c = decimalLines();
        const LineEffects fx = c.typedStep(typed);
        EXPECT_TRUE(fx.beep);
        EXPECT_EQ(c.stepSize, 0.001f);
        EXPECT_TRUE(fx.stepChange);
    }
    CursorLines c = decimalLines();
    // Typing the step already in use reports no change.
    EXPECT_FALSE(c.typedStep(1).stepChange); // unchanged: no event
}

TEST(StepLadder, CrankAngle)
{
    CursorLines c;
    c.setRange(-360, 360, kXCrank360);
    c.stepSize = 90;
    // On a crank-angle range, 90 steps up to 120, which tops the ladder, while typed steps are
    // held to 360 and 0.01; a step of 7, off the ladder, steps down to 5.
    c.incrementStep();
    EXPECT_EQ(c.stepSize, 120);
    const LineEffects top = c.incrementStep();
    EXPECT_TRUE(top.beep && top.stepChange);
    EXPECT_EQ(c.stepSize, 120);
    c.stepSize = 0.02f;
    c.decrementStep();
    EXPECT_EQ(c.stepSize, 0.01f);
    EXPECT_TRUE(c.decrementStep().beep);
    c.stepSize = 7;
    c.decrementStep();
    EXPECT_EQ(c.stepSize, 5);
    EXPECT_TRUE(c.typedStep(500).beep);
    EXPECT_EQ(c.stepSize, 360);
    EXPECT_TRUE(c.typedStep(0.001).beep);
    EXPECT_EQ(c.stepSize, 0.01f);
}

TEST(Stepping, BoundariesStayInRange)
{
    CursorLines c = decimalLines();
    c.stepSize = 3;
    // A true flag steps toward lower values and false toward higher ones, for boundaries and the
    // value line alike: 2 - 3 stops at 0 with a beep.
    LineEffects fx = c.stepBoundary(kLeftLine, true);
    EXPECT_TRUE(fx.beep);
    EXPECT_TRUE(fx.lineChange);
    EXPECT_EQ(c.position(kLeftLine), 0);
    // Both together: the left end stops exactly on the edge, the width is kept.
    c.setAll(1, 5, 4, 5, false);
    // Stepped down by 3, 1 and 5 would reach -2 and 2, so the left end stops on 0 and the width of
    // 4 is kept.
    fx = c.stepBoundaryLines(true);
    EXPECT_TRUE(fx.beep);
    EXPECT_EQ(c.position(kLeftLine), 0);
    EXPECT_EQ(c.position(kRightLine), 4);
    c.setAll(5, 8, 4, 5, false);
    // Stepped up by 3, 5 and 8 would reach 8 and 11, so the right end stops on 10 and the left
    // lands on 7.
    c.stepBoundaryLines(false);
    EXPECT_EQ(c.position(kRightLine), 10);
    EXPECT_EQ(c.position(kLeftLine), 7);
    // Stepping the left boundary over the right one exchanges them.
    c.setAll(4, 5, 4, 5, false);
    c.stepSize = 2;
    // 4 + 2 = 6 passes the right line at 5, so the two exchange, leaving 5 and 6.
    c.stepBoundary(kLeftLine, false);
    EXPECT_EQ(c.position(kLeftLine), 5);
    EXPECT_EQ(c.position(kRightLine), 6);
    c.stepValueLine(false);
    EXPECT_EQ(c.position(kValueLine), 6);
}

TEST(Stepping, ReferenceWrapsAround)
{
    CursorLines c = decimalLines();
    c.setAll(2, 6, 4, 9.5f, true);
    // The reference wraps over the range of width 10: 9.5 + 1 = 10.5 becomes 0.5, and stepping
    // back returns it to 9.5; moving it also flags the value's readout.
    const LineEffects fx = c.adjustLine(kRefLine, 1);
    EXPECT_FLOAT_EQ(c.position(kRefLine), 0.5f);
    EXPECT_TRUE(fx.lineChange);
    EXPECT_TRUE(fx.readouts & bit(kValueLine));
    c.adjustLine(kRefLine, -1);
    EXPECT_FLOAT_EQ(c.position(kRefLine), 9.5f);
}

TEST(Boundaries, EqualOnesAreKeptApart)
{
    CursorLines c = decimalLines();
    // Equal boundaries are parted by 0.1: the right one moves up, except at the range's end, where
    // the left one moves down.
    c.finishBoundaryMove(4, 4);
    EXPECT_EQ(c.position(kRightLine), 4.1f);
    c.finishBoundaryMove(10, 10); // at the right end: the left one gives way
    EXPECT_EQ(c.position(kLeftLine), 9.9f);
    EXPECT_EQ(c.position(kRightLine), 10);
}

// One typed-boundary case: the range kind and ends, the lines before, the box typed into with its
// value, and the boundaries expected after.
struct TypedCase {
    int kind;
    double left, right; // range
    float l, r; // lines before
    int box;
    double typed;
    float wantL, wantR;
};

class TypedBoundaries : public ::testing::TestWithParam<TypedCase> { };

TEST_P(TypedBoundaries, KeepTheTypedValue)
{
    const TypedCase t = GetParam();
    CursorLines c;
    c.setRange(t.left, t.right, t.kind);
    c.setAll(t.l, t.r, 0, 0, false);
    const LineEffects fx = c.typedLine(t.box, t.typed);
    EXPECT_TRUE(fx.lineChange);
    EXPECT_FLOAT_EQ(c.position(kLeftLine), t.wantL);
    EXPECT_FLOAT_EQ(c.position(kRightLine), t.wantR);
}

// In each case a boundary is typed onto or past the other; the typed value always ends up on one
// of the lines, and the two end at least 0.1 apart.
INSTANTIATE_TEST_SUITE_P(Cases, TypedBoundaries,
    ::testing::Values(TypedCase { kXDecimal, 0, 10, 2, 6, kRightLine, 2, 1.9f, 2 }, // right typed onto left
        TypedCase { kXDecimal, 0, 10, 2, 6, kLeftLine, 6, 6, 6.1f }, // left typed onto right
        TypedCase { kXDecimal, 0, 10, 0, 6, kRightLine, 0, 0, 0.1f }, // left would leave: right gives
        TypedCase { kXDecimal, 0, 10, 2, 10, kLeftLine, 10, 9.9f, 10 }, // right would leave: left gives
        TypedCase { kXDecimal, 0, 10, 2, 6, kLeftLine, 8, 6, 8 }, // crossing: exchanged
        TypedCase { kXCrank360, -360, 360, -180, 90, kRightLine, -180, -180, -179.9f },
        TypedCase { kXCrank360, -360, 360, 0, 180, kLeftLine, 180, 179.9f, 180 }));

TEST(TypedLines, RangeAndReference)
{
    CursorLines c = decimalLines();
    LineEffects fx = c.typedLine(kValueLine, 11);
    EXPECT_TRUE(fx.beep);
    EXPECT_FALSE(fx.lineChange);
    EXPECT_TRUE(fx.readouts & bit(kValueLine)); // box restored
    EXPECT_FALSE(c.typedLine(kValueLine, 4).lineChange); // unchanged
    EXPECT_FALSE(c.typedLine(kRefLine, 3).lineChange); // reference not in use
    c.setRefUsed(true);
    // With the reference at 5, typing -1 puts the value line at 4.
    c.typedLine(kValueLine, -1); // the box shows value - reference
    EXPECT_EQ(c.position(kValueLine), 4);
    EXPECT_EQ(c.readoutValue(kValueLine), -1);
    // With the reference off, its readout reads as false.
    EXPECT_FALSE(decimalLines().readoutValue(kRefLine));
}

TEST(Grab, NearestLineWithinReach)
{
    CursorLines c = decimalLines();
    // 100 twips per unit: lines at 200, 600, 400 and 500 twips.
    EXPECT_EQ(c.hitTest(4.5, 100), kValueLine); // tie of value and reference: lower number
    EXPECT_EQ(c.hitTest(2.7, 100), kLeftLine);
    // The left line is 70 twips from 2.7 and is grabbed, while 73 twips is out of reach, so the
    // reach lies between the two.
    EXPECT_EQ(c.hitTest(1.27, 100), 0); // 73 twips from the nearest
    c.setEnabled(kLeftLine, false);
    // A disabled line is not grabbed, even 30 twips off.
    EXPECT_EQ(c.hitTest(2.3, 100), 0);
}

TEST(Grab, DragThenReleaseOrdersBoundaries)
{
    CursorLines c = decimalLines();
    // Pressing hides the grabbed line until the first move.
    c.press(kRightLine);
    EXPECT_FALSE(c.lineShown(kRightLine));
    EXPECT_TRUE(c.grabHidden());
    // The first move already shows the line where the pointer is.
    EXPECT_EQ(c.dragTo(5).moved, bit(kRightLine));
    EXPECT_EQ(c.position(kRightLine), 5);
    EXPECT_TRUE(c.lineShown(kRightLine));
    EXPECT_FALSE(c.grabHidden());
    c.dragTo(1);
    EXPECT_TRUE(c.lineShown(kRightLine));
    // Released at 1, the right line would lie below the left at 2, so the two exchange.
    LineEffects fx = c.release(1);
    EXPECT_TRUE(fx.lineChange);
    EXPECT_EQ(c.position(kLeftLine), 1);
    EXPECT_EQ(c.position(kRightLine), 2);
    EXPECT_EQ(c.grabbed(), 0);
    c.press(kRightLine);
    // Released onto the left line at 1, the right one is parted from it by 0.1.
    c.release(1);
    EXPECT_EQ(c.position(kLeftLine), 1);
    EXPECT_FLOAT_EQ(c.position(kRightLine), 1.1f);
}

TEST(Grab, RightClickTogglesReference)
{
    CursorLines c = decimalLines();
    // Each toggle flips the reference and reports a line change; switching it off when it is
    // already off moves nothing.
    LineEffects a = c.toggleRefFromHandle();
    LineEffects b = c.toggleRefFromHandle();
    EXPECT_TRUE(a.lineChange && b.lineChange);
    EXPECT_FALSE(c.refUsed());
    EXPECT_FALSE(c.setRefUsed(false).moved);
}

} // namespace
