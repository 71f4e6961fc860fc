/*
 * Answers a graph window's questions by reading and writing the shared application state through
 * the descriptor `d_`, whose member pointers pick the project fields, test list and data slots of
 * this graph. Test rows run 1..count and curve rows 1..slotCount, mapped to slots by the stored
 * curve order; row 0 means every row in the setters and "none" in the results. The read-out
 * fillers write formatted texts into the display records, curveDraw turns one (test row, slot)
 * into chart rows with colour, scale and style, and pick reuses curveDraw and curveDistance to
 * find the nearest shown curve.
 */
#include "views/GraphModel.h"
#include "views/ListTexts.h"

#include "core/AppContext.h"
#include "database/TestStore.h"
#include "model/FlowCalc.h"
#include "model/FlowTest.h"

#include <algorithm>

namespace parvane::views {

GraphModel::GraphModel(AppContext& ctx, const GraphDescriptor& d)
    : ctx_(ctx)
    , d_(d)
{
}

AppState& GraphModel::state()
{
    return ctx_.state();
}

int GraphModel::mode() const
{
    return xModeOf(d_, ctx_.state());
}

int GraphModel::testCount() const
{
    return d_.tests(ctx_.state()).count();
}

FlowTest* GraphModel::test(int row) const
{
    LoadedTestList& list = d_.tests(ctx_.state());
    // Rows outside 1..count, including 0 and negatives, give null, so the methods below use this
    // as their range check.
    return row >= 1 && row <= list.count() ? &list.test(row) : nullptr;
}

bool GraphModel::testShown(int row) const
{
    return test(row) && d_.tests(ctx_.state()).display(row).shown;
}

bool GraphModel::setTestShown(int row, bool shown)
{
    LoadedTestList& list = d_.tests(ctx_.state());
    if (row == 0) {
        for (int i = 1; i <= list.count(); ++i)
            list.display(i).shown = shown;
        // Row 0 ticks or clears every test and reports success only when there was at least one.
        return list.count() > 0;
    }
    if (!test(row))
        return false;
    list.display(row).shown = shown;
    return true;
}

int GraphModel::highlightedTest() const
{
    const int n = testCount();
    // The stored index is clamped on each read: with three tests a stored 7 reads as 3 and a
    // stored 0 as 1; with no tests the result is 0.
    return n == 0 ? 0 : std::clamp<int>(ctx_.state().*d_.highlight, 1, n);
}

void GraphModel::setHighlightedTest(int row)
{
    // Stored without a check; highlightedTest clamps it whenever it is read.
    ctx_.state().*d_.highlight = int16_t(row);
}

FlowTest* GraphModel::reference() const
{
    return d_.reference(ctx_.state());
}

bool GraphModel::setReference(int row)
{
    if (!test(row))
        return false;
    // Only a row that holds a test is stored, as int16_t like the other state indices.
    ctx_.state().*d_.referenceIndex = int16_t(row);
    return true;
}

int GraphModel::referenceRow() const
{
    const int r = ctx_.state().*d_.referenceIndex;
    // A stored row that no longer holds a test reads as 0.
    return test(r) ? r : 0;
}

int GraphModel::slotOfRow(int row) const
{
    if (row < 1 || row > d_.slotCount)
        return 0;
    // The curve order is indexed directly by the 1-based row. An entry outside 1..slotCount falls
    // back to the row itself, so with 5 slots and order[2] == 0, row 2 shows slot 2.
    const int s = d_.curveOrder(ctx_.state().project)[size_t(row)];
    return s >= 1 && s <= d_.slotCount ? s : row;
}

int GraphModel::rowOfSlot(int slot) const
{
    // Inverse of slotOfRow by linear search; 0 when no row maps to the slot.
    for (int r = 1; r <= d_.slotCount; ++r)
        if (slotOfRow(r) == slot)
            return r;
    return 0;
}

DataItem& GraphModel::slot(int s) const
{
    return d_.slot(ctx_.state(), s);
}

bool GraphModel::curveShown(int row) const
{
    const int s = slotOfRow(row);
    return s != 0 && slot(s).shown;
}

bool GraphModel::setCurveShown(int row, bool shown)
{
    if (row == 0) {
        for (int s = 1; s <= d_.slotCount; ++s)
            slot(s).shown = shown;
        // Row 0 always reports success, even when there are no slots.
        return true;
    }
    const int s = slotOfRow(row);
    if (s == 0)
        return false;
    slot(s).shown = shown;
    return true;
}

void GraphModel::setHighlightedCurve(int row)
{
    // Kept within the curve rows; fillTestNumbers and blinkingCurve read this row.
    curveRow_ = std::clamp(row, 1, d_.slotCount);
}

namespace {

// Stores the texts in the display record; true when any of them changed.
bool storeNumbers(DataItem& rec, CurveNumberTexts&& t, bool areas)
{
    // The value text is always replaced; each comparison runs before its move, so `changed`
    // compares against the old texts.
    bool changed = rec.cursorValueText != t.value;
    rec.cursorValueText = std::move(t.value);
    if (areas) {
        changed = changed || rec.areaText != t.area || rec.averageText != t.average;
        rec.areaText = std::move(t.area);
        rec.averageText = std::move(t.average);
    }
    return changed;
}

} // namespace

void GraphModel::fillTestNumbers(bool areas, std::vector<int>* changed)
{
    LoadedTestList& list = d_.tests(ctx_.state());
    const int s = slotOfRow(curveRow_);
    const FlowTest* ref = reference();
    const CursorLines lines = ctx_.state().project.*d_.cursor;
    const int m = mode();
    for (int i = 1; i <= list.count(); ++i) {
        DataItem& rec = list.display(i);
        CurveNumberTexts t;
        // With no slot for the highlighted curve row, or for a port-map test, the default empty
        // texts are stored, clearing that test's read-outs.
        if (s != 0 && !list.test(i).isPortMap())
            t = CurveNumbers(list.test(i), slot(s).dataId, lines, m, ctx_.state().units, ref, areas);
        if (storeNumbers(rec, std::move(t), areas) && changed)
            changed->push_back(i);
    }
}

void GraphModel::fillCurveNumbers(bool areas, std::vector<int>* changed)
{
    const FlowTest* t = test(highlightedTest());
    const FlowTest* ref = reference();
    const CursorLines lines = ctx_.state().project.*d_.cursor;
    const int m = mode();
    for (int s = 1; s <= d_.slotCount; ++s) {
        DataItem& rec = slot(s);
        CurveNumberTexts n;
        // With no highlighted test (no tests loaded) or a port-map test, every slot's texts are
        // cleared.
        if (t && !t->isPortMap())
            n = CurveNumbers(*t, rec.dataId, lines, m, ctx_.state().units, ref, areas);
        if (storeNumbers(rec, std::move(n), areas) && changed)
            changed->push_back(s);
    }
}

std::optional<CurveDraw> GraphModel::curveDraw(
    int testRow, int s, DrawMode drawMode, uint32_t override, uint32_t backColor) const
{
    const FlowTest* t = test(testRow);
    if (!t || s < 1 || s > d_.slotCount || t->isPortMap())
        return std::nullopt;
    AppState& st = ctx_.state();
    const DataItem& item = slot(s);
    CurveDraw c;
    // Erasing draws in the background colour; otherwise the colour comes from the test or from the
    // slot, per the colour-by-test setting. A nonzero `override` replaces it only when printing.
    if (drawMode == DrawMode::Erase)
        c.colour = backColor;
    else
        c.colour = st.project.*d_.colorByTest ? uint32_t(t->PlotColor) : item.color;
    if (drawMode == DrawMode::Print && override != 0)
        c.colour = override;
    // The plot data is recomputed on every call, taking the reference test into account when one
    // is set.
    for (const PlotPoint& p : MakePlotData(*t, item.dataId, mode(), reference(), st.units))
        c.data.rows.push_back({ p.y, p.x });
    c.scaleNo = d_.scaleNoForItem(item.dataId, st.units);
    const std::span<int32_t> styles = d_.styles(st.project);
    const int group = d_.styleGroupForItem(item.dataId);
    // A style group outside the stored style table falls back to 0 (line).
    c.style = group >= 0 && group < int(styles.size()) ? cleanStyle(styles[size_t(group)]) : 0;
    return c;
}

std::vector<std::pair<int, int>> GraphModel::shownCurves() const
{
    std::vector<std::pair<int, int>> out;
    // Test-major order: every shown slot of the first shown test, then of the next; the pairs
    // carry slot numbers, not curve rows.
    for (int i = 1; i <= testCount(); ++i) {
        if (!testShown(i))
            continue;
        for (int s = 1; s <= d_.slotCount; ++s)
            if (slot(s).shown)
                out.emplace_back(i, s);
    }
    return out;
}

std::optional<std::pair<int, int>> GraphModel::blinkingCurve() const
{
    const int t = highlightedTest();
    if (!testShown(t) || !curveShown(curveRow_))
        return std::nullopt;
    // Returns the slot, not the curve row, unlike pick.
    return std::make_pair(t, slotOfRow(curveRow_));
}

std::optional<std::pair<int, int>> GraphModel::pick(QPointF click, const TwipsMap& toTwips) const
{
    // Starts far above kPickTwips so the first measurable curve becomes the candidate; a later
    // curve must be strictly nearer to replace it, so ties keep the earlier one in shownCurves
    // order.
    double best = 500000;
    std::optional<std::pair<int, int>> found;
    for (const auto& [row, s] : shownCurves()) {
        const std::optional<CurveDraw> c = curveDraw(row, s, DrawMode::Screen, 0, 0);
        if (!c)
            continue;
        std::vector<QPointF> pts;
        pts.reserve(c->data.rows.size());
        for (const plotwick::PlotPoint& p : c->data.rows)
            pts.push_back(toTwips(p.x, p.y, c->scaleNo));
        const std::optional<double> d = curveDistance(pts, click);
        if (d && *d < best) {
            best = *d;
            // The slot is turned back into its curve row for the caller.
            found = std::make_pair(row, rowOfSlot(s));
        }
    }
    // The threshold is applied to the nearest curve only: with distances 90 and 40 the 40 curve is
    // picked; with only 90, nothing is.
    if (best > kPickTwips)
        return std::nullopt;
    return found;
}

void GraphModel::storeLines(const CursorLines& lines)
{
    ctx_.state().project.*d_.cursor = lines;
}

QStringList GraphModel::customNames() const
{
    return customDataNames(ctx_.state());
}

QString GraphModel::customerName(const FlowTest& t) const
{
    return cachedCustomerName(ctx_.state(), customers_, t);
}

QStringList GraphModel::legendHeading() const
{
    AppState& st = ctx_.state();
    return views::legendHeading(d_.legend(st.project), st.units, customNames());
}

QStringList GraphModel::legendLines(int testRow) const
{
    const FlowTest* t = test(testRow);
    // A row with no test gives an empty legend.
    if (!t)
        return {};
    AppState& st = ctx_.state();
    return views::legendLines(
        *t, d_.legend(st.project), st.project.*d_.printNotes, st.units, customNames(), customerName(*t));
}

} // namespace parvane::views

namespace parvane::views {

std::vector<PrintedLegend> GraphModel::legendsToPrint(bool colourPrinter) const
{
    const bool byTest = ctx_.state().project.*d_.colorByTest;
    std::vector<PrintedLegend> out;
    for (int i = 1; i <= testCount(); ++i) {
        if (!testShown(i))
            continue;
        // `n` counts the legends already collected, so pens follow printed order: with rows 1 and
        // 3 shown they get n 0 and 1, not 0 and 2.
        const uint32_t pen = legendPen(colourPrinter, byTest, uint32_t(test(i)->PlotColor), int(out.size()));
        out.push_back({ legendLines(i), pen });
    }
    return out;
}

} // namespace parvane::views
