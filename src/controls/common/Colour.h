#pragma once
// Colours cross every control interface as uint32_t 0x00BBGGRR (red in the low
// byte). A value with the top bit set names a system colour by its low byte
// (0x8000000F is the face colour of buttons); it becomes a QColor only where a
// control draws, through the palette of that moment.
#include <QColor>
#include <QPalette>
#include <cstdint>

namespace controlkit {

constexpr uint32_t kSystemColourBit = 0x80000000u;

// Indices of the system colours (the low byte of a system colour value).
enum class SystemColour : uint8_t {
    ScrollBar = 0,
    Desktop = 1,
    ActiveCaption = 2,
    InactiveCaption = 3,
    Menu = 4,
    Window = 5,
    WindowFrame = 6,
    MenuText = 7,
    WindowText = 8,
    CaptionText = 9,
    ActiveBorder = 10,
    InactiveBorder = 11,
    AppWorkspace = 12,
    Highlight = 13,
    HighlightText = 14,
    ButtonFace = 15,
    ButtonShadow = 16,
    GrayText = 17,
    ButtonText = 18,
    InactiveCaptionText = 19,
    ButtonHighlight = 20,
    DarkShadow = 21,
    Light = 22,
    InfoText = 23,
    InfoBackground = 24,
};

constexpr bool isSystemColour(uint32_t colour)
{
    return (colour & kSystemColourBit) != 0;
}
constexpr uint32_t systemColour(SystemColour which)
{
    return kSystemColourBit | static_cast<uint8_t>(which);
}
constexpr uint32_t rgbColour(uint8_t r, uint8_t g, uint8_t b)
{
    return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16);
}

// The palette role and group that stand for a system colour; unknown indices
// fall back to the window background.
struct PaletteSlot {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};
PaletteSlot paletteSlot(uint32_t systemColourValue);

// 0x00BBGGRR (or a system colour, resolved through `palette`) to a QColor.
QColor toQColor(uint32_t colour, const QPalette& palette);
// Same, resolved through the application's palette.
QColor toQColor(uint32_t colour);
// A QColor to 0x00BBGGRR; alpha is dropped.
uint32_t fromQColor(const QColor& colour);

} // namespace controlkit
