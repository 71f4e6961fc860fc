#pragma once
// The editor pages' fields as one table: each field's label, the property it
// edits, how it is shown and how typed text becomes the stored value, by unit
// system and test kind. Every page of the setup window, in both of its modes,
// reads and writes through it, so a value is converted in one place only.
#include "model/TestCondition.h"
#include "model/Units.h"

#include <QString>
#include <optional>
#include <vector>

namespace parvane::setups {

enum class Field {
    // Setup page.
    Name,
    FudgeFactor,
    PitotPerLift,
    Leakage,
    CylinderNo,
    Lift, // index 1..24 (1..6 depressions of a carburetor)
    PlaneWallRow, // index plane 1..10
    PlaneCenterCol,
    CarbDescription,
    CarbMfg,
    CarbModelNo,
    CarbSerialNo,
    CarbVenturis,
    CarbJetSize,
    CarbAirBleed,
    CarbRestrictor,
    CarbPrimaryVenturi,
    CarbPrimaryBody,
    CarbPrimaryBoosterID,
    CarbPrimaryBoosterOD,
    CarbSecondaryVenturi,
    CarbSecondaryBody,
    CarbSecondaryBoosterID,
    CarbSecondaryBoosterOD,
    CustomData, // index 1..26
    // Head details page (the side chosen by FieldRef::intake).
    HeadDescription,
    HeadMfg,
    HeadModelNo,
    HeadSerialNo,
    ValvesPer,
    InnerDia,
    XArea, // index 1..4
    ProfileLength,
    EdgeRadius,
    BackcutWidth,
    BackcutAngle,
    StemDia,
    VDia,
    ProfileDia,
    ProfileTaper,
    Margin,
    BackAngle,
    BackRadius,
    SeatWidth,
    SeatAngle,
    // Conditions page.
    Barometer,
    Humidity,
    WetBulb,
    DryBulb,
};

// How a field's text is made and read.
enum class Conv {
    Text, // cut to `width` (the name is also trimmed and padded)
    Percent, // shown 100 x value; typed / 100; must be above 0
    Whole, // whole number, checked against lo..hi
    Plain, // the number as typed
    Length,
    Area,
    Flow,
    TestDepression,
    Temperature,
};

struct FieldDef {
    Field field;
    const char* label;
    Conv conv;
    int intDigits = 0;
    int decimals = 0;
    int width = 0; // texts: characters kept
    double lo = 0, hi = 0; // Whole: allowed range (lo > hi: none)
    bool plainFormat = false; // shown without the metric digits
};

const FieldDef& fieldDef(Field f);

struct FieldRef {
    Field field;
    int index = 0;
    bool intake = true; // head geometry: the side shown
};

struct FieldContext {
    Units units;
    QString installationCustomer;
};

// The field's text as its box shows it.
QString showField(const TestCondition& c, const FieldRef& r, const FieldContext& x);

// What leaving a box did: `refused` means the box beeps, shows `shown` (the
// nearest allowed or the stored value) and keeps the focus; otherwise the value
// is stored and `shown` is its formatted text.
struct Entry {
    bool refused = false;
    QString shown;
};
Entry takeField(TestCondition& c, const FieldRef& r, const QString& typed, const FieldContext& x);

// The test type list: kinds in list order. In test details mode a test by
// lift (2, 5, -1) may switch between manual and auto only; other kinds keep
// their own.
std::vector<int32_t> testKindChoices(bool testDetails, int32_t kind);
// The kind of a test type text ("By Test Pressure" also means 3); nullopt for
// an unknown text.
std::optional<int32_t> kindOfText(const QString& text);

// The flow adjustment calculator: 100 x sqrt(to / from) with "#0.00", or ""
// when it cannot be computed or is not above 0.005.
QString flowAdjustment(const QString& from, const QString& to);

} // namespace parvane::setups
