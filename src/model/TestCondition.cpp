/*
 * Stores the test setup and answers indexed and per-plane queries on it. Most access goes through
 * the planeAt and regionValid guards, so an out-of-range index reads as zero (or a default value)
 * and a write to it is dropped. The region count of a plane depends on its kind, and SameAs uses
 * that count so it only compares regions the test actually uses. The humidity helpers derive one
 * humidity reading from the other, and the humidity ratio reads WetBulb, so when Humidity is the
 * input, CalcHumidity should run before SetHRatio.
 */
#include "model/TestCondition.h"

#include "model/AirFunctions.h"

#include <algorithm>
#include <cmath>

namespace parvane {

// If a property were added outside TestConditionValues and Lists, the size would change and this
// check would fail. Without it, the new property would be silently skipped by SameAs.
static_assert(sizeof(TestCondition) == sizeof(TestConditionValues) + sizeof(TestCondition::Lists),
    "every TestCondition property belongs to TestConditionValues or the lists, so that "
    "Clone and SameAs cover it");

namespace {
constexpr int32_t kRowAndColumn = 3;
constexpr int32_t kWall = 1;

// The row and column counts a plane of this kind uses.
int16_t rowsOf(const PlaneRecord& p)
{
    return p.kind == kRowAndColumn ? p.rows2 : p.rows;
}
int16_t columnsOf(const PlaneRecord& p)
{
    return p.kind == kRowAndColumn ? p.columns2 : p.columns;
}

// Kind 0 has no regions, and kind 3 counts one region per row plus one per column. A wall counts
// only the cells on its border: a 4 by 5 wall has 20 - 6 = 14 regions. A wall with 2 or fewer rows
// or columns has every cell on its border, so it keeps r * k. Clamping keeps the count within
// int16 range.
int regionCount(const PlaneRecord& p)
{
    if (p.kind == 0)
        return 0;
    // A damaged record's negative sizes count as none, as the port map draws them.
    const int r = std::max(0, int(rowsOf(p)));
    const int k = std::max(0, int(columnsOf(p)));
    int n = r * k;
    if (p.kind == kRowAndColumn)
        n = r + k;
    else if (p.kind == kWall && r > 2 && k > 2)
        n = r * k - (r - 2) * (k - 2);
    return std::clamp(n, 0, 32767);
}
} // namespace

TestCondition::TestCondition()
{
    // Every plane's inches and velocity start at -1 rather than 0.
    for (PlaneRecord& p : l_.planes) {
        std::fill(std::begin(p.inches), std::end(p.inches), -1.0f);
        std::fill(std::begin(p.velocity), std::end(p.velocity), -1.0f);
    }
}

float TestCondition::XArea(int i) const
{
    // Positive indexes 1..4 address the intake areas and negative indexes -1..-4 the exhaust
    // areas, both mapped to array slots 0..3. Index 0 addresses neither.
    if (i >= 1 && i <= 4)
        return HeadIntake.XArea[size_t(i - 1)];
    if (i <= -1 && i >= -4)
        return HeadExhaust.XArea[size_t(-i - 1)];
    return 0.0f;
}

void TestCondition::setXArea(int i, float v)
{
    if (i >= 1 && i <= 4)
        HeadIntake.XArea[size_t(i - 1)] = v;
    else if (i <= -1 && i >= -4)
        HeadExhaust.XArea[size_t(-i - 1)] = v;
}

float TestCondition::Lift(int i) const
{
    // The lift array is indexed directly by i, so slot 0 is never read or written here. The same
    // holds for customData.
    return i >= 1 && i <= kLiftPoints ? l_.lift[size_t(i)] : 0.0f;
}

void TestCondition::setLift(int i, float v)
{
    if (i >= 1 && i <= kLiftPoints)
        l_.lift[size_t(i)] = v;
}

QString TestCondition::CustomData(int i) const
{
    return i >= 1 && i <= kCustomData ? l_.customData[size_t(i)] : QString();
}

void TestCondition::setCustomData(int i, const QString& text)
{
    if (i >= 1 && i <= kCustomData)
        l_.customData[size_t(i)] = text;
}

// An invalid plane reads as a value-initialized T (0 for the numeric fields).
template <typename T> T TestCondition::planeField(int plane, T PlaneRecord::*field) const
{
    const PlaneRecord* p = planeAt(plane);
    return p ? p->*field : T {};
}

template <typename T> void TestCondition::setPlaneField(int plane, T PlaneRecord::*field, T v)
{
    if (PlaneRecord* p = planeAt(plane))
        p->*field = v;
}

int32_t TestCondition::PlaneKind(int plane) const
{
    return planeField(plane, &PlaneRecord::kind);
}
void TestCondition::setPlaneKind(int plane, int32_t kind)
{
    setPlaneField(plane, &PlaneRecord::kind, kind);
}
float TestCondition::PlaneDepression(int plane) const
{
    return planeField(plane, &PlaneRecord::depression);
}
void TestCondition::setPlaneDepression(int plane, float v)
{
    setPlaneField(plane, &PlaneRecord::depression, v);
}
float TestCondition::PlaneTemperature(int plane) const
{
    return planeField(plane, &PlaneRecord::temperature);
}
void TestCondition::setPlaneTemperature(int plane, float v)
{
    setPlaneField(plane, &PlaneRecord::temperature, v);
}

// The getter reads whichever pair the kind uses, while the setter writes both rows and rows2. The
// value therefore reads back unchanged even if the kind changes later.
int16_t TestCondition::PlaneWallRow(int plane) const
{
    const PlaneRecord* p = planeAt(plane);
    return p ? rowsOf(*p) : 0;
}

void TestCondition::setPlaneWallRow(int plane, int16_t rows)
{
    if (PlaneRecord* p = planeAt(plane))
        p->rows = p->rows2 = rows;
}

int16_t TestCondition::PlaneCenterCol(int plane) const
{
    const PlaneRecord* p = planeAt(plane);
    return p ? columnsOf(*p) : 0;
}

void TestCondition::setPlaneCenterCol(int plane, int16_t columns)
{
    if (PlaneRecord* p = planeAt(plane))
        p->columns = p->columns2 = columns;
}

// Region numbers are 1-based and map to array slot region - 1. Slots are only touched when both
// the plane and the region are accepted.
float TestCondition::regionValue(int plane, int region, const float (PlaneRecord::*values)[kRegions]) const
{
    const PlaneRecord* p = planeAt(plane);
    return p && regionValid(region) ? (p->*values)[region - 1] : 0.0f;
}

void TestCondition::setRegionValue(int plane, int region, float (PlaneRecord::*values)[kRegions], float v)
{
    PlaneRecord* p = planeAt(plane);
    if (p && regionValid(region))
        (p->*values)[region - 1] = v;
}

float TestCondition::PlaneInches(int plane, int region) const
{
    return regionValue(plane, region, &PlaneRecord::inches);
}
void TestCondition::setPlaneInches(int plane, int region, float v)
{
    setRegionValue(plane, region, &PlaneRecord::inches, v);
}
float TestCondition::PlaneVelocity(int plane, int region) const
{
    return regionValue(plane, region, &PlaneRecord::velocity);
}
void TestCondition::setPlaneVelocity(int plane, int region, float v)
{
    setRegionValue(plane, region, &PlaneRecord::velocity, v);
}

PlaneRecord TestCondition::Plane(int plane) const
{
    const PlaneRecord* p = planeAt(plane);
    return p ? *p : PlaneRecord {};
}

void TestCondition::setPlane(int plane, const PlaneRecord& record)
{
    if (PlaneRecord* p = planeAt(plane))
        *p = record;
}

int16_t TestCondition::PlaneRegionCnt(int plane) const
{
    const PlaneRecord* p = planeAt(plane);
    // The cast cannot truncate because regionCount is clamped to 32767.
    return p ? int16_t(regionCount(*p)) : int16_t(0);
}

void TestCondition::CalcHumidity()
{
    // A non-zero HumidityMethod means relative humidity is the input and the wet bulb is derived
    // from it. Otherwise the wet bulb is the input and the relative humidity is derived.
    if (HumidityMethod)
        WetBulb = WetBulbFromHumidity(Humidity, DryBulb, Barometer);
    else
        Humidity = RelativeHumidity(WetBulb, DryBulb, Barometer);
}

void TestCondition::SetHRatio()
{
    HRatio = float(HumidityRatio(DryBulb, WetBulb, Barometer));
}

float TestCondition::CarbJetDia() const
{
    // When CarbJetMethod is set, the size is converted exponentially. Size 0 gives 0.0185, and
    // size 50 gives 0.0185 * e^0.965, about 0.0486. Otherwise the size is already the diameter.
    if (CarbJetMethod)
        return float(0.0185 * std::pow(2.718281828, double(CarbJetSize) * 0.0193));
    return CarbJetSize;
}

int32_t TestCondition::FullTestKind() const
{
    // For example, Kind 2 that is both averaged and totaled gives 302.
    return Kind + (AveragedTest ? 100 : 0) + (TotaledTest ? 200 : 0);
}

QString TestCondition::IntExhCylinderNo() const
{
    return (IsIntake ? QStringLiteral("I") : QStringLiteral("E")) + QString::number(CylinderNo);
}

bool TestCondition::planesSame(const PlaneRecord& a, const PlaneRecord& b, int regions)
{
    // Floating-point fields are compared exactly, with no tolerance.
    if (a.kind != b.kind || a.depression != b.depression || a.temperature != b.temperature)
        return false;
    // An unused plane's row and column counts mean nothing.
    if (a.kind != 0 && (rowsOf(a) != rowsOf(b) || columnsOf(a) != columnsOf(b)))
        return false;
    for (int r = 0; r < regions; ++r) {
        if (a.inches[r] != b.inches[r] || a.velocity[r] != b.velocity[r])
            return false;
    }
    return true;
}

bool TestCondition::SameAs(const TestCondition& other) const
{
    if (!(static_cast<const TestConditionValues&>(*this) == other) || l_.lift != other.l_.lift
        || l_.customData != other.l_.customData)
        return false;
    // The region count comes from this side only. A plane whose kind or used sizes differ has
    // already failed planesSame before its regions are compared. The min guards the fixed arrays,
    // since regionCount can go as high as 32767.
    for (int p = 0; p < kPlanes; ++p) {
        // Regions past the plane's own count hold nothing the test uses.
        const int regions = std::min(regionCount(l_.planes[p]), kRegions);
        if (!planesSame(l_.planes[p], other.l_.planes[p], regions))
            return false;
    }
    return true;
}

} // namespace parvane
