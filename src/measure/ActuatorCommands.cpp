/*
 * Builds the byte strings for the motor controller, the version 9 inverter, Flow Com, Companion
 * and the valve actuator, choosing the form from the electronics version and dcVer. Each builder
 * clamps its inputs before packing them, through fieldValue or std::clamp, so an out-of-range
 * value ends at its field's limit. setpointCommands and valveStepCommand pick a branch by
 * hardware. For the valve, the steps that the bytes will move are returned alongside the bytes.
 */
#include "measure/ActuatorCommands.h"

#include "bench/BenchSetup.h"

#include <algorithm>
#include <cmath>

namespace parvane::measure {

namespace {

constexpr char kStx = 2, kEtx = 3, kCr = 13;
constexpr int kFlowComSetpointCounts = 146;
constexpr int kFlowComSetpointFraction = 150;
constexpr float kMaxSetpoint = 210;

// A rounded value kept inside [lo, hi]: a setpoint never wraps into a
// different command.
int fieldValue(double v, int lo, int hi)
{
    // A NaN or infinite value sends the field's lowest value.
    if (!std::isfinite(v))
        return lo;
    // For example, fieldValue(300.6, 0, 255) rounds to 301 and clamps to 255.
    return int(std::clamp(std::round(v), double(lo), double(hi)));
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    // Each value is cut to its low eight bits.
    for (int v : values)
        b.append(char(v & 0xFF));
    return b;
}

bool flowCom(int version)
{
    return version == 5 || version == 10;
}

} // namespace

bool doublesValveCharacters(int version)
{
    return version == 3 || version == 4 || version == 6 || version == 7 || version == 9 || version == 11;
}

bool hasThousandStepMove(int version)
{
    return version == 11 || version == 4 || version == 7 || version == 6;
}

QByteArray inverterText(const QByteArray& prefix, const QByteArray& body)
{
    const QByteArray payload = prefix + body;
    unsigned check = 0;
    for (char c : payload)
        check ^= uint8_t(c);
    // The check is padded to two hex digits. "FF" + "001" XORs to 0x31 and is sent as "31"; a
    // check of 5 would go as "05".
    return QByteArray(1, kStx) + payload + QByteArray::number(check, 16).toUpper().rightJustified(2, '0')
        + QByteArray(1, kCr);
}

QByteArray motorStartCommand(int version, int dcVer)
{
    // Version 9 is tested first, so its inverter text goes out whatever dcVer is.
    if (version == 9)
        return inverterText("FF", "001");
    if (dcVer == 2 && flowCom(version))
        return bytes({ kStx, 16, '1', kEtx });
    if (dcVer == 2 && version == 6)
        return QByteArray("A");
    // Any other combination gets the motor controller's single byte.
    return bytes({ 129 });
}

QByteArray motorStopCommand(int version, int dcVer)
{
    if (version == 9)
        return inverterText("FF", "000");
    if (dcVer == 2 && flowCom(version))
        return bytes({ kStx, 16, '0', kEtx });
    if (dcVer == 2 && version == 6)
        return bytes({ 64 });
    return bytes({ 130 });
}

void checkMotorGains(SensorCalibration& cal)
{
    auto keep = [](int16_t& gain, bench::Gain g, int16_t fallback) {
        const bench::GainRange r = bench::gainRange(g);
        if (gain < r.lo || gain > r.hi)
            gain = fallback;
    };
    keep(cal.PGain, bench::Gain::P, 82);
    keep(cal.DGain, bench::Gain::D, 45);
    keep(cal.YGain, bench::Gain::Y, 42);
}

QByteArray gainCommands(const SensorCalibration& cal)
{
    return bytes({ 138, cal.PGain + 172, 139, cal.YGain + 175, 141, cal.DGain + 155 });
}

QByteArray modeByte(bool powerLevel)
{
    return bytes({ powerLevel ? 142 : 143 });
}

QByteArray inverterModeText(bool powerLevel)
{
    return inverterText("01", QByteArray("07A0710000000") + (powerLevel ? '0' : '1'));
}

QByteArray flowComRegisterWrite(int reg, int value)
{
    value = std::clamp(value, 0, 0xFFFF);
    // For example, 3277 (0x0CCD) writes 0xCD to reg + 1 and then 0x0C to reg.
    return bytes({ kStx, kCr, reg + 1, value & 0xFF, kEtx }) + bytes({ kStx, kCr, reg, value >> 8, kEtx });
}

QByteArray companionNibbles(int value)
{
    value = std::clamp(value, 0, 0xFFFF);
    // For example, 3277 gives 0x60, 0x6C, 0x6C, 0x6D.
    return bytes({ 0x60 | (value >> 12), 0x60 | ((value >> 8) & 15), 0x60 | ((value >> 4) & 15),
        0x60 | (value & 15) });
}

std::vector<QByteArray> setpointCommands(const SetpointInput& in)
{
    const float sp = std::clamp(in.setpoint, 0.0f, kMaxSetpoint);
    const int v = in.version;
    if (v == 9) {
        // For example, a setpoint of 100 gives 3600, sent as the six digits "003600".
        const double value = in.powerLevelMode ? double(in.powerLevel) * 60 : double(sp) * 36;
        const QByteArray digits = QByteArray::number(fieldValue(value, 0, 999999)).rightJustified(6, '0');
        return { inverterText("01", "01" + digits) };
    }
    if (in.dcVer == 2 && (flowCom(v) || v == 6)) {
        // For example, a setpoint of 10 with one decimal gives 10 × 2.54 × 10 = 254 counts.
        const int counts = fieldValue(sp * 2.54 * std::pow(10.0, in.depressionDecimals), 0, 0xFFFF);
        double f = in.depressionFullScale == 0 ? 100.0 : double(in.depressionFullScale);
        // Raising the full scale to the setpoint keeps the fraction at or below 32768. A setpoint
        // of 10 against 100 gives 3277.
        if (sp > f)
            f = sp;
        const int fraction = f > 0 ? fieldValue(sp / f * 32768, 0, 0xFFFF) : 0;
        if (v == 6)
            return { "B" + companionNibbles(counts), "H" + companionNibbles(fraction) };
        const QByteArray pair = flowComRegisterWrite(kFlowComSetpointCounts, counts)
            + flowComRegisterWrite(kFlowComSetpointFraction, fraction);
        return { pair, pair };
    }
    if (in.powerLevelMode)
        return { bench::powerLevelCommand(in.powerLevel) };
    // 192 + c / 64 must stay a byte.
    const int c = fieldValue(sp * 10.0, 0, 4095);
    // For example, a setpoint of 100 gives c = 1000, sent as 140, then 0xC0 | 40 = 232, then 192 +
    // 15 = 207.
    return { bytes({ 140, 0xC0 | (c & 63), 192 + c / 64 }) };
}

ValveStep valveStepCommand(double steps, int version, bool solvent)
{
    const double size = std::fabs(steps);
    // Moves of 0.45 or less, and NaN, send nothing.
    if (!(size > 0.45))
        return {};
    const bool opening = steps > 0;
    if (!solvent && hasThousandStepMove(version) && size >= 1000)
        return { QByteArray(1, opening ? 'X' : 'Y'), opening ? 1000 : -1000 };
    static constexpr int kChunks[8] = { 1, 2, 10, 20, 50, 100, 150, 200 };
    // Below one step the one-step chunk still goes: the move would otherwise
    // stop short of a target it measures as not reached.
    int code = 0;
    // The largest chunk not above the move is chosen: a move of 75 picks 50, code 4.
    for (int c = 7; c >= 0; --c) {
        if (kChunks[c] <= size) {
            code = c;
            break;
        }
    }
    // The code is added to a base for valve and direction. Opening 75 on the main valve sends 32 +
    // 4 = 36 and reports 50 steps.
    const int base = solvent ? (opening ? 48 : 16) : (opening ? 32 : 0);
    return { QByteArray(1, char(base + code)), opening ? kChunks[code] : -kChunks[code] };
}

ValveStep valveRunCommand(bool opening, int version, bool solvent)
{
    // The solvent valve is given version 9, which has no thousand-step move, so it always gets the
    // 200-step chunk.
    return valveStepCommand(opening ? 1000 : -1000, solvent ? 9 : version, solvent);
}

} // namespace parvane::measure
