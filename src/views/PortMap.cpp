/*
 * A port map window: a read-only notes pane on top, and below it the test list with three toggle
 * buttons on the left and a frame of Ductgrid diagrams on the right. ReBindlstTests fills the list
 * from LoadedMapTests. FillMaps asks portmap::fillPlan which test each diagram shows and reloads
 * only the diagrams whose test changed, tracking this in shown_, which runs parallel to
 * MapDiagram. layoutMaps adds or deletes diagrams to fit the frame's height. Pane sizes live in
 * the project settings as twips. A hold counter and each diagram's NoRepaint flag keep batched
 * updates from redrawing at every step.
 */
#include "views/PortMap.h"

#include "controls/ductgrid/Ductgrid.h"
#include "controls/tabulo/TabuloGrid.h"
#include "core/AppContext.h"
#include "core/frmMessage.h"
#include "model/Colours.h"
#include "model/ErrorTrace.h"
#include "model/FlowTest.h"
#include "model/TestFields.h"
#include "views/ListTexts.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>
#include <span>

namespace parvane::views {
namespace {

// Column 0 carries the tag; logical columns 1..5 show the fields named in testListColumns[0..4].
constexpr int kCols = 6;
constexpr int16_t kF1 = 112;
constexpr double kButtonsPaneTwips = 1050;
constexpr double kButtonMinTwips = 1000;

// Runs the step under a tracker naming this form and the given procedure.
template <typename F> void guarded(const char* procedure, F&& f)
{
    ETracker et("frmDuctgrid", procedure);
    runStep(et, std::forward<F>(f));
}

// Reads the colour with red in the low byte: 0xC0C000 gives red 0x00, green 0xC0, blue 0xC0.
QColor qcolour(uint32_t c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Maps a logical column to its display position. With order {2, 0, 1}, k = 0 gives 2; k = 4, past
// the order's end, gives 4 unchanged.
int16_t displayColumn(std::span<const int16_t> order, int k)
{
    return k < int(order.size()) ? order[size_t(k)] : int16_t(k);
}

} // namespace

frmDuctgrid::frmDuctgrid(AppContext& ctx, PortMapHooks hooks, QWidget* parent)
    : QWidget(parent)
    , ctx_(ctx)
    , hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("frmDuctgrid"));
    setWindowTitle(QStringLiteral("Port Maps"));
    build();
    connectList();
    // Built without filling the diagrams: the first layout fills them.
    ReBindlstTests(false);
}

frmDuctgrid::~frmDuctgrid() = default;

void frmDuctgrid::build()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Splitter = new QSplitter(Qt::Vertical, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    txtNotes = new QPlainTextEdit(Splitter);
    txtNotes->setObjectName(QStringLiteral("txtNotes"));
    txtNotes->setReadOnly(true);
    txtNotes->setFont(QFont(QStringLiteral("Courier New"), 9));
    body_ = new QSplitter(Qt::Horizontal, Splitter);
    listPane_ = new QSplitter(Qt::Vertical, body_);
    lstTests = new tabulo::TabuloGrid(listPane_);
    lstTests->setObjectName(QStringLiteral("lstTests"));
    buttons_ = new QWidget(listPane_);
    auto* bl = new QVBoxLayout(buttons_);
    bl->setContentsMargins(2, 2, 2, 2);
    bl->setSpacing(2);
    auto toggle = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), buttons_);
        b->setObjectName(QString::fromLatin1(name));
        b->setCheckable(true);
        bl->addWidget(b);
        return b;
    };
    cmdNumbers = toggle("cmdNumbers", "Numbers");
    cmdStacked = toggle("cmdStacked", "Perspective");
    cmdColorScale = toggle("cmdColorScale", "Color Scale");
    bl->addStretch(1);
    frameMaps = new QWidget(body_);
    frameMaps->setObjectName(QStringLiteral("frameMaps"));
    frameMaps->setAutoFillBackground(true);
    frameMaps->installEventFilter(this);
    body_->setStretchFactor(1, 1);
    Splitter->setStretchFactor(1, 1);
    listPane_->setStretchFactor(0, 1);
    layout->addWidget(Splitter);

    // The list font follows the project's font size, clamped to 7..36.
    lstTests->setFontSize(float(std::clamp<int>(ctx_.state().project.FontSz, 7, 36)));
    lstTests->setGridColor(0x808080);
    lstTests->setBackColorHL(0xC0C000);
    lstTests->setBackColorFocusHL(0xFFFF00);
    lstTests->setBackColorColMove(0xC0C000);
    lstTests->setTagColumn(0);
    lstTests->setMoveableColumns(true);

    connect(cmdNumbers, &QPushButton::clicked, this, [this] { toggleNumbers(); });
    connect(cmdStacked, &QPushButton::clicked, this, [this] { toggleStacked(); });
    connect(cmdColorScale, &QPushButton::clicked, this, [this] { toggleColorScale(); });
    // Any splitter drag saves the new pane sizes and re-lays the window.
    for (QSplitter* s : { Splitter, body_, listPane_ })
        connect(s, &QSplitter::splitterMoved, this, [this] { saveSplitter(); });
    resize(900, 650);
}

void frmDuctgrid::connectList()
{
    connect(lstTests, &tabulo::TabuloGrid::TagChange, this, [this](int16_t& row, bool& state) {
        guarded("lstTests_TagChange", [&] { testTagged(row, state); });
    });
    connect(lstTests, &tabulo::TabuloGrid::RowChange, this,
        [this](int16_t& row) { guarded("lstTests_RowChange", [&] { testRowChanged(row); }); });
    connect(lstTests, &tabulo::TabuloGrid::RightClick, this,
        [this](int16_t& row, int16_t&) { guarded("lstTests_RightClick", [&] { testRightClicked(row); }); });
    connect(lstTests, &tabulo::TabuloGrid::ColumnWidthChange, this, [this](int16_t&) {
        ProjectSettings& s = ctx_.state().project;
        for (int k = 0; k < kCols; ++k)
            s.MListW[size_t(k)] = int16_t(std::max(150.0, lstTests->ColWidth(displayColumn(s.MColOrd, k))));
    });
    connect(lstTests, &tabulo::TabuloGrid::ColumnMove, this, [this](int16_t& from, int16_t& to) {
        guarded("lstTests_ColumnMove", [&] {
            ProjectSettings& s = ctx_.state().project;
            lstTests->AdjustIndexForMove(from, to, s.MColOrd);
            lstTests->setTagColumn(displayColumn(s.MColOrd, 0));
            // The captions follow the column order.
            for (size_t i = 0; i < shown_.size(); ++i)
                shown_[i] = nullptr;
            FillMaps();
        });
    });
    connect(lstTests, &tabulo::TabuloGrid::KeyKeyDown, this, [this](int16_t& key, int16_t&) {
        if (key == kF1)
            ctx_.help().show(helpTopic());
    });
}

FlowTest* frmDuctgrid::test(int row) const
{
    LoadedTestList& list = ctx_.state().LoadedMapTests;
    // Rows are 1-based; row 0 or any row past the end gives null.
    return row >= 1 && row <= list.count() ? &list.test(row) : nullptr;
}

int frmDuctgrid::testCount() const
{
    return ctx_.state().LoadedMapTests.count();
}

double frmDuctgrid::twipsPerPixel() const
{
    // 1440 twips per inch divided by the vertical DPI: at 96 DPI one pixel is 15 twips. The max
    // keeps a zero DPI from dividing by zero.
    return 1440.0 / std::max(1, logicalDpiY());
}

QString frmDuctgrid::customerName(const FlowTest& t)
{
    return cachedCustomerName(ctx_.state(), customers_, t);
}

void frmDuctgrid::RefreshHold(bool hold)
{
    // A counter that never drops below 0, so nested holds need as many releases.
    hold_ = std::max(0, hold_ + (hold ? 1 : -1));
}

void frmDuctgrid::ReBindlstTests(bool refreshMaps)
{
    ETracker et("frmDuctgrid", "ReBindlstTests");
    // Names are looked up again once per rebuild.
    customers_.clear();
    for (Ductgrid* d : MapDiagram)
        d->setNoRepaint(true);
    RefreshHold(true);
    AppState& st = ctx_.state();
    const std::span<const int16_t> order = st.project.MColOrd;
    const QStringList names = customDataNames(st);
    const int n = testCount();
    lstTests->setRedraw(false);
    lstTests->setCols(kCols);
    // Row 0 is the header, and at least one body row always exists, so an empty list shows one
    // blank, untagged row.
    lstTests->setRows(int16_t(std::max(n, 1) + 1));
    lstTests->setTagColumn(displayColumn(order, 0));
    auto setCell = [&](int row, int k, const QString& text) {
        lstTests->setTextMatrix(int16_t(row), displayColumn(order, k), text);
    };
    for (int k = 0; k < kCols; ++k) {
        int16_t width = std::max<int16_t>(st.project.MListW[size_t(k)], 150);
        // A logical column whose field is 0 is hidden by giving it zero width.
        if (k >= 1 && st.testListColumns[size_t(k - 1)] == 0)
            width = 0;
        lstTests->setColWidth(displayColumn(order, k), width);
    }
    for (int k = 1; k < kCols; ++k)
        setCell(0, k, testListColumnHeader(st.testListColumns[size_t(k - 1)], st.units, names));
    if (n == 0) {
        for (int k = 0; k < kCols; ++k)
            setCell(1, k, QString());
        lstTests->setTagged(1, false);
    }
    for (int i = 1; i <= n; ++i) {
        const FlowTest& t = *test(i);
        for (int k = 1; k < kCols; ++k) {
            const int field = st.testListColumns[size_t(k - 1)];
            setCell(i, k,
                testListCell(TestFieldText(t, field, st.units, customerName(t)), field, st.units, names));
        }
        lstTests->setForeColorRow(int16_t(i), uint32_t(t.PlotColor));
        lstTests->setTagged(int16_t(i), st.LoadedMapTests.display(i).shown);
    }
    if (refreshMaps)
        FillMaps();
    // Keeps the highlight inside the list: with 3 tests a stored highlight of 5 becomes 3; with
    // none it is 1.
    st.mapHighlight = int16_t(n == 0 ? 1 : std::clamp<int>(st.mapHighlight, 1, n));
    lstTests->setHLRow(st.mapHighlight);
    RefreshHold(false);
    lstTests->setRedraw(true);
    for (Ductgrid* d : MapDiagram) {
        d->setNoRepaint(false);
        // Only visible diagrams are redrawn, and only when this rebuild refilled them.
        if (refreshMaps && d->isVisible())
            d->Refresh();
    }
    lstTests->Refresh();
    showNotes();
}

void frmDuctgrid::showNotes()
{
    const FlowTest* t = test(ctx_.state().mapHighlight);
    // Notes are blank when the highlighted row has no test.
    txtNotes->setPlainText(t ? t->Notes() : QString());
}

void frmDuctgrid::loadDiagram(Ductgrid& d, const FlowTest& t)
{
    for (int p = 1; p <= TestCondition::kPlanes; ++p)
        d.SetPlaneData(p, t.Condition.Plane(p));
    d.setTestID(t.TestID);
    const auto [max, min] = ShadesOf(uint32_t(t.PlotColor));
    d.setForeColorMax(max);
    d.setForeColorMin(min);
    AppState& st = ctx_.state();
    const QStringList names = customDataNames(st);
    // The caption follows the list's columns in their current order.
    std::vector<std::pair<int16_t, int>> columns;
    for (int k = 1; k < kCols; ++k)
        columns.emplace_back(displayColumn(st.project.MColOrd, k), k);
    // Sorting by display position makes the caption follow the list's column order; blank field
    // texts are left out.
    std::sort(columns.begin(), columns.end());
    QStringList parts;
    for (const auto& [display, k] : columns) {
        const QString text
            = TestFieldText(t, st.testListColumns[size_t(k - 1)], st.units, customerName(t)).trimmed();
        if (!text.isEmpty())
            parts << text;
    }
    d.setCaption(parts.join(QStringLiteral(", ")));
    d.show();
}

void frmDuctgrid::FillMaps()
{
    ETracker et("frmDuctgrid", "FillMaps");
    AppState& st = ctx_.state();
    std::vector<portmap::Shown> before;
    // Records each diagram's current test and first visible plane so fillPlan can keep diagrams
    // whose test stays the same.
    for (size_t i = 0; i < MapDiagram.size(); ++i)
        before.push_back({ shown_[i], MapDiagram[i]->FirstVisiblePlane() });
    // Each setter of a diagram would build its picture again: the diagrams
    // wait, and only those given another test are drawn once at the end.
    std::vector<bool> quiet;
    for (Ductgrid* d : MapDiagram) {
        quiet.push_back(d->NoRepaint());
        d->setNoRepaint(true);
    }
    RefreshHold(true);
    SetMapOptions();
    RefreshHold(false);
    std::vector<const void*> tests;
    std::vector<bool> ticked;
    for (int r = 1; r <= testCount(); ++r) {
        tests.push_back(test(r));
        ticked.push_back(st.LoadedMapTests.display(r).shown);
    }
    // Diagrams are indexed by plan position, so the plan must have no more entries than there are
    // diagrams.
    const std::vector<portmap::Fill> plan
        = portmap::fillPlan(tests, ticked, st.mapHighlight, before, int(MapDiagram.size()));
    for (size_t i = 0; i < plan.size(); ++i) {
        Ductgrid& d = *MapDiagram[i];
        const portmap::Fill& f = plan[i];
        // Row 0 means the diagram is unused: it is hidden and cleared so a later plan reloads it.
        if (f.row == 0) {
            d.hide();
            d.setTestID(-1);
            shown_[i] = nullptr;
            continue;
        }
        const FlowTest* t = test(f.row);
        if (f.reload) {
            loadDiagram(d, *t);
            // The plane is restored only when the plan gives one above 0.
            if (f.firstPlane > 0)
                d.setFirstVisiblePlane(int16_t(f.firstPlane));
            shown_[i] = t;
        }
        d.show();
    }
    for (size_t i = 0; i < plan.size(); ++i) {
        MapDiagram[i]->setNoRepaint(quiet[i]);
        // Redraws only reloaded diagrams that were not already suppressed before this call, and
        // only when no hold is active.
        if (plan[i].reload && !quiet[i] && !held())
            MapDiagram[i]->Refresh();
    }
}

void frmDuctgrid::UpdateMap(int row)
{
    updateMapOf(test(row));
}

void frmDuctgrid::updateMapOf(const FlowTest* t)
{
    if (!t)
        return;
    // Reloads only the diagrams currently showing this test, keeping their scroll plane and their
    // earlier NoRepaint state.
    for (size_t i = 0; i < MapDiagram.size(); ++i)
        if (shown_[i] == t) {
            // One drawing for the whole load: each setter would draw anew.
            Ductgrid& d = *MapDiagram[i];
            const int16_t plane = d.FirstVisiblePlane();
            const bool held = d.NoRepaint();
            d.setNoRepaint(true);
            loadDiagram(d, *t);
            d.setFirstVisiblePlane(plane);
            d.setNoRepaint(held);
            d.Refresh();
        }
}

void frmDuctgrid::SetMapOptions()
{
    const ProjectSettings& s = ctx_.state().project;
    // The buttons' checked state mirrors the settings, so a toggle and a settings load both show
    // the same state.
    cmdNumbers->setChecked(s.Nums);
    cmdStacked->setChecked(s.Stacked);
    cmdColorScale->setChecked(s.UScale);
    for (Ductgrid* d : MapDiagram) {
        d->setShowNumbers(s.Nums);
        d->setStackedView(s.Stacked);
        d->setUnifiedScale(s.UScale);
        // While held, refreshing is left to whoever releases the hold.
        if (!held() && d->isVisible())
            d->Refresh();
    }
}

void frmDuctgrid::SetBackColor()
{
    const uint32_t c = uint32_t(ctx_.state().project.MBkgClr);
    lstTests->setBackColor(c);
    // Base, Window and Button are all set so panes of different widget kinds get the same
    // background.
    for (QWidget* w : std::initializer_list<QWidget*> { txtNotes, frameMaps, buttons_ }) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Base, qcolour(c));
        pal.setColor(QPalette::Window, qcolour(c));
        pal.setColor(QPalette::Button, qcolour(c));
        w->setPalette(pal);
    }
    for (Ductgrid* d : MapDiagram)
        d->setBackColor(c);
}

void frmDuctgrid::layoutMaps()
{
    const ProjectSettings& s = ctx_.state().project;
    const double tpp = twipsPerPixel();
    const QScreen* scr = screen();
    // Falls back to 768 pixels when the widget has no screen.
    const double screenTwips = (scr ? scr->geometry().height() : 768) * tpp;
    const double barsTwips = (hooks_.barsHeight ? hooks_.barsHeight() : 0) * tpp;
    diagramTwips_ = portmap::diagramHeight(screenTwips, txtNotes->height() * tpp, barsTwips, s.MapsPer);
    const int count = portmap::diagramCount(frameMaps->height() * tpp, diagramTwips_);
    const bool changed = count != int(MapDiagram.size());
    // New diagrams start hidden, with TestID -1 and no test in shown_, so the next FillMaps loads
    // them.
    while (int(MapDiagram.size()) < count) {
        auto* d = new Ductgrid(frameMaps);
        d->setObjectName(QStringLiteral("MapDiagram%1").arg(MapDiagram.size()));
        d->setBackColor(uint32_t(s.MBkgClr));
        d->setTestID(-1);
        d->setBorderStyle(1);
        d->hide();
        MapDiagram.push_back(d);
        shown_.push_back(nullptr);
    }
    while (int(MapDiagram.size()) > count) {
        delete MapDiagram.back();
        MapDiagram.pop_back();
        shown_.pop_back();
    }
    const int h = std::max(1, int(diagramTwips_ / tpp));
    // Stacks diagrams h pixels apart but makes each 2 pixels taller, so neighbours overlap; with h
    // = 100 diagram 1 sits at y = 100 and is 102 tall.
    for (int i = 0; i < count; ++i)
        MapDiagram[size_t(i)]->setGeometry(0, i * h, frameMaps->width(), h + 2);
    // Only a change in count refills the diagrams; a plain resize just moves them.
    if (changed)
        FillMaps();
}

void frmDuctgrid::applyPanes()
{
    // setSizes below emits splitterMoved; this flag keeps saveSplitter from saving and re-applying
    // in the middle.
    applyingPanes_ = true;
    const ProjectSettings& s = ctx_.state().project;
    const double tpp = twipsPerPixel();
    auto px = [tpp](float twips, int least) { return std::max(least, int(twips / tpp)); };
    // Notes get their stored height but at most half the splitter: with 15 twips per pixel, 3000
    // twips is 200 px, and a 300 px splitter caps it at 150.
    const int notes = std::min(px(s.MP2H, 20), std::max(20, Splitter->height() / 2));
    Splitter->setSizes({ notes, std::max(1, Splitter->height() - notes) });
    // Below this the list shows hardly a column of its six.
    constexpr float kListPaneMinTwips = 3000;
    // The list gets at least 3000 twips and at least 120 px, but leaves 150 px of the body for the
    // maps when the body is wide enough.
    const int listW
        = std::min(px(std::max(s.MP0W, kListPaneMinTwips), 120), std::max(120, body_->width() - 150));
    body_->setSizes({ listW, std::max(1, body_->width() - listW) });
    // The buttons pane has a fixed height of 1050 twips, 70 px at 15 twips per pixel, and the list
    // takes the rest, at least 40 px.
    const int buttonsH = int(kButtonsPaneTwips / tpp);
    listPane_->setSizes({ std::max(40, listPane_->height() - buttonsH), buttonsH });
    applyingPanes_ = false;
}

void frmDuctgrid::saveSplitter()
{
    if (applyingPanes_)
        return;
    ProjectSettings& s = ctx_.state().project;
    const double tpp = twipsPerPixel();
    // Pixel sizes are saved as twips; re-applying afterwards clamps them back into the allowed
    // ranges.
    s.MP0W = float(body_->sizes().value(0) * tpp);
    s.MP0H = float(listPane_->sizes().value(0) * tpp);
    s.MP2H = float(Splitter->sizes().value(0) * tpp);
    applyPanes();
    widenButtons();
    layoutMaps();
}

void frmDuctgrid::widenButtons()
{
    const int least = int(kButtonMinTwips / twipsPerPixel());
    // Buttons want 1000 twips of width but never more than the pane's width minus 4.
    for (QPushButton* b : { cmdNumbers, cmdStacked, cmdColorScale })
        b->setMinimumWidth(std::min(least, std::max(1, buttons_->width() - 4)));
}

void frmDuctgrid::refreshWindow()
{
    // inPaint_ stops re-entry from resize and show events raised by the layout work below; a
    // minimized window is left alone.
    if (inPaint_ || isMinimized())
        return;
    inPaint_ = true;
    // Signals are blocked so the list's own changes during layout do not run the row and tag
    // handlers.
    lstTests->blockSignals(true);
    for (Ductgrid* d : MapDiagram)
        d->setNoRepaint(true);
    RefreshHold(true);
    applyPanes();
    widenButtons();
    layoutMaps();
    SetBackColor();
    RefreshHold(false);
    for (Ductgrid* d : MapDiagram)
        d->setNoRepaint(false);
    lstTests->blockSignals(false);
    lstTests->Refresh();
    // Runs after the hold is released so it can redraw the visible diagrams.
    SetMapOptions();
    if (hooks_.adjustMenus)
        hooks_.adjustMenus();
    inPaint_ = false;
}

void frmDuctgrid::testTagged(int row, bool state)
{
    AppState& st = ctx_.state();
    // The header row's tag sets or clears every test at once, updating both the state and the
    // list.
    if (row == 0) {
        RefreshHold(true);
        for (int i = 1; i <= testCount(); ++i) {
            st.LoadedMapTests.display(i).shown = state;
            lstTests->setTagged(int16_t(i), state);
        }
        RefreshHold(false);
    } else if (test(row)) {
        st.LoadedMapTests.display(row).shown = state;
    } else {
        return;
    }
    FillMaps();
}

void frmDuctgrid::testRowChanged(int row)
{
    // Ignored while held, for instance when ReBindlstTests sets the highlighted row before
    // releasing its hold.
    if (held() || row == 0 || !test(row))
        return;
    ctx_.state().mapHighlight = int16_t(row);
    showNotes();
    FillMaps();
}

void frmDuctgrid::testRightClicked(int row)
{
    if (!test(row))
        return;
    // The test is remembered before the pop-up, whose command can remove or reorder tests; indexOf
    // decides whether it is still loaded.
    const FlowTest* t = test(row);
    lstTests->setHLRow(int16_t(row));
    testRowChanged(row);
    if (hooks_.testPopup)
        hooks_.testPopup(QCursor::pos());
    // The pop-up's command may have changed or moved the test: follow it.
    updateMapOf(ctx_.state().LoadedMapTests.indexOf(t) > 0 ? t : nullptr);
}

void frmDuctgrid::toggleNumbers()
{
    bool& v = ctx_.state().project.Nums;
    v = !v;
    SetMapOptions();
}

void frmDuctgrid::toggleStacked()
{
    bool& v = ctx_.state().project.Stacked;
    v = !v;
    SetMapOptions();
}

void frmDuctgrid::toggleColorScale()
{
    bool& v = ctx_.state().project.UScale;
    v = !v;
    SetMapOptions();
}

bool frmDuctgrid::PrintOut(QPrinter& printer, const QString& annotation)
{
    ETracker et("frmDuctgrid", "PrintOut");
    if (MapDiagram.empty())
        layoutMaps();
    AppState& st = ctx_.state();
    auto* notice = new frmPrinting(this);
    notice->resize(320, 120);
    notice->show();
    const QStringList& heading = st.project.Hdng;
    // Colour adds 1000 and landscape adds 100 to the value each HardCopyPrep receives.
    const int flags = (printer.colorMode() == QPrinter::Color ? 1000 : 0)
        + (printer.pageLayout().orientation() == QPageLayout::Landscape ? 100 : 0);
    QPainter painter;
    int16_t returned = 0;
    int16_t perPage = 1;
    for (Ductgrid* d : MapDiagram) {
        // Each diagram gets the previous diagram's returned value plus the flags and changes it in
        // place; the largest result, at least 1, is used as the maps per page.
        int16_t v = int16_t(returned + flags);
        d->HardCopyPrep(printer, painter, heading, v);
        returned = v;
        perPage = std::max(perPage, v);
    }
    // If preparation left the painter inactive, every diagram still gets its end call, in reverse
    // order, before reporting failure.
    if (!painter.isActive()) {
        for (int i = int(MapDiagram.size()) - 1; i >= 0; --i)
            MapDiagram[size_t(i)]->HardCopyEnd(int16_t(i));
        notice->KillMe();
        ctx_.prompter().message(QStringLiteral("The printer could not be started."), MessageIcon::Warning);
        return false;
    }
    MapDiagram[0]->HardCopyTitle(heading, QStringLiteral("Parvane Port Map"));
    int32_t offset = 0;
    size_t next = 0;
    // Printing starts at the highlighted row, skips unticked tests and stops when every diagram
    // has printed one test.
    for (int r = std::max<int>(st.mapHighlight, 1); r <= testCount() && next < MapDiagram.size(); ++r) {
        if (!st.LoadedMapTests.display(r).shown)
            continue;
        // The diagram that shows the test prints it; a test not on screen
        // (fewer diagrams than ticked tests) goes through the next one.
        Ductgrid* d = MapDiagram[next];
        if (shown_[next] != test(r)) {
            loadDiagram(*d, *test(r));
            shown_[next] = test(r);
        }
        d->HardCopyMap(
            offset, perPage, portmap::legendLines(test(r)->FullLineNotes(), st.project.MPrintNotes));
        ++next;
    }
    // A blank or whitespace-only annotation is not printed.
    if (!annotation.trimmed().isEmpty())
        MapDiagram[0]->HardCopyAnnotation(offset, annotation);
    // Diagram 0 ends the document, so it goes last.
    for (int i = int(MapDiagram.size()) - 1; i >= 0; --i)
        MapDiagram[size_t(i)]->HardCopyEnd(int16_t(i));
    notice->KillMe();
    return true;
}

void frmDuctgrid::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Each show lays out and colours the window again, since sizes may have changed while it was
    // hidden.
    refreshWindow();
}

void frmDuctgrid::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (isVisible())
        refreshWindow();
}

bool frmDuctgrid::eventFilter(QObject* watched, QEvent* e)
{
    // Frame resizes during refreshWindow are skipped because refreshWindow calls layoutMaps
    // itself.
    if (watched == frameMaps && e->type() == QEvent::Resize && !inPaint_ && isVisible())
        layoutMaps();
    return QWidget::eventFilter(watched, e);
}

} // namespace parvane::views
