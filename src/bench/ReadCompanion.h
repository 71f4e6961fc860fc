#pragma once
#include "bench/FlowComValues.h"
#include "bench/FrameReader.h"

namespace parvane {

// Companion electronics, version 6: one 84-byte binary frame (see ReadCompanion.cpp).
FrameResult ReadCompanion(std::span<const uint8_t> frame, const ReaderContext& ctx, SensorReadings& r);

// Takes the fields out of a Companion frame; used by the reader and by the
// calibration read and write.
FrameDrop parseCompanionFrame(std::span<const uint8_t> frame, FlowComRaw& raw);

} // namespace parvane
