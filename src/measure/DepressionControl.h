#pragma once
// The vacuum motors that hold the test depression: their start and stop, the
// setpoint or power level, the power keys, the wait for a range change, the
// setpoint dialog's checks and the inverter's status (version 9). Commands
// leave through SensorIO's paced queues; nothing here waits.
#include "bench/BenchServices.h"
#include "core/AppContext.h"
#include "measure/MeasureMachine.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace parvane::measure {

inline constexpr float kMaxSetpoint = 210;

// What the depression and valve controls share: the program, the bench and
// the measuring machine whose `state` they drive.
struct ControlEnv {
    AppContext& ctx;
    BenchServices bench;
    MeasureMachine& machine;

    SensorIO* io() const { return bench.sensorIO ? bench.sensorIO() : nullptr; }
    int version() const { return bench.sensorCalibration.HardwareVer; }
    const SensorCalibration& cal() const { return bench.sensorCalibration; }
    double now() const { return ctx.clock().secondsSinceMidnight(); }
    int kind() const;
    bool marlund() const;
    // The measuring window holds the sensor port; a closed one is reopened
    // quietly. False when another owner has it.
    bool ownSensorPort() const;
};

// Seconds from `then` to `now` on the seconds-since-midnight clock.
double secondsSince(double now, double then);

// The power level after `tick` ticks of a held power key: five tenths, five
// steps to the next half, five whole steps, five to the next multiple of 5,
// then multiples of 10; always within 0..100.
float nextPowerLevel(float level, bool up, int tick);

// The "Depression Setpoint" dialog without its widgets.
class SetpointForm {
public:
    SetpointForm(const AppState& st, int kind, int dcVer);
    bool levelOffered() const { return offered_; }
    bool levelChecked() const { return checked_; }
    QString prompt() const;
    QString text() const { return text_; }
    // Ticking the box swaps the typed text with the other value's.
    void setLevelChecked(bool on, const QString& typed);
    // OK: an empty result refuses (beep), `refusal` says why; else the
    // power-level mode and the value it names.
    struct Accepted {
        bool levelMode = false;
        float value = 0; // power level, or setpoint in in H2O
    };
    std::optional<Accepted> accept(const QString& typed);
    QString refusal() const { return refusal_; }

private:
    const Units& units_;
    bool offered_ = false, checked_ = false;
    QString text_, other_;
    QString refusal_;
};

class DepressionControl {
public:
    explicit DepressionControl(ControlEnv& env);
    ~DepressionControl();
    DepressionControl(const DepressionControl&) = delete;
    DepressionControl& operator=(const DepressionControl&) = delete;

    // The motors run at the power level: a kind-5 test in that mode with the
    // motor controller, or the site's own kind-3 sequence.
    bool powerLevelMode() const;
    // Routes a motor command to the hardware that drives the motors.
    void SendMotorCommand(const QByteArray& text);
    // Starts the motors; false (running flag cleared) when the inverter
    // refuses.
    bool StartMotors();
    void StopMotors();
    void SendSetpoint();

    // The setpoint dialog's OK: mode and value applied, sent as needed.
    void applySetpoint(const SetpointForm::Accepted& a, bool levelOffered);
    // The power keys: down starts states 35 / 36, up returns to 0.
    void powerKey(bool up, bool pressed);
    // A range command went out with the motors running.
    void rangeCommandSent();
    // States 35, 36, 37, 38; false for others.
    bool tick();
    // Version 9: the DC port's reply while one is awaited.
    void onDCReceive();
    bool awaitingInverter() const { return awaitingInverter_; }

private:
    void sendInverter(const QByteArray& text);
    void tickPower(bool up);

    ControlEnv& env_;
    int powerTicks_ = 0;
    int rangeTicks_ = 0, rangeAgree_ = 0, rangeReference_ = 0, stateBeforeRange_ = 0;
    bool awaitingInverter_ = false;
    SensorIO* handlerOn_ = nullptr;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace parvane::measure
