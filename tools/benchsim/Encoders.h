#pragma once
// Frame encoders of every simulated bench electronics. Each turns the bench's
// physical state into the bytes that hardware sends, from the layouts of the
// devices themselves (byte positions, byte order, scaling), not from the
// program's readers.
#include "PhysicalBench.h"
#include "SimWire.h"

namespace benchsim {

// The calibration the simulated electronics are set up with: the counts a
// sensor puts out at zero and at its high point. Defaults are those a new
// installation's sensor calibration file holds, with the temperature bridge
// already calibrated from its reference counts (as the program does for the
// versions that carry probe bridges).
struct SimCalibration {
    int deprLow = 990, deprHi = 2200;
    double deprHiReal = 32;
    int flowLow = 990, flowHi = 3200;
    double flowHiReal = 100; // flow channel is linear in the meter reading (percent)
    // The flow channel carries manometer inches instead (19.75 in at the high
    // count when flowHiReal is 100), which the bench's own table turns into
    // percent: the count-reporting electronics on a bench of that make.
    bool manometerFlow = false;
    int pitotLow = 990, pitotHi = 2200;
    double pitotHiReal = 32;
    int auxLow = 1000, auxHi = 2000;
    double auxLoReal = 0, auxHiReal = 100;
    int aux2Low = 1000, aux2Hi = 2000;
    double aux2LoReal = 0, aux2HiReal = 100;
    int rhLow = 800, rhHi = 4000;
    double rhLoReal = 0, rhHiReal = 100;
    // Probe bridge: resistor (ohm) and amplifier gain. The defaults follow from
    // the reference counts 1260 (442 ohm) and 3122 (1335 ohm).
    double bridge = (4095.0 - 1260.0) * 442.0 / 1260.0;
    double rtdGain = 3122.0 / (4096.0 * (1335.0 / (1335.0 + (4095.0 - 1260.0) * 442.0 / 1260.0) - 0.5));
};

struct EncodeOptions {
    int hardware = 4;
    int modelCode = 0; // version 8: 0-4 text models, 5 binary "Rev. D"
    int dlgKind = 1; // dial indicator format: 1 = A, otherwise B
    bool recordKey = false;
    bool ackRequest = false;
    bool swirlInFrame = false; // version 11 with the swirl meter on the frame
    bool tumbleInFrame = false; // version 11 with the tumble meter on the frame
    int flowComChannelSwirl = 0; // 6 or 7: swirl on that auxiliary channel
    bool metric = false; // versions 12 and 8 Rev. D report metric units
    int electronicsMode = 0; // Flow Com / Companion mode byte
    SimCalibration cal;
};

// The flow channel's count of a flow percent, by the channel's kind.
uint16_t flowCount(double percent, const SimCalibration& c);

// Linear count of a value between a zero count and a high point.
uint16_t countFor(double value, int lowCount, int hiCount, double hiReal, double loReal = 0);

// Probe counts for a temperature in deg F.
uint16_t rtdCount(double tempF, const SimCalibration& cal); // versions 3, 4, 7, 9, 11
uint16_t dividerCount(double tempF, const SimCalibration& cal); // version 2 (resistor divider)

// Dial indicator bytes for a lift in inches: format A (4 bytes, inch display)
// and format B (5 bytes, inch display).
Bytes dialFormatA(double lift);
Bytes dialFormatB(double lift);

Bytes encodeVer2(const PhysicalBench& b, const EncodeOptions& o);
Bytes encodeVer3(const PhysicalBench& b, const EncodeOptions& o); // 3, 4, 7, 9
Bytes encodeVer11(const PhysicalBench& b, const EncodeOptions& o);
Bytes encodeVer12(const PhysicalBench& b, const EncodeOptions& o);
Bytes encodeRevD(const PhysicalBench& b, const EncodeOptions& o);
Bytes encodeCompanion(const PhysicalBench& b, const EncodeOptions& o, const uint8_t regs[256]);
// Versions 5 (328 characters) and 10 (316): hexadecimal text between STX and ETX.
Bytes encodeFlowCom(const PhysicalBench& b, const EncodeOptions& o, int length, const uint8_t regs[256]);
// Version 8 text models: one 9-character line plus CR, before the XOR key.
std::string textModelLine(const PhysicalBench& b, const EncodeOptions& o);

// Swirl meter frame (255, 255, low, high) and tumble meter frame
// (255, 255, a low, a high, b low, b high, sum).
Bytes swirlFrame(int value);
Bytes tumbleFrame(int a, int b);

// Flow Com / Companion register numbers of the calibration the electronics hold.
namespace reg {
constexpr int kZero0 = 87; // zero counts of channels 0..7 at 87 + 2i
constexpr int kFull0 = 103; // full scales of channels 0..7 at 103 + 2i
constexpr int kSetpointCounts = 146;
constexpr int kSetpointFraction = 150;
constexpr int kRangeStatus = 152; // bit 0 set: exhaust
} // namespace reg
// Byte registers: a 16-bit register r holds its high byte at r and low byte at r + 1.
void defaultFlowComRegisters(uint8_t regs[256]);
uint16_t registerWord(const uint8_t regs[256], int r);

} // namespace benchsim
