/*
 * Keeps the four cursor line positions (the two boundaries, the value line and the reference line)
 * and the arrow step size. Each edit, whether typed, stepped, dragged or toggled, becomes a
 * LineEffects record: bits for lines moved and readouts to refresh, plus beep, lineChange and
 * stepChange flags for the caller. Edits that set both boundaries end in finishBoundaryMove or
 * separate, which order the pair and keep the two apart. When the reference line is used, the
 * value readout and typed value are relative to it. A drag runs press, dragTo, release, which
 * share grabbed_ and dragShown_.
 */
#include "CursorLines.h"

#include "Scales.h"

#include <algorithm>
#include <cmath>

namespace plotwick {

namespace {

// Writes step as s * m with m a power of ten and s in [lowS, lowS * 10) (or
// (lowS, lowS * 10] when upperInclusive), s rounded to four decimals at each
// scaling so that single-precision noise (100.0000015) does not push it a
// decade off. Bounded: a positive finite single needs under 90 scalings.
void decade(double step, double lowS, bool upperInclusive, double& s, double& m)
{
    auto round4 = [](double v) { return std::round(v * 1e4) / 1e4; };
    // Ladder example without upperInclusive: 0.25 becomes s = 25 with m = 0.01. With it, 1 becomes
    // s = 100 with m = 0.01, because 10 is not above 10.
    s = round4(step);
    m = 1;
    for (int i = 0; i < 90; ++i) {
        const bool tooSmall = upperInclusive ? s <= lowS : s < lowS;
        if (!tooSmall)
            break;
        s = round4(s * 10);
        m /= 10;
        // Rounding to four decimals may have eaten a tiny step; rebuild it from the source.
        if (s == 0)
            s = round4(step / m);
    }
    for (int i = 0; i < 90; ++i) {
        const bool tooLarge = upperInclusive ? s > lowS * 10 : s >= lowS * 10;
        if (!tooLarge)
            break;
        s = round4(s / 10);
        m *= 10;
    }
}

// These are the fixed step ladders for crank-angle scales. Up ends at 120 and down ends at 0.01.
constexpr std::array<float, 12> kCrankUp { 0.1f, 0.2f, 0.5f, 1, 2, 5, 10, 15, 30, 60, 90, 120 };
constexpr std::array<float, 15> kCrankDown { 120, 90, 60, 30, 15, 10, 5, 2, 1, 0.5f, 0.2f, 0.1f, 0.05f, 0.02f,
    0.01f };
constexpr float kCrankMinStep = 0.01f;
constexpr float kCrankMaxStep = 360;

} // namespace

CursorLines::CursorLines()
{
    // Slot 0 stands for no line: hitTest and grabbed_ use 0 for none, so it stays disabled.
    pos_ = { 0, 0, -1, 1, 2 };
    enabled_ = { false, true, true, true, true };
}

void CursorLines::setRange(double leftEdge, double rightEdge, int scaleKind)
{
    // The edges are sorted, so the clamps below work for a reversed scale too.
    leftEdge_ = std::min(leftEdge, rightEdge);
    rightEdge_ = std::max(leftEdge, rightEdge);
    kind_ = scaleKind;
}

bool CursorLines::crank() const
{
    return isCrankKind(kind_);
}

bool CursorLines::lineShown(int n) const
{
    if (!enabled_[n] || (n == kRefLine && !refUsed_))
        return false;
    // A grabbed line stays hidden until the first dragTo shows it.
    return !(grabbed_ == n && !dragShown_);
}

void CursorLines::setAll(float l, float r, float v, float ref, bool refUsed)
{
    pos_[kLeftLine] = l;
    pos_[kRightLine] = r;
    pos_[kValueLine] = v;
    pos_[kRefLine] = ref;
    refUsed_ = refUsed;
}

void CursorLines::store(int n, float x, LineEffects& fx)
{
    // Moved is set only on a real change, but the readout is refreshed every time.
    if (pos_[n] != x)
        fx.moved |= bit(n);
    pos_[n] = x;
    fx.readouts |= bit(n);
}

LineEffects CursorLines::setLine(int n, float x)
{
    LineEffects fx;
    // An invalid line number or a non-finite x gives empty effects.
    if (n < kLeftLine || n > kRefLine || !std::isfinite(x))
        return fx;
    store(n, x, fx);
    // While the reference line is used, the value readout depends on it.
    if (n == kRefLine && refUsed_)
        fx.readouts |= bit(kValueLine);
    fx.lineChange = true;
    return fx;
}

LineEffects CursorLines::setRefUsed(bool on)
{
    LineEffects fx;
    if (on != refUsed_) {
        refUsed_ = on;
        fx.readouts |= bit(kValueLine) | bit(kRefLine);
        fx.moved |= bit(kRefLine);
    }
    // This flag is raised even when the setting did not change.
    fx.lineChange = true;
    return fx;
}

float CursorLines::clampToRange(double x, bool& clamped) const
{
    clamped = false;
    if (x < leftEdge_) {
        clamped = true;
        return float(leftEdge_);
    }
    if (x > rightEdge_) {
        clamped = true;
        return float(rightEdge_);
    }
    return float(x);
}

LineEffects CursorLines::stepBoundary(int n, bool moveLeft)
{
    bool clamped;
    // Only one boundary moves. finishBoundaryMove then sorts the pair, so stepping past the other
    // line swaps their roles.
    const float moved = clampToRange(double(pos_[n]) + (moveLeft ? -stepSize : stepSize), clamped);
    LineEffects fx = n == kLeftLine ? finishBoundaryMove(moved, pos_[kRightLine])
                                    : finishBoundaryMove(pos_[kLeftLine], moved);
    fx.beep |= clamped;
    return fx;
}

LineEffects CursorLines::stepBoundaryLines(bool moveLeft)
{
    double delta = moveLeft ? -stepSize : stepSize;
    bool beep = false;
    // The step is shortened to end at the edge, which keeps the gap between the lines. For
    // example, with the left line at 2, the edge at 0 and a step of 5, both lines move by -2.
    if (moveLeft && pos_[kLeftLine] + delta < leftEdge_) {
        delta = leftEdge_ - pos_[kLeftLine];
        beep = true;
    } else if (!moveLeft && pos_[kRightLine] + delta > rightEdge_) {
        delta = rightEdge_ - pos_[kRightLine];
        beep = true;
    }
    LineEffects fx = finishBoundaryMove(float(pos_[kLeftLine] + delta), float(pos_[kRightLine] + delta));
    fx.beep |= beep;
    return fx;
}

LineEffects CursorLines::stepValueLine(bool moveLeft)
{
    bool clamped;
    const float x = clampToRange(double(pos_[kValueLine]) + (moveLeft ? -stepSize : stepSize), clamped);
    LineEffects fx = setLine(kValueLine, x);
    fx.beep |= clamped;
    return fx;
}

void CursorLines::separate(float& l, float& r, bool keepLeft) const
{
    if (l != r)
        return;
    // The 180 degree marks stand for the ends of a crank-angle cycle.
    if (keepLeft) {
        // For a crank scale, a right line at 180 or beyond stays put and the left one moves
        // instead. For example, with both at 180, the left goes to 180 - kBoundaryGap.
        const bool rightMayMove = r + kBoundaryGap <= rightEdge_ && !(crank() && r >= 180);
        if (rightMayMove)
            r = l + kBoundaryGap;
        else
            l = r - kBoundaryGap;
    } else {
        const bool leftMayMove = l - kBoundaryGap >= leftEdge_ && !(crank() && l <= -180);
        if (leftMayMove)
            l = r - kBoundaryGap;
        else
            r = l + kBoundaryGap;
    }
}

LineEffects CursorLines::finishBoundaryMove(float newLeft, float newRight)
{
    LineEffects fx;
    // A non-finite position leaves both lines as they are.
    if (!std::isfinite(newLeft) || !std::isfinite(newRight))
        return fx;
    if (newLeft > newRight)
        std::swap(newLeft, newRight);
    if (newLeft == newRight) {
        // Put the right one a gap to the right, unless that leaves the range.
        if (newLeft + kBoundaryGap <= rightEdge_)
            newRight = newLeft + kBoundaryGap;
        else
            newLeft = newRight - kBoundaryGap;
    }
    store(kLeftLine, newLeft, fx);
    store(kRightLine, newRight, fx);
    fx.lineChange = true;
    return fx;
}

LineEffects CursorLines::adjustLine(int n, float amount)
{
    switch (n) {
    case kLeftLine:
    case kRightLine:
        // For the boundaries and the value line, only the sign of amount counts. They move by
        // stepSize.
        return stepBoundary(n, amount < 0);
    case kValueLine:
        return stepValueLine(amount < 0);
    case kRefLine: {
        const double width = rightEdge_ - leftEdge_;
        double x = double(pos_[kRefLine]) + amount;
        // The reference line wraps once by the range width. For example, in -360..360, 350 + 20 =
        // 370 becomes -350.
        if (x < leftEdge_)
            x += width;
        else if (x > rightEdge_)
            x -= width;
        LineEffects fx;
        store(kRefLine, float(x), fx);
        if (refUsed_) {
            fx.readouts |= bit(kValueLine);
            fx.lineChange = true;
        }
        return fx;
    }
    case kStepReadout:
        return amount >= 0 ? incrementStep() : decrementStep();
    default:
        return {};
    }
}

LineEffects CursorLines::incrementStep()
{
    LineEffects fx;
    if (crank()) {
        // A typed crank step can reach 360, so any step above 90 cannot climb the ladder.
        if (stepSize > 90) {
            fx.beep = true;
        } else {
            const auto it
                = std::find_if(kCrankUp.begin(), kCrankUp.end(), [this](float v) { return v > stepSize; });
            stepSize = *it; // 120 > 90 always matches
        }
    } else if (!(stepSize > 0)) {
        stepSize = minimumStep;
    } else if (stepSize >= maximumStep) {
        stepSize = maximumStep;
        fx.beep = true;
    } else {
        double s, m;
        decade(stepSize, 10, false, s, m);
        // The ladder runs 1, 2.5, 5, 10 within each decade. For example, 0.25 gives s = 25, so the
        // step becomes 0.5.
        stepSize = float(s < 25 ? m * 25 : s < 50 ? m * 50 : m * 100);
    }
    fx.readouts |= bit(kStepReadout);
    // Raised at a limit too: the host learns the step it stands at.
    fx.stepChange = true;
    return fx;
}

LineEffects CursorLines::decrementStep()
{
    LineEffects fx;
    if (crank()) {
        if (stepSize <= kCrankMinStep) {
            fx.beep = true;
        } else {
            const auto it = std::find_if(
                kCrankDown.begin(), kCrankDown.end(), [this](float v) { return v < stepSize; });
            // Any step above 120 drops to 120, and steps below 0.01 that were never on the ladder
            // fall back to the minimum.
            stepSize = it == kCrankDown.end() ? kCrankMinStep : *it;
        }
    } else if (stepSize > 0 && stepSize > minimumStep) {
        double s, m;
        decade(stepSize, 10, true, s, m);
        // The ladder runs 10, 5, 2.5, 1 downwards. For example, 1 gives s = 100, so the step
        // becomes 0.5, then 0.25, then 0.1.
        stepSize = float(s > 50 ? m * 50 : s > 25 ? m * 25 : m * 10);
    } else {
        // A non-positive step also lands here, so it is raised to minimumStep.
        stepSize = minimumStep;
        fx.beep = true;
    }
    fx.readouts |= bit(kStepReadout);
    fx.stepChange = true;
    return fx;
}

LineEffects CursorLines::typedStep(double value)
{
    LineEffects fx;
    float v = float(value);
    if (crank()) {
        // Written with !(>=) so that NaN also falls to the minimum.
        if (!(v >= kCrankMinStep)) {
            v = kCrankMinStep;
            fx.beep = true;
        } else if (v > kCrankMaxStep) {
            v = kCrankMaxStep;
            fx.beep = true;
        }
    } else if (!(v > 0) || !std::isfinite(v)) {
        // A step of zero or less would stall the ladders and the arrows.
        v = minimumStep;
        fx.beep = true;
    }
    // Outside crank scales, no upper limit is applied. stepChange is set only when the value
    // differs.
    fx.stepChange = v != stepSize;
    stepSize = v;
    fx.readouts |= bit(kStepReadout);
    return fx;
}

LineEffects CursorLines::typedLine(int n, double value)
{
    LineEffects fx;
    // The readout is always refreshed, so a refused entry shows the old value again.
    fx.readouts |= bit(n);
    if (n == kRefLine && !refUsed_)
        return fx;
    if (n == kValueLine && refUsed_)
        value += pos_[kRefLine];
    if (!std::isfinite(value) || value < leftEdge_ || value > rightEdge_) {
        fx.beep = true;
        return fx;
    }
    const float x = float(value);
    if (x == pos_[n])
        return fx;
    if (n == kLeftLine || n == kRightLine) {
        float l = n == kLeftLine ? x : pos_[kLeftLine];
        float r = n == kRightLine ? x : pos_[kRightLine];
        if (l > r)
            std::swap(l, r);
        // The line that was typed keeps its place, and the other boundary gives way.
        separate(l, r, n == kLeftLine);
        store(kLeftLine, l, fx);
        store(kRightLine, r, fx);
        fx.lineChange = true;
        return fx;
    }
    fx |= setLine(n, x);
    return fx;
}

std::optional<double> CursorLines::readoutValue(int n) const
{
    switch (n) {
    case kLeftLine:
    case kRightLine:
        return pos_[n];
    case kValueLine:
        // While the reference line is used, the value line reads as its distance from the
        // reference.
        return refUsed_ ? double(pos_[kValueLine]) - pos_[kRefLine] : double(pos_[kValueLine]);
    case kRefLine:
        return refUsed_ ? std::optional<double>(pos_[kRefLine]) : std::nullopt;
    case kStepReadout:
        return stepSize;
    default:
        return std::nullopt;
    }
}

int CursorLines::hitTest(double x, double twipsPerUnit) const
{
    int best = 0;
    double bestDistance = 0;
    for (int n = kLeftLine; n <= kRefLine; ++n) {
        if (!enabled_[n])
            continue;
        // The distance is measured in twips so the grab zone is the same at every zoom. On a tie,
        // the earlier line number wins.
        const double d = std::fabs(x - pos_[n]) * twipsPerUnit;
        if (best == 0 || d < bestDistance) {
            best = n;
            bestDistance = d;
        }
    }
    return best != 0 && bestDistance <= kGrabTwips ? best : 0;
}

LineEffects CursorLines::press(int n)
{
    LineEffects fx;
    if (n < kLeftLine || n > kRefLine)
        return fx;
    grabbed_ = n;
    dragShown_ = false;
    // The bit is set so that the caller repaints and takes the line off the plot.
    fx.moved |= bit(n);
    return fx;
}

LineEffects CursorLines::dragTo(double x)
{
    LineEffects fx;
    if (grabbed_ == 0)
        return fx;
    // The press took the line off the plot; every move, the first too, shows
    // it under the pointer.
    dragShown_ = true;
    // During a drag, the position is stored unclamped and unordered. Only release repairs the
    // boundaries.
    store(grabbed_, float(x), fx);
    fx.moved |= bit(grabbed_);
    return fx;
}

LineEffects CursorLines::release(double x)
{
    LineEffects fx;
    if (grabbed_ == 0)
        return fx;
    const int n = grabbed_;
    grabbed_ = 0;
    dragShown_ = false;
    store(n, float(x), fx);
    fx.moved |= bit(n);
    // Both boundaries are re-sorted and separated after any drag, whichever line was dragged, and
    // every line readout is refreshed.
    fx |= finishBoundaryMove(pos_[kLeftLine], pos_[kRightLine]);
    fx.readouts |= bit(kLeftLine) | bit(kRightLine) | bit(kValueLine) | bit(kRefLine);
    fx.lineChange = true;
    return fx;
}

LineEffects CursorLines::toggleRefFromHandle()
{
    return setRefUsed(!refUsed_);
}

} // namespace plotwick
