#pragma once
// What every frame reader shares. A reader is a pure function over one frame's
// bytes: it fills a SensorReadings or says why the frame was dropped, and it
// names any reply the electronics expect (sent by SensorIO, not the reader).
// Port I/O, pacing and re-synchronisation live outside the readers.
#include "bench/SensorCalibration.h"
#include "bench/SensorReadings.h"

#include <cstdint>
#include <span>
#include <vector>

namespace parvane {

enum class FrameDrop {
    None, // decoded
    Length, // not the frame length of the version
    Checksum, // CRC over the frame is not 0
    Delimiters, // text frame without STX first and ETX last
    Digit, // a character that is not a (hexadecimal) digit where one belongs
    Mode, // a mode byte outside what the electronics define
    LineLength, // a text line that is not 9 characters
};

const char* frameDropText(FrameDrop drop);

struct FrameResult {
    FrameDrop drop = FrameDrop::None;
    // Bytes the electronics expect back after this frame (an acknowledgement,
    // a cleared status register); empty for none. Sent only on an open port.
    std::vector<uint8_t> reply;

    bool ok() const { return drop == FrameDrop::None; }
};

// What a reader needs to know besides the frame.
struct ReaderContext {
    const SensorCalibration& cal;
    int modelCode = 0; // BenchModelCode of the active bench (version 8)
};

// Frame lengths in bytes; 0 for versions without a framed protocol.
namespace FrameLengths {
constexpr int kVer2 = 24;
constexpr int kVer3 = 25;
constexpr int kVer3Ext = 29;
constexpr int kTKB = 22;
constexpr int kPV_D = 23;
constexpr int kPVThreshold = 9; // the text protocol's receive threshold
constexpr int kFlowCom = 328;
constexpr int kFlowComShort = 316;
constexpr int kCompanion = 84;
} // namespace FrameLengths

// Little- and big-endian 16-bit words at byte i.
inline uint16_t le16(std::span<const uint8_t> f, size_t i)
{
    return uint16_t(f[i] | (f[i + 1] << 8));
}
inline uint16_t be16(std::span<const uint8_t> f, size_t i)
{
    return uint16_t((f[i] << 8) | f[i + 1]);
}
// Sign and magnitude: bit 15 set means the negative of bits 0-14.
inline int32_t signMagnitude(uint16_t w)
{
    const int32_t m = w & 0x7FFF;
    return (w & 0x8000) ? -m : m;
}

} // namespace parvane

namespace parvane {

// Range from the range word of versions 2, 3, 4, 9 and 11: round(1 + word /
// 512) half to even, clipped to 1..9; exhaust (negative) when status bit 5 is clear.
int16_t rangeFromWord(uint16_t word, uint8_t status);

} // namespace parvane
