#pragma once
// The logic of a graph window: which tests and curves are shown, the list
// rows and their texts, the read-outs, what to draw for each curve, picking a
// curve by a click and the printout's legends. It works on the application
// state through the graph's descriptor and knows no widget; the window
// (Graph) paints what it says.
#include "controls/plotwick/PlotData.h"
#include "views/GraphMath.h"
#include "views/GraphSettings.h"
#include "views/ListTexts.h"

#include <QPointF>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace parvane {
class AppContext;
}

namespace parvane::views {

// DrawTestCurve modes.
enum class DrawMode { Screen = 0, Erase = 1, Print = 2, Blink = 3 };

struct CurveDraw {
    plotwick::PlotData data;
    uint32_t colour = 0;
    int scaleNo = 0;
    int style = 0; // 0 line, 1 points, 2 both
};

// One test's legend on a printout and the pen it is printed with.
struct PrintedLegend {
    QStringList lines;
    uint32_t pen = 0;
};

class GraphModel {
public:
    GraphModel(AppContext& ctx, const GraphDescriptor& d);

    AppContext& context() { return ctx_; }
    AppState& state();
    const GraphDescriptor& descriptor() const { return d_; }
    int mode() const;

    // Tests, rows 1..count.
    int testCount() const;
    // Null for a row that holds no test.
    FlowTest* test(int row) const;
    bool testShown(int row) const;
    // Ticks a test row; row 0 ticks every test. False when the row holds no test.
    bool setTestShown(int row, bool shown);
    int highlightedTest() const;
    void setHighlightedTest(int row);
    FlowTest* reference() const;
    // The reference test becomes that row's; false for a row that holds no test.
    bool setReference(int row);
    int referenceRow() const;

    // Curves: list rows 1..slotCount in the operator's order.
    int slotOfRow(int row) const; // 0 outside
    int rowOfSlot(int slot) const; // 0 outside
    bool curveShown(int row) const;
    bool setCurveShown(int row, bool shown); // row 0: every curve
    int highlightedCurve() const { return curveRow_; }
    void setHighlightedCurve(int row);
    DataItem& slot(int s) const;

    // Read-outs: the tests' for the highlighted curve, the curves' for the
    // highlighted test. Without `areas` the area and average texts stay.
    // `changed` collects the test rows / curve slots whose texts changed.
    void fillTestNumbers(bool areas = true, std::vector<int>* changed = nullptr);
    void fillCurveNumbers(bool areas = true, std::vector<int>* changed = nullptr);

    // What DrawTestCurve draws; nothing for a row or slot out of range or a
    // port map test. `override` replaces the colour when printing.
    std::optional<CurveDraw> curveDraw(
        int testRow, int slot, DrawMode mode, uint32_t override, uint32_t backColor) const;
    // Every (test row, slot) to draw, in list order.
    std::vector<std::pair<int, int>> shownCurves() const;
    // The blinking curve: the highlighted curve of the highlighted test when
    // both are ticked.
    std::optional<std::pair<int, int>> blinkingCurve() const;

    // The shown curve nearest to a click (unzoomed twips) within kPickTwips,
    // as (test row, curve row). `toTwips` maps (x, y, scale) in display units.
    using TwipsMap = std::function<QPointF(float x, float y, int scaleNo)>;
    std::optional<std::pair<int, int>> pick(QPointF click, const TwipsMap& toTwips) const;

    // Cursor lines as the chart reports them.
    void storeLines(const CursorLines& lines);

    // Printout legends.
    QStringList legendHeading() const;
    QStringList legendLines(int testRow) const;
    // The legends of the shown tests, in list order.
    std::vector<PrintedLegend> legendsToPrint(bool colourPrinter) const;
    // The customer's name of a test, cached per id (field 6 of the lists).
    QString customerName(const FlowTest& test) const;
    // Customers are looked up again (after the list or the database changed).
    void forgetCustomers() { customers_.clear(); }
    QStringList customNames() const;

private:
    AppContext& ctx_;
    const GraphDescriptor& d_;
    int curveRow_ = 1;
    mutable CustomerCache customers_;
};

} // namespace parvane::views
