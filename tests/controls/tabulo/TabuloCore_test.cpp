/*
 * Tests the grid engine without widgets: each case builds a `Grid` fixture, drives `TabuloCore`
 * through its setters, keys, mouse calls and commits, and checks the resulting geometry, cell text
 * and the events it sends. `Recorder` is installed as the sink, so every event lands in its list
 * in the order it was raised. Its optional hooks let a test act inside `hlChange` or `validater`
 * the way a host would. `place` then wipes the list, so expectations cover only the call under
 * test.
 */
#include "controls/tabulo/TabuloCore.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

#include "QtPrinters.h"

using namespace tabulo;

namespace {

// Records every event as text, in order, and lets a test act inside handlers.
struct Recorder : TabuloSink {
    // Event texts in raise order, formatted as "Name args" so a whole sequence compares against
    // one QStringList.
    QStringList events;
    // Optional hook run after `hlChange` is logged; it gets the new row and column by reference,
    // so a test can redirect the move.
    std::function<void(int16_t&, int16_t&)> onHLChange;
    // Optional hook run after `validater` is logged; setting its flag to true plays a host that
    // cancels leaving the grid.
    std::function<void(bool&)> onValidater;
    int focusEntryCalls = 0, focusLeaveCalls = 0;
    QList<QRect> repaints; // a null rect stands for the whole surface
    void repaintSurface() override { repaints << QRect(); }
    void repaintRect(const QRect& r) override { repaints << r; }

    // Every handler takes its arguments by reference, as the sink declares them. Those that only
    // log leave the values untouched.
    void columnMove(int16_t& f, int16_t& t) override { events << QString("ColumnMove %1 %2").arg(f).arg(t); }
    void rowChange(int16_t& r) override { events << QString("RowChange %1").arg(r); }
    void hlChange(int16_t& r0, int16_t& c0, int16_t& r1, int16_t& c1) override
    {
        events << QString("HLChange %1,%2 %3,%4").arg(r0).arg(c0).arg(r1).arg(c1);
        // Checked each time, so a hook may clear itself from inside the call without a later call
        // using a stale function.
        if (onHLChange)
            onHLChange(r1, c1);
    }
    void dataChange(int16_t& r, int16_t& c) override { events << QString("DataChange %1,%2").arg(r).arg(c); }
    void columnWidthChange(int16_t& c) override { events << QString("ColumnWidthChange %1").arg(c); }
    void tagChange(int16_t& r, bool& s) override { events << QString("TagChange %1 %2").arg(r).arg(s); }
    void keyPress(int16_t& k) override { events << QString("KeyPress %1").arg(k); }
    void keyKeyDown(int16_t& k, int16_t&) override { events << QString("KeyKeyDown %1").arg(k); }
    void validater(bool& cancel) override
    {
        events << "Validater";
        if (onValidater)
            onValidater(cancel);
    }
    void focusEntry() override { ++focusEntryCalls; }
    void focusLeave(bool) override { ++focusLeaveCalls; }
};

// A grid of 4 columns of 60 px by `rows` rows on a 300 x 200 control at 96 dpi:
// row height 18, 10 visible data rows, a vertical bar of 16 once rows exceed 11.
struct Grid {
    TabuloCore core;
    Recorder rec;
    // Column 0 is left read-only and the title row gets the letters A to D. `editable` false makes
    // every column read-only.
    explicit Grid(int16_t rows = 21, bool editable = true)
    {
        // At 96 dpi a pixel is 15 twips, so pixel and twip widths in the tests convert by that
        // factor.
        core.setScale(controlkit::TwipScale { 96.0, 96.0 });
        core.setLocale(QLocale::c());
        core.setSink(&rec);
        core.setRows(rows);
        core.setCols(4);
        for (int16_t c = 0; c < 4; ++c) {
            core.setColWidthPixels(c, 60);
            core.setTextMatrix(0, c, QString(QChar(u'A' + c)));
            core.setColCanEdit(c, editable && c > 0);
        }
        LayoutInput in;
        in.width = 300;
        in.height = 200;
        core.setLayoutInput(in);
        // Focus is given before the first refresh, so the control starts in its focused state.
        core.focusIn();
        core.refresh();
    }
    // Moves the highlight first and scrolls second, then clears the log, so setup events never
    // leak into a test's expectations.
    void place(int16_t row, int16_t top)
    {
        core.setHLRow(row);
        core.scrollTo(top, 0);
        rec.events.clear();
    }
};

} // namespace

TEST(TabuloCore, LayoutNumbers)
{
    Grid g;
    const LayoutResult& l = g.core.layout();
    EXPECT_EQ(g.core.rowHeight(), 18);
    // The 16 px vertical bar leaves 300 - 16 = 284 px of surface width. The four 60 px columns
    // fill 240 of it, so no horizontal bar is needed.
    EXPECT_EQ(l.surface, QRect(0, 0, 284, 200));
    EXPECT_TRUE(l.vBar);
    EXPECT_FALSE(l.hBar);
    EXPECT_EQ(g.core.visibleRows(), 10);
    // 21 rows are the title plus 20 data rows; with 10 visible, the top offset can reach 20 - 10 =
    // 10, and a large step moves 9.
    EXPECT_EQ(l.vMax, 10);
    EXPECT_EQ(l.vLarge, 9);
    EXPECT_EQ(g.core.drawnHeight(), 200);

    LayoutInput narrow;
    narrow.width = 200;
    narrow.height = 200;
    g.core.setLayoutInput(narrow);
    g.core.refresh();
    EXPECT_TRUE(g.core.layout().hBar);
    // At 200 px wide the 240 px of columns no longer fit, so both bars appear and each takes 16 px
    // off the other axis: 184 x 184.
    EXPECT_EQ(g.core.layout().surface, QRect(0, 0, 184, 184));
    EXPECT_EQ(g.core.layout().hMax, 2);

    LayoutInput tiny;
    tiny.width = 200;
    tiny.height = 9;
    g.core.setLayoutInput(tiny);
    g.core.refresh();
    // With a height of 9 px, less than one 18 px row, neither bar is shown and the whole control
    // is surface.
    EXPECT_FALSE(g.core.layout().hBar);
    EXPECT_FALSE(g.core.layout().vBar);
    EXPECT_EQ(g.core.layout().surface, QRect(0, 0, 200, 9));
}

TEST(TabuloCore, HitTestingAndGeometry)
{
    Grid g;
    EXPECT_EQ(g.core.columnAt(0), 0);
    // The pixel on a column's right edge still belongs to that column: x 60 is column 0 and x 61
    // starts column 1. Past the last column, the result is the column count, 4.
    EXPECT_EQ(g.core.columnAt(60), 0);
    EXPECT_EQ(g.core.columnAt(61), 1);
    EXPECT_EQ(g.core.columnAt(241), 4);
    EXPECT_EQ(g.core.screenRowAt(17), 0);
    EXPECT_EQ(g.core.screenRowAt(18), 1);
    g.place(5, 3);
    // Row 5 under top offset 3 is drawn at y 36, two rows below the title. The rect is one pixel
    // wider and taller than the 60 x 18 cell, so it takes in both grid lines.
    EXPECT_EQ(g.core.cellRect(5, 1), QRect(60, 36, 61, 19));
    // The entry box sits one pixel inside the cell rect on every side: 61,37 with size 59 x 17.
    EXPECT_EQ(g.core.entry().rect, QRect(61, 37, 59, 17));
    // With top offset 3, the 200 px surface reaches down to row 14, a partly visible row below the
    // ten whole ones.
    EXPECT_EQ(g.core.lastPaintedRow(), 14);
    g.place(2, 3); // highlight scrolled off the top: the entry box goes above the surface
    EXPECT_EQ(g.core.entry().rect.top(), -36);
}

TEST(TabuloCore, Navigation)
{
    struct Case {
        const char* name;
        int16_t row, top, key, wantRow, wantTop;
    };
    using namespace keys;
    // Each case is the start row, the top offset, the key, and the expected row and offset. Row 0
    // is the title, so the highlight's lowest row is 1 and its highest is 20. Page keys move ten
    // rows, the visible count, and the offset is clamped to 0..10.
    const Case cases[] = {
        { "up on row 1", 1, 0, kUp, 1, 0 },
        { "down on the last row", 20, 10, kDown, 20, 10 },
        { "down inside the view", 3, 0, kDown, 4, 0 },
        { "down past the bottom", 10, 0, kDown, 11, 1 },
        { "up past the top", 2, 1, kUp, 1, 0 },
        { "up on a row scrolled off", 6, 8, kUp, 5, 4 },
        { "page down", 5, 0, kPageDown, 15, 10 },
        { "page down near the end", 5, 5, kPageDown, 15, 10 },
        { "page down at the end", 15, 10, kPageDown, 20, 10 },
        { "page up", 15, 10, kPageUp, 5, 0 },
        { "page up near the start", 8, 5, kPageUp, 1, 0 },
        { "page up at the start", 3, 0, kPageUp, 1, 0 },
        // The highlight scrolled out of view first, then paged: it stays in the grid and in view.
        { "page up, highlight above the view", 2, 10, kPageUp, 1, 0 },
        { "page down, highlight below the view", 19, 0, kPageDown, 20, 10 },
        { "page down, highlight above the view", 2, 9, kPageDown, 12, 10 },
    };
    for (const Case& c : cases) {
        // A fresh fixture per case, so no case inherits scroll or highlight state from the one
        // before.
        Grid g;
        g.place(c.row, c.top);
        // Guards the setup: if `scrollTo` clamped the requested offset, the case would test a
        // different start.
        ASSERT_EQ(g.core.topOffset(), c.top) << c.name;
        EXPECT_TRUE(g.core.keyDown(c.key, 0, true)) << c.name;
        EXPECT_EQ(g.core.hlRow(), c.wantRow) << c.name;
        EXPECT_EQ(g.core.topOffset(), c.wantTop) << c.name;
    }
}

TEST(TabuloCore, PageKeysPassWithoutAVerticalBar)
{
    // With 5 rows, every row fits and there is no vertical bar. The page key is then left
    // unhandled (false) and the highlight stays.
    Grid g(5);
    g.place(2, 0);
    EXPECT_FALSE(g.core.keyDown(keys::kPageDown, 0, true));
    EXPECT_EQ(g.core.hlRow(), 2);
}

TEST(TabuloCore, EachKeyMoveAnnouncesOnce)
{
    struct Case {
        int16_t row, top, key;
        QStringList events;
    };
    // The numbers after KeyKeyDown are the key codes as sent. A move gives exactly one RowChange
    // and one HLChange. Up from row 1 and Left from column 1 move nothing, so only the key event
    // appears.
    const Case cases[] = {
        { 3, 0, keys::kDown, { "KeyKeyDown 40", "RowChange 4", "HLChange 3,1 4,1" } },
        { 10, 0, keys::kDown, { "KeyKeyDown 40", "RowChange 11", "HLChange 10,1 11,1" } },
        { 5, 0, keys::kPageDown, { "KeyKeyDown 34", "RowChange 15", "HLChange 5,1 15,1" } },
        { 1, 0, keys::kUp, { "KeyKeyDown 38" } },
        { 3, 0, keys::kLeft, { "KeyKeyDown 37" } },
    };
    for (const Case& c : cases) {
        Grid g;
        g.core.setHLCol(1);
        g.place(c.row, c.top);
        g.core.keyDown(c.key, 0, true);
        EXPECT_EQ(g.rec.events, c.events) << c.row << " key " << c.key;
    }
}

TEST(TabuloCore, HostKeyChangesAreHonoured)
{
    struct Swap : Recorder {
        // The host rewrites the key in place. Down becomes Up and any other key becomes 0, which
        // the core treats as swallowed.
        void keyKeyDown(int16_t& k, int16_t&) override { k = k == keys::kDown ? keys::kUp : 0; }
        void keyPress(int16_t& k) override { k = 0; }
    };
    Grid g;
    Swap swap;
    g.core.setSink(&swap);
    g.place(5, 0);
    g.core.keyDown(keys::kDown, 0, true);
    // The rewritten key is the one acted on: from row 5 the highlight goes up to 4.
    EXPECT_EQ(g.core.hlRow(), 4);
    EXPECT_TRUE(g.core.keyDown(keys::kRight, 0, true)); // swallowed by the host
    // The character is zeroed in `keyPress` as well, so it is dropped rather than typed.
    EXPECT_EQ(g.core.character('7', true).action, EntryKeyResult::Drop);
}

TEST(TabuloCore, HostChangesTheNewCellInsideHLChange)
{
    Grid g;
    g.core.setHLCol(1);
    g.place(3, 0);
    // Writes to the new row and column inside HLChange replace the target. Both the highlight and
    // the cell being edited end up there.
    g.rec.onHLChange = [](int16_t& r, int16_t& c) {
        r = 7;
        c = 2;
    };
    g.core.keyDown(keys::kDown, 0, true);
    EXPECT_EQ(g.core.hlRow(), 7);
    EXPECT_EQ(g.core.hlCol(), 2);
    EXPECT_EQ(g.core.editRow(), 7);
    EXPECT_EQ(g.core.editCol(), 2);
}

TEST(TabuloCore, PropertyWritesFromHandlersTakeEffect)
{
    Grid g;
    g.core.setHLCol(1);
    g.place(3, 0);
    // The hook clears itself first, so the nested `setHLRow` does not run it again.
    g.rec.onHLChange = [&](int16_t&, int16_t&) {
        g.rec.onHLChange = nullptr;
        g.core.setTextMatrix(4, 3, "host");
        g.core.setHLRow(9); // raises RowChange, but not HLChange from inside HLChange
    };
    g.core.keyDown(keys::kDown, 0, true);
    EXPECT_EQ(g.core.hlRow(), 9);
    EXPECT_EQ(g.core.textMatrix(4, 3), "host");
    EXPECT_EQ(
        g.rec.events, (QStringList { "KeyKeyDown 40", "RowChange 4", "HLChange 3,1 4,1", "RowChange 9" }));
}

TEST(TabuloCore, CommitRaisesDataChangeOnlyForAChange)
{
    Grid g;
    g.core.setColEditMode(1, EDITMODE_FlowRange1);
    g.core.setHLCol(1);
    g.place(2, 0);
    g.core.loadEntry();
    // In this edit mode "i012" is stored as "I12". The stored value differs from the old text, so
    // one DataChange is raised.
    g.core.entryEdited("i012");
    g.core.commitEntry();
    EXPECT_EQ(g.core.textMatrix(2, 1), "I12");
    EXPECT_EQ(g.rec.events, QStringList { "DataChange 2,1" });
    // A commit closes the edit, and `editRow` reads -1 until the next load.
    EXPECT_EQ(g.core.editRow(), -1);
    // None of these commits adds an event: the first has no open edit, the next commits an
    // unchanged load, and the blank text comes after the edit is closed.
    g.core.commitEntry();
    g.core.loadEntry();
    g.core.commitEntry();
    g.core.entryEdited("   ");
    g.core.commitEntry();
    EXPECT_EQ(g.rec.events.size(), 1);
    EXPECT_EQ(g.core.textMatrix(2, 1), "I12");
}

TEST(TabuloCore, TitleRowIsNeverTypedOver)
{
    Grid g;
    g.core.setHLCol(1);
    g.place(0, 0);
    g.core.loadEntry();
    // On the title row the entry box loads empty, and the commit that follows leaves the title "B"
    // as it was.
    EXPECT_EQ(g.core.entry().text, "");
    g.core.entryEdited("oops");
    g.core.commitEntry();
    EXPECT_EQ(g.core.textMatrix(0, 1), "B");
}

TEST(TabuloCore, AssigningCells)
{
    Grid g;
    g.core.setColFormat(1, "0.0");
    g.core.setColFormat(2, "0.0");
    g.core.setColEditMode(2, EDITMODE_FlowRange1);
    g.core.setTextMatrix(1, 1, "12.345");
    g.core.setTextMatrix(1, 2, "12.345");
    g.core.setTextMatrix(0, 1, "12.345");
    g.core.setNumMatrix(1, 3, 5.0f);
    g.core.setNumMatrix(2, 1, 7.25f);
    // The "0.0" format rounds 12.345 to 12.3 in column 1. Column 2 has the same format but its
    // edit mode keeps the raw text. The title row is never formatted.
    EXPECT_EQ(g.core.textMatrix(1, 1), "12.3");
    EXPECT_EQ(g.core.textMatrix(1, 2), "12.345");
    EXPECT_EQ(g.core.textMatrix(0, 1), "12.345");
    // Column 3 has no format: the number 5 is written as " 5", with a leading space. 7.25 under
    // "0.0" becomes "7.3".
    EXPECT_EQ(g.core.textMatrix(1, 3), " 5");
    EXPECT_EQ(g.core.textMatrix(2, 1), "7.3");
    // A row past the end reads as empty text rather than failing.
    EXPECT_EQ(g.core.textMatrix(99, 1), "");
    // `numMatrix` parses the stored, rounded text, so 12.345 reads back as 12.3.
    EXPECT_FLOAT_EQ(g.core.numMatrix(1, 1), 12.3f);
}

TEST(TabuloCore, NumbersReadBackInTheLocaleTheyWereWrittenIn)
{
    Grid g;
    g.core.setLocale(QLocale(QLocale::German, QLocale::Germany));
    g.core.setColFormat(1, "0.0");
    g.core.setNumMatrix(1, 3, 2.5f);
    g.core.setNumMatrix(1, 1, 12.345f);
    // Under the German locale, the text uses a decimal comma, and `numMatrix` parses it back with
    // the same locale.
    EXPECT_EQ(g.core.textMatrix(1, 3), " 2,5");
    EXPECT_EQ(g.core.textMatrix(1, 1), "12,3");
    EXPECT_FLOAT_EQ(g.core.numMatrix(1, 3), 2.5f);
    EXPECT_FLOAT_EQ(g.core.numMatrix(1, 1), 12.3f);
}

TEST(TabuloCore, CountsAndTagColumn)
{
    Grid g;
    // A column count of zero or below is ignored, and the table stays as it was.
    g.core.setCols(0);
    g.core.setCols(-3);
    EXPECT_EQ(g.core.cols(), 4);
    EXPECT_EQ(g.core.textMatrix(0, 0), "A");
    // Tag column 4 is out of range for 4 columns, so the tag column is left at -1 (none).
    g.core.setTagColumn(4);
    EXPECT_EQ(g.core.tagColumn(), -1);
    g.core.setTagColumn(3);
    // Shrinking to 3 columns drops the tag column that was at 3. It also empties the titles and
    // widths, and leaves no column editable.
    g.core.setCols(3);
    EXPECT_EQ(g.core.tagColumn(), -1);
    EXPECT_EQ(g.core.textMatrix(0, 0), "");
    for (int16_t c = 0; c < 3; ++c)
        EXPECT_EQ(g.core.colWidthPixels(c), 0);
    EXPECT_FALSE(g.core.editable());
}

TEST(TabuloCore, ShrinkingKeepsPositionsInsideTheGrid)
{
    Grid g;
    g.core.setHLCol(3);
    g.place(15, 10);
    // Cutting to 5 rows pulls the highlight from 15 to 4, the last row left. The top offset drops
    // with it.
    g.core.setRows(5);
    EXPECT_EQ(g.core.hlRow(), 4);
    EXPECT_LE(g.core.topOffset(), 3);
    g.core.setCols(2);
    EXPECT_EQ(g.core.hlCol(), 1);
    // Only the refresh redoes the layout; with the small table fully visible, both scroll offsets
    // return to 0.
    g.core.refresh();
    EXPECT_EQ(g.core.topOffset(), 0);
    EXPECT_EQ(g.core.leftCol(), 0);
    // The entry box no longer carries the old table's text into the new one.
    EXPECT_EQ(g.core.entry().text, "");
}

TEST(TabuloCore, SpaceTogglesTags)
{
    Grid g(4);
    g.core.setTagColumn(0);
    g.place(2, 0);
    // Space on a data row in a tagged grid toggles that row's tag and is dropped, not typed.
    EXPECT_EQ(g.core.character(' ', true).action, EntryKeyResult::Drop);
    EXPECT_TRUE(g.core.tagged(2));
    g.place(0, 0);
    // Space on the title row tags every row, row 0 included. It raises a single TagChange, for row
    // 0.
    g.core.character(' ', false);
    for (int16_t r = 0; r < 4; ++r)
        EXPECT_TRUE(g.core.tagged(r)) << r;
    EXPECT_EQ(g.rec.events, (QStringList { "KeyPress 32", "TagChange 0 1" }));
}

TEST(TabuloCore, ColumnMoveKeepsHighlightAndTagColumnWithTheirColumns)
{
    Grid g;
    g.core.setTagColumn(0);
    g.core.setHLCol(2);
    g.place(3, 0);
    // A left mouse up on the title over x 30 picks column 0 for moving.
    g.core.mouseUp(30, 5, MouseButton::Left, false); // pick column 0
    EXPECT_EQ(g.core.movePickedColumn(), 0);
    // A second mouse up at x 150, inside the third 60 px column, drops the picked column at
    // position 2.
    g.core.mouseUp(150, 5, MouseButton::Left, false); // drop it on position 2
    EXPECT_EQ(g.core.movePickedColumn(), -1);
    const QString titles = g.core.textMatrix(0, 0) + g.core.textMatrix(0, 1) + g.core.textMatrix(0, 2)
        + g.core.textMatrix(0, 3);
    // "ABCD" becomes "BCAD". The tag column follows A from 0 to 2, and the highlighted C moves
    // from 2 to 1.
    EXPECT_EQ(titles, "BCAD");
    EXPECT_EQ(g.core.tagColumn(), 2);
    EXPECT_EQ(g.core.hlCol(), 1);
    EXPECT_EQ(g.rec.events, QStringList { "ColumnMove 0 2" });
    g.core.setMoveableColumns(false);
    // With moving turned off, the same click picks nothing.
    g.core.mouseUp(30, 5, MouseButton::Left, false);
    EXPECT_EQ(g.core.movePickedColumn(), -1);
}

TEST(TabuloCore, ColumnResizeKeepsFourPixels)
{
    Grid g;
    // x 61 is just past column 0's right edge, and the hover still reports column 0's edge.
    g.core.mouseMove(61, 5, false);
    EXPECT_EQ(g.core.resizeHoverColumn(), 0);
    g.core.mouseDown(61, 5, MouseButton::Left, false);
    g.core.mouseMove(1, 5, true);
    EXPECT_EQ(g.core.resizeLineX(), 60); // the line never makes the column narrower than 4
    EXPECT_TRUE(g.core.mouseUp(1, 5, MouseButton::Left, false));
    // Dragging the edge to x 1 still leaves column 0 at 4 px, and column 1 now starts at 4.
    EXPECT_EQ(g.core.colWidthPixels(0), 4);
    EXPECT_EQ(g.core.column(1).left, 4);
    EXPECT_EQ(g.rec.events, QStringList { "ColumnWidthChange 0" });
}

TEST(TabuloCore, TabAndValidater)
{
    Grid g;
    g.core.setHLCol(1);
    g.place(2, 0);
    // Tab moves to the next editable column and raises only HLChange.
    g.core.tab(true);
    EXPECT_EQ(g.core.hlCol(), 2);
    EXPECT_EQ(g.rec.events, QStringList { "HLChange 2,1 2,2" });
    g.core.tab(true);
    g.rec.events.clear();
    g.rec.onValidater = [](bool& cancel) { cancel = true; };
    // From column 3, the last one, Tab asks the host through Validater first. A cancel keeps the
    // highlight and the focus where they are.
    g.core.tab(true); // from the last editable column, held by the host
    EXPECT_EQ(g.rec.events, QStringList { "Validater" });
    EXPECT_EQ(g.core.hlCol(), 3);
    EXPECT_EQ(g.rec.focusLeaveCalls, 0);
    g.rec.onValidater = nullptr;
    // Without the cancel, Tab leaves the control, and focusLeave is called once.
    g.core.tab(true);
    EXPECT_EQ(g.rec.focusLeaveCalls, 1);
    g.rec.events.clear();
    // Shift-tab (`false`) steps back from column 3 to 2.
    g.core.tab(false);
    EXPECT_EQ(g.rec.events, QStringList { "HLChange 2,3 2,2" });
}

TEST(TabuloCore, MakeHLVisible)
{
    Grid g;
    g.place(15, 0);
    // Row 15 below the view scrolls so that it is the last of the 10 visible rows: top offset 15 -
    // 10 = 5.
    g.core.makeHLVisible();
    EXPECT_EQ(g.core.topOffset(), 5);
    g.core.scrollTo(9, 0);
    // At offset 9, rows 10 to 19 are shown, so row 15 is already visible and nothing scrolls.
    g.core.makeHLVisible();
    EXPECT_EQ(g.core.topOffset(), 9);
    g.core.scrollTo(10, 0);
    g.core.setHLRow(3);
    g.core.makeHLVisible();
    // Row 3 above the view scrolls so that it is the first visible row: offset 3 - 1 = 2.
    EXPECT_EQ(g.core.topOffset(), 2);
}

TEST(TabuloCore, SavedSettings)
{
    TabuloCore core;
    controlkit::PropertyBag bag;
    // A new control's saved settings hold these defaults: two columns, moveable columns, no tag on
    // click.
    core.writeProperties(bag);
    EXPECT_EQ(bag.readColour("BackColorHL", 0), 0xC0C000u);
    EXPECT_EQ(bag.readColour("BackColorFocusHL", 0), 0xFFFF00u);
    EXPECT_EQ(bag.readColour("BackColorColMove", 0), 0xFF0000u);
    EXPECT_EQ(bag.readInt16("intColCount", 0), 2);
    EXPECT_TRUE(bag.readBool("MoveableColumns", false));
    EXPECT_FALSE(bag.readBool("TagOnClick", true));

    controlkit::PropertyBag saved;
    saved.writeInt16("intColCount", 3);
    saved.writeInt16("intRowCount", 7);
    saved.writeColour("GridColor", 0x8000000Fu);
    saved.writeBool("EnterAsDownArrow", true);
    core.setScale(controlkit::TwipScale { 96.0, 96.0 });
    core.readProperties(saved);
    EXPECT_EQ(core.cols(), 3);
    EXPECT_EQ(core.rows(), 7);
    // Column width is read back in twips: 60 px at 96 dpi is 60 * 15 = 900.
    EXPECT_DOUBLE_EQ(core.colWidth(2), 900.0);
    EXPECT_EQ(core.colours().gridColor, 0x8000000Fu);
    // A colour absent from the saved settings keeps its default.
    EXPECT_EQ(core.colours().backColor, 0xC0C0C0u);
    EXPECT_TRUE(core.enterAsDownArrow());
}

TEST(TabuloCore, ColWidthInTwips)
{
    TabuloCore core;
    core.setScale(controlkit::TwipScale { 120.0, 120.0 });
    // At 120 dpi, 1440 twips is one inch, so 120 px, and column 1 starts there.
    core.setColWidth(0, 1440);
    EXPECT_EQ(core.colWidthPixels(0), 120);
    EXPECT_DOUBLE_EQ(core.colWidth(0), 1440.0);
    EXPECT_EQ(core.column(1).left, 120);
}

TEST(TabuloCore, RepaintsOnlyWhatChanged)
{
    Grid g;
    g.core.setTagColumn(0);
    g.place(3, 0);
    const QRect row3 = g.core.rowRect(3), row4 = g.core.rowRect(4);

    g.rec.repaints.clear();
    // A highlight move repaints just the old row and then the new one, not the surface.
    g.core.keyDown(keys::kDown, 0, true); // a highlight move: the old and the new row
    EXPECT_EQ(g.rec.repaints, (QList<QRect> { row3, row4 }));

    g.rec.repaints.clear();
    g.core.character(' ', true); // a tag toggle: that tag cell
    EXPECT_EQ(g.rec.repaints, QList<QRect> { g.core.cellRect(4, 0) });

    g.rec.repaints.clear();
    g.core.refreshCell(2, 2);
    EXPECT_EQ(g.rec.repaints, QList<QRect> { g.core.cellRect(2, 2) });

    g.rec.repaints.clear();
    // A mouse up at x 150 on the title picks column 2 for moving, and repaints that whole column.
    g.core.mouseUp(150, 5, MouseButton::Left, false); // a column picked for moving: that column
    EXPECT_EQ(g.rec.repaints, QList<QRect> { g.core.columnRect(2) });

    g.rec.repaints.clear();
    // With redraw off, neither a cell refresh nor a full refresh reaches the sink.
    g.core.setRedraw(false);
    g.core.refreshCell(2, 2);
    g.core.refresh();
    EXPECT_TRUE(g.rec.repaints.isEmpty());
    g.core.setRedraw(true);
    g.core.refresh();
    // Turning redraw back on and refreshing gives one whole-surface repaint, logged as a null
    // rect.
    EXPECT_EQ(g.rec.repaints, QList<QRect> { QRect() });
}
