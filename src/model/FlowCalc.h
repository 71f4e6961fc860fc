#pragma once
// The flow arithmetic of a whole test: recalculating its rows, the derived
// columns (potential flow, coefficients, port velocities), its averages, and the
// questions graphs and reports ask of it: a value at a row, a value at any x
// position by interpolation, the difference from a reference test, the area
// under a curve and the points to plot.
//
// "Bad" and "not found" are empty optionals: nothing here hands out a stand-in
// number that could reach a graph. A reference test is passed in by the caller
// (the head or carburetor reference of the loaded-test list); nullptr means the
// list has none, and every value that needs it is then missing.
#include "model/BenchFlow.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace parvane {

class FlowTest;
class TestCondition;
struct Units;

// Bench arithmetic inputs of a test: its range calibration and its condition.
RangeCal rangeCalOf(const FlowTest& test);
FlowConditions flowConditionsOf(const FlowTest& test);

// BenchFlow for one reading of a test; the temperature mode that kinds 8 and 9
// settle is written into the test's cal(12).
BenchFlowResult BenchFlow(FlowTest& test, const FlowReading& reading, float actual, float corrected);

struct RecalcReport {
    int failedRows = 0;
    int firstFailedRow = -1;
    FlowStatus firstFailure = FlowStatus::Ok;
    bool ok() const { return failedRows == 0; }
};

// Port map test: region velocities from the pitot readings. Any other test:
// BenchFlow over every row; a row whose arithmetic fails keeps its flows and is
// counted in the report for the caller's error trace.
[[nodiscard]] RecalcReport ReCalcAll(FlowTest& test);

// Potential flow, coefficients and port velocities of every row (tests by lift
// and keyed-in tests; other kinds are left alone).
void CalcStdFlowAndDC(FlowTest& test);
void CalcAVel(FlowTest& test, int row);

// MaxCfm and AvgCfm of the test.
void Calc_Max_Avg_Cfm(FlowTest& test);
float AverageDepression(const FlowTest& test);
float MaxAirSpeed(const FlowTest& test);
float MinAirSpeed(const FlowTest& test);

float XModeMultiplier(const FlowTest& test, int mode);
float NoModeLift(const FlowTest& test, float x, int mode);
std::optional<float> XAxisValue(const FlowTest& test, int row, int mode);

// Row k (1-based) of a barrel group of a carburetor test in a column; k = 0 is
// the zero row, the origin of every group.
std::optional<float> GroupValue(const FlowTest& test, int group, int k, int column);

// The value of data id `id` at a row (for carburetor ids: position k within the
// id's barrel group), without interpolation.
std::optional<float> FDataAtPoint(const FlowTest& test, int row, int mode, int id, const FlowTest* reference);

struct FDataResult {
    std::optional<float> value;
    // The first row at or beyond x (one on when x falls on a row exactly); 0
    // when nothing was found.
    int nextRow = 0;
};

// The value of data id `id` at x (in the units of x-axis mode `mode`),
// interpolated between the rows that enclose it.
FDataResult FDataVal(const FlowTest& test, float x, int mode, int id, const FlowTest* reference);

// Trapezoid area under the curve of `id` between two x positions.
std::optional<float> AreaUnderCurve(
    const FlowTest& test, float left, float right, int mode, int id, const FlowTest* reference);

struct PlotPoint {
    float y = 0.0f;
    float x = 0.0f;
};

// The curve of `id` against x-axis mode `mode`, in display units; never empty
// (a curve with no points is one zero point).
std::vector<PlotPoint> MakePlotData(
    const FlowTest& test, int id, int mode, const FlowTest* reference, const Units& units);

} // namespace parvane
