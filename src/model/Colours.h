#pragma once
// Colours as the program passes them around: 0x00BBGGRR, top bit set for a
// system colour.
#include <cstdint>
#include <utility>

namespace parvane {

inline constexpr uint32_t rgb(int r, int g, int b)
{
    return uint32_t(r & 0xFF) | (uint32_t(g & 0xFF) << 8) | (uint32_t(b & 0xFF) << 16);
}
inline constexpr int redOf(uint32_t c)
{
    return int(c & 0xFF);
}
inline constexpr int greenOf(uint32_t c)
{
    return int((c >> 8) & 0xFF);
}
inline constexpr int blueOf(uint32_t c)
{
    return int((c >> 16) & 0xFF);
}

struct HSV {
    double hue = 0; // degrees, 0 <= h < 360
    double saturation = 0; // 0..1
    double value = 0; // 0..1
};

// The hexcone rule.
HSV ColorToHSV(uint32_t rgbColor);
// Hue 360 is 0; each channel is the rounded value x 255.
uint32_t HSVToColor(double hue, double saturation, double value);
// The colour at full value, and its hue turned 330 degrees at value 0.3.
std::pair<uint32_t, uint32_t> ShadesOf(uint32_t rgbColor);
// Entry i (taken modulo 16) of the classic 16-colour palette, 0x00BBGGRR.
uint32_t QBColor(int i);
// 0..7: 4 for the top bit of red, 2 of green, 1 of blue.
int ColorToQBIndex(uint32_t rgbColor);

} // namespace parvane
