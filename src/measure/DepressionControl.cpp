/*
 * Drives the vacuum motors through SensorIO's paced queues, picking the route from the hardware
 * version and DCVer. Version 9 talks to the inverter on the DC port and awaits its reply. DCVer 2
 * on versions 5, 10 and 6 writes to the electronics, and DCVer 1 writes to the sensor queue when
 * it shares the sensor port or to the DC queue otherwise. StartMotors, SendSetpoint and
 * applySetpoint all send through SendMotorCommand. tick runs the power-key states 35/36 and the
 * range-change states 37/38 and returns false for every other state, so the caller can run its
 * own. SetpointForm checks the dialog's input without touching the hardware.
 */
#include "measure/DepressionControl.h"

#include "core/IniFile.h"
#include "measure/ActuatorCommands.h"
#include "model/NumberFormat.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace parvane::measure {

namespace {

// Starts with "Initializing", which AutoTestSequence::tick leaves on screen until StartMotors'
// idle callback clears it.
const QString kStartingMotors = QStringLiteral("Initializing Motor Control & Starting Motors");

// Version 9's inverter is given time to answer each text.
constexpr int kInverterGapMs = 500;
// The range change is taken as complete after this many ticks of a steady
// bench temperature count.
constexpr int kRangeSettleTicks = 15;
// After the settle ticks, the count must stay within ±6 of a reference for 16 ticks in a row.
constexpr int kRangeAgreeTicks = 16;
constexpr int kTemp2Jitter = 6;

QString numberText(float v)
{
    return QString::number(double(v), 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

} // namespace

int ControlEnv::kind() const
{
    const FlowTest* t = machine.test();
    // 0 when the machine has no test.
    return t ? t->Condition.Kind : 0;
}

bool ControlEnv::marlund() const
{
    return ctx.state().InstallationCustomer == QLatin1String("Marlund");
}

// Needs an active claim and the comm route on the measuring owner. A closed port is reopened with
// the test's swirl/tumble setting, and the result is whether it is open afterwards.
bool ControlEnv::ownSensorPort() const
{
    SensorIO* s = io();
    if (!s || s->claim(SensorOwners::kMeasuring) != OwnerClaims::kActive
        || s->OnCommRoute() != SensorOwners::kMeasuring)
        return false;
    if (!bench.ports.ComPort->isOpen()) {
        const FlowTest* t = machine.test();
        s->OpenSensorComPort(SensorOwners::kMeasuring, true, t ? t->Condition.SwirlTumble : 0);
    }
    return bench.ports.ComPort->isOpen();
}

// Wraps across midnight: from 86395 to 5 gives −86390 + 86400 = 10 seconds.
double secondsSince(double now, double then)
{
    double d = now - then;
    if (d < 0)
        d += 86400;
    return d;
}

// --- the setpoint dialog -------------------------------------------------

SetpointForm::SetpointForm(const AppState& st, int kind, int dcVer)
    : units_(st.units)
{
    // The level box is offered only for a manual-lift test with DCVer 1.
    offered_ = kind == testkind::ByLiftManual && dcVer == 1;
    checked_ = offered_ && st.depressionControlByLevel;
    const QString level = numberText(st.project.DprPLv);
    const QString setpoint = numberText(st.units.depressionToDisplay(st.targetDepression));
    // text_ is the value shown, and other_ holds the other one for the swap.
    text_ = checked_ ? level : setpoint;
    other_ = checked_ ? setpoint : level;
}

QString SetpointForm::prompt() const
{
    return checked_ ? QStringLiteral("Level (%) = ") : QStringLiteral("Setpoint = ");
}

void SetpointForm::setLevelChecked(bool on, const QString& typed)
{
    if (!offered_ || on == checked_)
        return;
    checked_ = on;
    text_ = other_;
    // The text typed so far is kept, so ticking the box back restores it.
    other_ = typed;
}

// A level must lie in 0..100 inclusive. A setpoint is converted from display units and must then
// be above 0 and at most kMaxSetpoint. The previous refusal is cleared first.
std::optional<SetpointForm::Accepted> SetpointForm::accept(const QString& typed)
{
    refusal_.clear();
    const std::optional<double> n = profile::parseNumber(typed.trimmed());
    if (!n || !std::isfinite(*n)) {
        refusal_ = QStringLiteral("Enter a Number");
        return std::nullopt;
    }
    if (checked_) {
        if (*n < 0 || *n > 100) {
            refusal_ = QStringLiteral("Level Must Be 0 to 100");
            return std::nullopt;
        }
        return Accepted { true, float(*n) };
    }
    const float sp = units_.depressionFromDisplay(float(*n));
    if (sp > kMaxSetpoint) {
        refusal_ = QStringLiteral("Depression Is Too High");
        return std::nullopt;
    }
    if (sp <= 0) {
        refusal_ = QStringLiteral("Depression Must Be Above 0");
        return std::nullopt;
    }
    return Accepted { false, sp };
}

// --- the motors ----------------------------------------------------------

DepressionControl::DepressionControl(ControlEnv& env)
    : env_(env)
{
    // handlerOn_ remembers which SensorIO holds the handler, so the destructor clears it only on
    // that same one.
    if (SensorIO* s = env_.io()) {
        handlerOn_ = s;
        s->setDCHandler([this] { onDCReceive(); });
    }
}

DepressionControl::~DepressionControl()
{
    if (handlerOn_ && env_.io() == handlerOn_)
        handlerOn_->setDCHandler(nullptr);
}

bool DepressionControl::powerLevelMode() const
{
    const int kind = env_.kind();
    // Level mode needs DCVer 1 or version 9.
    if (env_.cal().DCVer != 1 && env_.version() != 9)
        return false;
    if (kind == testkind::ByDepression && env_.marlund())
        return true;
    return kind == testkind::ByLiftManual && env_.ctx.state().depressionControlByLevel;
}

// Empty text, or no SensorIO, sends nothing. With DCVer 1 on a shared port version 8 sends
// nothing. A DCVer other than 1 outside the inverter and electronics paths is dropped.
void DepressionControl::SendMotorCommand(const QByteArray& text)
{
    SensorIO* s = env_.io();
    if (!s || text.isEmpty())
        return;
    const SensorCalibration& cal = env_.cal();
    const int v = env_.version();
    if (v == 9) {
        sendInverter(text);
        return;
    }
    if (cal.DCVer == 2 && (v == 5 || v == 10 || v == 6)) {
        if (env_.ownSensorPort())
            s->SendToElectronics(text);
        return;
    }
    if (cal.DCVer != 1)
        return;
    const PacedCommandQueue::Pacing twice { PacedCommandQueue::kCharacterGapMs, true, true };
    if (cal.DCPort == cal.SensorPort) {
        if (v != 8 && env_.ownSensorPort())
            s->sensorQueue().command(text, twice);
        return;
    }
    if (env_.bench.ports.DCPort->isOpen())
        s->dcQueue().command(text, twice);
}

void DepressionControl::sendInverter(const QByteArray& text)
{
    SensorIO* s = env_.io();
    if (!s || !env_.bench.ports.DCPort->isOpen())
        return;
    // The program may have opened the ports anew since (bench setup).
    if (handlerOn_ != s) {
        handlerOn_ = s;
        s->setDCHandler([this] { onDCReceive(); });
    }
    awaitingInverter_ = true;
    s->dcQueue().command(text, PacedCommandQueue::Pacing { kInverterGapMs, false, false });
}

// Input that arrives while no reply is awaited is thrown away. The wait ends only once
// ReadInverterStatus reports true, so a partial reply keeps it open.
void DepressionControl::onDCReceive()
{
    SensorIO* s = env_.io();
    if (!s)
        return;
    if (!awaitingInverter_) {
        env_.bench.ports.DCPort->clearInput();
        return;
    }
    if (s->ReadInverterStatus())
        awaitingInverter_ = false;
}

// On each path the mode (with gains on DCVer 1) goes first, then the setpoint and the start
// command last, so the motors start in the chosen mode at the chosen setpoint. Version 9 refuses
// unless the inverter status is 0.
bool DepressionControl::StartMotors()
{
    MeasureMachine& m = env_.machine;
    SensorCalibration& cal = env_.bench.sensorCalibration;
    const int v = env_.version();
    SensorIO* s = env_.io();
    if (v == 9) {
        if (!s || s->inverterStatus() != 0) {
            m.motorsRunning = false;
            m.setStatus({});
            return false;
        }
        m.setStatus(kStartingMotors, kDarkRed);
        SendMotorCommand(inverterModeText(powerLevelMode()));
        SendSetpoint();
        SendMotorCommand(motorStartCommand(v, cal.DCVer));
    } else if (cal.DCVer == 2 && (v == 5 || v == 10 || v == 6)) {
        m.setStatus(kStartingMotors, kDarkRed);
        SendSetpoint();
        SendMotorCommand(motorStartCommand(v, cal.DCVer));
    } else {
        m.setStatus(kStartingMotors, kDarkRed);
        // The electronics may have been reset: their selections go again.
        if (env_.ownSensorPort() && s) {
            const PacedCommandQueue::Pacing pacing { PacedCommandQueue::kCharacterGapMs, true,
                doublesValveCharacters(v) };
            // These versions get V or W for the valve gauge kind, and version 11 also gets N or M
            // for swirl or tumble.
            if (v == 2 || v == 3 || v == 4 || v == 7 || v == 11)
                s->sensorQueue().command(cal.DLGKind == 1 ? "V" : "W", pacing);
            const FlowTest* t = m.test();
            if (v == 11 && t && t->Condition.SwirlTumble != 0)
                s->sensorQueue().command(t->Condition.SwirlTumble == 2 ? "N" : "M", pacing);
        }
        SendMotorCommand(modeByte(powerLevelMode()));
        if (cal.DCVer == 1) {
            checkMotorGains(cal);
            SendMotorCommand(gainCommands(cal));
        }
        SendSetpoint();
        SendMotorCommand(motorStartCommand(v, cal.DCVer));
    }
    if (s) {
        // The status goes once the commands have left.
        std::weak_ptr<int> alive = alive_;
        // The callback runs after the queue drains. The weak pointer expires once this object is
        // destroyed, and only a start-up status is cleared, so a newer message stays.
        auto clear = [alive, &m] {
            if (!alive.expired() && m.display().status.startsWith(QLatin1String("Initializing")))
                m.setStatus({});
        };
        if (v == 9)
            s->dcQueue().whenIdle(clear);
        else
            s->sensorQueue().whenIdle(clear);
    }
    return true;
}

void DepressionControl::StopMotors()
{
    SendMotorCommand(motorStopCommand(env_.version(), env_.cal().DCVer));
}

void DepressionControl::SendSetpoint()
{
    AppState& st = env_.ctx.state();
    // The stored target is capped before it is sent. In the site's level mode it also becomes the
    // power level.
    st.targetDepression = std::min(st.targetDepression, kMaxSetpoint);
    const bool level = powerLevelMode();
    if (level && env_.kind() == testkind::ByDepression && env_.marlund())
        st.project.DprPLv = st.targetDepression;
    SetpointInput in;
    in.version = env_.version();
    in.dcVer = env_.cal().DCVer;
    in.setpoint = st.targetDepression;
    in.powerLevel = st.project.DprPLv;
    in.powerLevelMode = level;
    const SensorReadings& r = env_.machine.readings();
    // Decimals are clamped to 0..4 before the commands are formatted.
    in.depressionDecimals = std::clamp<int>(r.DepressionDecimals, 0, 4);
    in.depressionFullScale = r.DepressionFullScale;
    for (const QByteArray& c : setpointCommands(in))
        SendMotorCommand(c);
}

// A changed mode with the motors running means stop, new mode, setpoint, restart, and a noted
// range change. A changed value alone sends only the setpoint, and no change sends nothing. The
// level flag is stored only when the dialog offered it.
void DepressionControl::applySetpoint(const SetpointForm::Accepted& a, bool levelOffered)
{
    AppState& st = env_.ctx.state();
    MeasureMachine& m = env_.machine;
    const bool oldMode = powerLevelMode();
    if (levelOffered)
        st.depressionControlByLevel = a.levelMode;
    const bool mode = powerLevelMode();
    const bool modeChanged = mode != oldMode;
    bool valueChanged = false;
    if (mode) {
        valueChanged = st.project.DprPLv != a.value;
        st.project.DprPLv = a.value;
    } else {
        valueChanged = st.targetDepression != a.value;
        st.targetDepression = a.value;
    }
    if (modeChanged) {
        if (m.motorsRunning)
            StopMotors();
        SendMotorCommand(env_.version() == 9 ? inverterModeText(mode) : modeByte(mode));
    }
    if (valueChanged || modeChanged)
        SendSetpoint();
    if (modeChanged && m.motorsRunning) {
        SendMotorCommand(motorStartCommand(env_.version(), env_.cal().DCVer));
        m.noteRangeChange();
    }
}

// --- the power keys and the range change --------------------------------

void DepressionControl::powerKey(bool up, bool pressed)
{
    MeasureMachine& m = env_.machine;
    // A press acts only from the idle state 0. A release ends only states 35/36, so a release
    // after the state moved on changes nothing.
    if (pressed) {
        if (m.state != 0)
            return;
        powerTicks_ = 0;
        m.state = up ? 35 : 36;
        return;
    }
    if (m.state == 35 || m.state == 36) {
        m.state = 0;
        powerTicks_ = 0;
        m.setStatus({});
    }
}

// From 12.3 going up: ticks 1–5 give 12.4 to 12.8, ticks 6–10 give 13.5 to 15.5, ticks 11–15 give
// 17 to 21, ticks 16–20 give 25 to 45, and tick 21 gives 50. The 1e-6 makes an exact multiple step
// on, so 25 goes to 30 instead of staying.
float nextPowerLevel(float level, bool up, int tick)
{
    const float dir = up ? 1.0f : -1.0f;
    double next = level;
    if (tick <= 5)
        next = level + dir * 0.1;
    else if (tick <= 10)
        next = std::round(2.0 * level + dir) / 2.0;
    else if (tick <= 15)
        next = std::round(double(level)) + dir;
    else if (tick <= 20)
        next = up ? (std::floor(level / 5.0 + 1e-6) + 1) * 5 : (std::ceil(level / 5.0 - 1e-6) - 1) * 5;
    else
        next = up ? (std::floor(level / 10.0 + 1e-6) + 1) * 10 : (std::ceil(level / 10.0 - 1e-6) - 1) * 10;
    // Tenths stay tenths: repeated additions of 0.1 would drift.
    next = std::round(next * 10.0) / 10.0;
    return float(std::clamp(next, 0.0, 100.0));
}

// The count rises first, so the first tick after a press is tick 1, and each tick sends the new
// level at once.
void DepressionControl::tickPower(bool up)
{
    AppState& st = env_.ctx.state();
    ++powerTicks_;
    st.project.DprPLv = nextPowerLevel(st.project.DprPLv, up, powerTicks_);
    env_.machine.setStatus(QStringLiteral("Power Level = ") + FormatFixed(st.project.DprPLv, 3, 1) + "%");
    SendSetpoint();
}

// A second range command while waiting keeps the state saved by the first, so the wait returns to
// the state before both.
void DepressionControl::rangeCommandSent()
{
    MeasureMachine& m = env_.machine;
    if (m.state == 37 || m.state == 38)
        return;
    stateBeforeRange_ = m.state;
    m.state = 37;
}

// The reference starts at 0, so a count above 6 resets it on the first compared tick. The fastest
// finish is then tick 32 of state 38: 15 ignored ticks, one reset and 16 agreeing ticks. The
// motors restart only if they were running.
bool DepressionControl::tick()
{
    MeasureMachine& m = env_.machine;
    switch (m.state) {
    case 35:
    case 36:
        tickPower(m.state == 35);
        return true;
    case 37:
        rangeTicks_ = 0;
        rangeAgree_ = 0;
        rangeReference_ = 0;
        m.state = 38;
        m.setStatus(QStringLiteral("Waiting for Range Change to Complete"));
        return true;
    case 38: {
        ++rangeTicks_;
        if (rangeTicks_ <= kRangeSettleTicks)
            return true;
        const int t2 = m.readings().Temp2Count;
        if (std::abs(t2 - rangeReference_) > kTemp2Jitter) {
            rangeAgree_ = 0;
            rangeReference_ = t2;
            m.setStatus(QStringLiteral("Waiting for Range Change to Complete"));
            return true;
        }
        if (++rangeAgree_ < kRangeAgreeTicks)
            return true;
        if (m.motorsRunning)
            SendMotorCommand(motorStartCommand(env_.version(), env_.cal().DCVer));
        m.state = stateBeforeRange_;
        m.setStatus(QStringLiteral("Range change complete.  Restarting motors."));
        return true;
    }
    default:
        return false;
    }
}

} // namespace parvane::measure
