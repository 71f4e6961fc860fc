#pragma once
// The valve actuator: single steps, moves to an exact lift, the continuous
// open and close while a key is held, and on version 9 the solvent valve
// driven by the same keys. The move loop works in inches of lift: a manual
// L/D test's ratios are turned into inches before they meet the dial's lift.
#include "measure/DepressionControl.h"

namespace parvane::measure {

// A lift is reached when it is within this of the target (0.9 steps).
inline constexpr double kLiftTolerance = 0.0009;

// "0.000#": three decimals, a fourth when it is not 0.
QString liftText(double value);

class ValveControl {
public:
    explicit ValveControl(ControlEnv& env);

    bool dialIndicator() const { return env_.cal().DLGKind != 0; }
    bool solvent() const { return env_.version() == 9; }

    // A valve command on the sensor port, paced, doubled where the
    // electronics want it; only while the measuring window owns the port.
    void SendValveCommand(const QByteArray& text);
    // One step command towards a move of `steps` thousandths (signed);
    // returns the steps commanded, 0 when nothing went.
    int sendSteps(double steps);
    // No steps pending at the valve and no command still leaving.
    bool idle() const;
    // The dial indicator's lift in inches.
    double liftInches() const;
    // The last step command's direction (+1 opening, -1 closing).
    int lastDirection() const { return lastDirection_; }

    // The last lift asked of "&Move Valve to Exact Lift", kept for the
    // session like the other application state.
    static float& exactMoveTarget();

    float target = 0; // in
    float movementTotal = 0; // thousandths commanded since the test started

    // Commands; each starts only in state 0.
    void stepMove(bool opening);
    void moveTo(float inches);
    // F2 (opening) / F3 pressed: a step, or the continuous move once the key
    // is still held after a moment.
    void functionKey(bool opening);
    void toolbarHold(bool opening, bool pressed);
    // "C&ancel Valve Movement": "TU", state 1.
    void cancel();

    // The valve states; false for others.
    bool tick();
    // A fresh lift reading since the last call (states that wait for one).
    bool freshLift();
    // Starts waiting for fresh lift readings from now on.
    void markLift();
    QString movingText() const;

private:
    void runCommand(bool opening);

    ControlEnv& env_;
    bool toolbarHeld_ = false;
    int heldKey_ = 0; // F2 / F3 waiting to become a continuous move
    double keyDownAt_ = 0;
    unsigned liftMark_ = 0;
    int lastDirection_ = 1;
};

} // namespace parvane::measure
