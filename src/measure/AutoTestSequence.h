#pragma once
// "&Start Test" and what follows it: the motors started, and for a test by
// lift, by depression or a carburetor test the sequence that runs to its end
// on the measuring machine's `state`; stopping a test; the site's own
// sequence with its pass/fail verdict. It owns the depression and valve
// controls and ticks them with the machine.
#include "measure/DepressionControl.h"
#include "measure/ValveControl.h"

#include <functional>

namespace parvane::measure {

inline const QString kSetpointNotPositive = QStringLiteral("Depression Setpoint is <= 0");
inline const QString kInvalidSetpointTitle = QStringLiteral("Invalid Depression Setpoint");

// The carburetor test's setpoint for a sheet row: the list value of the
// row's group of barrel readings (0 past the sixth group).
float carbSetpoint(const TestCondition& c, int row);
// The site's verdict: the stored depressions of rows 1 and 2 within the list
// values 5..9 and 6..10.
bool marlundPass(const FlowTest& t);
// A status text of a state (empty for states without one).
QString stateText(int state);

// What the window enables and shows for the actuators.
struct ActuatorEntries {
    bool deleteRow = true;
    bool cancelValve = false; // and the "StopValve" key's active image
    bool valveSteps = false; // steps, exact move
    bool setpoint = false; // F12
    bool powerKeys = false;
    bool running = false; // the motors run: "&Start Test" stops
    QString extendTip, retractTip;
};

class AutoTestSequence {
public:
    AutoTestSequence(AppContext& ctx, BenchServices bench, MeasureMachine& machine);
    ~AutoTestSequence();
    AutoTestSequence(const AutoTestSequence&) = delete;
    AutoTestSequence& operator=(const AutoTestSequence&) = delete;

    DepressionControl& depression() { return depression_; }
    ValveControl& valve() { return valve_; }

    // "&Start Test" (F8): starts, or stops what runs.
    void StartTest();
    void StopTest();
    // The window lost the focus (another child or another application).
    void lostFocus();
    // One tick of every state after a reading or a watchdog expiry.
    void tick();
    ActuatorEntries entries() const;
    // `DCVer`: 0 no depression control, 1 the motor controller, 2 the
    // electronics.
    int motorControl() const { return env_.cal().DCVer; }

    // The verdict window is shown (true: PASS).
    std::function<void(bool pass)> onVerdict;
    // The verdict's "OK": the next test, and it starts.
    void verdictOk();
    // Closed another way: the next test only.
    void verdictClosed();

private:
    float listValue(int position) const;
    bool setpointRefused();
    void note() { mark_ = env_.now(); }
    double elapsed() const { return secondsSince(env_.now(), mark_); }
    void stepTowards(float targetInches);
    void retractStep();
    void tickByLift();
    void tickByDepression();
    void endOfSequence();

    ControlEnv env_;
    DepressionControl depression_;
    ValveControl valve_;
    double mark_ = 0;
    float remembered_ = 0; // depression of the site's settle test
};

} // namespace parvane::measure
