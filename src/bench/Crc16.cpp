/*
 * Computes the frame CRC one byte at a time from a 256-entry table, built at compile time by
 * shifting each byte value through eight steps of polynomial 0x1021, most significant bit first.
 */
#include "bench/Crc16.h"

#include <array>

namespace parvane {
namespace {

constexpr std::array<uint16_t, 256> makeTable()
{
    std::array<uint16_t, 256> t {};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t c = uint16_t(i << 8);
        for (int b = 0; b < 8; ++b)
            c = (c & 0x8000) ? uint16_t((c << 1) ^ 0x1021) : uint16_t(c << 1);
        t[i] = c;
    }
    return t;
}

constexpr std::array<uint16_t, 256> kTable = makeTable();

} // namespace

uint16_t crc16Xmodem(std::span<const uint8_t> bytes)
{
    uint16_t crc = 0;
    for (uint8_t b : bytes)
        crc = uint16_t((crc << 8) ^ kTable[((crc >> 8) ^ b) & 0xFF]);
    return crc;
}

} // namespace parvane
