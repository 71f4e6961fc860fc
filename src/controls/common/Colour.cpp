/*
 * Converts between packed colour values and QColor. A value flagged as a system colour is resolved
 * by paletteSlot to a palette group and role, taken from the application's palette unless a
 * palette is passed in. Any other value is unpacked with red in the low byte, green in the next
 * and blue in the third. fromQColor packs a colour back through rgbColour after converting it to
 * RGB.
 */
#include "controls/common/Colour.h"

#include <QGuiApplication>

namespace controlkit {

PaletteSlot paletteSlot(uint32_t systemColourValue)
{
    using P = QPalette;
    // Only the low byte selects the entry; the higher bits are ignored here.
    const auto index = static_cast<SystemColour>(systemColourValue & 0xFFu);
    switch (index) {
    case SystemColour::ScrollBar:
        // Several entries share a slot; ScrollBar and ButtonFace, for example, both map to the
        // active Button role.
        return { P::Active, P::Button };
    case SystemColour::Desktop:
        return { P::Active, P::Window };
    case SystemColour::ActiveCaption:
        return { P::Active, P::Highlight };
    case SystemColour::InactiveCaption:
        return { P::Inactive, P::Highlight };
    case SystemColour::Menu:
        return { P::Active, P::Window };
    case SystemColour::Window:
        return { P::Active, P::Base };
    case SystemColour::WindowFrame:
        return { P::Active, P::Shadow };
    case SystemColour::MenuText:
        return { P::Active, P::WindowText };
    case SystemColour::WindowText:
        return { P::Active, P::Text };
    case SystemColour::CaptionText:
        return { P::Active, P::HighlightedText };
    case SystemColour::ActiveBorder:
        return { P::Active, P::Mid };
    case SystemColour::InactiveBorder:
        return { P::Inactive, P::Mid };
    case SystemColour::AppWorkspace:
        return { P::Active, P::Dark };
    case SystemColour::Highlight:
        return { P::Active, P::Highlight };
    case SystemColour::HighlightText:
        return { P::Active, P::HighlightedText };
    case SystemColour::ButtonFace:
        return { P::Active, P::Button };
    case SystemColour::ButtonShadow:
        return { P::Active, P::Dark };
    case SystemColour::GrayText:
        return { P::Disabled, P::Text };
    case SystemColour::ButtonText:
        return { P::Active, P::ButtonText };
    case SystemColour::InactiveCaptionText:
        return { P::Inactive, P::HighlightedText };
    case SystemColour::ButtonHighlight:
        return { P::Active, P::Light };
    case SystemColour::DarkShadow:
        return { P::Active, P::Shadow };
    case SystemColour::Light:
        return { P::Active, P::Midlight };
    case SystemColour::InfoText:
        return { P::Active, P::ToolTipText };
    case SystemColour::InfoBackground:
        return { P::Active, P::ToolTipBase };
    }
    // An index with no matching case falls back to the active Window colour.
    return { P::Active, P::Window };
}

QColor toQColor(uint32_t colour, const QPalette& palette)
{
    if (isSystemColour(colour)) {
        const PaletteSlot slot = paletteSlot(colour);
        return palette.color(slot.group, slot.role);
    }
    // Example: 0x00336699 unpacks to red 0x99, green 0x66 and blue 0x33.
    return QColor(int(colour & 0xFFu), int((colour >> 8) & 0xFFu), int((colour >> 16) & 0xFFu));
}

QColor toQColor(uint32_t colour)
{
    // The palette is read at call time, so the result follows any palette change made since.
    return toQColor(colour, QGuiApplication::palette());
}

uint32_t fromQColor(const QColor& colour)
{
    // Any colour spec converts to RGB first; alpha is dropped.
    const QColor rgb = colour.toRgb();
    return rgbColour(uint8_t(rgb.red()), uint8_t(rgb.green()), uint8_t(rgb.blue()));
}

} // namespace controlkit
