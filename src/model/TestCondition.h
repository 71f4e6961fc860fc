#pragma once
// Everything about a test but its rows: kind, name, date, ambient conditions,
// the part under test (both valve sides, carburetor data), 26 custom data
// entries, lift points 1..40 and ten port-map planes. Values are stored in
// English units (inches, square inches, deg F, inches of mercury).
//
// Copying and comparing are driven by the members themselves: the scalar and
// text properties live in TestConditionValues, whose defaulted == compares
// every one of them; the indexed lists compare whole; only the planes have a
// rule of their own. A property added to TestConditionValues is therefore
// cloned and compared without further code.
#include "controls/ductgrid/PlaneRecord.h"

#include <QString>
#include <array>
#include <cstdint>

namespace parvane {

// Test kinds (`Kind`).
namespace testkind {
inline constexpr int32_t OldNoLift = 0; // earlier product's files without lift
inline constexpr int32_t Old = 1; // earlier product's files
inline constexpr int32_t ByLiftAuto = 2; // "By Lift (Auto)"
inline constexpr int32_t ByDepression = 3; // "By Depression"
inline constexpr int32_t PortMap = 4; // "Port Map"
inline constexpr int32_t ByLiftManual = 5; // "By Lift (Manual)"
inline constexpr int32_t Carburetor = 6; // "Carburetor"
inline constexpr int32_t ByLiftKeyedIn = 10; // "By Lift (Keyed In CFM)"
inline constexpr int32_t CalcByLift = -1; // calculated like a test by lift
inline constexpr int32_t NoSetup = -100; // no current test setup
inline constexpr int32_t Any = -200; // "[ANY]" in searches
} // namespace testkind

// The geometry of one valve side. `Edge`: 0 sharp, 2 radius, other values break.
struct ValveSide {
    uint8_t Per = 0; // valves per cylinder
    float VDia = 0.0f;
    float StemDia = 0.0f;
    float ProfileDia = 0.0f;
    float SeatAngle = 0.0f; // degrees
    float InnerDia = 0.0f; // inner seat diameter
    std::array<float, 4> XArea {}; // cross-section areas 1..4, square inches
    float ProfileLength = 0.0f;
    float EdgeRadius = 0.0f;
    uint8_t Edge = 0;
    float BackcutWidth = 0.0f;
    float BackcutAngle = 0.0f;
    float ProfileTaper = 0.0f;
    float Margin = 0.0f;
    float BackAngle = 0.0f;
    float BackRadius = 0.0f;
    float SeatWidth = 0.0f;

    bool operator==(const ValveSide&) const = default;
};

// The scalar and text properties, in their declared order. Flags are bool here
// and -1/0 where stored.
struct TestConditionValues {
    bool AveragedTest = false; // rows are averages: +100 on the full kind
    bool TotaledTest = false; // rows are totals: +200 on the full kind
    bool UseLDRatio = false;
    int16_t SwirlTumble = 0;
    bool WeatherCorrection = false;
    int32_t StdFlowMethod = 0;
    // Pitot readings per lift row: n > 0 a count; -1 one extra column; -2 pitot
    // mode shown in the maximum-air-speed column; 0 none.
    int16_t PitotPerLift = 0;
    float ValveArea = 0.0f; // square inches
    float SeatArea = 0.0f;
    float FudgeFactor = 0.0f;
    double TheDate = 0.0; // days since 1899-12-30
    QString TheTime;
    float Leakage = 0.0f; // CFM
    float Barometer = 0.0f; // inches of mercury
    float WetBulb = 0.0f; // deg F
    float DryBulb = 0.0f; // deg F
    float Humidity = 0.0f; // relative humidity, %
    float HRatio = 0.0f; // kg water per kg dry air
    bool HumidityMethod = false; // true: humidity is the input, wet bulb computed
    QString HeadDescription;
    QString HeadMfg;
    QString HeadModelNo;
    QString HeadSerialNo;
    bool IsIntake = false;
    uint8_t CylinderNo = 0;
    ValveSide HeadIntake; // HeadIntakePer, HeadIntakeVDia .. HeadIntakeSeatWidth
    ValveSide HeadExhaust; // HeadExhaustPer, HeadExhaustVDia .. HeadExhaustSeatWidth
    int16_t CarbVenturis = 0;
    float CarbRestrictor = 0.0f;
    float CarbJetSize = 0.0f; // a diameter, or a jet number when CarbJetMethod is set
    bool CarbJetMethod = false;
    float CarbAirBleed = 0.0f;
    float CarbPrimaryVenturi = 0.0f;
    float CarbPrimaryBody = 0.0f;
    float CarbPrimaryBoosterID = 0.0f;
    float CarbPrimaryBoosterOD = 0.0f;
    float CarbSecondaryVenturi = 0.0f;
    float CarbSecondaryBody = 0.0f;
    float CarbSecondaryBoosterID = 0.0f;
    float CarbSecondaryBoosterOD = 0.0f;
    int32_t Kind = 0;
    QString Name;

    bool operator==(const TestConditionValues&) const = default;
};

class TestCondition : public TestConditionValues {
public:
    static constexpr int kLiftPoints = 40;
    static constexpr int kCustomData = 26;
    static constexpr int kPlanes = 10;
    static constexpr int kRegions = PlaneRecord::kMaxRegions;

    TestCondition();

    // The side of `IsIntake`: intake when true, exhaust otherwise.
    ValveSide& side() { return IsIntake ? HeadIntake : HeadExhaust; }
    const ValveSide& side() const { return IsIntake ? HeadIntake : HeadExhaust; }

    float ValveDiameter() const { return side().VDia; }
    void setValveDiameter(float v) { side().VDia = v; }
    float StemDiameter() const { return side().StemDia; }
    void setStemDiameter(float v) { side().StemDia = v; }
    float ProfileDia() const { return side().ProfileDia; }
    void setProfileDia(float v) { side().ProfileDia = v; }
    float SeatAngle() const { return side().SeatAngle; }
    void setSeatAngle(float v) { side().SeatAngle = v; }
    float SeatDiameter() const { return side().InnerDia; }
    void setSeatDiameter(float v) { side().InnerDia = v; }
    float ProfileLength() const { return side().ProfileLength; }
    void setProfileLength(float v) { side().ProfileLength = v; }
    float EdgeRadius() const { return side().EdgeRadius; }
    void setEdgeRadius(float v) { side().EdgeRadius = v; }
    uint8_t edge() const { return side().Edge; }
    void setEdge(uint8_t v) { side().Edge = v; }
    float BackcutWidth() const { return side().BackcutWidth; }
    void setBackcutWidth(float v) { side().BackcutWidth = v; }
    float BackcutAngle() const { return side().BackcutAngle; }
    void setBackcutAngle(float v) { side().BackcutAngle = v; }
    float ProfileTaper() const { return side().ProfileTaper; }
    void setProfileTaper(float v) { side().ProfileTaper = v; }
    float Margin() const { return side().Margin; }
    void setMargin(float v) { side().Margin = v; }
    float BackAngle() const { return side().BackAngle; }
    void setBackAngle(float v) { side().BackAngle = v; }
    float BackRadius() const { return side().BackRadius; }
    void setBackRadius(float v) { side().BackRadius = v; }
    float SeatWidth() const { return side().SeatWidth; }
    void setSeatWidth(float v) { side().SeatWidth = v; }
    uint8_t NumValves() const { return side().Per; }
    void setNumValves(uint8_t v) { side().Per = v; }

    // i = 1..4 intake areas, -1..-4 exhaust ones; other i read 0, write nothing.
    float XArea(int i) const;
    void setXArea(int i, float v);
    float IntakeXArea(int i) const { return XArea(i); }
    void setIntakeXArea(int i, float v) { setXArea(i, v); }
    float ExhaustXArea(int i) const { return XArea(-i); }
    void setExhaustXArea(int i, float v) { setXArea(-i, v); }

    // 1..40; outside, reads 0 and writes nothing.
    float Lift(int i) const;
    void setLift(int i, float v);

    // 1..26 (entries A..Z); outside, reads empty and writes nothing.
    QString CustomData(int i) const;
    void setCustomData(int i, const QString& text);

    // Planes 1..10, regions 1..64; outside, reads 0 and writes nothing.
    int32_t PlaneKind(int plane) const;
    void setPlaneKind(int plane, int32_t kind);
    float PlaneDepression(int plane) const;
    void setPlaneDepression(int plane, float v);
    float PlaneTemperature(int plane) const;
    void setPlaneTemperature(int plane, float v);
    // Rows and columns are kept twice in the record; writing sets both copies.
    int16_t PlaneWallRow(int plane) const;
    void setPlaneWallRow(int plane, int16_t rows);
    int16_t PlaneCenterCol(int plane) const;
    void setPlaneCenterCol(int plane, int16_t columns);
    float PlaneInches(int plane, int region) const;
    void setPlaneInches(int plane, int region, float v);
    float PlaneVelocity(int plane, int region) const;
    void setPlaneVelocity(int plane, int region, float v);
    // The whole record, by value; an out-of-range plane reads as an empty one.
    PlaneRecord Plane(int plane) const;
    void setPlane(int plane, const PlaneRecord& record);

    // Measuring regions of a plane: 0 for no plane or kind 0; kind 3 rows +
    // columns; kind 1 (more than two of each) the border cells only; else
    // rows x columns.
    int16_t PlaneRegionCnt(int plane) const;

    // Wet bulb from humidity, or humidity from wet bulb, by HumidityMethod.
    void CalcHumidity();
    // HRatio from the dry bulb, wet bulb and barometer.
    void SetHRatio();
    // Jet diameter: from the jet number when CarbJetMethod is set.
    float CarbJetDia() const;
    // Kind + 100 when averaged + 200 when totaled.
    int32_t FullTestKind() const;
    // "I" or "E" and the cylinder number.
    QString IntExhCylinderNo() const;

    void Clone(const TestCondition& other) { *this = other; }
    // Every cloned property equal, compared exactly; planes by their rule:
    // kinds, the rows and columns in use, depression, temperature, and the
    // regions the plane actually has.
    bool SameAs(const TestCondition& other) const;

    // The indexed properties. Nothing else may join the class outside
    // TestConditionValues and this record (checked where SameAs is defined).
    struct Lists {
        std::array<QString, kCustomData + 1> customData; // index 0 unused
        std::array<PlaneRecord, kPlanes> planes; // plane p at p - 1
        std::array<float, kLiftPoints + 1> lift {}; // index 0 unused
    };

private:
    static bool planeValid(int plane) { return plane >= 1 && plane <= kPlanes; }
    static bool regionValid(int region) { return region >= 1 && region <= kRegions; }
    template <typename T> T planeField(int plane, T PlaneRecord::*field) const;
    template <typename T> void setPlaneField(int plane, T PlaneRecord::*field, T v);
    float regionValue(int plane, int region, const float (PlaneRecord::*values)[kRegions]) const;
    void setRegionValue(int plane, int region, float (PlaneRecord::*values)[kRegions], float v);
    static bool planesSame(const PlaneRecord& a, const PlaneRecord& b, int regions);

    PlaneRecord* planeAt(int plane) { return planeValid(plane) ? &l_.planes[plane - 1] : nullptr; }
    const PlaneRecord* planeAt(int plane) const
    {
        return planeValid(plane) ? &l_.planes[plane - 1] : nullptr;
    }

    Lists l_;
};

} // namespace parvane
