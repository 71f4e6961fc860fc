#pragma once
// What Flow Com (versions 5, 10) and Companion (version 6) electronics send,
// once taken out of their frames, and how it becomes readings. Both report
// per channel i a decimal exponent e(i), a zero count Z(i) and a full scale
// F(i) (channel 0 flow, 1 depression, 2 pitot, 6 and 7 auxiliary).
#include "bench/SensorCalibration.h"
#include "bench/SensorReadings.h"

#include <array>
#include <cstdint>
#include <vector>

namespace parvane {

struct FlowComRaw {
    int status = 0; // bit 6 record key (Companion: bit 7 lift valid)
    int mode = 0; // ElectronicsMode
    int32_t flowCount = 0, deprCount = 0, pitotCount = 0, swirlCount = 0, auxCount = 0;
    int32_t temp1Count = 0, temp2Count = 0;
    int temp1Segment = 0, temp1Position = 0, temp2Segment = 0, temp2Position = 0;
    std::array<int, 15> e {};
    std::array<int32_t, 8> Z {};
    std::array<int32_t, 8> F {};
    int32_t span = 0; // flow span d
    int32_t rangeFlowRaw = 0; // flow of the current range, m3/h x 10^e(9)
    int range = 0; // magnitude of the selected range
    int rangeStatus = 0; // bit 0 set = exhaust
};

// Fills the readings from raw values. Companion frames differ in three
// points: the depression keeps its sign except in mode 5, and the swirl of
// channel 6 has no lower cut.
void applyFlowComValues(const FlowComRaw& raw, bool companion, int32_t swirlPort, SensorReadings& r);

// 10^e as a double; exponents arrive as whole bytes (0..255).
double tenTo(int e);

// The electronics' calibration into the sensor calibration (flow, depression,
// pitot and auxiliary zero and high counts).
void applyFlowComCalibration(const FlowComRaw& raw, SensorCalibration& cal);

struct RegisterWrite {
    int reg;
    int value; // 1..65535
    bool operator==(const RegisterWrite&) const = default;
};
// The registers that put the sensor calibration into the electronics; a
// computed value outside 1..65535 is left out.
std::vector<RegisterWrite> flowComCalibrationRegisters(const FlowComRaw& raw, const SensorCalibration& cal);

} // namespace parvane
