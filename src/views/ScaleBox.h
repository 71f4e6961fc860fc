#pragma once
// The range boxes of the graph setups and the curve editor: a value stored in
// English units, shown in display units in a fixed-width format that follows
// the unit system, read back with the inverse conversion and clipped to the
// row's limit. A box the operator did not edit gives back its stored value
// untouched, so opening a dialog and pressing OK changes nothing.
#include "model/Units.h"

#include <QString>

namespace parvane::views {

enum class Conv { None, Length, Area, Velocity, Temperature, Flow, Depression, CarbDepression };

float toDisplay(const Units& units, Conv conv, float stored);
float fromDisplay(const Units& units, Conv conv, float shown);

// A box row as given for the inch system; `shifted` moves the digits for the
// other unit systems.
struct BoxFormat {
    Conv conv = Conv::None;
    int intDigits = 4;
    int decimals = 1;
    float limit = 9999.9f; // |stored value| at most this
};
// Booster boxes also trade an integer digit for a decimal while carburetor
// depressions are shown in mercury.
BoxFormat shifted(const BoxFormat& english, const Units& units);

// The box text of a stored value (right-aligned, FormatFixed).
QString boxText(const BoxFormat& fmt, const Units& units, float stored);
// A typed text as a number: a text that is not a number reads 0.
float readNumber(const QString& text);

class RangeBox {
public:
    RangeBox() = default;
    RangeBox(const BoxFormat& english, const Units& units, float stored);

    const QString& text() const { return text_; }
    void setText(const QString& t) { text_ = t; }
    // Leaving the box: an edited text is read, converted, clipped and shown
    // again. Returns false when it had to be clipped (the caller beeps).
    bool leave();
    // The stored value: the original one while the text is as shown.
    float stored();
    bool edited() const { return text_ != shown_; }

private:
    BoxFormat fmt_;
    Units units_;
    float stored_ = 0;
    QString shown_;
    QString text_;
};

} // namespace parvane::views
