#pragma once
// A believable flow bench behind the simulated electronics: a valve in a
// cylinder head flowed at a test depression held by vacuum motors.
//
// Units are the bench's own: inches, inches of water (in H2O), CFM, deg F.
// Time is in seconds of the simulator's clock; the model only moves when
// advance() is called, so tests drive it without waiting.
#include <cstdint>
#include <vector>

namespace benchsim {

struct TestPiece {
    double valveDiameter = 1.8; // in
    double maxCd = 0.62; // discharge coefficient at high lift (curtain area basis)
    double cdLiftScale = 0.12; // L/D at which Cd reaches ~63 % of maxCd
    double portAreaFraction = 0.85; // throat area as a fraction of the valve head area
    double leakArea = 0.002; // in^2 through a closed valve
};

struct BenchSettings {
    double barometer = 29.92; // in Hg
    double airTemperature = 70.0; // deg F, probe 1
    double benchTemperature = 72.0; // deg F, probe 2 (downstream of the motors)
    double humidity = 40.0; // percent
    double fixedDepression = 28.0; // in H2O held when no depression control is fitted
    double motorLag = 0.8; // s, first-order time constant of the depression
    double maxDepression = 65.0; // in H2O at full power with the valve shut
    double valveStepsPerSecond = 400.0;
    double pitotFraction = 0.35; // pitot pressure as a fraction of the depression
    double noise = 0.002; // relative noise on pressures
    double swirlPerCfm = 0.9; // swirl meter units per CFM
    double tumblePerCfm = 0.6;
    int intake = 1; // +1 intake ranges, -1 exhaust
    // Full-scale flow of range 1; each further range doubles it. The bench picks
    // the lowest range that holds the flow below 100 %.
    double range1FullScale = 25.0; // CFM
    int maxRange = 9;
    // Full-scale flows of ranges 1..n (CFM) when given; they replace the
    // doubling series and n becomes the highest range.
    std::vector<double> rangeFlows;
    bool depressionControl = true; // vacuum motors under the program's command
};

class PhysicalBench {
public:
    PhysicalBench();
    explicit PhysicalBench(const BenchSettings& s, const TestPiece& p = {});

    // Moves the model forward to time t (s). Earlier times are ignored.
    void advance(double t);

    // --- commands from the program --------------------------------------
    void startMotors() { motorsRunning_ = true; }
    void stopMotors() { motorsRunning_ = false; }
    void setSetpoint(double inH2O)
    {
        setpoint_ = inH2O;
        powerMode_ = false;
    }
    void setPowerLevel(double percent)
    {
        power_ = percent;
        powerMode_ = true;
    }
    void setPowerMode(bool on) { powerMode_ = on; }
    // Positive steps open the valve; one step is 0.001 in of lift.
    void commandSteps(int steps) { stepsPending_ += steps; }
    void stopValve() { stepsPending_ = 0; }
    // The operator's or the program's range selection: that range is held
    // (the flow may pass 100 %); 0 lets the bench pick.
    void selectRange(int magnitude) { selectedRange_ = magnitude; }
    int selectedRange() const { return selectedRange_; }
    void setSide(int intake) { s_.intake = intake < 0 ? -1 : 1; }
    // A range change under way until time t: the bench temperature behind
    // the motors wanders meanwhile.
    void changeRangeUntil(double t) { rangeChangeUntil_ = t; }

    // --- what the sensors see -------------------------------------------
    double lift() const { return lift_; }
    int valveStepsPending() const { return stepsPending_; }
    double depression() const { return depression_; } // in H2O
    double pitot() const; // in H2O
    double flowCfm() const; // actual CFM through the test piece
    int range() const; // signed, 1..maxRange
    double rangeFullScale(int range) const; // CFM
    double flowPercent() const; // of the current range
    double airTemperature() const { return s_.airTemperature; }
    double benchTemperature() const;
    double humidity() const { return s_.humidity; }
    double swirl() const { return flowCfm() * s_.swirlPerCfm * s_.intake; }
    double tumble1() const { return flowCfm() * s_.tumblePerCfm; }
    double tumble2() const { return -flowCfm() * s_.tumblePerCfm * 0.5; }
    double airSpeed() const; // ft/s from the pitot pressure
    bool motorsRunning() const { return motorsRunning_; }
    double setpoint() const { return setpoint_; }
    double powerLevel() const { return power_; }
    bool powerMode() const { return powerMode_; }

    // --- things a scenario changes ---------------------------------------
    BenchSettings& settings() { return s_; }
    TestPiece& piece() { return p_; }
    void setLift(double in) { lift_ = in; }
    void setDepression(double inH2O) { depression_ = inH2O; }

    // Air density (kg/m^3) of the ambient air, for pitot air speed.
    double density() const;

private:
    double targetDepression() const;
    double noiseFactor();

    BenchSettings s_;
    TestPiece p_;
    double now_ = 0.0;
    double lift_ = 0.0;
    double stepCarry_ = 0.0;
    int stepsPending_ = 0;
    double depression_ = 0.0;
    double setpoint_ = 28.0;
    double power_ = 20.0;
    bool powerMode_ = false;
    bool motorsRunning_ = false;
    uint32_t rng_ = 0x2545F491u;
    double noise_ = 1.0;
    int selectedRange_ = 0;
    double rangeChangeUntil_ = -1;
};

} // namespace benchsim
