/*
 * Converts colours packed as 0x00BBGGRR between RGB and hue, saturation and value, derives a
 * bright and a dark shade from one colour, and maps colours to and from a 16-entry palette.
 * ShadesOf passes a colour through ColorToHSV and then twice through HSVToColor, so both
 * conversions keep hue in degrees and saturation and value in 0..1.
 */
#include "model/Colours.h"

#include <algorithm>
#include <cmath>

namespace parvane {

HSV ColorToHSV(uint32_t c)
{
    double r = redOf(c) / 255.0, g = greenOf(c) / 255.0, b = blueOf(c) / 255.0;
    double mx = std::max({ r, g, b });
    double mn = std::min({ r, g, b });
    double delta = mx - mn;
    HSV hsv;
    hsv.value = mx;
    hsv.saturation = mx > 0 ? delta / mx : 0;
    // A grey has equal channels and so no hue; hue stays 0. For example, rgb(128,128,128) gives
    // value about 0.502 and saturation 0.
    if (delta <= 0)
        return hsv;
    double h;
    // Hue is first found in sixths: red largest gives -1..1, green 1..3 and blue 3..5. For
    // example, pure blue gives 4 + 0 = 4, which becomes 240 degrees.
    if (mx == r)
        h = (g - b) / delta;
    else if (mx == g)
        h = 2 + (b - r) / delta;
    else
        h = 4 + (r - g) / delta;
    h *= 60;
    if (h < 0)
        h += 360;
    hsv.hue = h;
    return hsv;
}

uint32_t HSVToColor(double hue, double s, double v)
{
    // fmod keeps the sign, so -30 stays -30 here and is then wrapped to 330.
    hue = std::fmod(hue, 360.0);
    if (hue < 0)
        hue += 360;
    double r, g, b;
    if (s <= 0) {
        r = g = b = v;
    } else {
        double h = hue / 60;
        // Hue is below 360 at this point, so h is below 6 and the default case is sector 5.
        int sector = int(std::floor(h));
        double f = h - sector;
        double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
        switch (sector) {
        case 0:
            r = v, g = t, b = p;
            break;
        case 1:
            r = q, g = v, b = p;
            break;
        case 2:
            r = p, g = v, b = t;
            break;
        case 3:
            r = p, g = q, b = v;
            break;
        case 4:
            r = t, g = p, b = v;
            break;
        default:
            r = v, g = p, b = q;
            break;
        }
    }
    auto channel = [](double x) { return int(std::lround(std::clamp(x, 0.0, 1.0) * 255)); };
    return rgb(channel(r), channel(g), channel(b));
}

std::pair<uint32_t, uint32_t> ShadesOf(uint32_t c)
{
    HSV hsv = ColorToHSV(c);
    uint32_t bright = HSVToColor(hsv.hue, hsv.saturation, 1.0);
    // Hue is rounded to a whole degree before turning. For example, 240 becomes 570 mod 360 = 210.
    double turned = std::fmod(std::round(hsv.hue + 330), 360.0);
    uint32_t dark = HSVToColor(turned, hsv.saturation, 0.3);
    return { bright, dark };
}

int ColorToQBIndex(uint32_t c)
{
    return (redOf(c) & 0x80 ? 4 : 0) + (greenOf(c) & 0x80 ? 2 : 0) + (blueOf(c) & 0x80 ? 1 : 0);
}

namespace {
constexpr uint32_t kPalette[16] = {
    rgb(0, 0, 0),
    rgb(0, 0, 128),
    rgb(0, 128, 0),
    rgb(0, 128, 128),
    rgb(128, 0, 0),
    rgb(128, 0, 128),
    rgb(128, 128, 0),
    rgb(192, 192, 192),
    rgb(128, 128, 128),
    rgb(0, 0, 255),
    rgb(0, 255, 0),
    rgb(0, 255, 255),
    rgb(255, 0, 0),
    rgb(255, 0, 255),
    rgb(255, 255, 0),
    rgb(255, 255, 255),
};
} // namespace

uint32_t QBColor(int i)
{
    // The double modulo also maps negative indexes into the table, so -1 gives entry 15.
    return kPalette[((i % 16) + 16) % 16];
}

} // namespace parvane
