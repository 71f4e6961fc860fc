#pragma once
#include "bench/FrameReader.h"

namespace parvane {

// Version 3, 4, 7 and 9 electronics: one 25-byte frame (see ReadSensorsVer3.cpp).
FrameResult ReadSensorsVer3(std::span<const uint8_t> frame, const ReaderContext& ctx, SensorReadings& r);

// Dial bytes, status and valve steps, shared with the version 11 frame.
void readVer3Trailer(std::span<const uint8_t> frame, const SensorCalibration& cal, SensorReadings& r);

} // namespace parvane
