#pragma once
// What the windows that talk to the bench are given by the program: the one
// SensorIO (null until the sensor calibration has been read at start-up), the
// sensor calibration, the active bench and the ports behind them.
#include "bench/BenchCal.h"
#include "bench/SensorCalibration.h"
#include "bench/SensorIO.h"
#include "core/serial/SerialPorts.h"

#include <functional>

namespace parvane {

struct BenchServices {
    std::function<SensorIO*()> sensorIO;
    // After the bench setup changed the ports or the hardware version.
    std::function<void()> reopenSensorIO;
    SensorCalibration& sensorCalibration;
    bench::ActiveBench& activeBench;
    SerialPorts& ports;
    IoScheduler& scheduler;
};

} // namespace parvane
