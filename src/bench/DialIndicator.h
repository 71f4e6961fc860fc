#pragma once
// Digital dial indicator readings carried inside the sensor frames.
//
// Format A, 4 bytes d1..d4: six BCD digits d1 high, d1 low, d2 high, d2 low,
// d3 high, d3 low; d4 bits 0-2 are the display (5 inch, 6 millimetre, else
// invalid), d4 bit 4 the sign. Value = digits / 1000, then / 100 for inches
// or x 1/25.4 for millimetres.
//
// Format B, 5 bytes d1..d5: m = d4 high nibble is the decimal exponent and
// tells the display (4 inch with d5 low nibble 1; 2 millimetre with d5 low
// nibble 0; anything else invalid). Digits, most significant first: d2 low,
// d2 high, d3 low, d3 high, d4 low. Value = digits / 10^m, negative when d1
// bit 3 is clear, x 1/25.4 for millimetres.
#include <cstdint>
#include <span>

namespace parvane {

struct DialReading {
    bool valid = false;
    float inches = 0;
};

DialReading dialFormatA(std::span<const uint8_t, 4> d);
DialReading dialFormatB(std::span<const uint8_t, 5> d);

// Format A when DLGKind is 1, else format B, over the five dial bytes of a frame.
DialReading dialByKind(int dlgKind, std::span<const uint8_t, 5> d);

} // namespace parvane
