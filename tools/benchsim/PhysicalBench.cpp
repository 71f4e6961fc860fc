#include "PhysicalBench.h"

#include <algorithm>
#include <cmath>

namespace benchsim {

namespace {
constexpr double kPi = 3.14159265358979323846;
// Velocity (ft/s) of air of density rho (kg/m^3) driven by p in H2O:
// v = sqrt(2 p / rho) with p in Pa (249.0889 Pa per in H2O), m/s to ft/s.
double velocityFtPerS(double inH2O, double rho)
{
    if (inH2O <= 0 || rho <= 0)
        return 0;
    return std::sqrt(2.0 * inH2O * 249.0889 / rho) / 0.3048;
}
} // namespace

PhysicalBench::PhysicalBench()
    : PhysicalBench(BenchSettings {}, TestPiece {})
{
}

PhysicalBench::PhysicalBench(const BenchSettings& s, const TestPiece& p)
    : s_(s)
    , p_(p)
{
    depression_ = s_.depressionControl ? 0.0 : s_.fixedDepression;
}

double PhysicalBench::density() const
{
    // Ideal gas with the humidity ignored: p = 3386.389 Pa per in Hg, R = 287.05.
    const double tK = (s_.airTemperature - 32.0) / 1.8 + 273.15;
    return s_.barometer * 3386.389 / (287.05 * tK);
}

double PhysicalBench::targetDepression() const
{
    if (!s_.depressionControl)
        return s_.fixedDepression;
    if (!motorsRunning_)
        return 0.0;
    if (powerMode_) {
        // The motors' pressure falls as the test piece lets more air through.
        const double shut = s_.maxDepression * std::clamp(power_, 0.0, 100.0) / 100.0;
        const double load = std::min(0.5, flowCfm() / 2000.0);
        return shut * (1.0 - load);
    }
    return std::min(setpoint_, s_.maxDepression);
}

double PhysicalBench::noiseFactor()
{
    // xorshift32: the same scenario gives the same readings every run.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    const double u = double(rng_) / 4294967296.0 - 0.5; // -0.5 .. 0.5
    return 1.0 + 2.0 * u * s_.noise;
}

void PhysicalBench::advance(double t)
{
    if (t <= now_)
        return;
    const double dt = t - now_;
    now_ = t;

    // Valve actuator: moves toward the commanded steps at a fixed rate.
    if (stepsPending_ != 0) {
        stepCarry_ += dt * s_.valveStepsPerSecond;
        const int can = int(stepCarry_);
        stepCarry_ -= can;
        const int move = std::min(can, std::abs(stepsPending_));
        const int dir = stepsPending_ > 0 ? 1 : -1;
        lift_ = std::max(0.0, lift_ + dir * move * 0.001);
        stepsPending_ -= dir * move;
    } else {
        stepCarry_ = 0;
    }

    // Depression: first-order lag toward what the motors can hold.
    const double target = targetDepression();
    const double a = 1.0 - std::exp(-dt / std::max(1e-3, s_.motorLag));
    depression_ += (target - depression_) * a;
    noise_ = noiseFactor();
}

double PhysicalBench::flowCfm() const
{
    const double d = p_.valveDiameter;
    const double ld = d > 0 ? lift_ / d : 0;
    const double cd = p_.maxCd * (1.0 - std::exp(-ld / std::max(1e-6, p_.cdLiftScale)));
    const double curtain = kPi * d * lift_; // in^2
    const double throat = p_.portAreaFraction * kPi * d * d / 4.0; // in^2
    const double area = std::min(curtain, throat) * cd + p_.leakArea;
    const double v = velocityFtPerS(depression_ * noise_, density());
    return area / 144.0 * v * 60.0;
}

double PhysicalBench::pitot() const
{
    return depression_ * s_.pitotFraction * noise_;
}

double PhysicalBench::airSpeed() const
{
    return velocityFtPerS(pitot(), density());
}

double PhysicalBench::rangeFullScale(int r) const
{
    if (!s_.rangeFlows.empty())
        return s_.rangeFlows[size_t(std::clamp(std::abs(r), 1, int(s_.rangeFlows.size())) - 1)];
    const int m = std::clamp(std::abs(r), 1, 30);
    return s_.range1FullScale * std::pow(2.0, m - 1);
}

int PhysicalBench::range() const
{
    const double q = flowCfm();
    int r = 1;
    const int top = s_.rangeFlows.empty() ? s_.maxRange : int(s_.rangeFlows.size());
    if (selectedRange_ > 0)
        r = std::min(selectedRange_, top);
    else
        while (r < top && q > rangeFullScale(r))
            ++r;
    return r * (s_.intake < 0 ? -1 : 1);
}

double PhysicalBench::benchTemperature() const
{
    if (now_ >= rangeChangeUntil_)
        return s_.benchTemperature;
    // Several degrees up and down within a second: the count moves by far
    // more than the program's tolerance while the range changes.
    return s_.benchTemperature + 6.0 * std::sin(now_ * 9.0);
}

double PhysicalBench::flowPercent() const
{
    return 100.0 * flowCfm() / rangeFullScale(range());
}

} // namespace benchsim
