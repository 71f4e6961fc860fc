/*
 * Tests the widget wrapper in a real window: `Host` places the grid between two line edits,
 * records its signals as text, and drives it with QTest keys, mouse clicks, wheel events and
 * rendering. Input reaches the grid through its entry box and its drawing surface, and the checks
 * cover both the signals raised and the core's state. Signal arguments are references, as on the
 * core's sink, so a connected handler can change them. `start` sets the highlight, focuses the
 * entry box and clears the log before each action.
 */
#include "controls/tabulo/TabuloGrid.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "QtPrinters.h"

using namespace tabulo;

namespace {

// A window holding a line edit, the grid and another line edit, in that tab order.
struct Host {
    QWidget window;
    QLineEdit* before;
    TabuloGrid* grid;
    QLineEdit* after;
    QStringList events;

    // Three columns of 60 px with read-only column 0, titles T0 to T2, and "rN" in column 1 of
    // each data row. The window is shown and made active so that focus changes really happen.
    Host(int16_t rows = 6)
    {
        auto* layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        grid = new TabuloGrid(&window);
        after = new QLineEdit(&window);
        layout->addWidget(before);
        layout->addWidget(grid);
        layout->addWidget(after);
        grid->setMinimumSize(300, 200);
        grid->setRows(rows);
        grid->setCols(3);
        for (int16_t c = 0; c < 3; ++c) {
            grid->setColWidth(c, 900); // 60 px at 96 dpi
            grid->setColCanEdit(c, c > 0);
            grid->setTextMatrix(0, c, QString("T%1").arg(c));
        }
        for (int16_t r = 1; r < rows; ++r)
            grid->setTextMatrix(r, 1, QString("r%1").arg(r));
        record();
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        grid->Refresh();
    }

    void record()
    {
        // Each lambda appends the same "Name args" text as the core tests. Their signals fire
        // synchronously, so the list keeps the raise order.
        QObject::connect(
            grid, &TabuloGrid::RowChange, [this](int16_t& r) { events << QString("RowChange %1").arg(r); });
        QObject::connect(
            grid, &TabuloGrid::HLChange, [this](int16_t& r0, int16_t& c0, int16_t& r1, int16_t& c1) {
                events << QString("HLChange %1,%2 %3,%4").arg(r0).arg(c0).arg(r1).arg(c1);
            });
        QObject::connect(grid, &TabuloGrid::DataChange,
            [this](int16_t& r, int16_t& c) { events << QString("DataChange %1,%2").arg(r).arg(c); });
        QObject::connect(grid, &TabuloGrid::TagChange,
            [this](int16_t& r, bool& s) { events << QString("TagChange %1 %2").arg(r).arg(s); });
        QObject::connect(grid, &TabuloGrid::KeyKeyDown,
            [this](int16_t& k, int16_t&) { events << QString("KeyKeyDown %1").arg(k); });
        QObject::connect(
            grid, &TabuloGrid::KeyPress, [this](int16_t& k) { events << QString("KeyPress %1").arg(k); });
        QObject::connect(grid, &TabuloGrid::Validater, [this](bool&) { events << "Validater"; });
    }

    // Puts the highlight on (row, col) with the entry box focused, then forgets the events.
    void start(int16_t row, int16_t col)
    {
        // The column is set before the row, so the row change settles on the intended cell.
        grid->setHLCol(col);
        grid->setHLRow(row);
        grid->entryBox()->setFocus();
        events.clear();
    }

    // Uses the core's geometry, so clicks land in the middle of a cell whatever the layout.
    QPoint cellCentre(int16_t row, int16_t col) const { return grid->core().cellRect(row, col).center(); }
};

} // namespace

TEST(TabuloGrid, KeyMoveRaisesEachEventOnceInOrder)
{
    Host h;
    h.start(2, 1);
    QSignalSpy rowSpy(h.grid, &TabuloGrid::RowChange);
    QTest::keyClick(h.grid->entryBox(), Qt::Key_Down);
    EXPECT_EQ(rowSpy.count(), 1);
    // Down from row 2 raises one of each event. The entry box then shows row 3's text, "r3", fully
    // selected for overtyping.
    EXPECT_EQ(h.events, (QStringList { "KeyKeyDown 40", "RowChange 3", "HLChange 2,1 3,1" }));
    EXPECT_EQ(h.grid->entryBox()->text(), "r3");
    EXPECT_TRUE(h.grid->entryBox()->hasSelectedText());
}

TEST(TabuloGrid, TypingInAFlowRangeColumn)
{
    Host h;
    h.grid->setColEditMode(2, EDITMODE_FlowRange1);
    h.start(2, 2);
    // In this mode "E12I" typed key by key becomes "I12", with the cursor after the letter and
    // nothing selected. Return then commits it with one DataChange.
    QTest::keyClicks(h.grid->entryBox(), "E12I");
    EXPECT_EQ(h.grid->entryBox()->text(), "I12");
    EXPECT_EQ(h.grid->entryBox()->cursorPosition(), 1);
    EXPECT_FALSE(h.grid->entryBox()->hasSelectedText());
    h.events.clear();
    QTest::keyClick(h.grid->entryBox(), Qt::Key_Return);
    EXPECT_EQ(h.grid->TextMatrix(2, 2), "I12");
    EXPECT_EQ(h.events, (QStringList { "KeyKeyDown 13", "DataChange 2,2" }));
}

TEST(TabuloGrid, VenturiColumnTypesUpperCaseAndCommitsOnMove)
{
    Host h;
    h.grid->setColEditMode(2, EDITMODE_Venturi);
    h.start(1, 2);
    // The Venturi column upper-cases letters and drops the digit: "l5f" becomes "LF". Down commits
    // it and moves exactly once.
    QTest::keyClicks(h.grid->entryBox(), "l5f");
    EXPECT_EQ(h.grid->entryBox()->text(), "LF");
    QTest::keyClick(h.grid->entryBox(), Qt::Key_Down);
    EXPECT_EQ(h.grid->TextMatrix(1, 2), "LF");
    EXPECT_TRUE(h.events.contains("DataChange 1,2"));
    EXPECT_EQ(h.events.filter("HLChange").size(), 1);
}

TEST(TabuloGrid, EnterAsDownArrow)
{
    Host h;
    h.grid->setEnterAsDownArrow(true);
    h.start(2, 1);
    QTest::keyClicks(h.grid->entryBox(), "x");
    h.events.clear();
    // With Enter as down arrow, Return commits "x" before it moves, so DataChange comes ahead of
    // RowChange.
    QTest::keyClick(h.grid->entryBox(), Qt::Key_Return);
    EXPECT_EQ(h.grid->HLRow(), 3);
    EXPECT_EQ(h.grid->TextMatrix(2, 1), "x");
    EXPECT_EQ(
        h.events, (QStringList { "KeyKeyDown 13", "DataChange 2,1", "RowChange 3", "HLChange 2,1 3,1" }));
}

TEST(TabuloGrid, SpaceTogglesTheTagNotTheText)
{
    Host h;
    h.grid->setTagColumn(0);
    h.start(2, 1);
    // Space goes to the tag of row 2; the entry box text "r2" is left unchanged.
    QTest::keyClick(h.grid->entryBox(), Qt::Key_Space);
    EXPECT_TRUE(h.grid->Tagged(2));
    EXPECT_EQ(h.grid->entryBox()->text(), "r2");
    EXPECT_EQ(h.events, (QStringList { "KeyKeyDown 32", "KeyPress 32", "TagChange 2 1" }));
}

TEST(TabuloGrid, DoubleClickOnTheTagTitleSetsAllRows)
{
    Host h(4);
    h.grid->setTagColumn(0);
    h.events.clear();
    // As a real double click arrives: click, double-click press, release.
    QTest::mouseClick(h.grid->surface(), Qt::LeftButton, {}, h.cellCentre(0, 0));
    QTest::mouseDClick(h.grid->surface(), Qt::LeftButton, {}, h.cellCentre(0, 0));
    QTest::mouseRelease(h.grid->surface(), Qt::LeftButton, {}, h.cellCentre(0, 0));
    for (int16_t r = 1; r < 4; ++r)
        EXPECT_TRUE(h.grid->Tagged(r)) << r;
    EXPECT_EQ(h.events, QStringList { "TagChange 0 1" });
    EXPECT_EQ(h.grid->core().movePickedColumn(), -1);
}

TEST(TabuloGrid, ClickOnADataCellMovesTheHighlight)
{
    Host h;
    h.start(1, 1);
    // A click on a data cell raises RowChange then HLChange, and returns focus to the entry box.
    QTest::mouseClick(h.grid->surface(), Qt::LeftButton, {}, h.cellCentre(4, 2));
    EXPECT_EQ(h.events, (QStringList { "RowChange 4", "HLChange 1,1 4,2" }));
    EXPECT_TRUE(h.grid->entryBox()->hasFocus());
}

TEST(TabuloGrid, TagOnClickTogglesOncePerClick)
{
    Host h;
    h.grid->setTagColumn(0);
    h.grid->setTagOnClick(true);
    h.start(1, 1);
    // A click's press and release toggle the tag only once, so row 3 ends tagged.
    QTest::mouseClick(h.grid->surface(), Qt::LeftButton, {}, h.cellCentre(3, 0));
    EXPECT_TRUE(h.grid->Tagged(3));
    EXPECT_EQ(h.events.filter("TagChange"), QStringList { "TagChange 3 1" });
}

TEST(TabuloGrid, TabLeavesUnlessTheHostCancels)
{
    Host h;
    h.start(2, 2);
    bool cancel = true;
    // Validater's flag is a reference; setting it here decides whether Tab may leave the grid.
    QObject::connect(h.grid, &TabuloGrid::Validater, [&](bool& c) { c = cancel; });
    QTest::keyClick(h.grid->entryBox(), Qt::Key_Tab);
    EXPECT_TRUE(h.grid->entryBox()->hasFocus());
    EXPECT_EQ(h.grid->HLCol(), 2);
    EXPECT_EQ(h.events, QStringList { "Validater" });
    cancel = false;
    QTest::keyClick(h.grid->entryBox(), Qt::Key_Tab);
    // Once the host allows it, Tab moves focus to the next widget, and the core no longer counts
    // as focused.
    EXPECT_TRUE(h.after->hasFocus());
    EXPECT_FALSE(h.grid->core().focused());
    h.grid->entryBox()->setFocus();
    h.events.clear();
    // Back-tab from column 2 stays inside the grid and moves to column 1.
    QTest::keyClick(h.grid->entryBox(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(h.grid->HLCol(), 1);
    EXPECT_EQ(h.events.filter("HLChange"), QStringList { "HLChange 2,2 2,1" });
}

TEST(TabuloGrid, DraggingAColumnEdgeToOnePixelLeavesFour)
{
    Host h;
    QWidget* s = h.grid->surface();
    QSignalSpy spy(h.grid, &TabuloGrid::ColumnWidthChange);
    QTest::mouseMove(s, QPoint(60, 5));
    // The press on column 0's right edge at x 60 starts a resize. Releasing at x 1 leaves the 4 px
    // minimum and one width signal.
    QTest::mousePress(s, Qt::LeftButton, {}, QPoint(60, 5));
    QTest::mouseMove(s, QPoint(1, 5));
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(1, 5));
    EXPECT_EQ(h.grid->core().colWidthPixels(0), 4);
    EXPECT_EQ(spy.count(), 1);
}

TEST(TabuloGrid, PaintsHighlightTitleAndBackground)
{
    Host h;
    h.grid->setHLRow(3);
    h.after->setFocus(); // the grid unfocused: the highlight row in BackColorHL
    const QImage img = h.grid->surface()->grab().toImage();
    const QRect hl = h.grid->core().cellRect(3, 2);
    EXPECT_EQ(QColor(img.pixel(hl.right() - 3, hl.center().y())), QColor(0, 192, 192));
    const QRect other = h.grid->core().cellRect(1, 2);
    EXPECT_EQ(QColor(img.pixel(other.right() - 50, other.top() + 2)), QColor(192, 192, 192));
    EXPECT_EQ(QColor(img.pixel(other.right(), other.center().y())), QColor(128, 128, 128));
    EXPECT_EQ(QColor(img.pixel(2, 2)), QColor(255, 255, 255));
    EXPECT_EQ(QColor(img.pixel(img.width() - 2, img.height() - 2)), QColor(192, 192, 192));
}

TEST(TabuloGrid, RightAndCtrlClicksReportTheCellAndLeaveTheHighlight)
{
    Host h;
    QStringList clicks;
    QObject::connect(h.grid, &TabuloGrid::RightClick,
        [&](int16_t& r, int16_t& c) { clicks << QString("RightClick %1,%2").arg(r).arg(c); });
    QObject::connect(h.grid, &TabuloGrid::CtrlClick,
        [&](int16_t& r, int16_t& c) { clicks << QString("CtrlClick %1,%2").arg(r).arg(c); });
    h.start(1, 1);
    QTest::mouseClick(h.grid->surface(), Qt::RightButton, {}, h.cellCentre(3, 2));
    QTest::mouseClick(h.grid->surface(), Qt::LeftButton, Qt::ControlModifier, h.cellCentre(4, 0));
    QTest::mouseClick(h.grid->surface(), Qt::RightButton, {}, h.cellCentre(0, 1)); // the titles: nothing
    EXPECT_EQ(clicks, (QStringList { "RightClick 3,2", "CtrlClick 4,0" }));
    EXPECT_EQ(h.events.filter("HLChange"), QStringList {});
    EXPECT_EQ(h.grid->HLRow(), 1);
}

namespace {

// Pixels within `r` of the grid's surface, as drawn, that pass `test`.
template <typename Test> int pixelsWhere(const QImage& img, const QRect& r, Test test)
{
    // The logical rect is scaled by the image's device pixel ratio, so the same cell checks work
    // at both ratios.
    const double ratio = img.devicePixelRatio();
    int n = 0;
    const QRect px = QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio).toAlignedRect();
    for (int y = px.top(); y <= px.bottom(); ++y)
        for (int x = px.left(); x <= px.right(); ++x)
            n += test(img.pixelColor(x, y));
    return n;
}

bool dark(const QColor& c)
{
    // Dark means a grey level below 80, enough to catch text and marks drawn in black.
    return qGray(c.rgb()) < 80;
}

bool reddish(const QColor& c)
{
    return c.red() > 150 && c.green() < 100 && c.blue() < 100;
}

QImage drawn(QWidget* surface, double ratio)
{
    // Renders the surface off screen at a chosen device pixel ratio, without needing a high-DPI
    // display.
    QImage img((QSizeF(surface->size()) * ratio).toSize(), QImage::Format_RGB32);
    img.setDevicePixelRatio(ratio);
    surface->render(&img);
    return img;
}

} // namespace

TEST(TabuloGrid, CuesOfTheLoadedTestLists)
{
    Host h;
    h.grid->setTagColumn(0);
    h.grid->setTextMatrix(0, 0, "Tag");
    h.grid->setRefTagActive(true);
    h.grid->setTagged(2, true);
    h.grid->setRefTagged(2, true);
    // 0x0000FF has its red in the low byte, so row 4's text is drawn red.
    h.grid->setForeColorRow(4, 0x0000FF); // red
    h.grid->setTextMatrix(4, 2, "8888");
    h.start(3, 1); // the entry box has the focus: the focused highlight colour
    h.grid->Refresh();
    // The focused highlight colour 0xFFFF00, red in the low byte, paints as RGB 0,255,255.
    const auto focusHL = [](const QColor& c) { return c == QColor(0, 255, 255); }; // 0xFFFF00
    for (double ratio : { 1.0, 2.0 }) {
        const QImage img = drawn(h.grid->surface(), ratio);
        const auto cell = [&](int16_t r, int16_t c) { return h.grid->core().cellRect(r, c); };
        EXPECT_GT(pixelsWhere(img, cell(3, 2).adjusted(2, 2, -2, -2), focusHL), 20) << ratio;
        // Row 4 writes its text in its own colour, the others in black.
        EXPECT_GT(pixelsWhere(img, cell(4, 2), reddish), 3) << ratio;
        EXPECT_EQ(pixelsWhere(img, cell(1, 1), reddish), 0) << ratio;
        EXPECT_GT(pixelsWhere(img, cell(1, 1), dark), 3) << ratio;
        // The tag title is drawn like every other title.
        EXPECT_GT(pixelsWhere(img, cell(0, 0).adjusted(2, 2, -2, -2), dark), 3) << ratio;
        // Row 2: the X left of the middle, the reference arrow right of it.
        const QRect tag = cell(2, 0);
        const int middle = tag.left() + tag.width() / 2;
        // In the tag cell, the reference arrow lies right of the middle and the X mark left of it.
        // The arrow must give at least one dark pixel per device row over its height, less 8.
        const QRect arrow(middle + 2, tag.top() + 3, 7, tag.height() - 5);
        const QRect mark(middle - 5 - 6, tag.top() + 2, 11, tag.height() - 3);
        EXPECT_GE(pixelsWhere(img, arrow, dark), (tag.height() - 8) * ratio) << ratio;
        EXPECT_GT(pixelsWhere(img, mark, dark), 3) << ratio;
        // Untagged rows show neither.
        EXPECT_EQ(pixelsWhere(img, cell(1, 0).adjusted(2, 2, -2, -2), dark), 0) << ratio;
    }
    h.after->setFocus(); // unfocused: BackColorHL again
    // Once focus moves away, the highlight cell shows none of the focused colour.
    EXPECT_EQ(pixelsWhere(
                  drawn(h.grid->surface(), 1), h.grid->core().cellRect(3, 2).adjusted(2, 2, -2, -2), focusHL),
        0);
}

TEST(TabuloGrid, WheelScrollsThreeRowsPerNotch)
{
    Host h(40);
    QWidget* s = h.grid->surface();
    const QPoint at(30, 40);
    // A delta of -120 is one notch down and scrolls 3 rows. The +240 that follows is two notches
    // up, and is clamped at offset 0.
    QWheelEvent down(at, s->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(s, &down);
    EXPECT_EQ(h.grid->core().topOffset(), 3);
    QWheelEvent up(at, s->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(s, &up);
    EXPECT_EQ(h.grid->core().topOffset(), 0);
}

TEST(TabuloGrid, FontSizeTakesEffectAtTheNextRefresh)
{
    Host h;
    const int before = h.grid->core().rowHeight();
    h.grid->setFontSize(18);
    EXPECT_EQ(h.grid->core().rowHeight(), before);
    h.grid->Refresh();
    // The new size is used only once Refresh runs: 18 pt at 96 dpi is 24 px, plus 6 px, for a 30
    // px row.
    EXPECT_EQ(h.grid->core().rowHeight(), 30); // 18 pt at 96 dpi is 24 px, plus 6
    EXPECT_EQ(h.grid->entryBox()->font().pointSizeF(), 18.0);
}
