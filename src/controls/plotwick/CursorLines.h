#pragma once
// The four cursor lines (left and right boundary, value, reference), the step
// size and its ladders, and the rules by which the operator moves them. Pure
// state: each operation returns what the widget must do (beep, raise events,
// rewrite read-outs, repaint lines).
#include <array>
#include <optional>

namespace plotwick {

constexpr int kLeftLine = 1;
constexpr int kRightLine = 2;
constexpr int kValueLine = 3;
constexpr int kRefLine = 4;
constexpr int kStepReadout = 5;

// A press in the handle strip farther than this from every line grabs nothing.
constexpr double kGrabTwips = 72;
// Gap put between two boundaries that would coincide (X units).
constexpr float kBoundaryGap = 0.1f;

struct LineEffects {
    bool beep = false;
    bool lineChange = false;
    bool stepChange = false;
    unsigned readouts = 0; // bit n: read-out n (1..5) must be rewritten
    unsigned moved = 0; // bit n: line n changed place or visibility

    LineEffects& operator|=(const LineEffects& o)
    {
        beep |= o.beep;
        lineChange |= o.lineChange;
        stepChange |= o.stepChange;
        readouts |= o.readouts;
        moved |= o.moved;
        return *this;
    }
};

constexpr unsigned bit(int n)
{
    return 1u << n;
}

class CursorLines {
public:
    CursorLines();

    // The full X range and kind of the scale (not the zoomed view).
    void setRange(double leftEdge, double rightEdge, int scaleKind);
    double leftEdge() const { return leftEdge_; }
    double rightEdge() const { return rightEdge_; }
    bool crank() const;

    float position(int n) const { return pos_[n]; }
    bool enabled(int n) const { return enabled_[n]; }
    bool refUsed() const { return refUsed_; }
    // Whether line n shows on the plot (the reference only while in use).
    bool lineShown(int n) const;

    // Stores without raising anything (SetAllLines, SetLinesEnabled, restore).
    void setAll(float l, float r, float v, float ref, bool refUsed);
    void setEnabled(int n, bool on) { enabled_[n] = on; }

    // Property writes: move a line, switch the reference.
    LineEffects setLine(int n, float x);
    LineEffects setRefUsed(bool on);

    LineEffects stepBoundary(int n, bool moveLeft); // StepLLine / StepRLine
    LineEffects stepBoundaryLines(bool moveLeft);
    LineEffects stepValueLine(bool moveLeft);
    LineEffects finishBoundaryMove(float newLeft, float newRight);
    LineEffects adjustLine(int n, float amount);

    float stepSize = 1;
    float minimumStep = 0.001f;
    float maximumStep = 1000;
    LineEffects incrementStep();
    LineEffects decrementStep();

    // A number typed into read-out n (1..4) or the step box (5), already read.
    LineEffects typedLine(int n, double value);
    LineEffects typedStep(double value);

    // Read-out n as a number; nothing for the reference while it is not used.
    std::optional<double> readoutValue(int n) const;

    // Handle strip: the nearest enabled line within kGrabTwips, else 0.
    int hitTest(double x, double twipsPerUnit) const;
    int grabbed() const { return grabbed_; }
    // True while the grabbed line is off the plot (between the press and the first move).
    bool grabHidden() const { return grabbed_ != 0 && !dragShown_; }
    LineEffects press(int n);
    LineEffects dragTo(double x);
    LineEffects release(double x);
    LineEffects toggleRefFromHandle();

private:
    void store(int n, float x, LineEffects& fx);
    // Keeps two equal boundaries apart, moving the one that stays inside the range.
    void separate(float& l, float& r, bool keepLeft) const;
    float clampToRange(double x, bool& clamped) const;

    std::array<float, 5> pos_ {};
    std::array<bool, 5> enabled_ {};
    bool refUsed_ = false;
    double leftEdge_ = 0, rightEdge_ = 1;
    int kind_ = 0;
    int grabbed_ = 0;
    bool dragShown_ = false;
};

} // namespace plotwick
