#pragma once
// The sensor calibration: two-point calibrations of every channel, the
// temperature bridge data, port assignments, the electronics version, the
// depression control gains and the automatic-test times. Saved in "Tarvik.cal"
// (SensorCalibrationFile).
#include <cstdint>

namespace parvane {

// Bridge data of one temperature probe; the probes' sets are kept apart so a
// conversion for probe n picks set n.
struct TemperatureProbeCal {
    float BrRes = 2210; // bridge resistor (ohms)
    int32_t TCalCount = 1260; // count read with the T calibration resistor
    int32_t RCalCount = 3122; // count read with the R calibration resistor
    float RtdGain = 10.772218704223633f; // bridge amplifier gain
    float BrRatio = 1.447f; // stored and shown only

    bool operator==(const TemperatureProbeCal&) const = default;
};

struct SensorCalibration {
    int16_t SensorPort = 1; // 0-based: port number = value + 1
    int16_t DCPort = 2; // 0-based
    int16_t TmbPort = 1; // 0-based; 9 = tumble inside the sensor frame
    // 0-3 serial port 1-4; 4 inside the sensor frame; 5 auxiliary channel;
    // 6, 7 Flow Com auxiliary channel 6 or 7; 8 none; 9-260 serial port 5-256.
    int32_t SwirlPort = 1;
    int32_t HardwareVer = 8;
    float StabilizeTime = 6; // s
    float SampleTime = 5; // s
    int32_t DCVer = 0; // 0 none, 1 motor controller on DCPort, 2 by the electronics

    int32_t DeprLowCount = 990, DeprHiCount = 2200;
    float DeprHiReal = 32; // in H2O
    int32_t FlowLowCount = 990, FlowHiCount = 3200;
    float FlowHiReal = 100;
    int32_t PitotLowCount = 990, PitotHiCount = 2200;
    float PitotHiReal = 32; // in H2O
    int32_t AuxLowCount = 1000, AuxHiCount = 2000;
    float AuxLoReal = 0, AuxHiReal = 100;
    int32_t Aux2LowCount = 1000, Aux2HiCount = 2000;
    float Aux2LoReal = 0, Aux2HiReal = 100;
    int32_t RHLowCount = 800, RHHiCount = 4000;
    float RHLoReal = 0, RHHiReal = 100; // percent

    float Temp1Adjust = 0, Temp2Adjust = 0; // F added to each probe
    int32_t Temp1Kind = 1, Temp2Kind = 1; // 1 "R Style" (platinum), other "T Style" (thermistor)
    int32_t DLGKind = 0; // dial indicator: 0 none, 1 format A, other format B
    float TCalResistor = 442; // ohms
    float RCalResistor = 1335; // ohms
    TemperatureProbeCal Probe1;
    TemperatureProbeCal Probe2;

    int16_t PGain = 82, DGain = 45, YGain = 42; // depression control tuning

    const TemperatureProbeCal& probe(int n) const { return n == 2 ? Probe2 : Probe1; }
    TemperatureProbeCal& probe(int n) { return n == 2 ? Probe2 : Probe1; }

    bool operator==(const SensorCalibration&) const = default;
};

SensorCalibration DefaultSensorCalibration();

} // namespace parvane
