#pragma once
// CRC-16 of the binary frames: polynomial 0x1021, initial value 0, no
// reflection, no final XOR (the XMODEM variant). "123456789" gives 0x31C3.
#include <cstdint>
#include <span>

namespace parvane {

uint16_t crc16Xmodem(std::span<const uint8_t> bytes);

// A frame ends with the CRC of the bytes before it, high byte first, so the
// CRC over the whole frame is 0.
inline bool frameCrcOk(std::span<const uint8_t> frame)
{
    return frame.size() >= 2 && crc16Xmodem(frame) == 0;
}

} // namespace parvane
