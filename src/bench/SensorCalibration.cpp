/*
 * Returns a SensorCalibration holding only its in-class member defaults.
 */
#include "bench/SensorCalibration.h"

namespace parvane {

SensorCalibration DefaultSensorCalibration()
{
    return SensorCalibration {};
}

} // namespace parvane
