#pragma once
// The earlier product's DOS sensor calibration ("TARVIK.CAL", 64, 98 or 114
// bytes) brought into the program's sensor calibration. The file holds only
// part of the calibration: the rest (ports, electronics version, second
// auxiliary and humidity channels, gains, times, and whatever a shorter file
// lacks) stays as it is.
#include "bench/SensorCalibration.h"
#include "model/DosFiles.h"

#include <QString>

namespace parvane {

void applyDosSensorCal(const dos::DosSensorCal& file, SensorCalibration& cal);

// Reads the file and applies it; false, with `cal` untouched, for a missing
// file or one of another length.
bool importDosSensorCal(const QString& path, SensorCalibration& cal);

} // namespace parvane
