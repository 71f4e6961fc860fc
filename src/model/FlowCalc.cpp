/*
 * Derives values and curves from the rows of a FlowTest. ReCalcAll reruns the bench arithmetic
 * over every row, or the region velocities of a port map, and the derived-column functions fill
 * velocities, coefficients and averages from the corrected flow. Values are looked up by data id:
 * head ids read whole test rows, carburetor ids 38 to 73 read the rows of one barrel group given
 * by the venturi table, and reference ids compare with a second test at the same x. FDataVal
 * interpolates at an x and returns the row to carry on from; AreaUnderCurve walks those rows, and
 * MakePlotData builds a curve's points in display units.
 */
#include "model/FlowCalc.h"

#include "model/AirFunctions.h"
#include "model/FlowTest.h"
#include "model/PotentialFlow.h"
#include "model/TestCondition.h"
#include "model/Units.h"
#include "model/XAxis.h"

#include <algorithm>
#include <cmath>

namespace parvane {

namespace {

constexpr int kPlanes = TestCondition::kPlanes;
constexpr int kRegions = TestCondition::kRegions;
constexpr int kPitots = 12;
// The total flow of a carburetor test is read from the group of its barrel with
// the highest depression.
constexpr int kTotalGroup = 5;
// Row search tolerances: a row at the target (float rounding of 3e-8), and how
// far past the last row of a lift curve a target may lie and still count.
// The last-row allowance is 0.00055 widened by the same 3e-8: in single
// precision 0.30055 - 0.3 comes to a hair over 0.00055, so without it the worked
// case "0.30055 takes row 3" would not be found. Keep the widening.
constexpr double kAtRow = 2.999999892949745e-8;
constexpr double kPastLastRow = 0.00055;

// ---- the test record as this file reads it ----------------------------------

const TestCondition& cond(const FlowTest& t)
{
    return t.Condition;
}
int kindOf(const FlowTest& t)
{
    return t.Condition.Kind;
}
int records(const FlowTest& t)
{
    return t.Records();
}

// FDataForClone takes the column first, so every read in this file goes through here with the row
// first.
float cell(const FlowTest& t, int row, int column)
{
    return t.FDataForClone(column, row);
}

// Computed columns never hold NaN or infinity: an overflowing quotient stores 0,
// as a missing divisor does.
void setCell(FlowTest& t, int row, int column, double v)
{
    const float f = float(v);
    t.setFDataForClone(column, row, std::isfinite(f) ? f : 0.0f);
}

XAxisGeometry geometryOf(const FlowTest& t)
{
    const TestCondition& c = cond(t);
    return { c.ValveDiameter(), c.SeatDiameter(), c.SeatAngle() };
}

// Cross-section area j (1..4) of the tested side, 0 when not positive.
float sideArea(const TestCondition& c, int j)
{
    const float a = c.XArea(c.IsIntake ? j : -j);
    return a > 0.0f ? a : 0.0f;
}

// The double is narrowed first, so a value too large for a float also gives none.
std::optional<float> finiteOrNone(double v)
{
    const float f = float(v);
    if (!std::isfinite(f))
        return std::nullopt;
    return f;
}

// ---- data ids -----------------------------------------------------------------

bool isCarbId(int id)
{
    return id >= 38 && id <= 73;
}
bool isHeadReferenceId(int id)
{
    return id >= 33 && id <= 35;
}
bool isCarbDifferenceId(int id)
{
    // Difference ids are 39 and 40 for the totals and 58 to 65 for the barrels; id 41 also needs a
    // reference but is not a difference.
    return id == 39 || id == 40 || (id >= 58 && id <= 65);
}
bool needsCarbReference(int id)
{
    return isCarbDifferenceId(id) || id == 41;
}
bool isReferenceId(int id)
{
    return isHeadReferenceId(id) || needsCarbReference(id);
}
bool isPercentDifferenceId(int id)
{
    // Of the difference ids, 40 and 62 to 65 are percentages, while 39 and 58 to 61 are plain
    // differences.
    return id == 40 || (id >= 62 && id <= 65);
}

// Row column a head id reads; 0 for ids that read none. The reference
// differences are worked out from the corrected flow.
int headColumn(int id)
{
    return isHeadReferenceId(id) ? 3 : FlowTest::columnOfId(id);
}

// Barrel ids run LF/F, LR/R, RF, RR; the barrel numbers of the rows run
// 1 LF/F, 2 RF, 3 LR/R, 4 RR.
constexpr int kBarrelGroup[4] = { 1, 3, 2, 4 };

int carbGroup(int id)
{
    if (id >= 38 && id <= 41)
        return kTotalGroup;
    // Ids from 42 run in blocks of four barrels: id 47 gives (47 - 42) % 4 = 1, the LR/R position,
    // whose rows are group 3.
    return kBarrelGroup[(id - 42) % 4];
}

// The id whose curve a difference id compares: 38 for the totals, 42..45 for
// the barrels.
int carbBaseId(int id)
{
    // Ids 58 to 61 and 62 to 65 both map onto the barrel flows 42 to 45, so 63 gives 43.
    if (id == 39 || id == 40)
        return 38;
    if (id >= 58 && id <= 61)
        return id - 16;
    if (id >= 62 && id <= 65)
        return id - 20;
    return id;
}

// Column a plain carburetor id reads; 0 for the difference ids and 41.
int carbColumn(int id)
{
    if (id == 38)
        return flowcol::TotalFlow;
    if (id < 42 || id > 73)
        return 0;
    static constexpr int kBlockColumn[8] = { flowcol::CCFM, flowcol::Depression, flowcol::ActualDepr,
        flowcol::Booster, 0, 0, flowcol::FlowRange, flowcol::RawFlow };
    // Each block of four ids shares a column: id 71 gives (71 - 42) / 4 = 7, the raw flow; the
    // blocks from 58 to 65 hold difference ids and read no column.
    return kBlockColumn[(id - 42) / 4];
}

double difference(int id, double own, double ref)
{
    // Ids 33, 39 and 58 to 61 take own minus ref, and every other id takes a percent: own 110 over
    // ref 100 gives 10, and a reference of zero or less gives 0.
    if (id == 33 || id == 39 || (id >= 58 && id <= 61))
        return own - ref;
    return ref > 0.0 ? own / ref * 100.0 - 100.0 : 0.0;
}

bool isDepressionMode(int mode)
{
    return mode == 4 || mode == 7;
}

bool encloses(double a, double b, double t)
{
    return (a <= t && t <= b) || (b <= t && t <= a);
}

double interpolate(double xp, double yp, double xf, double yf, double t)
{
    // Equal x at both ends gives 0 rather than a division by zero.
    if (xf == xp)
        return 0.0;
    return yp + (yf - yp) * (t - xp) / (xf - xp);
}

// ---- carburetor groups --------------------------------------------------------

int groupFirst(const FlowTest& t, int group)
{
    return t.VenturiRecsFirst(group);
}

// Rows in a barrel group; 0 when the venturi table points outside the rows.
int groupCount(const FlowTest& t, int group)
{
    const int first = groupFirst(t, group);
    const int count = t.VenturiRecsCount(group);
    // A group also counts as empty when its last row would pass the test's last row.
    if (count <= 0 || first < 1 || first + count - 1 > records(t))
        return 0;
    return count;
}

// x of position k of a group in an x-axis mode's units.
std::optional<float> groupX(const FlowTest& t, int group, int k, int mode)
{
    const std::optional<float> x = GroupValue(t, group, k, xColumn(mode));
    if (!x)
        return std::nullopt;
    return *x * XModeMultiplier(t, mode);
}

FDataResult headVal(const FlowTest& t, float x, int mode, int id, const FlowTest* ref);
FDataResult carbVal(const FlowTest& t, float x, int mode, int id, const FlowTest* ref);

// Booster ids 54 to 57 are read at the depression through mode 4; the mean is over those found,
// and a mean that is not positive gives none.
std::optional<float> meanBooster(const FlowTest& t, float depression, const FlowTest* ref)
{
    double sum = 0.0;
    int found = 0;
    for (int j = 54; j <= 57; ++j) {
        const FDataResult r = carbVal(t, depression, 4, j, ref);
        if (r.value) {
            sum += *r.value;
            ++found;
        }
    }
    if (found == 0)
        return std::nullopt;
    const double mean = sum / found;
    if (!(mean > 0.0))
        return std::nullopt;
    return float(mean);
}

// Equivalent jet at position k of the total group: the reference's jet scaled by
// the fourth root of the flow-to-booster ratio of the test over the reference's,
// both at the position's depression.
std::optional<float> equivalentJet(const FlowTest& t, int k, const FlowTest* ref)
{
    if (!ref)
        return std::nullopt;
    const std::optional<float> dp = GroupValue(t, kTotalGroup, k, flowcol::Depression);
    const std::optional<float> q = GroupValue(t, kTotalGroup, k, flowcol::TotalFlow);
    if (!dp || !q || !(*q > 0.0f))
        return std::nullopt;
    const std::optional<float> b = meanBooster(t, *dp, ref);
    if (!b)
        return std::nullopt;
    const FDataResult qr = carbVal(*ref, *dp, 4, 38, nullptr);
    if (!qr.value || !(*qr.value > 0.0f))
        return std::nullopt;
    const std::optional<float> br = meanBooster(*ref, *dp, nullptr);
    if (!br)
        return std::nullopt;
    // v = (q / b) / (qr / br); when the test's flow-to-booster ratio is twice the reference's, v
    // is 2 and the jet comes out about 1.19 times the reference jet.
    const double v = double(*q) / *b * *br / *qr.value;
    if (v < 0.0)
        return std::nullopt;
    return finiteOrNone(std::pow(v, 0.25) * cond(*ref).CarbJetDia());
}

std::optional<float> carbAtPoint(const FlowTest& t, int k, int mode, int id, const FlowTest* ref)
{
    if (id == 41)
        return equivalentJet(t, k, ref);
    if (isCarbDifferenceId(id)) {
        if (!ref)
            return std::nullopt;
        const int base = carbBaseId(id);
        // x from the same group row as the value it is compared at.
        const std::optional<float> x = groupX(t, carbGroup(base), k, mode);
        if (!x)
            return std::nullopt;
        const FDataResult r = carbVal(*ref, *x, mode, base, nullptr);
        // The own value comes from the same group position of the base id, not from an
        // interpolation.
        const std::optional<float> own = carbAtPoint(t, k, mode, base, nullptr);
        if (!r.value || !own)
            return std::nullopt;
        return finiteOrNone(difference(id, *own, *r.value));
    }
    return GroupValue(t, carbGroup(id), k, carbColumn(id));
}

// Finds where the target lies in the id's barrel group and interpolates the value there. In mode 4
// the first pair of neighbouring positions that encloses the target is taken, so a group of fewer
// than two rows finds nothing. In other modes the first position at or past the target counts,
// within the kAtRow tolerance.
FDataResult carbVal(const FlowTest& t, float x, int mode, int id, const FlowTest* ref)
{
    if (needsCarbReference(id) && !ref)
        return {};
    const int group = carbGroup(id);
    const int count = groupCount(t, group);
    const int column = xColumn(mode);
    // target is x carried back through NoModeLift, so it is compared with the stored column rather
    // than with x as given.
    const double target = NoModeLift(t, x, mode);
    // GroupValue is dereferenced without a check, which relies on every k passed here lying within
    // 1 to count.
    const auto xAt = [&](int k) { return double(*GroupValue(t, group, k, column)); };

    int found = 0;
    if (mode == 4) {
        for (int k = 2; k <= count && !found; ++k) {
            if (encloses(xAt(k - 1), xAt(k), target))
                found = k;
        }
    } else {
        for (int k = 1; k <= count && !found; ++k) {
            if (target - xAt(k) < kAtRow)
                found = k;
        }
    }
    if (!found)
        return {};

    const int valueId = isCarbDifferenceId(id) ? carbBaseId(id) : id;
    const auto yAt = [&](int k) -> std::optional<float> {
        if (valueId == 41)
            return carbAtPoint(t, k, mode, 41, ref);
        return GroupValue(t, group, k, carbColumn(valueId));
    };
    const std::optional<float> yf = yAt(found);
    if (!yf)
        return {};
    const double xf = xAt(found);
    FDataResult result;
    const int row = groupFirst(t, group) + found - 1;
    double value;
    // An exact hit hands back the next row, so a walk along the curve moves past this point;
    // otherwise the found row is handed back, still to be visited.
    if (xf == target) {
        value = *yf;
        result.nextRow = row + 1;
    } else {
        double xp = 0.0;
        double yp = 0.0;
        // Before the first position the curve starts from (0, 0): with x1 = 0.1 and y1 = 50, a
        // target of 0.05 gives 25.
        if (found > 1) {
            const std::optional<float> y = yAt(found - 1);
            if (!y)
                return {};
            yp = *y;
            xp = xAt(found - 1);
        }
        value = interpolate(xp, yp, xf, *yf, target);
        result.nextRow = row;
    }
    if (isCarbDifferenceId(id)) {
        // The reference's plain base value is read at the same x and compared with the test's
        // interpolated value.
        const FDataResult r = carbVal(*ref, x, mode, valueId, nullptr);
        if (!r.value)
            return {};
        value = difference(id, value, *r.value);
    }
    result.value = finiteOrNone(value);
    // A nextRow of 0 marks a result that cannot be walked from.
    if (!result.value)
        result.nextRow = 0;
    return result;
}

FDataResult headVal(const FlowTest& t, float x, int mode, int id, const FlowTest* ref)
{
    // Ids 76 and 77 are the mean and sum of ids 75 and 74 at the same x, and nextRow follows id
    // 75.
    if (id == 76 || id == 77) {
        const FDataResult right = headVal(t, x, mode, 75, ref);
        const FDataResult left = headVal(t, x, mode, 74, ref);
        if (!right.value || !left.value)
            return {};
        const double sum = double(*right.value) + *left.value;
        return { finiteOrNone(id == 76 ? sum / 2.0 : sum), right.nextRow };
    }
    const int column = headColumn(id);
    if (column == 0 || (isHeadReferenceId(id) && !ref))
        return {};
    const int n = records(t);
    const int xc = xColumn(mode);
    const double target = NoModeLift(t, x, mode);
    const auto xAt = [&](int row) { return double(cell(t, row, xc)); };

    int found = 0;
    if (isDepressionMode(mode)) {
        for (int row = 1; row <= n && !found; ++row) {
            if (encloses(xAt(row - 1), xAt(row), target))
                found = row;
        }
        // Between the zero row and row 1 there is nothing to interpolate from.
        if (found == 1 && xAt(1) != target)
            return {};
    } else {
        // Outside depression modes the first row at or past the target is taken. The last row also
        // takes targets up to kPastLastRow beyond it, and the value then extrapolates past that
        // row.
        for (int row = 1; row <= n && !found; ++row) {
            const double past = target - xAt(row);
            if (past < kAtRow || (row == n && past < kPastLastRow + kAtRow))
                found = row;
        }
    }
    if (!found)
        return {};

    const double yf = cell(t, found, column);
    const double xf = xAt(found);
    FDataResult result;
    double value;
    if (xf == target) {
        value = yf;
        result.nextRow = found + 1;
    } else {
        // When the target falls before row 1, the zero row is the left end of the interpolation.
        value = interpolate(xAt(found - 1), cell(t, found - 1, column), xf, yf, target);
        result.nextRow = found;
    }
    if (isHeadReferenceId(id)) {
        const FDataResult r = headVal(*ref, x, mode, 3, nullptr);
        if (!r.value)
            return {};
        const double rv = *r.value;
        // Id 35 is the test as a percent of the reference; with a zero reference it is 100 at x =
        // 0 and 0 elsewhere.
        if (id == 35)
            value = rv > 0.0 ? value / rv * 100.0 : (x == 0.0f ? 100.0 : 0.0);
        else
            value = difference(id, value, rv);
    }
    result.value = finiteOrNone(value);
    if (!result.value)
        result.nextRow = 0;
    return result;
}

// The x position of a curve's row: the test's row for head ids, position k of
// the id's barrel group for carburetor ids.
std::optional<float> curveX(const FlowTest& t, int row, int mode, int id)
{
    // Carburetor curves walk the group of the base id, so difference ids share their barrel's
    // rows.
    if (isCarbId(id))
        return groupX(t, carbGroup(carbBaseId(id)), row, mode);
    return XAxisValue(t, row, mode);
}

int curveRows(const FlowTest& t, int id)
{
    return isCarbId(id) ? groupCount(t, carbGroup(carbBaseId(id))) : records(t);
}

} // namespace

// ---- bench arithmetic of a test -------------------------------------------------

RangeCal rangeCalOf(const FlowTest& test)
{
    RangeCal cal;
    // Negative indices are the other side's calibrations, and all twelve slots of both sides are
    // copied.
    for (int i = 1; i <= 12; ++i) {
        cal.set(i, test.IERangeCal(i));
        cal.set(-i, test.IERangeCal(-i));
    }
    return cal;
}

FlowConditions flowConditionsOf(const FlowTest& test)
{
    const TestCondition& c = cond(test);
    FlowConditions f;
    f.testKind = c.Kind;
    f.fudgeFactor = c.FudgeFactor;
    f.leakage = c.Leakage;
    f.barometer = c.Barometer;
    f.humidity = c.Humidity;
    f.hRatio = c.HRatio;
    f.weatherCorrection = c.WeatherCorrection;
    return f;
}

BenchFlowResult BenchFlow(FlowTest& test, const FlowReading& reading, float actual, float corrected)
{
    const BenchFlowResult r
        = BenchFlow(test.BenchKind, rangeCalOf(test), flowConditionsOf(test), reading, actual, corrected);
    // A temperature mode returned by the bench is kept in slot 12 of the test's calibrations.
    if (r.temperatureMode)
        test.setIERangeCal(12, float(*r.temperatureMode));
    return r;
}

RecalcReport ReCalcAll(FlowTest& test)
{
    RecalcReport report;
    TestCondition& c = test.Condition;
    // Port maps hold no rows. Each region with a reading of zero inches or more gets its velocity
    // from that pressure, the plane's temperature, the barometer and the humidity ratio; negative
    // readings keep their velocity.
    if (test.isPortMap()) {
        for (int p = 1; p <= kPlanes; ++p) {
            const int regions = std::min<int>(c.PlaneRegionCnt(p), kRegions);
            for (int r = 1; r <= regions; ++r) {
                const float inches = c.PlaneInches(p, r);
                if (inches >= 0.0f)
                    c.setPlaneVelocity(
                        p, r, VelocityFromPressure(inches, c.PlaneTemperature(p), c.Barometer, c.HRatio));
            }
        }
        return report;
    }
    RangeCal cal = rangeCalOf(test);
    const FlowConditions fc = flowConditionsOf(test);
    // Rows run from the zero row to the last.
    for (int row = 0; row <= records(test); ++row) {
        FlowReading rd;
        // The range is stored as a float and rounded to the nearest whole range number.
        rd.range = int(std::nearbyint(cell(test, row, flowcol::FlowRange)));
        rd.raw = cell(test, row, flowcol::RawFlow);
        rd.t1 = cell(test, row, flowcol::Temp1);
        rd.t2 = cell(test, row, flowcol::Temp2);
        rd.depression = cell(test, row, flowcol::Depression);
        rd.auxiliary = cell(test, row, flowcol::Aux);
        const BenchFlowResult r = BenchFlow(
            test.BenchKind, cal, fc, rd, cell(test, row, flowcol::ACFM), cell(test, row, flowcol::CCFM));
        // The new temperature mode also goes into the local calibrations, so the rows after this
        // one are worked with it.
        if (r.temperatureMode) {
            cal.set(12, float(*r.temperatureMode));
            test.setIERangeCal(12, float(*r.temperatureMode));
        }
        // A failing row keeps its old flows; every failure is counted, but only the first failing
        // row and its status are kept.
        if (!r.ok()) {
            if (report.failedRows++ == 0) {
                report.firstFailedRow = row;
                report.firstFailure = r.status;
            }
            continue;
        }
        setCell(test, row, flowcol::CCFM, r.corrected);
        setCell(test, row, flowcol::ACFM, r.actual);
    }
    return report;
}

// ---- derived columns ------------------------------------------------------------

namespace {
bool isLiftKind(int kind)
{
    return kind == 2 || kind == 5 || kind == testkind::ByLiftKeyedIn || kind == -1;
}
bool hasFlowAverages(int kind)
{
    return isLiftKind(kind) || kind == 3 || kind == testkind::Carburetor;
}
} // namespace

void CalcAVel(FlowTest& test, int row)
{
    const TestCondition& c = cond(test);
    const double q = cell(test, row, flowcol::CCFM);
    // A zero area gives a zero velocity; 100 CFM through 2 square inches gives 2.4 * 100 / 2 = 120
    // ft/s.
    for (int j = 1; j <= 4; ++j) {
        const float area = sideArea(c, j);
        // CFM over square inches to ft/s: 144 / 60.
        setCell(test, row, flowcol::XVelocity1 - 1 + j, area == 0.0f ? 0.0 : 2.4 * q / area);
    }
}

void CalcStdFlowAndDC(FlowTest& test)
{
    const TestCondition& c = cond(test);
    // Only tests by lift get potential flow and coefficients; the rows of other kinds are left as
    // they are.
    if (!isLiftKind(c.Kind))
        return;
    const ValveData valve { int(c.StdFlowMethod), c.ValveDiameter(), c.StemDiameter(), int(c.NumValves()) };
    for (int row = 0; row <= records(test); ++row) {
        const float depression = cell(test, row, flowcol::Depression);
        const float lift = cell(test, row, flowcol::Lift);
        const double q = cell(test, row, flowcol::CCFM);
        const float potential = PotentialFlow(depression, lift, valve);
        setCell(test, row, flowcol::PotentialFlow, potential);
        // Each coefficient is the corrected flow over its potential flow, or 0 when that potential
        // is zero.
        setCell(test, row, flowcol::ValveCoeff, potential == 0.0f ? 0.0 : q / potential);
        for (int j = 1; j <= 4; ++j) {
            const float e = AreaPotentialFlow(valve.method, depression, sideArea(c, j), lift);
            setCell(test, row, flowcol::XCoeff1 - 1 + j, e == 0.0f ? 0.0 : q / e);
        }
        // Velocities are refreshed along with the coefficients on every row, the zero row
        // included.
        CalcAVel(test, row);
    }
}

void Calc_Max_Avg_Cfm(FlowTest& test)
{
    float maxCfm = 0.0f;
    float avgCfm = 0.0f;
    const int n = records(test);
    // Kinds without flow averages report 0 for both values.
    if (hasFlowAverages(kindOf(test))) {
        // The maximum covers the zero row too, skips non-finite flows and starts from 0, so
        // all-negative flows give 0.
        for (int row = 0; row <= n; ++row) {
            const float q = cell(test, row, flowcol::CCFM);
            if (std::isfinite(q))
                maxCfm = std::max(maxCfm, q);
        }
        // The zero row is no measurement: the mean is over the measured rows.
        double sum = 0.0;
        for (int row = 1; row <= n; ++row)
            sum += cell(test, row, flowcol::CCFM);
        if (n > 0)
            avgCfm = float(sum / n);
    }
    test.MaxCfm = maxCfm;
    test.AvgCfm = std::isfinite(avgCfm) ? avgCfm : 0.0f;
}

// Like the average flow, the mean depression is over rows 1 to n, and it is 0 for kinds without
// averages or tests with no rows.
float AverageDepression(const FlowTest& test)
{
    const int n = records(test);
    if (!hasFlowAverages(kindOf(test)) || n <= 0)
        return 0.0f;
    double sum = 0.0;
    for (int row = 1; row <= n; ++row)
        sum += cell(test, row, flowcol::Depression);
    const float mean = float(sum / n);
    return std::isfinite(mean) ? mean : 0.0f;
}

namespace {

// Air speeds of a test: the pitot columns of a manual test by lift, the region
// velocities of a port map. Negative values mean "no reading" and are skipped.
template <typename Visit> void forEachAirSpeed(const FlowTest& test, Visit visit)
{
    const TestCondition& c = cond(test);
    // Pitot columns are read only for kind 5 with a positive pitot count, and at most twelve of
    // them.
    if (c.Kind == 5 && c.PitotPerLift > 0) {
        const int pitots = std::min<int>(c.PitotPerLift, kPitots);
        for (int row = 1; row <= records(test); ++row) {
            for (int column = flowcol::Velocity1; column < flowcol::Velocity1 + pitots; ++column) {
                const float v = cell(test, row, column);
                if (v >= 0.0f)
                    visit(v);
            }
        }
    } else if (c.Kind == testkind::PortMap) {
        for (int p = 1; p <= kPlanes; ++p) {
            const int regions = std::min<int>(c.PlaneRegionCnt(p), kRegions);
            for (int r = 1; r <= regions; ++r) {
                const float v = c.PlaneVelocity(p, r);
                if (v >= 0.0f)
                    visit(v);
            }
        }
    }
}

} // namespace

float MaxAirSpeed(const FlowTest& test)
{
    float best = 0.0f;
    forEachAirSpeed(test, [&](float v) { best = std::max(best, v); });
    return best;
}

float MinAirSpeed(const FlowTest& test)
{
    std::optional<float> least;
    // With no reading the minimum, like the maximum, is 0.
    forEachAirSpeed(test, [&](float v) { least = least ? std::min(*least, v) : v; });
    return least.value_or(0.0f);
}

// ---- x axis ----------------------------------------------------------------------

float XModeMultiplier(const FlowTest& test, int mode)
{
    return XModeMultiplier(mode, geometryOf(test));
}

float NoModeLift(const FlowTest& test, float x, int mode)
{
    return NoModeLift(x, mode, geometryOf(test));
}

std::optional<float> XAxisValue(const FlowTest& test, int row, int mode)
{
    // Row 0 is allowed; port maps and rows past the last give none.
    if (test.isPortMap() || row < 0 || row > records(test))
        return std::nullopt;
    return cell(test, row, xColumn(mode)) * XModeMultiplier(test, mode);
}

std::optional<float> GroupValue(const FlowTest& test, int group, int k, int column)
{
    // Column 0 marks an id that reads no column.
    if (column == 0 || k < 0 || group < 0 || group > kTotalGroup)
        return std::nullopt;
    // Position 0 is the test's zero row for every group.
    if (k == 0)
        return cell(test, 0, column);
    if (groupCount(test, group) < k)
        return std::nullopt;
    return cell(test, groupFirst(test, group) + k - 1, column);
}

// ---- values of a test ------------------------------------------------------------

std::optional<float> FDataAtPoint(const FlowTest& test, int row, int mode, int id, const FlowTest* reference)
{
    if (test.isPortMap())
        return std::nullopt;
    // For carburetor ids, row is a position within the id's barrel group.
    if (isCarbId(id))
        return carbAtPoint(test, row, mode, id, reference);
    if (row < 0 || row > records(test))
        return std::nullopt;
    // A head reference at a row compares the row's corrected flow with the reference read at the
    // row's x; for id 35 a zero reference gives 100 on row 0 and 0 on other rows.
    if (isHeadReferenceId(id)) {
        if (!reference)
            return std::nullopt;
        const std::optional<float> x = XAxisValue(test, row, mode);
        if (!x)
            return std::nullopt;
        const FDataResult r = headVal(*reference, *x, mode, 3, nullptr);
        if (!r.value)
            return std::nullopt;
        const double own = cell(test, row, flowcol::CCFM);
        const double rv = *r.value;
        if (id == 35)
            return float(rv > 0.0 ? own / rv * 100.0 : (row == 0 ? 100.0 : 0.0));
        return finiteOrNone(difference(id, own, rv));
    }
    // Ids 76 and 77 are the mean and sum of the two tumble columns.
    if (id == 76 || id == 77) {
        const double sum
            = double(cell(test, row, flowcol::TumbleLeft)) + cell(test, row, flowcol::TumbleRight);
        return float(id == 76 ? sum / 2.0 : sum);
    }
    const int column = headColumn(id);
    if (column == 0)
        return std::nullopt;
    return cell(test, row, column);
}

FDataResult FDataVal(const FlowTest& test, float x, int mode, int id, const FlowTest* reference)
{
    if (test.isPortMap() || records(test) <= 0)
        return {};
    return isCarbId(id) ? carbVal(test, x, mode, id, reference) : headVal(test, x, mode, id, reference);
}

std::optional<float> AreaUnderCurve(
    const FlowTest& test, float left, float right, int mode, int id, const FlowTest* reference)
{
    if (!(left < right))
        return std::nullopt;
    // Difference ids compare the areas under the base curves of test and reference: 120 over 100
    // gives 20 for a percent id, and a reference area of zero or less gives 0.
    if (isCarbDifferenceId(id)) {
        if (!reference)
            return std::nullopt;
        const int base = carbBaseId(id);
        const std::optional<float> own = AreaUnderCurve(test, left, right, mode, base, nullptr);
        const std::optional<float> ref = AreaUnderCurve(*reference, left, right, mode, base, nullptr);
        if (!own || !ref)
            return std::nullopt;
        if (isPercentDifferenceId(id))
            return *ref > 0.0f ? finiteOrNone(double(*own) / *ref * 100.0 - 100.0) : 0.0f;
        return *own - *ref;
    }

    // The area is summed by trapezoids from the value at left, through each row after it, to
    // right, where the last strip is cut. From (0.1, 50) to a row at (0.2, 70) with right at 0.2,
    // the area is 0.1 * (50 + 70) / 2 = 6.
    const FDataResult start = FDataVal(test, left, mode, id, reference);
    if (!start.value)
        return std::nullopt;
    // Carburetor curves end with their barrel group, head curves with the test.
    int lastRow = records(test);
    if (isCarbId(id)) {
        const int group = carbGroup(id);
        lastRow = groupFirst(test, group) + groupCount(test, group) - 1;
    }
    const double multiplier = XModeMultiplier(test, mode);
    const int xc = xColumn(mode);
    double area = 0.0;
    double xPrev = left;
    double yPrev = *start.value;
    for (int k = start.nextRow; k <= lastRow; ++k) {
        // Row x values are scaled into mode units before they are compared with right.
        double x = cell(test, k, xc) * multiplier;
        const bool end = x >= right;
        if (end)
            x = right;
        // Each step's y is looked up again through FDataVal, so the reference and group rules
        // apply at every x.
        const FDataResult y = FDataVal(test, float(x), mode, id, reference);
        if (!y.value)
            return std::nullopt;
        area += (x - xPrev) * (yPrev + *y.value) / 2.0;
        if (end)
            return finiteOrNone(area);
        xPrev = x;
        yPrev = *y.value;
    }
    return std::nullopt; // the curve ends before the right edge
}

std::vector<PlotPoint> MakePlotData(
    const FlowTest& test, int id, int mode, const FlowTest* reference, const Units& units)
{
    std::vector<PlotPoint> points;
    // Depression modes and ids 21 to 25, 34 and 35 start from row 1, leaving out the zero row.
    const bool fromRowOne = isDepressionMode(mode) || (id >= 21 && id <= 25) || id == 34 || id == 35;
    const int first = fromRowOne ? 1 : 0;
    if (!test.isPortMap()) {
        if (isReferenceId(id)) {
            // Test rows and reference rows merged by x: the curve shows the
            // difference at the reference's points too.
            const int nTest = curveRows(test, id);
            // Without a reference nRef is -1, so only test rows are visited.
            const int nRef = reference ? curveRows(*reference, id) : -1;
            int i = first;
            int j = first;
            // Each step takes the smaller next x. With test x 0.1 and 0.2 and reference x 0.15 and
            // 0.2, the points are 0.1 and 0.2 from test rows and 0.15 interpolated, and the
            // reference's 0.2 is passed over.
            while (i <= nTest || j <= nRef) {
                const std::optional<float> xt = i <= nTest ? curveX(test, i, mode, id) : std::nullopt;
                const std::optional<float> xr = j <= nRef ? curveX(*reference, j, mode, id) : std::nullopt;
                if (!xt && !xr)
                    break;
                const float testX = xt.value_or(0.0f);
                const float refX = xr.value_or(0.0f);
                if (xr && (!xt || refX <= testX)) {
                    // A reference x on a test row is passed over: the row gives it.
                    if (!xt || refX < testX) {
                        const FDataResult y = FDataVal(test, refX, mode, id, reference);
                        if (y.value)
                            points.push_back({ *y.value, refX });
                    }
                    ++j;
                    continue;
                }
                const std::optional<float> y = FDataAtPoint(test, i, mode, id, reference);
                if (y)
                    points.push_back({ *y, testX });
                ++i;
            }
        } else {
            // A plain curve ends at the first row with no x or no value, as happens past the last
            // row.
            for (int row = first;; ++row) {
                const std::optional<float> x = curveX(test, row, mode, id);
                const std::optional<float> y
                    = x ? FDataAtPoint(test, row, mode, id, reference) : std::nullopt;
                if (!y)
                    break;
                points.push_back({ *y, *x });
            }
        }
    }
    const bool carb = test.isCarb();
    // Values are turned into display units only after every lookup above is done.
    for (PlotPoint& p : points) {
        p.x = units.XValueToDisplay(p.x, mode);
        p.y = units.ItemValueToDisplay(p.y, id, carb);
    }
    // An empty curve becomes a single point at (0, 0), so callers always receive at least one
    // point.
    if (points.empty())
        points.push_back({ 0.0f, 0.0f });
    return points;
}

} // namespace parvane
