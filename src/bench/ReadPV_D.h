#pragma once
#include "bench/FrameReader.h"

namespace parvane {

// The system's own electronics, model code 5 ("Rev. D (has pitot)"): one
// 23-byte frame (see ReadPV_D.cpp).
FrameResult ReadPV_D(std::span<const uint8_t> frame, const ReaderContext& ctx, SensorReadings& r);

} // namespace parvane
