/*
 * Runs a test's automatic sequence as a state machine on the measuring machine's shared integer
 * `state`. StartTest picks the first state from the test kind. Each tick first offers the state to
 * the valve control, then to the depression control. Only when neither takes it does it advance
 * the lift states 15–27 or the depression and carburetor states 28–34, then refresh the status
 * line. Timed waits count from the mark that note() stores, so a state that waits sets that mark
 * as it is entered. The constructor points the machine's hooks at this object and the destructor
 * clears them again.
 */
#include "measure/AutoTestSequence.h"

#include "measure/ActuatorCommands.h"
#include "model/NumberFormat.h"

#include <cmath>

namespace parvane::measure {

namespace {

// The list holds 24 points a sequence may use.
constexpr int kSequencePoints = 25;
// A depression within ±0.5 of the setpoint counts as settled, both in the lift states 21/22 and in
// the depression state 29.
constexpr float kSettleBand = 0.5f; // in H2O
// The site's sequence waits 6 seconds at the setpoint, then needs two successive readings that
// agree within 0.25.
constexpr float kMarlundSettleBand = 0.25f;
constexpr double kMarlundSettleSeconds = 6;
// States 16 and 26 move on as soon as the valve reports a pending step, or after a quarter second
// at most.
constexpr double kStepAcceptSeconds = 0.25;
// More is left to the next measuring cycle.
constexpr int kChunksPerMove = 12;

} // namespace

// Rows come in groups of n barrel readings: one venturi gives n = 1, two give 3 and four give 5,
// and any other count is taken as four. With four venturis, row 7 gives (7 − 1) / 5 = group 1, so
// Lift(2). Row 0 counts as row 1. Groups past 5 return 0, which ends the carburetor sequence in
// state 33.
float carbSetpoint(const TestCondition& c, int row)
{
    int v = c.CarbVenturis;
    if (v != 1 && v != 2 && v != 4)
        v = 4;
    const int n = v > 1 ? v + 1 : v;
    const int group = std::max(0, row - 1) / n;
    if (group > 5)
        return 0;
    return std::min(c.Lift(group + 1), kMaxSetpoint);
}

bool marlundPass(const FlowTest& t)
{
    const TestCondition& c = t.Condition;
    const float d1 = t.FlowData(1, 5), d2 = t.FlowData(2, 5);
    // Both bounds are inclusive, and each of the two rows must lie in its own range.
    return d1 >= c.Lift(5) && d1 <= c.Lift(9) && d2 >= c.Lift(6) && d2 <= c.Lift(10);
}

// States missing from this switch, 0 and 1 among them, return empty text, so tick falls back to
// its own status rules and keeps any status that a state set itself.
QString stateText(int state)
{
    switch (state) {
    case 4:
    case 6:
    case 18:
    case 20:
        return QStringLiteral("WAITING FOR LIFT READING");
    case 21:
    case 22:
        return QStringLiteral("STABILIZING");
    case 23:
    case 24:
    case 31:
    case 32:
        return QStringLiteral("MEASURING");
    case 25:
        return QStringLiteral("RETRACT TO START POSITION");
    default:
        return {};
    }
}

// env_ is declared before depression_ and valve_, so it is built first, and the two controls are
// handed it while they are built.
AutoTestSequence::AutoTestSequence(AppContext& ctx, BenchServices bench, MeasureMachine& machine)
    : env_ { ctx, std::move(bench), machine }
    , depression_(env_)
    , valve_(env_)
{
    MeasureHooks& h = machine.hooks();
    h.stateTick = [this] { tick(); };
    h.stopTest = [this] { StopTest(); };
    h.rangeCommand = [this] { depression_.rangeCommandSent(); };
    // While out of range the motors are stopped; afterwards they restart with the start command
    // for this version and controller.
    h.overRangeMotors = [this](bool run) {
        if (run)
            depression_.SendMotorCommand(motorStartCommand(env_.version(), env_.cal().DCVer));
        else
            depression_.StopMotors();
    };
}

// Each hook captures `this`, so each is cleared here before the object goes away.
AutoTestSequence::~AutoTestSequence()
{
    MeasureHooks& h = env_.machine.hooks();
    h.stateTick = nullptr;
    h.stopTest = nullptr;
    h.rangeCommand = nullptr;
    h.overRangeMotors = nullptr;
}

// With no test this returns 0, which the list states treat as the end of the list.
float AutoTestSequence::listValue(int position) const
{
    const FlowTest* t = env_.machine.test();
    return t ? t->Condition.Lift(position) : 0.0f;
}

// Returns false for a positive target. Otherwise it clears the running flag and warns, and the
// caller returns with `state` left at 0.
bool AutoTestSequence::setpointRefused()
{
    if (env_.ctx.state().targetDepression > 0)
        return false;
    env_.machine.motorsRunning = false;
    env_.ctx.prompter().beep();
    env_.ctx.prompter().message(kSetpointNotPositive, MessageIcon::Warning, kInvalidSetpointTitle);
    return true;
}

// With the motors running this stops instead, and it starts only from state 0. When StartMotors
// fails (the version 9 inverter is not ready), `state` stays at 0. Other test kinds only start the
// motors and leave `state` at 0.
void AutoTestSequence::StartTest()
{
    MeasureMachine& m = env_.machine;
    AppState& st = env_.ctx.state();
    if (!m.test())
        return;
    if (m.motorsRunning) {
        StopTest();
        return;
    }
    if (m.state != 0)
        return;
    m.motorsRunning = true;
    // movementTotal counts the steps moved since the start, and the retract states drive it back
    // to 0.
    valve_.movementTotal = 0;
    const int kind = env_.kind();
    if (kind == testkind::ByLiftAuto) {
        if (setpointRefused())
            return;
        m.moveToNextRow();
        if (depression_.StartMotors())
            m.state = 15;
    } else if (kind == testkind::ByDepression) {
        m.moveToNextRow();
        // Deleted rows shift the list position, so the setpoint is read from the list point after
        // those already measured.
        st.targetDepression = std::min(listValue(m.row() + m.deletedRows()), kMaxSetpoint);
        if (setpointRefused())
            return;
        if (depression_.StartMotors()) {
            note();
            m.state = 29;
        }
    } else if (kind == testkind::Carburetor) {
        m.moveToNextRow();
        st.targetDepression = carbSetpoint(m.test()->Condition, m.row());
        if (setpointRefused())
            return;
        if (depression_.StartMotors())
            m.state = 33;
    } else {
        if (setpointRefused())
            return;
        depression_.StartMotors();
    }
}

void AutoTestSequence::StopTest()
{
    MeasureMachine& m = env_.machine;
    m.motorsRunning = false;
    if (env_.kind() == testkind::ByLiftAuto) {
        m.state = 25;
        valve_.SendValveCommand("T");
        depression_.StopMotors();
        // Steps the valve had not made yet are not made at all: the way back
        // is what was really moved.
        valve_.movementTotal -= float(valve_.lastDirection() * m.readings().ValveStepsPending);
        valve_.SendValveCommand("U");
        return;
    }
    m.state = 1;
    depression_.StopMotors();
}

void AutoTestSequence::lostFocus()
{
    MeasureMachine& m = env_.machine;
    if (!m.motorsRunning)
        return;
    valve_.SendValveCommand("T");
    depression_.StopMotors();
    m.motorsRunning = false;
    m.state = 0;
    m.setStatus({});
}

// The lift difference times 1000 is handed to sendSteps in chunks until it sends nothing or 12
// chunks have gone. For example, a target of 0.300 with a lift of 0.100 leaves 200. The mark set
// at the end starts state 16's quarter-second wait.
void AutoTestSequence::stepTowards(float targetInches)
{
    valve_.target = targetInches;
    // The whole move's chunks go back to back and the lift is measured once
    // after them: a measuring cycle per chunk cost the operator a second or
    // so at every lift.
    double remaining = (targetInches - valve_.liftInches()) * 1000.0;
    for (int chunk = 0; chunk < kChunksPerMove; ++chunk) {
        const int sent = valve_.sendSteps(remaining);
        if (sent == 0)
            break;
        valve_.movementTotal += float(sent);
        remaining -= sent;
    }
    note();
}

// Sends one chunk towards zero total movement. The states 26/27 repeat this until the total is
// within 0.5.
void AutoTestSequence::retractStep()
{
    valve_.movementTotal += float(valve_.sendSteps(-double(valve_.movementTotal)));
    note();
}

void AutoTestSequence::tick()
{
    MeasureMachine& m = env_.machine;
    if (!m.test())
        return;
    // The depression control is ticked only when the valve control did not handle the state, and
    // the sequence only when neither did.
    if (!valve_.tick() && !depression_.tick()) {
        if (m.state >= 15 && m.state <= 27)
            tickByLift();
        else if (m.state >= 28 && m.state <= 34)
            tickByDepression();
        else if (m.state == 1)
            endOfSequence();
    }
    const QString text = stateText(m.state);
    if (!text.isEmpty())
        m.setStatus(text);
    else if (m.state == 0 && m.recording())
        m.setStatus(QStringLiteral("MEASURING"));
    else if (m.state == 0 && !m.display().status.startsWith(QLatin1String("Range change"))
        && !m.display().status.startsWith(QLatin1String("Initializing")))
        m.setStatus({});
}

// Lift cycle: state 15 picks the next lift, 16 waits for the step to be accepted, 17 waits for the
// valve to go idle, and 18–20 wait for fresh lift readings. At 20 it retries if the lift is off
// target; 21/22 wait for the depression to settle, 23 samples, 24 waits for the row, then back to
// 15. Retract: 25 → 26 → 27, repeating until the total is near 0, then state 1.
void AutoTestSequence::tickByLift()
{
    MeasureMachine& m = env_.machine;
    const SensorReadings& r = m.readings();
    const float setpoint = env_.ctx.state().targetDepression;
    const FlowTest& t = *m.test();
    switch (m.state) {
    case 15: {
        // Deleted rows were measured at their list points already.
        const int position = m.row() + m.deletedRows();
        const float listed = listValue(position);
        if (position < kSequencePoints && listed > 0) {
            const float dia = t.Condition.ValveDiameter();
            // The L/D ratio turns the listed value into inches: a ratio of 0.25 on a valve 1.5
            // across gives 0.375. A diameter of 0 falls back to the plain value.
            const bool ratio = t.Condition.UseLDRatio && dia != 0.0f;
            stepTowards(ratio ? listed * dia : listed);
            m.state = 16;
        } else {
            m.state = 25;
        }
        break;
    }
    case 16:
    case 26:
        if (r.ValveStepsPending >= 1 || elapsed() >= kStepAcceptSeconds)
            ++m.state;
        break;
    case 17:
        m.setStatus(valve_.movingText());
        if (valve_.idle()) {
            valve_.markLift();
            m.state = 18;
        }
        break;
    case 18:
    // Fresh readings are needed at 18, 19 and again at 20, so the tolerance is checked on a
    // reading taken after the valve stopped.
    case 19:
        if (valve_.freshLift())
            ++m.state;
        break;
    case 20:
        if (!valve_.freshLift())
            break;
        if (std::fabs(valve_.target - valve_.liftInches()) < kLiftTolerance) {
            m.state = 21;
        } else {
            stepTowards(valve_.target);
            m.state = 16;
        }
        break;
    case 21:
        if (std::fabs(r.Depression - setpoint) < kSettleBand) {
            note();
            m.state = 22;
        }
        break;
    case 22:
        // Leaving the band drops back to 21, which sets the mark again when the depression
        // returns, so StabilizeTime counts only time spent in the band without a break.
        if (std::fabs(r.Depression - setpoint) > kSettleBand) {
            m.state = 21;
        } else if (elapsed() >= env_.cal().StabilizeTime) {
            note();
            m.state = 23;
        }
        break;
    case 23:
        if (elapsed() >= env_.cal().SampleTime)
            m.state = 24;
        break;
    case 24:
        // The row is recorded on the first reading without the request; the
        // next lift waits for it (a watchdog tick may come first).
        if (!m.rowPending())
            m.state = 15;
        break;
    case 25:
        if (m.motorsRunning)
            StopTest();
        retractStep();
        m.state = 26;
        break;
    case 27:
        if (!valve_.idle())
            break;
        // Anything under half a step counts as home, which ends the sequence through state 1.
        if (std::fabs(valve_.movementTotal) < 0.5f) {
            m.state = 1;
        } else {
            retractStep();
            m.state = 26;
        }
        break;
    default:
        break;
    }
}

// Depression cycle: state 28 takes the next list point, 29 settles, 30 is the site's extra check,
// 32 samples, and 31 waits for the row before returning to 28. The carburetor path goes 33 → 34,
// and since 34 has no case here, the sequence stays there.
void AutoTestSequence::tickByDepression()
{
    MeasureMachine& m = env_.machine;
    AppState& st = env_.ctx.state();
    const SensorReadings& r = m.readings();
    switch (m.state) {
    case 28: {
        const int position = m.row() + m.deletedRows();
        const float listed = std::min(listValue(position), kMaxSetpoint);
        if (position < kSequencePoints && listed > 0) {
            // The setpoint goes to the motors only when the list value differs from the current
            // target.
            if (listed != st.targetDepression) {
                st.targetDepression = listed;
                depression_.SendSetpoint();
            }
            note();
            m.state = 29;
        } else {
            m.state = 1;
        }
        break;
    }
    case 29:
        m.setStatus(QStringLiteral("STABILIZING at ") + FormatFixed(st.targetDepression, 2, 1));
        // The site's sequence does not use the band: after the fixed wait it keeps the reading for
        // state 30.
        if (env_.marlund()) {
            if (elapsed() >= kMarlundSettleSeconds) {
                remembered_ = r.Depression;
                m.state = 30;
            }
        } else if (std::fabs(r.Depression - st.targetDepression) < kSettleBand) {
            note();
            m.state = 32;
        }
        break;
    case 30:
        m.setStatus(QStringLiteral("Marlund STABILIZING at ") + FormatFixed(st.targetDepression, 2, 1));
        // Each tick compares with the previous reading: 10.10 followed by 10.30 differs by 0.20 <
        // 0.25 and moves on, while a larger change replaces the stored reading.
        if (std::fabs(r.Depression - remembered_) < kMarlundSettleBand) {
            note();
            m.state = 32;
        } else {
            remembered_ = r.Depression;
        }
        break;
    case 32:
        if (elapsed() >= env_.cal().SampleTime)
            m.state = 31;
        break;
    case 31: {
        // Out of the request: method 0 records on this reading; the next
        // depression waits for that row.
        const int method = st.project.MRMthd;
        // Methods 1 and 2 move on without waiting for the pending row.
        if (!m.rowPending() || (method >= 1 && method <= 2))
            m.state = 28;
        break;
    }
    case 33: {
        const float sp = carbSetpoint(m.test()->Condition, m.row());
        if (sp <= 0) {
            m.state = 1;
            break;
        }
        st.targetDepression = sp;
        depression_.SendSetpoint();
        m.state = 34;
        m.setStatus({});
        break;
    }
    default:
        break;
    }
}

// A lift-by-auto test still running turns into the retract state 25 here, and reaches this
// function again only once it has retracted, with the motors stopped.
void AutoTestSequence::endOfSequence()
{
    MeasureMachine& m = env_.machine;
    if (m.motorsRunning) {
        StopTest();
        if (m.state == 25)
            return;
    }
    m.state = 0;
    m.setStatus({});
    // The verdict is offered only when something is listening to onVerdict.
    if (env_.kind() == testkind::ByDepression && env_.marlund() && onVerdict)
        onVerdict(marlundPass(*m.test()));
}

void AutoTestSequence::verdictOk()
{
    // StartTest runs only when MarlundNewTest reports true.
    if (env_.machine.MarlundNewTest())
        StartTest();
}

void AutoTestSequence::verdictClosed()
{
    env_.machine.MarlundNewTest();
}

// Row deletion and exact valve steps are enabled only while idle (state 0), and valve cancel only
// while a state runs.
ActuatorEntries AutoTestSequence::entries() const
{
    const MeasureMachine& m = env_.machine;
    const SensorCalibration& cal = env_.cal();
    const int kind = env_.kind();
    const int v = env_.version();
    ActuatorEntries e;
    e.deleteRow = m.state == 0;
    e.cancelValve = m.state != 0;
    e.valveSteps = cal.DLGKind != 0 && m.state == 0;
    e.setpoint = cal.DCVer != 0 && kind != testkind::Carburetor && kind != testkind::ByDepression;
    // Power keys need a manual-lift test in level mode, a depression controller and a version
    // other than 5, 10 or 6.
    e.powerKeys = kind == testkind::ByLiftManual && env_.ctx.state().depressionControlByLevel
        && cal.DCVer != 0 && !(v == 5 || v == 10 || v == 6);
    e.running = m.motorsRunning;
    // Version 9 labels its valve keys as the fuel valve.
    e.extendTip = v == 9 ? QStringLiteral("Open Fuel Valve") : QStringLiteral("Open Valve");
    e.retractTip = v == 9 ? QStringLiteral("Close Fuel Valve") : QStringLiteral("Close Valve");
    return e;
}

} // namespace parvane::measure
