#pragma once
// Fixed-width number texts. `FormatFixed` is the one number formatter; every
// item, axis and live-display text goes through it, so reports line up.
#include "model/Units.h"

#include <QString>
#include <cstddef>
#include <cstdint>

namespace parvane {

// The value rounded to `decimals` places. With decimals > 0 and intDigits <= 0
// there is no leading zero (".50"); otherwise at least one integer digit. With
// intDigits > 0 the text is padded on the left with spaces to intDigits (no
// decimals) or intDigits + 1 + decimals; a longer text is not cut.
QString FormatFixed(double value, int intDigits, int decimals);

// The same into a caller's buffer (at least kFormatFixedCapacity bytes);
// returns the length written. NaN and infinities give "NaN", "Inf", "-Inf".
inline constexpr std::size_t kFormatFixedCapacity = 400;
std::size_t formatFixedTo(char* out, double value, int intDigits, int decimals);

// A data item's value converted for display and formatted in its item format;
// flow ranges show as "I3" / "E3"; an id without a format gives "".
QString ItemText(float value, int32_t dataId, bool carb, const Units& units);

// An x-axis value in its mode's format; an unknown mode gives "".
QString XValueText(float value, int32_t mode, const Units& units);

// Live displays of the measuring window. `resolution`: 1 coarse, 2 rounded,
// anything else fine.
QString liveDepressionText(float value, int resolution, const Units& units);
QString liveCarbDepressionText(float value, int resolution, const Units& units);
QString liveFlowText(float value, int resolution, const Units& units);
QString liveTemperatureText(float value, int resolution, const Units& units);

// A length (valve and port geometry) in the length format: converted as a
// length, with intDigits + 2 and decimals - 2 when metric.
QString lengthText(float value, int intDigits, int decimals, const Units& units);

// Right-aligns `text` into `width` characters and cuts it to that width.
QString fitRight(const QString& text, int width);

} // namespace parvane
