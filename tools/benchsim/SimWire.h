#pragma once
// Byte-level helpers of the simulated devices. They are written from the
// devices' side (encoding), independently of the program's readers, so a
// misreading on one side is not mirrored on the other.
#include <cstdint>
#include <string>
#include <vector>

namespace benchsim {

using Bytes = std::vector<uint8_t>;

// CRC-16, polynomial 0x1021, initial value 0, no reflection, no final XOR.
uint16_t crc16Xmodem(const uint8_t* data, size_t n);

// Appends the CRC of everything in `frame` so far, high byte first.
void appendCrc(Bytes& frame);

void putLE(Bytes& f, size_t at, uint16_t v);
void putBE(Bytes& f, size_t at, uint16_t v);

// Sign-and-magnitude 16-bit word: bit 15 = negative, bits 0-14 = magnitude
// (the magnitude is clipped to 0x7FFF).
uint16_t signMagnitude(int v);

// Round half to even, then clip into 0..65535 (counts travel as unsigned words).
uint16_t toWord(double v);

// Upper-case hexadecimal digits of v, `digits` wide (the low digits of v).
std::string hexDigits(unsigned v, int digits);

} // namespace benchsim
