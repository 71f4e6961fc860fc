/*
 * Turns a frame drop reason into text and decodes the range word that several protocol versions
 * share.
 */
#include "bench/FrameReader.h"

#include "bench/SensorConversions.h"

#include <algorithm>

namespace parvane {

const char* frameDropText(FrameDrop drop)
{
    switch (drop) {
    case FrameDrop::None:
        return "decoded";
    case FrameDrop::Length:
        return "wrong length";
    case FrameDrop::Checksum:
        return "bad checksum";
    case FrameDrop::Delimiters:
        return "missing STX or ETX";
    case FrameDrop::Digit:
        return "bad digit";
    case FrameDrop::Mode:
        return "unknown mode byte";
    case FrameDrop::LineLength:
        return "wrong line length";
    }
    // Reached only for a value outside the enumerators.
    return "dropped";
}

int16_t rangeFromWord(uint16_t word, uint8_t status)
{
    // 512 counts per range step, half steps to even: 768 -> 2, 1792 -> 4.
    int32_t r = roundToInt32(1.0 + word / 512.0);
    // Large words saturate: 65535 gives 129, clipped to 9.
    r = std::clamp(r, 1, 9);
    // Status bit 5 set means a positive range; clear means exhaust.
    return int16_t((status & 0x20) ? r : -r);
}

} // namespace parvane
