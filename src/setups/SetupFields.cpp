/*
 * Describes every editable setup field in one table and converts between a TestCondition and the
 * texts shown on the setup pages. Each table entry gives the caption, the unit conversion, the
 * digits, the text width or the whole-number range. showField and takeField both first resolve a
 * field's entry for the current condition, because test points, jet sizes and plane row/column
 * ranges change with the test kind and the page choices. Numbers pass through toDisplay and
 * fromDisplay for the chosen unit system, and metric units shift digits between integer and
 * decimal places. Typed text is trimmed, parsed, rounded or range-limited, then stored. takeField
 * returns the text to show and whether the entry was refused.
 */
#include "setups/SetupFields.h"

#include "core/IniFile.h"
#include "model/NumberFormat.h"
#include "setups/SetupEditor.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace parvane::setups {

namespace {

// As hi with a lo of 0 or more, it gives lo > hi, which takeField and resolved use as "no range".
constexpr double kNoRange = -1; // lo > hi: no range check

// clang-format off
const std::array kFields = {
    FieldDef { Field::Name, "Setup Name", Conv::Text, 0, 0, 20 },
    FieldDef { Field::FudgeFactor, "Flow Adjustment (%)", Conv::Percent, 3, 3 },
    FieldDef { Field::PitotPerLift, "Pitot Readings per Lift", Conv::Whole, 2, 0, 0, -2, 12 },
    FieldDef { Field::Leakage, "Leakage (CFM/CMM)", Conv::Flow, 2, 1 },
    FieldDef { Field::CylinderNo, "Cylinder Number", Conv::Whole, 2, 0, 0, 0, 255 },
    FieldDef { Field::Lift, "Test Point", Conv::Length, 1, 4 },
    FieldDef { Field::PlaneWallRow, "Row/Wall", Conv::Whole, 1, 0, 0, 1, 8 },
    FieldDef { Field::PlaneCenterCol, "Column/Center", Conv::Whole, 1, 0, 0, 1, 8 },
    FieldDef { Field::CarbDescription, "Description", Conv::Text, 0, 0, 25 },
    FieldDef { Field::CarbMfg, "Manufacturer", Conv::Text, 0, 0, 20 },
    FieldDef { Field::CarbModelNo, "Model Number", Conv::Text, 0, 0, 20 },
    FieldDef { Field::CarbSerialNo, "Serial Number", Conv::Text, 0, 0, 20 },
    FieldDef { Field::CarbVenturis, "Number of Venturis", Conv::Whole, 1, 0, 0, 0, kNoRange },
    FieldDef { Field::CarbJetSize, "Jet Size", Conv::Plain, 3, 0 },
    FieldDef { Field::CarbAirBleed, "Air Bleed Diameter", Conv::Length, 2, 4 },
    FieldDef { Field::CarbRestrictor, "Restrictor Plate Hole Size", Conv::Length, 2, 4 },
    FieldDef { Field::CarbPrimaryVenturi, "Venturi Diameter", Conv::Length, 2, 4 },
    FieldDef { Field::CarbPrimaryBody, "Throttle Body", Conv::Length, 2, 4 },
    FieldDef { Field::CarbPrimaryBoosterID, "Booster ID", Conv::Length, 2, 4 },
    FieldDef { Field::CarbPrimaryBoosterOD, "Booster OD", Conv::Length, 2, 4 },
    FieldDef { Field::CarbSecondaryVenturi, "Venturi Diameter", Conv::Length, 2, 4 },
    FieldDef { Field::CarbSecondaryBody, "Throttle Body", Conv::Length, 2, 4 },
    FieldDef { Field::CarbSecondaryBoosterID, "Booster ID", Conv::Length, 2, 4 },
    FieldDef { Field::CarbSecondaryBoosterOD, "Booster OD", Conv::Length, 2, 4 },
    FieldDef { Field::CustomData, "Custom Data", Conv::Text, 0, 0, 12 },
    FieldDef { Field::HeadDescription, "Description", Conv::Text, 0, 0, 25 },
    FieldDef { Field::HeadMfg, "Manufacturer", Conv::Text, 0, 0, 20 },
    FieldDef { Field::HeadModelNo, "Model No.", Conv::Text, 0, 0, 20 },
    FieldDef { Field::HeadSerialNo, "Serial No.", Conv::Text, 0, 0, 20 },
    FieldDef { Field::ValvesPer, "Valves per Cylinder", Conv::Whole, 1, 0, 0, 1, 3 },
    FieldDef { Field::InnerDia, "Inner Seat Diameter", Conv::Length, 2, 4 },
    FieldDef { Field::XArea, "Cross Sectional Area", Conv::Area, 1, 3 },
    FieldDef { Field::ProfileLength, "Profile Length", Conv::Length, 2, 4 },
    FieldDef { Field::EdgeRadius, "Edge Radius", Conv::Length, 2, 4 },
    FieldDef { Field::BackcutWidth, "Backcut Width", Conv::Length, 2, 4 },
    FieldDef { Field::BackcutAngle, "Backcut Angle", Conv::Plain, 3, 1 },
    FieldDef { Field::StemDia, "Valve Stem Diameter", Conv::Length, 2, 4 },
    FieldDef { Field::VDia, "Valve Head Diameter", Conv::Length, 2, 4 },
    FieldDef { Field::ProfileDia, "Stem Undercut Diameter", Conv::Length, 2, 4 },
    FieldDef { Field::ProfileTaper, "Profile Taper", Conv::Plain, 3, 1 },
    FieldDef { Field::Margin, "Margin", Conv::Length, 2, 4 },
    FieldDef { Field::BackAngle, "Back Angle", Conv::Plain, 3, 1 },
    FieldDef { Field::BackRadius, "Back Radius", Conv::Length, 2, 4 },
    FieldDef { Field::SeatWidth, "Seat Width", Conv::Length, 2, 4 },
    FieldDef { Field::SeatAngle, "Seat Angle", Conv::Plain, 3, 1 },
    FieldDef { Field::Barometer, "Barometer", Conv::Length, 2, 2 },
    FieldDef { Field::Humidity, "Relative Humidity", Conv::Whole, 3, 1, 0, 0, 100 },
    FieldDef { Field::WetBulb, "Wet Bulb", Conv::Temperature, 3, 1 },
    FieldDef { Field::DryBulb, "Dry Bulb                   (Ambient Temperature)", Conv::Temperature, 3, 1 },
};
// clang-format on

// The conversion and format a field uses for this condition: test points and
// jet sizes depend on the kind and the choices made on the page.
FieldDef resolved(const TestCondition& c, const FieldRef& r, const FieldContext& x)
{
    FieldDef d = fieldDef(r.field);
    if (r.field == Field::Lift) {
        if (c.Kind == testkind::ByDepression || c.Kind == testkind::Carburetor) {
            d.conv = Conv::TestDepression;
            d.intDigits = 2;
            d.decimals = 2;
            // Plain format keeps the table's digits in every unit system. It is set only for
            // by-depression tests at one named installation customer.
            d.plainFormat
                = c.Kind == testkind::ByDepression && x.installationCustomer == QLatin1String("Marlund");
        } else if (c.UseLDRatio) {
            // L/D test points are ratios, so they get no length conversion.
            d.conv = Conv::Plain;
            d.intDigits = 1;
            d.decimals = 3;
        }
    } else if (r.field == Field::CarbJetSize && !c.CarbJetMethod) {
        d.conv = Conv::Length;
        d.intDigits = 1;
        d.decimals = 3;
    } else if (r.field == Field::PlaneCenterCol && c.PlaneKind(r.index) == 3) {
        d.lo = 0;
        d.hi = 3;
    } else if (r.field == Field::PlaneWallRow && c.PlaneKind(r.index) == 3) {
        d.lo = 2;
    }
    // Plane kind 0 turns both checks off: lo 0 with hi -1 gives lo > hi.
    if ((r.field == Field::PlaneWallRow || r.field == Field::PlaneCenterCol) && c.PlaneKind(r.index) == 0) {
        d.lo = 0;
        d.hi = kNoRange;
    }
    return d;
}

ValveSide& sideOf(TestCondition& c, const FieldRef& r)
{
    return r.intake ? c.HeadIntake : c.HeadExhaust;
}

float* sideValue(ValveSide& s, Field f)
{
    // Returns null for fields that are not per-side floats; numberOf and setNumber test for that.
    switch (f) {
    case Field::InnerDia:
        return &s.InnerDia;
    case Field::ProfileLength:
        return &s.ProfileLength;
    case Field::EdgeRadius:
        return &s.EdgeRadius;
    case Field::BackcutWidth:
        return &s.BackcutWidth;
    case Field::BackcutAngle:
        return &s.BackcutAngle;
    case Field::StemDia:
        return &s.StemDia;
    case Field::VDia:
        return &s.VDia;
    case Field::ProfileDia:
        return &s.ProfileDia;
    case Field::ProfileTaper:
        return &s.ProfileTaper;
    case Field::Margin:
        return &s.Margin;
    case Field::BackAngle:
        return &s.BackAngle;
    case Field::BackRadius:
        return &s.BackRadius;
    case Field::SeatWidth:
        return &s.SeatWidth;
    case Field::SeatAngle:
        return &s.SeatAngle;
    default:
        return nullptr;
    }
}

float* floatValue(TestCondition& c, const FieldRef& r)
{
    switch (r.field) {
    case Field::FudgeFactor:
        return &c.FudgeFactor;
    case Field::Leakage:
        return &c.Leakage;
    case Field::CarbJetSize:
        return &c.CarbJetSize;
    case Field::CarbAirBleed:
        return &c.CarbAirBleed;
    case Field::CarbRestrictor:
        return &c.CarbRestrictor;
    case Field::CarbPrimaryVenturi:
        return &c.CarbPrimaryVenturi;
    case Field::CarbPrimaryBody:
        return &c.CarbPrimaryBody;
    case Field::CarbPrimaryBoosterID:
        return &c.CarbPrimaryBoosterID;
    case Field::CarbPrimaryBoosterOD:
        return &c.CarbPrimaryBoosterOD;
    case Field::CarbSecondaryVenturi:
        return &c.CarbSecondaryVenturi;
    case Field::CarbSecondaryBody:
        return &c.CarbSecondaryBody;
    case Field::CarbSecondaryBoosterID:
        return &c.CarbSecondaryBoosterID;
    case Field::CarbSecondaryBoosterOD:
        return &c.CarbSecondaryBoosterOD;
    case Field::Barometer:
        return &c.Barometer;
    case Field::Humidity:
        return &c.Humidity;
    case Field::WetBulb:
        return &c.WetBulb;
    case Field::DryBulb:
        return &c.DryBulb;
    default:
        // Any field in neither switch falls to the side lookup, which returns nullptr.
        return sideValue(sideOf(c, r), r.field);
    }
}

QString* textValue(TestCondition& c, Field f)
{
    // Carburetor texts share the head text members, so a carburetor's description is held in
    // HeadDescription.
    switch (f) {
    case Field::Name:
        return &c.Name;
    case Field::CarbDescription:
    case Field::HeadDescription:
        return &c.HeadDescription;
    case Field::CarbMfg:
    case Field::HeadMfg:
        return &c.HeadMfg;
    case Field::CarbModelNo:
    case Field::HeadModelNo:
        return &c.HeadModelNo;
    case Field::CarbSerialNo:
    case Field::HeadSerialNo:
        return &c.HeadSerialNo;
    default:
        return nullptr;
    }
}

double numberOf(const TestCondition& cc, const FieldRef& r)
{
    // The const_cast lets this function share sideOf and floatValue, which take non-const
    // references.
    auto& c = const_cast<TestCondition&>(cc);
    switch (r.field) {
    case Field::PitotPerLift:
        return c.PitotPerLift;
    case Field::CylinderNo:
        return c.CylinderNo;
    case Field::Lift:
        return c.Lift(r.index);
    case Field::PlaneWallRow:
        return c.PlaneWallRow(r.index);
    case Field::PlaneCenterCol:
        return c.PlaneCenterCol(r.index);
    case Field::CarbVenturis:
        return c.CarbVenturis;
    case Field::ValvesPer:
        return sideOf(c, r).Per;
    case Field::XArea:
        // The index is clamped to 1..4 and made 0-based, so index 0 reads the first area and index
        // 7 reads the fourth.
        return sideOf(c, r).XArea[size_t(std::clamp(r.index, 1, 4) - 1)];
    default:
        if (float* v = floatValue(c, r))
            return *v;
        return 0;
    }
}

void setNumber(TestCondition& c, const FieldRef& r, double v)
{
    switch (r.field) {
    case Field::PitotPerLift:
        // takeField has already rounded whole values and limited them to range before they reach
        // these narrowing casts.
        c.PitotPerLift = int16_t(v);
        return;
    case Field::CylinderNo:
        c.CylinderNo = uint8_t(v);
        return;
    case Field::Lift:
        c.setLift(r.index, float(v));
        return;
    case Field::PlaneWallRow:
        c.setPlaneWallRow(r.index, int16_t(v));
        return;
    case Field::PlaneCenterCol:
        c.setPlaneCenterCol(r.index, int16_t(v));
        return;
    case Field::CarbVenturis:
        c.CarbVenturis = int16_t(v);
        return;
    case Field::ValvesPer:
        sideOf(c, r).Per = uint8_t(v);
        return;
    case Field::XArea:
        // Indexes outside 1..4 are dropped here, while numberOf clamps them.
        if (r.index >= 1 && r.index <= 4)
            sideOf(c, r).XArea[size_t(r.index - 1)] = float(v);
        return;
    default:
        if (float* p = floatValue(c, r))
            *p = float(v);
    }
}

float toDisplay(Conv conv, float v, const Units& u)
{
    switch (conv) {
    case Conv::Percent:
        // Percent fields store a fraction: 0.97 shows as 97.
        return 100 * v;
    case Conv::Length:
        return u.lengthToDisplay(v);
    case Conv::Area:
        return u.areaToDisplay(v);
    case Conv::Flow:
        return u.flowToDisplay(v);
    case Conv::TestDepression:
        return u.depressionToDisplay(v);
    case Conv::Temperature:
        return u.temperatureToDisplay(v);
    default:
        return v;
    }
}

float fromDisplay(Conv conv, float v, const Units& u)
{
    switch (conv) {
    case Conv::Percent:
        return float(double(v) / 100);
    case Conv::Length:
        return u.lengthFromDisplay(v);
    case Conv::Area:
        return u.areaFromDisplay(v);
    case Conv::Flow:
        return u.flowFromDisplay(v);
    case Conv::TestDepression:
        return u.depressionFromDisplay(v);
    case Conv::Temperature:
        return u.temperatureFromDisplay(v);
    default:
        return v;
    }
}

// Metric displays trade decimals for integer digits.
std::pair<int, int> displayFormat(const FieldDef& d, const Units& u)
{
    // Example: a length with 2 integer digits and 4 decimals shows with 4 and 2 in metric.
    // Full-metric depressions shift two digits the same way. Flow in full-metric CMM gains two
    // decimals.
    if (d.plainFormat)
        return { d.intDigits, d.decimals };
    const int m2 = u.metric() ? 2 : 0;
    const int f = u.fullMetric() ? 2 : 0;
    switch (d.conv) {
    case Conv::Length:
    case Conv::Area:
        return { d.intDigits + m2, std::max(0, d.decimals - m2) };
    case Conv::TestDepression:
        return { d.intDigits + f, std::max(0, d.decimals - f) };
    case Conv::Flow:
        if (u.UnitSystem == kFullMetricCmm)
            return { d.intDigits, d.decimals + 2 };
        return { d.intDigits, d.decimals };
    default:
        return { d.intDigits, d.decimals };
    }
}

QString formatted(const TestCondition& c, const FieldRef& r, const FieldContext& x, const FieldDef& d)
{
    const auto [i, dec] = displayFormat(d, x.units);
    // The stored value is converted to display units and then formatted, so the text matches the
    // same conversion an entry goes through.
    return FormatFixed(toDisplay(d.conv, float(numberOf(c, r)), x.units), i, dec);
}

} // namespace

const FieldDef& fieldDef(Field f)
{
    // The search is linear over the whole table.
    return *std::find_if(kFields.begin(), kFields.end(), [f](const FieldDef& d) { return d.field == f; });
}

QString showField(const TestCondition& c, const FieldRef& r, const FieldContext& x)
{
    const FieldDef d = resolved(c, r, x);
    // Custom data is text per index, so it skips the text-member lookup and the number path.
    if (r.field == Field::CustomData)
        return c.CustomData(r.index);
    if (d.conv == Conv::Text)
        return *textValue(const_cast<TestCondition&>(c), r.field);
    return formatted(c, r, x, d);
}

Entry takeField(TestCondition& c, const FieldRef& r, const QString& typed, const FieldContext& x)
{
    const FieldDef d = resolved(c, r, x);
    if (r.field == Field::CustomData) {
        // The text is cut to the table width and echoed back as stored. It is never refused.
        c.setCustomData(r.index, typed.left(d.width));
        return { false, c.CustomData(r.index) };
    }
    if (d.conv == Conv::Text) {
        QString text = typed;
        // The name is trimmed, cut and padded with spaces to exactly 20 characters; " Ported "
        // becomes "Ported" plus 14 spaces. Other texts are only cut.
        if (r.field == Field::Name)
            text = text.trimmed().left(d.width).leftJustified(d.width, u' ');
        else
            text = text.left(d.width);
        *textValue(c, r.field) = text;
        return { false, text };
    }

    const QString t = typed.trimmed();
    // An empty entry counts as 0. For the flow adjustment the next test then refuses that 0.
    const std::optional<double> parsed = t.isEmpty() ? std::optional<double>(0) : profile::parseNumber(t);
    // Text that is no number leaves the stored value (refused), as does a
    // flow adjustment that would zero every flow.
    if (!parsed || !std::isfinite(*parsed) || (d.conv == Conv::Percent && *parsed <= 0))
        return { true, formatted(c, r, x, d) };

    double v = *parsed;
    // Humidity is a whole-number field that shows one decimal, so it is the one field not rounded.
    if (d.conv == Conv::Whole) {
        if (r.field != Field::Humidity)
            v = std::round(v);
        if (r.field == Field::CylinderNo) {
            // The cylinder number must fit 0..255. Outside that it is stored as 0 and not reported
            // as refused.
            if (v < d.lo || v > d.hi)
                v = 0; // a cylinder the byte cannot hold is "none"
        } else if (d.lo > d.hi && (v < -32768 || v > 32767)) {
            v = 0; // more than the stored whole number can hold
        } else if (d.lo <= d.hi && (v < d.lo || v > d.hi)) {
            setNumber(c, r, std::clamp(v, d.lo, d.hi));
            if (r.field == Field::Humidity)
                c.CalcHumidity();
            return { true, formatted(c, r, x, d) };
        }
    }
    // Converts back to stored units for the unit system in use.
    float stored = fromDisplay(d.conv, float(v), x.units);
    bool refused = false;
    // Both values are in stored units, so this cap behaves the same in every unit system.
    if (r.field == Field::WetBulb && stored > c.DryBulb) {
        stored = c.DryBulb; // a wet bulb cannot read above the dry bulb
        refused = true;
    }
    setNumber(c, r, stored);
    // CalcHumidity is rerun after any of the four air readings changes.
    if (r.field == Field::Humidity || r.field == Field::WetBulb || r.field == Field::DryBulb
        || r.field == Field::Barometer)
        c.CalcHumidity();
    // At this point only the wet-bulb cap reports the entry as refused.
    return { refused, formatted(c, r, x, d) };
}

std::vector<int32_t> testKindChoices(bool testDetails, int32_t kind)
{
    using namespace testkind;
    // Outside the test details, all six kinds are offered. Inside them, a by-lift auto, manual or
    // calculated test may switch only between manual and auto, and any other kind keeps its own.
    if (!testDetails)
        return { ByLiftManual, ByLiftAuto, ByLiftKeyedIn, ByDepression, PortMap, Carburetor };
    if (kind == ByLiftAuto || kind == ByLiftManual || kind == CalcByLift)
        return { ByLiftManual, ByLiftAuto };
    return { kind };
}

std::optional<int32_t> kindOfText(const QString& text)
{
    // This alternate caption also maps to ByDepression, alongside the six listed captions.
    if (text == QLatin1String("By Test Pressure"))
        return testkind::ByDepression;
    for (int32_t k : testKindChoices(false, 0))
        if (kindCaption(k) == text)
            return k;
    return std::nullopt;
}

QString flowAdjustment(const QString& from, const QString& to)
{
    const auto d1 = profile::parseNumber(from.trimmed());
    const auto d2 = profile::parseNumber(to.trimmed());
    // Refuses text that is not a number, a zero start value and a negative ratio, since sqrt
    // cannot take a negative ratio.
    if (!d1 || !d2 || *d1 == 0 || *d2 / *d1 < 0)
        return {};
    // Example: from 200 to 242 gives sqrt(1.21) = 1.1, shown as "110.00".
    const double adjustment = 100 * std::sqrt(*d2 / *d1);
    // The negated test also rejects a NaN result. Any result of 0.005 or less gives empty text.
    if (!(adjustment > 0.005))
        return {};
    return QString::number(adjustment, 'f', 2);
}

} // namespace parvane::setups
