#pragma once
// The bytes the vacuum motors and the valve actuator understand, built
// without sending anything: each hardware has its own form. A wrong byte here
// moves real hardware, so every value is kept inside its field.
#include "bench/SensorCalibration.h"

#include <QByteArray>
#include <vector>

namespace parvane::measure {

// Electronics whose every valve character goes out twice.
bool doublesValveCharacters(int version);
// Electronics that move 1000 steps with one "X" / "Y".
bool hasThousandStepMove(int version);

// The inverter's text: STX, station prefix + body + check, CR. The check is
// the XOR of the prefix's and body's characters as two upper-case hex digits.
QByteArray inverterText(const QByteArray& prefix, const QByteArray& body);

// The motor start and stop commands of the hardware (version 9's inverter,
// Flow Com and Companion driving the motors, or the motor controller).
QByteArray motorStartCommand(int version, int dcVer);
QByteArray motorStopCommand(int version, int dcVer);

// Replaces a gain outside its range by its default (P 82, D 45, Y 42).
void checkMotorGains(SensorCalibration& cal);
// The motor controller's gain commands: 138, P + 172; 139, Y + 175; 141, D + 155.
QByteArray gainCommands(const SensorCalibration& cal);
// The motor controller's mode byte: 142 power level, 143 setpoint.
QByteArray modeByte(bool powerLevel);
// Version 9's inverter mode text.
QByteArray inverterModeText(bool powerLevel);

struct SetpointInput {
    int version = 0;
    int dcVer = 0;
    float setpoint = 0; // in H2O; limited to 210
    float powerLevel = 0; // percent
    bool powerLevelMode = false; // the motors run at the power level
    int depressionDecimals = 0; // Flow Com / Companion
    float depressionFullScale = 0; // in H2O; 0 means 100
};
// The commands that send a setpoint (or power level), in order. Flow Com's
// register writes come twice; each entry is one command.
std::vector<QByteArray> setpointCommands(const SetpointInput& in);

// The Flow Com register write of a 16-bit value: low byte to reg + 1, high
// byte to reg.
QByteArray flowComRegisterWrite(int reg, int value);
// The four nibbles of a 16-bit value, highest first, each or 0x60.
QByteArray companionNibbles(int value);

struct ValveStep {
    QByteArray command; // empty: nothing to send
    int steps = 0; // commanded, signed (positive opens)
};
// One valve command towards a move of `steps` thousandths of an inch
// (signed, positive opens). The solvent valve (version 9) uses its own codes.
ValveStep valveStepCommand(double steps, int version, bool solvent = false);
// The continuous move's command: 1000 steps as "X"/"Y" where the electronics
// know it, else the 200-step chunk.
ValveStep valveRunCommand(bool opening, int version, bool solvent = false);

} // namespace parvane::measure
