#include "bench/SensorCalibration.h"

namespace parvane {

SensorCalibration DefaultSensorCalibration()
{
    return SensorCalibration {};
}

SensorCalibration& activeSensorCalibration()
{
    static SensorCalibration cal = DefaultSensorCalibration();
    return cal;
}

} // namespace parvane
