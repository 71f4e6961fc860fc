/*
 * Drives one graph window: a splitter holds a pane with two TabuloGrid lists (tests and curves)
 * and a read-only notes box, next to a Plotwick chart. model_ holds the data. Settings such as
 * column order and widths, layout, zoom and cursor lines live in the project and are reached
 * through the descriptor's member pointers. Grid and chart signals go to guarded handlers, which
 * update the model, refill the read-out columns, refresh the lists and reset the blinking curve.
 * The ReBind methods rebuild a whole list, while linesChanged rewrites only the changed cells, and
 * a hold count makes row changes do nothing while rows are built.
 */
#include "views/Graph.h"

#include "controls/plotwick/Plotwick.h"
#include "controls/tabulo/TabuloGrid.h"
#include "core/AppContext.h"
#include "core/frmMessage.h"
#include "model/ErrorTrace.h"
#include "model/FlowTest.h"
#include "model/TestFields.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>

namespace parvane::views {
namespace {

// Test grid logical columns: 0 is the tag, 1..5 are the chosen test fields, and 6..8 are value,
// area and average. Curve grid logical columns: 0 is the tag, 1 is the name, and 2..4 are the same
// three read-outs.
constexpr int kTestCols = 9;
constexpr int kCurveCols = 5;
// Compared with the key that KeyKeyDown reports; on a match the lists' help opens.
constexpr int16_t kF1 = 112;

// Runs a handler under the error trace: a failure is reported and the window goes on.
template <typename F> void guarded(const char* procedure, F&& f)
{
    ETracker et("Graph", procedure);
    runStep(et, std::forward<F>(f));
}

plotwick::PrinterConfig printerConfigOf(const QPrinter& printer)
{
    plotwick::PrinterConfig c;
    // Plotwick takes 2 for landscape or colour and 1 for the other case.
    c.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    c.color = printer.colorMode() == QPrinter::Color ? 2 : 1;
    c.copies = printer.copyCount();
    return c;
}

// Display column of logical column k under a saved order.
int16_t displayColumn(std::span<const int16_t> order, int k)
{
    // Logical column k is looked up in the saved order, and a saved order shorter than k leaves
    // the column in place. For example, with order {2,0,1}, logical column 1 shows in display
    // column 0 and logical column 5 stays in column 5.
    return k < int(order.size()) ? order[size_t(k)] : int16_t(k);
}

// The curve names ("TUMBLE AVERAGE") are cut below this width, twips.
constexpr int16_t kCurveNameMinWidth = 1600;
// The lists pane beside the chart is never narrower than this, twips.
constexpr float kListsPaneMin = 4300;

int listFontSize(const ProjectSettings& s)
{
    // The project's font size is kept within 7..36; for example, 40 becomes 36.
    return std::clamp<int>(s.FontSz, 7, 36);
}

} // namespace

Graph::Graph(AppContext& ctx, const GraphDescriptor& d, GraphHooks hooks, QWidget* parent)
    : QWidget(parent)
    , ctx_(ctx)
    , d_(d)
    , hooks_(std::move(hooks))
    , model_(ctx, d)
{
    setObjectName(d.windowName);
    setWindowTitle(d.caption);
    build();
    connectLists();
    connectChart();
    // Both lists are bound under a hold, so row changes raised while rows are built do nothing in
    // testRowChanged and curveRowChanged. Chart specs are applied once the lists exist.
    GraphRefreshHold(true);
    ReBindlstCurves();
    ReBindlstTests();
    GraphRefreshHold(false);
    SetGraphWindowSpecs();
}

Graph::~Graph() = default;

void Graph::build()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    splitter_ = new QSplitter(this);
    lists_ = new QSplitter(splitter_);
    lstTests = new tabulo::TabuloGrid(lists_);
    lstTests->setObjectName(QStringLiteral("lstTests"));
    lstCurves = new tabulo::TabuloGrid(lists_);
    lstCurves->setObjectName(QStringLiteral("lstCurves"));
    txtNotes = new QPlainTextEdit(lists_);
    txtNotes->setObjectName(QStringLiteral("txtNotes"));
    txtNotes->setReadOnly(true);
    txtNotes->setFont(QFont(QStringLiteral("Courier New"), 9));
    GraphWindow = new plotwick::Plotwick(splitter_);
    GraphWindow->setObjectName(QStringLiteral("GraphWindow"));
    // Beeps from the chart go through the application's prompter.
    GraphWindow->setBeepHook([this] { ctx_.prompter().beep(); });
    splitter_->addWidget(lists_);
    splitter_->addWidget(GraphWindow);
    // Only the chart takes extra space when the window grows; the lists pane keeps its size.
    splitter_->setStretchFactor(1, 1);
    layout->addWidget(splitter_);
    const int font = listFontSize(ctx_.state().project);
    for (tabulo::TabuloGrid* g : { lstTests, lstCurves }) {
        g->setFontSize(float(font));
        g->setGridColor(0x808080);
        g->setBackColorHL(0xC0C000);
        g->setBackColorFocusHL(0xFFFF00);
        g->setBackColorColMove(0xC0C000);
        g->setTagColumn(0); // ticked with a double click; a click only highlights
        g->setMoveableColumns(true);
    }
    // Only the test list shows a reference tag, which is set with a ctrl-click.
    lstTests->setRefTagActive(true);
    connect(splitter_, &QSplitter::splitterMoved, this, [this] { saveSplitter(); });
    // Clicking the notes returns the focus to the list or chart used last.
    txtNotes->viewport()->installEventFilter(this);
    // Records which of the three panes, or a child of one, last took focus. The notes' click
    // filter uses it to hand focus back.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        for (QWidget* pane : std::initializer_list<QWidget*> { lstTests, lstCurves, GraphWindow })
            if (now && (now == pane || pane->isAncestorOf(now)))
                lastFocus_ = pane;
    });
    resize(900, 600);
}

void Graph::connectLists()
{
    // Tags arrive by reference. Row 0 is the title row, and tagging it tags or untags every row.
    connect(lstTests, &tabulo::TabuloGrid::TagChange, this, [this](int16_t& row, bool& state) {
        guarded("lstTests_TagChange", [&] { testTagged(row, state); });
    });
    connect(lstCurves, &tabulo::TabuloGrid::TagChange, this, [this](int16_t& row, bool& state) {
        guarded("lstCurves_TagChange", [&] { curveTagged(row, state); });
    });
    connect(lstTests, &tabulo::TabuloGrid::RowChange, this,
        [this](int16_t& row) { guarded("lstTests_RowChange", [&] { testRowChanged(row); }); });
    connect(lstCurves, &tabulo::TabuloGrid::RowChange, this,
        [this](int16_t& row) { guarded("lstCurves_RowChange", [&] { curveRowChanged(row); }); });
    connect(lstTests, &tabulo::TabuloGrid::CtrlClick, this, [this](int16_t& row, int16_t&) {
        guarded("lstTests_CtrlClick", [&] {
            // A ctrl-click on a title or blank row finds no test and changes nothing.
            if (model_.test(row))
                SetRefTest(row);
        });
    });
    connect(lstTests, &tabulo::TabuloGrid::RightClick, this, [this](int16_t& row, int16_t&) {
        // A right-click first highlights the row and updates the read-outs as a row change would,
        // then opens the hooked test menu at the pointer.
        guarded("lstTests_RightClick", [&] {
            if (!model_.test(row))
                return;
            lstTests->setHLRow(row);
            testRowChanged(row);
            testsSelected_ = true;
            if (hooks_.testPopup)
                hooks_.testPopup(QCursor::pos());
        });
    });
    connect(lstCurves, &tabulo::TabuloGrid::RightClick, this, [this](int16_t& row, int16_t&) {
        guarded("lstCurves_RightClick", [&] {
            // Slot 0 means the row holds no curve, as with the title row.
            const int s = model_.slotOfRow(row);
            if (s == 0)
                return;
            lstCurves->setHLRow(row);
            curveRowChanged(row);
            testsSelected_ = false;
            if (hooks_.editCurve)
                hooks_.editCurve(s);
        });
    });
    connect(lstTests, &tabulo::TabuloGrid::ColumnWidthChange, this, [this](int16_t&) {
        // Widths are saved per logical column, read from the matching display column and raised to
        // at least 150. A hidden column of width 0 is therefore saved as 150, and rebinding hides
        // it again.
        const std::span<int16_t> widths = d_.testListWidths(ctx_.state().project);
        const std::span<int16_t> order = d_.testColumnOrder(ctx_.state().project);
        for (int k = 0; k < int(widths.size()); ++k)
            widths[size_t(k)] = int16_t(std::max(150.0, lstTests->ColWidth(displayColumn(order, k))));
    });
    connect(lstCurves, &tabulo::TabuloGrid::ColumnWidthChange, this, [this](int16_t&) {
        const std::span<int16_t> widths = d_.curveListWidths(ctx_.state().project);
        const std::span<int16_t> order = d_.curveColumnOrder(ctx_.state().project);
        for (int k = 0; k < int(widths.size()); ++k)
            widths[size_t(k)] = int16_t(std::max(150.0, lstCurves->ColWidth(displayColumn(order, k))));
    });
    connect(lstTests, &tabulo::TabuloGrid::ColumnMove, this, [this](int16_t& from, int16_t& to) {
        // AdjustIndexForMove rewrites the saved order. The tag column is then looked up again,
        // because logical column 0 may now be in another display column.
        lstTests->AdjustIndexForMove(from, to, d_.testColumnOrder(ctx_.state().project));
        lstTests->setTagColumn(displayColumn(d_.testColumnOrder(ctx_.state().project), 0));
    });
    connect(lstCurves, &tabulo::TabuloGrid::ColumnMove, this, [this](int16_t& from, int16_t& to) {
        lstCurves->AdjustIndexForMove(from, to, d_.curveColumnOrder(ctx_.state().project));
        lstCurves->setTagColumn(displayColumn(d_.curveColumnOrder(ctx_.state().project), 0));
    });
    for (tabulo::TabuloGrid* g : { lstTests, lstCurves }) {
        connect(g, &tabulo::TabuloGrid::KeyKeyDown, this, [this](int16_t& key, int16_t&) {
            if (key == kF1)
                ctx_.help().show(d_.helpLists);
        });
        // Whichever list takes focus becomes the selected one, recorded in testsSelected_.
        connect(g, &tabulo::TabuloGrid::GotFocus, this, [this, g] { testsSelected_ = g == lstTests; });
    }
    // Any nonzero layout value, shown or hidden, makes the chart's tabs run right to left.
    connect(lstTests, &tabulo::TabuloGrid::Validater, this,
        [this](bool&) { GraphWindow->setTabRightToLeft(ctx_.state().project.*d_.layout != 0); });
}

void Graph::connectChart()
{
    plotwick::Plotwick* c = GraphWindow;
    // The chart asks for its curves and prints through signals, and each signal runs guarded, so a
    // failure does not end the window.
    connect(c, &plotwick::Plotwick::DrawAllGraphs, this,
        [this] { guarded("GraphWindow_DrawAllGraphs", [&] { drawAll(); }); });
    connect(c, &plotwick::Plotwick::PrintAllGraphs, this,
        [this](bool colour) { guarded("GraphWindow_PrintAllGraphs", [&] { printAll(colour); }); });
    connect(c, &plotwick::Plotwick::PrintLegend, this,
        [this](bool colour) { guarded("GraphWindow_PrintLegend", [&] { printLegends(colour); }); });
    connect(
        c, &plotwick::Plotwick::LineChange, this, [this](float l, float r, float v, float ref, bool used) {
            guarded("GraphWindow_LineChange", [&] { linesChanged(l, r, v, ref, used); });
        });
    connect(c, &plotwick::Plotwick::LineStepChange, this,
        [this](float step) { ctx_.state().project.*d_.lineStep = step; });
    connect(c, &plotwick::Plotwick::ZoomChanged, this, [this](float x1, float y1, float x2, float y2) {
        // The chart reports x1, y1, x2, y2, but ZoomWindow stores the y pair first.
        ctx_.state().project.*d_.zoom = ZoomWindow { y1, y2, x1, x2 };
        if (hooks_.adjustMenus)
            hooks_.adjustMenus();
    });
    connect(c, &plotwick::Plotwick::HelpKeyPress, this, [this] { ctx_.help().show(d_.helpChart); });
    connect(c, &plotwick::Plotwick::GraphClick, this,
        [this](float x, float y) { guarded("GraphWindow_GraphClick", [&] { graphClicked(x, y); }); });
}

void Graph::SetGraphWindowSpecs()
{
    // inSpecs_ stops a nested call while settings are being applied.
    if (inSpecs_)
        return;
    inSpecs_ = true;
    // A mode the graph does not have is replaced by its first one, for good.
    ctx_.state().project.*d_.xMode = xModeOf(d_, ctx_.state());
    const GraphSettings chartSettings = graphSettings(d_, ctx_.state());
    for (tabulo::TabuloGrid* g : { lstTests, lstCurves })
        g->setBackColor(chartSettings.backColor);
    QPalette pal = txtNotes->palette();
    // backColor holds red in its lowest byte, green in the next and blue in the third; for
    // example, 0x00FF0000 gives blue.
    pal.setColor(QPalette::Base,
        QColor(chartSettings.backColor & 0xFF, (chartSettings.backColor >> 8) & 0xFF,
            (chartSettings.backColor >> 16) & 0xFF));
    txtNotes->setPalette(pal);
    applySettings(*GraphWindow, chartSettings);
    inSpecs_ = false;
}

void Graph::GraphRefreshHold(bool hold)
{
    // Each hold counts up and each release counts down, never below zero, so nested holds pair up
    // and an extra release changes nothing.
    hold_ = std::max(0, hold_ + (hold ? 1 : -1));
}

void Graph::ReBindlstTests()
{
    ETracker et("Graph", "ReBindlstTests");
    // Customer names are dropped here so the binding below looks them up again.
    model_.forgetCustomers();
    // The chart and the list stop repainting until every cell is written, and both resume near the
    // end.
    GraphWindow->NoRepaint = true;
    GraphRefreshHold(true);
    AppState& st = ctx_.state();
    const std::span<int16_t> order = d_.testColumnOrder(st.project);
    const std::span<int16_t> widths = d_.testListWidths(st.project);
    const QStringList names = model_.customNames();
    const int n = model_.testCount();
    lstTests->setRedraw(false);
    lstTests->setCols(kTestCols);
    // Even with no tests there is one body row, so the highlight always has a row to sit on.
    lstTests->setRows(int16_t(std::max(n, 1) + 1));
    lstTests->setTagColumn(displayColumn(order, 0));
    auto setCell = [&](int row, int k, const QString& text) {
        lstTests->setTextMatrix(int16_t(row), displayColumn(order, k), text);
    };
    for (int k = 0; k < kTestCols; ++k) {
        // Saved widths are raised to at least 150. A field column (1..5) whose chosen field is 0
        // is hidden by giving it width 0.
        int16_t width = k < int(widths.size()) ? std::max<int16_t>(widths[size_t(k)], 150) : 150;
        if (k >= 1 && k <= 5 && st.testListColumns[size_t(k - 1)] == 0)
            width = 0;
        lstTests->setColWidth(displayColumn(order, k), width);
    }
    for (int k = 1; k <= 5; ++k)
        setCell(0, k, testListColumnHeader(st.testListColumns[size_t(k - 1)], st.units, names));
    setCell(0, 6, QStringLiteral("Value"));
    setCell(0, 7, QStringLiteral("Area"));
    setCell(0, 8, QStringLiteral("Average"));
    // An empty list keeps one blank, untagged, unreferenced row, and the reference index is reset
    // to 0.
    if (n == 0) {
        for (int k = 0; k < kTestCols; ++k)
            setCell(1, k, QString());
        lstTests->setTagged(1, false);
        lstTests->setRefTagged(1, false);
        st.*d_.referenceIndex = 0;
    }
    for (int i = 1; i <= n; ++i) {
        const FlowTest& t = *model_.test(i);
        for (int k = 1; k <= 5; ++k) {
            const int field = st.testListColumns[size_t(k - 1)];
            setCell(i, k,
                testListCell(
                    TestFieldText(t, field, st.units, model_.customerName(t)), field, st.units, names));
        }
        lstTests->setForeColorRow(int16_t(i), uint32_t(t.PlotColor));
        lstTests->setTagged(int16_t(i), model_.testShown(i));
        lstTests->setRefTagged(int16_t(i), i == model_.referenceRow());
    }
    // The highlighted test is clamped into 1..n, and with no tests it falls on blank row 1.
    lstTests->setHLRow(int16_t(n == 0 ? 1 : std::clamp(model_.highlightedTest(), 1, n)));
    FillTestsNumberList();
    FillCurveNumberList();
    GraphRefreshHold(false);
    lstTests->setRedraw(true);
    GraphWindow->NoRepaint = false;
    // After repaints resume, the blink and the notes follow the highlighted test.
    SetBlinkingCurve();
    lstTests->Refresh();
    showNotes();
}

void Graph::ReBindlstCurves()
{
    ETracker et("Graph", "ReBindlstCurves");
    GraphWindow->NoRepaint = true;
    GraphRefreshHold(true);
    AppState& st = ctx_.state();
    const std::span<int16_t> order = d_.curveColumnOrder(st.project);
    const std::span<int16_t> widths = d_.curveListWidths(st.project);
    lstCurves->setRedraw(false);
    lstCurves->setCols(kCurveCols);
    // One row for each slot, plus the title row.
    lstCurves->setRows(int16_t(d_.slotCount + 1));
    lstCurves->setTagColumn(displayColumn(order, 0));
    for (int k = 0; k < kCurveCols; ++k) {
        // The name column keeps at least kCurveNameMinWidth, and the other columns keep at least
        // 150.
        const int16_t least = k == 1 ? kCurveNameMinWidth : 150;
        lstCurves->setColWidth(
            displayColumn(order, k), k < int(widths.size()) ? std::max(widths[size_t(k)], least) : least);
    }
    const char* titles[] = { "", "Curve", "Value", "Area", "Average" };
    for (int k = 1; k < kCurveCols; ++k)
        lstCurves->setTextMatrix(0, displayColumn(order, k), QString::fromLatin1(titles[k]));
    for (int r = 1; r <= d_.slotCount; ++r) {
        // Row r shows the slot that slotOfRow(r) names, so the curve list follows the saved curve
        // order rather than slot order.
        const DataItem& item = model_.slot(model_.slotOfRow(r));
        lstCurves->setTextMatrix(int16_t(r), displayColumn(order, 1), item.name);
        lstCurves->setForeColorRow(int16_t(r), item.color);
        lstCurves->setTagged(int16_t(r), item.shown);
    }
    // The highlighted curve is clamped into 1..slotCount.
    lstCurves->setHLRow(int16_t(std::clamp(model_.highlightedCurve(), 1, d_.slotCount)));
    FillTestsNumberList();
    FillCurveNumberList();
    GraphRefreshHold(false);
    lstCurves->setRedraw(true);
    GraphWindow->NoRepaint = false;
    SetBlinkingCurve();
    lstCurves->Refresh();
}

void Graph::FillTestsNumberList()
{
    model_.fillTestNumbers();
    // Every test row 1..n is rewritten after the model recomputes its numbers; for example, 3
    // tests give rows {1,2,3}.
    std::vector<int> rows(size_t(model_.testCount()));
    std::iota(rows.begin(), rows.end(), 1);
    writeTestNumbers(rows);
}

void Graph::FillCurveNumberList()
{
    model_.fillCurveNumbers();
    // Every slot 1..slotCount is rewritten; writeCurveNumbers maps each slot to its current row.
    std::vector<int> curveSlots(size_t(d_.slotCount));
    std::iota(curveSlots.begin(), curveSlots.end(), 1);
    writeCurveNumbers(curveSlots);
}

// Repaints the three read-out columns (value, area, average) that start at
// logical column `first`.
void Graph::repaintColumns(tabulo::TabuloGrid* grid, std::span<const int16_t> order, int first)
{
    QRect dirty;
    // The three column rectangles are joined into one area and repainted with a single update,
    // without laying the grid out again.
    for (int k = first; k < first + 3; ++k)
        dirty |= grid->core().columnRect(displayColumn(order, k));
    grid->surface()->update(dirty);
}

void Graph::writeTestNumbers(std::span<const int> rows)
{
    const std::span<int16_t> order = d_.testColumnOrder(ctx_.state().project);
    LoadedTestList& list = d_.tests(ctx_.state());
    for (int i : rows) {
        // The read-out texts come from the loaded test list's display record for each row.
        const DataItem& rec = list.display(i);
        lstTests->setTextMatrix(int16_t(i), displayColumn(order, 6), rec.cursorValueText);
        lstTests->setTextMatrix(int16_t(i), displayColumn(order, 7), rec.areaText);
        lstTests->setTextMatrix(int16_t(i), displayColumn(order, 8), rec.averageText);
    }
}

void Graph::writeCurveNumbers(std::span<const int> curveSlots)
{
    const std::span<int16_t> order = d_.curveColumnOrder(ctx_.state().project);
    for (int s : curveSlots) {
        const DataItem& rec = model_.slot(s);
        // Each curve's texts go to the row its slot now occupies, because the curve order can
        // place slots in any row.
        const int r = model_.rowOfSlot(s);
        lstCurves->setTextMatrix(int16_t(r), displayColumn(order, 2), rec.cursorValueText);
        lstCurves->setTextMatrix(int16_t(r), displayColumn(order, 3), rec.areaText);
        lstCurves->setTextMatrix(int16_t(r), displayColumn(order, 4), rec.averageText);
    }
}

void Graph::showNotes()
{
    const FlowTest* t = model_.test(model_.highlightedTest());
    txtNotes->setPlainText(t ? t->Notes() : QString());
}

void Graph::SetBlinkingCurve()
{
    // blinkingCurve gives a test row and slot pair. With no pair, or no drawable curve, an empty
    // plot is passed so nothing blinks.
    const auto blink = model_.blinkingCurve();
    std::optional<CurveDraw> c;
    if (blink)
        c = model_.curveDraw(blink->first, blink->second, DrawMode::Blink, 0, GraphWindow->BackColor());
    if (!c) {
        GraphWindow->BlinkCurveAndPoints(plotwick::PlotData {}, 0, 1, false, false);
        return;
    }
    // Style 0 draws only the line, style 1 draws only the points, and any other style draws both.
    GraphWindow->BlinkCurveAndPoints(c->data, c->colour, c->scaleNo, c->style != 1, c->style != 0);
}

void Graph::drawTest(int row)
{
    // Only slots tagged as shown are drawn, and a slot whose curveDraw returns nothing is skipped.
    for (int s = 1; s <= d_.slotCount; ++s) {
        if (!model_.slot(s).shown)
            continue;
        if (const auto c = model_.curveDraw(row, s, DrawMode::Screen, 0, GraphWindow->BackColor())) {
            if (c->style != 1)
                GraphWindow->PlotCurve(c->data, c->colour, c->scaleNo);
            if (c->style != 0)
                GraphWindow->PlotPoints(c->data, c->colour, c->scaleNo);
        }
    }
}

void Graph::drawAll()
{
    for (int i = 1; i <= model_.testCount(); ++i)
        if (model_.testShown(i))
            drawTest(i);
}

void Graph::printAll(bool colour)
{
    int style = 0;
    for (int i = 1; i <= model_.testCount(); ++i) {
        if (!model_.testShown(i))
            continue;
        // For black-and-white printing, each shown test takes the next legend pen style in turn,
        // so the tests can be told apart without colour. In colour the override is 0.
        const uint32_t override = colour ? 0 : legendPen(false, false, 0, style++);
        for (int s = 1; s <= d_.slotCount; ++s) {
            if (!model_.slot(s).shown)
                continue;
            if (const auto c = model_.curveDraw(i, s, DrawMode::Print, override, GraphWindow->BackColor())) {
                if (c->style != 1)
                    GraphWindow->PrintCurve(c->data, c->colour, c->scaleNo);
                if (c->style != 0)
                    GraphWindow->PrintPoints(c->data, c->colour, c->scaleNo);
            }
        }
    }
}

void Graph::printLegends(bool colour)
{
    for (const PrintedLegend& legend : model_.legendsToPrint(colour))
        GraphWindow->PrintOneLegend(legend.lines, legend.pen);
}

bool Graph::PrintOut(QPrinter& printer, const QString& annotation)
{
    ETracker et("Graph", "PrintOut");
    auto* notice = new frmPrinting(this);
    notice->resize(320, 120);
    notice->show();
    const QStringList heading = model_.legendHeading();
    const QString title = QStringLiteral("Parvane Graph");
    const QStringList& customer = ctx_.state().project.Hdng;
    // A printer other than the default one prints with its own configuration.
    const bool chosen = printer.outputFormat() == QPrinter::NativeFormat
        && printer.printerName() != QPrinterInfo::defaultPrinterName();
    const int rc = chosen
        ? GraphWindow->HardCopy2(printerConfigOf(printer), printer, customer, heading, title, annotation)
        : GraphWindow->HardCopy(printer, customer, heading, title, annotation);
    // The notice is removed before any error message, whether or not printing started.
    notice->KillMe();
    if (rc != 0) {
        ctx_.prompter().message(QStringLiteral("The printer could not be started."), MessageIcon::Warning);
        return false;
    }
    return true;
}

void Graph::testTagged(int row, bool state)
{
    if (!model_.setTestShown(row, state))
        return; // the blank row of an empty list holds no test
    // Row 0 shows or hides every test at once, and every row's tag is set to match.
    if (row == 0) {
        for (int i = 1; i <= model_.testCount(); ++i)
            lstTests->setTagged(int16_t(i), state);
        GraphWindow->Refresh();
        if (!state)
            GraphWindow->KillBlink();
        else
            SetBlinkingCurve();
        return;
    }
    // When a test is hidden the blink stops before the refresh; when one is shown the blink is set
    // again after it.
    if (state) {
        GraphWindow->Refresh();
        SetBlinkingCurve();
    } else {
        GraphWindow->KillBlink();
        GraphWindow->Refresh();
    }
}

void Graph::curveTagged(int row, bool state)
{
    if (!model_.setCurveShown(row, state))
        return;
    if (row == 0)
        for (int r = 1; r <= d_.slotCount; ++r)
            lstCurves->setTagged(int16_t(r), state);
    // Hiding a curve stops the blink first; the blink is then set again from the highlighted pair,
    // which may now be hidden.
    if (!state)
        GraphWindow->KillBlink();
    GraphWindow->Refresh();
    SetBlinkingCurve();
}

void Graph::testRowChanged(int row)
{
    testsSelected_ = true;
    // During a hold, or on the title or a blank row, the only effect is marking the tests list as
    // selected.
    if (held() || row == 0 || !model_.test(row))
        return;
    model_.setHighlightedTest(row);
    showNotes();
    // The curve list's read-outs are refilled for the newly highlighted test.
    FillCurveNumberList();
    lstCurves->Refresh();
    SetBlinkingCurve();
}

void Graph::curveRowChanged(int row)
{
    testsSelected_ = false;
    if (held() || row == 0 || model_.slotOfRow(row) == 0)
        return;
    model_.setHighlightedCurve(row);
    // The test list's read-outs are refilled for the newly highlighted curve.
    FillTestsNumberList();
    lstTests->Refresh();
    SetBlinkingCurve();
}

void Graph::UpdateCurvesForOneTest(int row)
{
    // Stops the blink, refreshes the chart, draws the given test's shown curves, and then sets the
    // blink again.
    GraphWindow->KillBlink();
    GraphWindow->Refresh();
    drawTest(row);
    SetBlinkingCurve();
}

void Graph::SetRefTest(int row)
{
    ETracker et("Graph", "SetRefTest");
    // setReference rejects rows without a test. The reference tag then moves so that only the new
    // row carries it, and every read-out is refilled.
    if (!model_.setReference(row))
        return;
    for (int i = 1; i <= model_.testCount(); ++i)
        lstTests->setRefTagged(int16_t(i), i == row);
    GraphWindow->KillBlink();
    FillTestsNumberList();
    FillCurveNumberList();
    lstTests->Refresh();
    lstCurves->Refresh();
    GraphWindow->Refresh();
    SetBlinkingCurve();
}

void Graph::graphClicked(float twipsX, float twipsY)
{
    // The model hit-tests in unzoomed twips, and the lambda converts a point on a given y scale
    // through the chart's NoZoom conversions.
    const auto hit = model_.pick(QPointF(twipsX, twipsY), [this](float x, float y, int scale) {
        return QPointF(GraphWindow->NoZoomTwipsX(x), GraphWindow->NoZoomTwipsY(y, scale));
    });
    if (!hit)
        return;
    // A hit gives a test row and a curve row. Both lists move their highlight there and scroll it
    // into view before the model records the new pair.
    lstTests->setHLRow(int16_t(hit->first));
    lstTests->MakeHLVisible();
    lstCurves->setHLRow(int16_t(hit->second));
    lstCurves->MakeHLVisible();
    model_.setHighlightedTest(hit->first);
    model_.setHighlightedCurve(hit->second);
    showNotes();
    FillTestsNumberList();
    FillCurveNumberList();
    lstTests->Refresh();
    lstCurves->Refresh();
    SetBlinkingCurve();
}

void Graph::linesChanged(float l, float r, float v, float ref, bool refUsed)
{
    // The old cursor lines are read before the new ones are stored, so the two can be compared.
    const CursorLines before = ctx_.state().project.*d_.cursor;
    // A value or reference line step leaves the areas as they were.
    const bool areas = before.LftLine != l || before.RhtLine != r;
    model_.storeLines(CursorLines { l, r, v, ref, refUsed });
    std::vector<int> tests, curves;
    // The model gets the areas flag and fills each out-list with the rows or slots whose texts
    // changed, and only those cells are written.
    model_.fillTestNumbers(areas, &tests);
    model_.fillCurveNumbers(areas, &curves);
    writeTestNumbers(tests);
    writeCurveNumbers(curves);
    // The lists' cells are laid out already: a repaint of the lists whose
    // texts changed is enough, and keeps up with a dragged line.
    if (!held()) {
        if (!tests.empty())
            repaintColumns(lstTests, d_.testColumnOrder(ctx_.state().project), 6);
        if (!curves.empty())
            repaintColumns(lstCurves, d_.curveColumnOrder(ctx_.state().project), 2);
    }
}

void Graph::refreshWindow()
{
    // inPaint_ blocks a nested refresh, for example one raised by the resize in applyLayout, and a
    // minimized window is skipped.
    if (inPaint_ || isMinimized())
        return;
    inPaint_ = true;
    applyLayout();
    FillTestsNumberList();
    FillCurveNumberList();
    showNotes();
    lstTests->Refresh();
    lstCurves->Refresh();
    if (hooks_.adjustMenus)
        hooks_.adjustMenus();
    inPaint_ = false;
}

void Graph::applyLayout()
{
    // applyingLayout_ makes saveSplitter ignore the splitterMoved signals raised by the size
    // changes below.
    applyingLayout_ = true;
    const ProjectSettings& s = ctx_.state().project;
    const int lay = s.*d_.layout;
    // In the layout value, a units digit of 1 puts the lists above the chart, and a value of 10 or
    // more hides the lists; for example, 11 means lists above but hidden.
    const bool above = lay % 10 == 1;
    lists_->setVisible(lay < 10);
    splitter_->setOrientation(above ? Qt::Vertical : Qt::Horizontal);
    lists_->setOrientation(above ? Qt::Horizontal : Qt::Vertical);
    if (lay < 10) {
        // Twips per pixel is 1440 divided by the screen's dpi; for example, 96 dpi gives 15.
        const double twipsPerPixel = 1440.0 / std::max(1, logicalDpiX());
        // In the side-by-side layout the saved width is never less than kListsPaneMin.
        const float saved = above ? s.*d_.listsHeight : std::max(s.*d_.listsWidth, kListsPaneMin);
        const int total = above ? splitter_->height() : splitter_->width();
        // The lists pane gets at least 80 pixels and leaves at least 120 for the chart when space
        // allows. For example, 4300 twips at 96 dpi gives 286 pixels.
        const int first = std::clamp(int(saved / twipsPerPixel), 80, std::max(80, total - 120));
        splitter_->setSizes({ first, std::max(1, total - first) });
    }
    applyingLayout_ = false;
}

void Graph::saveSplitter()
{
    if (applyingLayout_)
        return;
    ProjectSettings& s = ctx_.state().project;
    const int lay = s.*d_.layout;
    if (lay >= 10)
        return;
    const double twipsPerPixel = 1440.0 / std::max(1, logicalDpiX());
    // The lists pane's current size is converted back to twips and saved as the height or the
    // width, depending on the layout.
    const float first = float(splitter_->sizes().value(0) * twipsPerPixel);
    if (lay % 10 == 1)
        s.*d_.listsHeight = first;
    else
        s.*d_.listsWidth = first;
}

void Graph::toggleLists()
{
    int16_t& lay = ctx_.state().project.*d_.layout;
    // Adding or removing 10 toggles visibility and keeps the above/beside digit; for example, 1
    // becomes 11 and back.
    lay = int16_t(lay < 10 ? lay + 10 : lay - 10);
    refreshWindow();
}

bool Graph::zoomed() const
{
    // The full view is 0..1 on both axes, and any other window counts as zoomed.
    return !(ctx_.state().project.*d_.zoom == ZoomWindow { 0, 1, 0, 1 });
}

bool Graph::unzoom()
{
    const ZoomWindow full { 0, 1, 0, 1 };
    // Beeps and returns false when the view is already full.
    if (!zoomed()) {
        ctx_.prompter().beep();
        return false;
    }
    ctx_.state().project.*d_.zoom = full;
    GraphWindow->UnZoom();
    if (hooks_.adjustMenus)
        hooks_.adjustMenus();
    return true;
}

bool Graph::eventFilter(QObject* watched, QEvent* e)
{
    // A press on the notes is consumed, and focus returns to the last list or chart used.
    if (watched == txtNotes->viewport() && e->type() == QEvent::MouseButtonPress) {
        if (lastFocus_)
            lastFocus_->setFocus();
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

void Graph::closeEvent(QCloseEvent* e)
{
    // The window lives as long as the program; closing hides it.
    e->ignore();
    // When the graph sits inside a parent container, that container is hidden instead.
    if (parentWidget())
        parentWidget()->hide();
    else
        hide();
}

void Graph::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Each time the window is shown, the layout, read-outs and notes are refreshed.
    refreshWindow();
}

void Graph::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // A hidden window skips the refresh on resize, and showEvent refreshes it later.
    if (isVisible())
        refreshWindow();
}

} // namespace parvane::views
