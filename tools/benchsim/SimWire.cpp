/*
 * Encodes values the way the simulated devices put them on the wire. This covers a CRC-16 appended
 * high byte first, 16-bit words written little- or big-endian into an existing frame,
 * sign-magnitude and clipped unsigned words, and fixed-width hexadecimal text.
 */
#include "SimWire.h"

#include <algorithm>
#include <cmath>

namespace benchsim {

uint16_t crc16Xmodem(const uint8_t* data, size_t n)
{
    uint16_t crc = 0;
    for (size_t i = 0; i < n; ++i) {
        // Each byte enters the top of the register and is shifted out most significant bit first.
        crc ^= uint16_t(data[i]) << 8;
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x8000) ? uint16_t((crc << 1) ^ 0x1021) : uint16_t(crc << 1);
    }
    return crc;
}

void appendCrc(Bytes& frame)
{
    const uint16_t c = crc16Xmodem(frame.data(), frame.size());
    frame.push_back(uint8_t(c >> 8));
    frame.push_back(uint8_t(c & 0xFF));
}

void putLE(Bytes& f, size_t at, uint16_t v)
{
    // Writes in place at at and at+1, so the frame must already be that long; nothing is appended.
    f[at] = uint8_t(v & 0xFF);
    f[at + 1] = uint8_t(v >> 8);
}

void putBE(Bytes& f, size_t at, uint16_t v)
{
    f[at] = uint8_t(v >> 8);
    f[at + 1] = uint8_t(v & 0xFF);
}

uint16_t signMagnitude(int v)
{
    // For example, -5 gives 0x8005, and -40000 is clipped to magnitude 0x7FFF, giving 0xFFFF.
    const int mag = std::min(std::abs(v), 0x7FFF);
    return uint16_t(mag | (v < 0 ? 0x8000 : 0));
}

uint16_t toWord(double v)
{
    // NaN and infinities become 0. Otherwise 2.5 rounds to 2, 3.5 rounds to 4, and -3 clips to 0.
    if (!std::isfinite(v))
        return 0;
    const double r = std::nearbyint(v); // default rounding mode: half to even
    return uint16_t(std::clamp(r, 0.0, 65535.0));
}

std::string hexDigits(unsigned v, int digits)
{
    static const char* kHex = "0123456789ABCDEF";
    std::string s(size_t(digits), '0');
    // Digits are filled from the right, so hexDigits(0x1A3, 2) gives "A3".
    for (int i = digits - 1; i >= 0; --i) {
        s[size_t(i)] = kHex[v & 0xF];
        v >>= 4;
    }
    return s;
}

} // namespace benchsim
