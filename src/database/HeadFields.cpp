/*
 * Builds the forty head geometry columns once as a table and maps each column to one member of a
 * TestCondition's intake or exhaust ValveSide, so it can be read or written as a float. build
 * walks the member list twice, intake then exhaust, taking both defaults from kInfo. get and set
 * switch on the member: Per and Edge are handled as bytes, and the rest are reached through
 * floatMember.
 */
#include "database/HeadFields.h"

#include <algorithm>
#include <cmath>

namespace parvane::database {

namespace {

// One side's members in the schema's column order.
enum Member {
    // This order must match kInfo's rows, because build indexes kInfo by this value; kMembers (20)
    // times two sides gives the forty fields.
    Per,
    VDia,
    StemDia,
    ProfileDia,
    SeatAngle,
    SeatWidth,
    InnerDia,
    XArea1,
    XArea2,
    XArea3,
    XArea4,
    ProfileTaper,
    ProfileLength,
    BackcutWidth,
    BackcutAngle,
    BackAngle,
    BackRadius,
    Margin,
    EdgeRadius,
    Edge,
    kMembers
};

struct MemberInfo {
    const char* name;
    float testDefault;
    float headDefault;
};

// Defaults per member; intake/exhaust differences are patched below.
constexpr MemberInfo kInfo[kMembers] = {
    { "Per", 1, 1 },
    { "VDia", 1.5f, 1.5f },
    { "StemDia", 0.3445f, 0.3445f },
    { "ProfileDia", 0.25f, 0.25f },
    { "SeatAngle", 45, 45 },
    { "SeatWidth", 0.1f, 0.1f },
    { "InnerDia", 1.35f, 1.35f },
    { "XArea1", 0, 0 },
    { "XArea2", 0, 0 },
    { "XArea3", 0, 0 },
    { "XArea4", 0, 0 },
    { "ProfileTaper", 0, 0 },
    { "ProfileLength", 0, 1 },
    { "BackcutWidth", 0, 0.2f },
    { "BackcutAngle", 0, 75 },
    { "BackAngle", 0, 80 },
    { "BackRadius", 0, 1.5f },
    { "Margin", 0, 0.1f },
    { "EdgeRadius", 0, 0.05f },
    { "Edge", 0, 1 },
};

std::array<HeadField, 40> build()
{
    std::array<HeadField, 40> out;
    int i = 0;
    for (bool intake : { true, false }) {
        for (int m = 0; m < kMembers; ++m) {
            HeadField f;
            // Names join the side and the member, as in "IntakeVDia" or "ExhaustEdge".
            f.name = QLatin1String(intake ? "Intake" : "Exhaust") + QLatin1String(kInfo[m].name);
            f.isByte = m == Per || m == Edge;
            f.isLong = !intake && m == ProfileTaper;
            f.testDefault = kInfo[m].testDefault;
            f.headDefault = kInfo[m].headDefault;
            // Only two exhaust defaults differ from the intake ones, and each override replaces
            // both the test default and the head default.
            if (!intake && m == VDia)
                f.testDefault = f.headDefault = 1.7f;
            if (!intake && m == InnerDia)
                f.testDefault = f.headDefault = 1.55f;
            f.intake = intake;
            f.member = m;
            out[size_t(i++)] = f;
        }
    }
    return out;
}

// Per and Edge have no float member and yield null. XArea1..XArea4 map to XArea[0..3], so XArea3
// gives XArea[2].
float* floatMember(ValveSide& s, int m)
{
    switch (m) {
    case VDia:
        return &s.VDia;
    case StemDia:
        return &s.StemDia;
    case ProfileDia:
        return &s.ProfileDia;
    case SeatAngle:
        return &s.SeatAngle;
    case SeatWidth:
        return &s.SeatWidth;
    case InnerDia:
        return &s.InnerDia;
    case XArea1:
    case XArea2:
    case XArea3:
    case XArea4:
        return &s.XArea[size_t(m - XArea1)];
    case ProfileTaper:
        return &s.ProfileTaper;
    case ProfileLength:
        return &s.ProfileLength;
    case BackcutWidth:
        return &s.BackcutWidth;
    case BackcutAngle:
        return &s.BackcutAngle;
    case BackAngle:
        return &s.BackAngle;
    case BackRadius:
        return &s.BackRadius;
    case Margin:
        return &s.Margin;
    case EdgeRadius:
        return &s.EdgeRadius;
    default:
        return nullptr;
    }
}

} // namespace

const std::array<HeadField, 40>& headFields()
{
    // The table is built on the first call and shared by every later caller.
    static const std::array<HeadField, 40> all = build();
    return all;
}

float HeadField::get(const TestCondition& c) const
{
    // Reads from a copy of the chosen side, so get never changes the condition.
    ValveSide s = intake ? c.HeadIntake : c.HeadExhaust;
    if (member == Per)
        return s.Per;
    if (member == Edge)
        return s.Edge;
    return *floatMember(s, member);
}

void HeadField::set(TestCondition& c, float v) const
{
    ValveSide& s = intake ? c.HeadIntake : c.HeadExhaust;
    if (member == Per || member == Edge) {
        // Rounded and clamped to a byte: 2.6 stores 3, -4 stores 0 and 300 stores 255.
        const auto b = uint8_t(std::clamp(std::lround(v), 0L, 255L));
        (member == Per ? s.Per : s.Edge) = b;
        return;
    }
    *floatMember(s, member) = isLong ? float(std::lround(v)) : v;
}

} // namespace parvane::database
