/*
 * Drives the valve actuator from a small state machine held in MeasureMachine::state, which tick
 * advances. stepMove, moveTo, functionKey and toolbarHold only set a starting state, and only from
 * state 0. tick then sends commands on the sensor port and waits on the machine's lift readings.
 * An exact move sends steps, waits for the valve to go idle, counts fresh lift readings and
 * repeats until the lift is within kLiftTolerance. The continuous states re-send a run command
 * while the key or toolbar button stays down and send "TU" once it is released.
 */
#include "measure/ValveControl.h"

#include "measure/ActuatorCommands.h"

#include <cmath>

namespace parvane::measure {

namespace {

// A function key still down after this long moves the valve continuously.
constexpr double kHoldSeconds = 0.5;
// Compared against MeasureMachine::valveKey() to tell which function key is still down.
constexpr int kF2 = 113, kF3 = 114;

} // namespace

QString liftText(double value)
{
    // One trailing '0' of the four decimals is dropped: 1.2500 gives "1.250" and 0.1234 stays
    // "0.1234".
    QString t = QString::number(value, 'f', 4);
    if (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    return t;
}

float& ValveControl::exactMoveTarget()
{
    // Function-local static, so every ValveControl shares the one value for the life of the
    // process.
    static float lift = 0;
    return lift;
}

ValveControl::ValveControl(ControlEnv& env)
    : env_(env)
{
}

void ValveControl::SendValveCommand(const QByteArray& text)
{
    SensorIO* s = env_.io();
    // Without a sensor interface, with empty text, or while the port belongs elsewhere, nothing is
    // sent.
    if (!s || text.isEmpty() || !env_.ownSensorPort())
        return;
    s->sensorQueue().command(text,
        PacedCommandQueue::Pacing {
            PacedCommandQueue::kCharacterGapMs, true, doublesValveCharacters(env_.version()) });
}

int ValveControl::sendSteps(double steps)
{
    const ValveStep v = valveStepCommand(steps, env_.version(), false);
    if (v.command.isEmpty())
        return 0;
    SendValveCommand(v.command);
    // The direction comes from the step count valveStepCommand returned, not from the requested
    // one.
    lastDirection_ = v.steps > 0 ? 1 : -1;
    return v.steps;
}

bool ValveControl::idle() const
{
    SensorIO* s = env_.io();
    // Both conditions must hold; without a sensor interface only the pending steps reported by the
    // readings count.
    return env_.machine.readings().ValveStepsPending == 0 && !(s && s->sensorQueue().pending());
}

double ValveControl::liftInches() const
{
    const double lift = env_.machine.readings().Lift;
    const FlowTest* t = env_.machine.test();
    // When the machine reports lift as a ratio of valve diameter, the ratio is scaled back to
    // inches: 0.25 with a 1.8 in valve gives 0.45 in.
    if (t && env_.machine.liftIsRatio())
        return lift * t->Condition.ValveDiameter();
    return lift;
}

bool ValveControl::freshLift()
{
    // A changing reading counter, not the lift value, marks a new reading, so an unchanged lift
    // still counts as fresh.
    const unsigned n = env_.machine.liftReadings();
    if (n == liftMark_)
        return false;
    liftMark_ = n;
    return true;
}

void ValveControl::markLift()
{
    liftMark_ = env_.machine.liftReadings();
}

QString ValveControl::movingText() const
{
    return QStringLiteral("MOVING TO ") + liftText(env_.ctx.state().units.lengthToDisplay(target));
}

void ValveControl::stepMove(bool opening)
{
    MeasureMachine& m = env_.machine;
    // Needs a dial indicator, since the move loop reads the lift it must reach.
    if (m.state != 0 || !dialIndicator())
        return;
    const float inc = env_.ctx.state().project.LiftInc;
    // One LiftInc above or below the current lift; the move itself runs in tick from state 2.
    moveTo(float(liftInches()) + (opening ? inc : -inc));
}

void ValveControl::moveTo(float inches)
{
    MeasureMachine& m = env_.machine;
    if (m.state != 0 || !dialIndicator())
        return;
    target = inches;
    m.state = 2;
    m.setStatus(movingText());
}

void ValveControl::functionKey(bool opening)
{
    MeasureMachine& m = env_.machine;
    if (m.state != 0)
        return;
    if (solvent()) {
        // On the solvent version the keys run the solvent valve: 43 opens and 39 closes, and tick
        // turns these into 44 and 40.
        m.state = opening ? 43 : 39;
        return;
    }
    if (!dialIndicator()) {
        // Without a dial no step can be measured, so the key goes straight to the continuous run.
        m.state = opening ? 14 : 10;
        return;
    }
    heldKey_ = opening ? kF2 : kF3;
    // The time and key let tick turn this step into a continuous move if the key is still down
    // after kHoldSeconds.
    keyDownAt_ = env_.now();
    stepMove(opening);
}

void ValveControl::toolbarHold(bool opening, bool pressed)
{
    MeasureMachine& m = env_.machine;
    // Stored before the state check so that a release always reaches the hold states in tick.
    toolbarHeld_ = pressed;
    if (!pressed || m.state != 0)
        return;
    if (solvent())
        m.state = opening ? 45 : 41;
    else
        m.state = opening ? 13 : 9;
}

void ValveControl::cancel()
{
    SendValveCommand("TU");
    heldKey_ = 0;
    // heldKey_ is cleared so a key still down cannot restart the continuous move.
    env_.machine.state = 1;
}

void ValveControl::runCommand(bool opening)
{
    const ValveStep v = valveRunCommand(opening, env_.version(), solvent());
    SendValveCommand(v.command);
}

bool ValveControl::tick()
{
    MeasureMachine& m = env_.machine;
    const int key = m.valveKey();
    // A step started by F2 / F3 turns into the continuous move while the key
    // stays down.
    if (heldKey_ != 0) {
        // Releasing the key before kHoldSeconds leaves the step move to finish alone.
        if (key != heldKey_) {
            heldKey_ = 0;
        } else if ((m.state == 0 || (m.state >= 2 && m.state <= 6))
            && secondsSince(env_.now(), keyDownAt_) >= kHoldSeconds) {
            // A key held long enough overrides an exact move in states 2 to 6 and starts the
            // continuous run.
            m.state = heldKey_ == kF2 ? 14 : 10;
            heldKey_ = 0;
        }
    }
    switch (m.state) {
    case 2:
        m.setStatus(movingText());
        // Target minus lift in inches, times 1000, gives thousandths: target 0.300 and lift 0.2975
        // send 2.5.
        sendSteps((target - liftInches()) * 1000.0);
        m.state = 3;
        return true;
    case 3:
        if (idle()) {
            // Readings counted from here on arrived after the valve stopped.
            markLift();
            m.state = 4;
        }
        return true;
    case 4:
        m.setStatus(QStringLiteral("WAITING FOR LIFT READING"));
        // The lift is judged only on the third fresh reading after idle, counted through states 4,
        // 5 and 6.
        if (freshLift())
            m.state = 5;
        return true;
    case 5:
        if (freshLift())
            m.state = 6;
        return true;
    case 6:
        m.setStatus(QStringLiteral("WAITING FOR LIFT READING"));
        if (!freshLift())
            return true;
        // Within 0.0009 in the move ends; otherwise the remaining difference is sent and the wait
        // starts over.
        if (std::fabs(target - liftInches()) < kLiftTolerance) {
            m.state = 0;
        } else {
            m.setStatus(movingText());
            sendSteps((target - liftInches()) * 1000.0);
            m.state = 3;
        }
        return true;
    case 9:
    case 13:
    case 10:
    case 14:
        m.setStatus(
            m.state == 9 || m.state == 10 ? QStringLiteral("RETRACTING") : QStringLiteral("EXTENDING"));
        runCommand(m.state == 13 || m.state == 14);
        // Moves to the matching hold state: 14 to 12, 13 to 11, 10 to 8 and 9 to 7.
        m.state -= 2;
        return true;
    case 41:
    case 45:
    case 39:
    case 43:
        m.setStatus(m.state == 41 || m.state == 39 ? QStringLiteral("CLOSING SOLVENT VALVE")
                                                   : QStringLiteral("OPENING SOLVENT VALVE"));
        runCommand(m.state == 45 || m.state == 43);
        // The solvent states move up one instead: 43 to 44, 45 to 46, 39 to 40 and 41 to 42.
        ++m.state;
        return true;
    case 7:
    case 11:
    case 8:
    case 12:
    case 42:
    case 46:
    case 40:
    case 44: {
        const int s = m.state;
        const bool opening = s == 11 || s == 12 || s == 46 || s == 44;
        const bool byKey = s == 8 || s == 12 || s == 40 || s == 44;
        // States started by a key follow the key; the others follow the toolbar button.
        const bool held = byKey ? key == (opening ? kF2 : kF3) : toolbarHeld_;
        if (!held) {
            SendValveCommand("TU");
            m.state = 0;
        } else if (idle()) {
            // While held, a new run command goes out each time the previous one has drained.
            runCommand(opening);
        }
        return true;
    }
    default:
        // Other states belong to other controllers, so false tells the caller this one did
        // nothing.
        return false;
    }
}

} // namespace parvane::measure
