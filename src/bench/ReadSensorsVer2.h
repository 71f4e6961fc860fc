#pragma once
#include "bench/FrameReader.h"

namespace parvane {

// Version 2 electronics: one 24-byte frame (see ReadSensorsVer2.cpp).
FrameResult ReadSensorsVer2(std::span<const uint8_t> frame, const ReaderContext& ctx, SensorReadings& r);

} // namespace parvane
