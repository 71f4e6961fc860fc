#pragma once
#include "bench/FrameReader.h"

namespace parvane {

// Version 11 electronics: one 29-byte frame (see ReadSensorsVer3Ext.cpp).
FrameResult ReadSensorsVer3Ext(std::span<const uint8_t> frame, const ReaderContext& ctx, SensorReadings& r);

} // namespace parvane
