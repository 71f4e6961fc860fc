#pragma once
#include "bench/FlowComValues.h"
#include "bench/FrameReader.h"

namespace parvane {

// Flow Com electronics, versions 5 (328-byte frame) and 10 (316 bytes):
// hexadecimal text between STX and ETX (see ReadFlowCom.cpp).
FrameResult ReadFlowCom(std::span<const uint8_t> frame, const ReaderContext& ctx, SensorReadings& r);

// Takes the fields out of a Flow Com frame; used by the reader and by the
// calibration read and write.
FrameDrop parseFlowComFrame(std::span<const uint8_t> frame, FlowComRaw& raw);

} // namespace parvane
