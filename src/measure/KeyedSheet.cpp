/*
 * Runs keyboard entry for a test with rows. KeyedEdit looks after the test's life: starting,
 * finishing, cancelling and the snapshot. FlowTestSheet shows the test on the grid and takes typed
 * cells back into it. NewTest or EditOldTest must come first: begin binds the sheet to the test,
 * takes the snapshot and may open the details editor, whose late completion is ignored once life_
 * is gone. Cell edits and pastes go through the sheet's DataChange and then the notifier, and OK,
 * Cancel and NewTestCommand unbind the sheet from the test.
 */
#include "measure/KeyedSheet.h"

#include "controls/tabulo/TabuloGrid.h"

#include <algorithm>

namespace parvane::measure {

// sheet_ is declared before edit_, so it already exists when the hooks given to KeyedEdit are
// built. The first hook reads the grid back into the test and puts a carburetor test's records in
// order. The second fills the grid from the test.
KeyedSheet::KeyedSheet(
    AppContext& ctx, const bench::ActiveBench& bench, tabulo::TabuloGrid* grid, KeyedSheetHooks hooks)
    : ctx_(ctx)
    , hooks_(std::move(hooks))
    , sheet_(std::make_unique<FlowTestSheet>(ctx.state()))
    , edit_(ctx, bench, "KbdEntry", true,
          KeyedEditHooks { [this] {
                              sheet_->RetreiveSheet();
                              if (FlowTest* t = test(); t && t->isCarb())
                                  t->SortCarbTestRecords();
                          },
              [this] { sheet_->FillSheet(); } })
{
    // The grid is attached here and read back later through Sheet() by begin and paste.
    sheet_->setSheet(grid);
}

bool KeyedSheet::NewTest()
{
    // When startNew fails the window gets no test and begin is not reached.
    if (!edit_.startNew())
        return false;
    begin(true);
    return true;
}

void KeyedSheet::EditOldTest(FlowTest& test)
{
    edit_.editOld(test);
    begin(false);
}

void KeyedSheet::begin(bool showEditor)
{
    FlowTest& t = *edit_.test();
    caption_
        = edit_.isNew() ? QStringLiteral("New Test") : QStringLiteral("Keyboard Entry/Edit - ") + t.Name();
    sheet_->setATest(&t);
    // Off here, while the measuring window sets it true for its live rows.
    sheet_->RealTimeTest = false;
    sheet_->ConfigureSheet(true);
    sheet_->FillSheet();
    // Taken once the sheet shows the test, so that flows the sheet computes
    // for its rows do not count as a change.
    edit_.takeSnapshot();
    // Row 1 is highlighted so that a paste made before any click starts at the top of the sheet.
    if (tabulo::TabuloGrid* g = sheet_->Sheet()) {
        g->setHLRow(1);
        g->MakeHLVisible();
    }
    // The window is told once for the new caption, then again below so that it shows
    // "Initializing" before the editor opens.
    changed();
    if (showEditor && hooks_.editDetails) {
        initializing_ = true;
        changed();
        // target remembers which test the editor was opened on. If "New Test" has moved the window
        // to another test meanwhile, an accepted editor must not reconfigure the sheet for that
        // other test.
        FlowTest* target = &t;
        hooks_.editDetails(t, [this, target, alive = std::weak_ptr<int>(life_)](bool accepted) {
            if (alive.expired())
                return; // the window went first
            initializing_ = false;
            // The editor may have changed what the sheet shows (the kind, L/D).
            if (accepted && test() == target) {
                sheet_->ConfigureSheet(true);
                sheet_->FillSheet();
            }
            changed();
        });
    }
}

void KeyedSheet::changed()
{
    if (onChange)
        onChange();
}

void KeyedSheet::cellEdited(int row, int column)
{
    // Edits arriving while there is no test are dropped.
    FlowTest* t = test();
    if (!t)
        return;
    sheet_->DataChange(row, column);
    ctx_.notifier().testChanged(t);
}

int KeyedSheet::paste(const QString& text)
{
    tabulo::TabuloGrid* g = sheet_->Sheet();
    if (!test() || !g)
        return 0;
    // Example: highlighted cell (3, 2) and text "1\t2\n3\t4\n" give the lines "1\t2" and "3\t4"
    // once the empty last line is dropped. The cells then go to (3,2), (3,3), (4,2) and (4,3),
    // less any column that takes no typing.
    QStringList lines = text.split(u'\n');
    // A trailing newline from the spreadsheet would otherwise count as one more, empty row.
    if (!lines.isEmpty() && lines.back().trimmed().isEmpty())
        lines.removeLast();
    // Clamped to at least 1, so no value goes into row or column 0.
    const int top = std::max<int>(1, g->HLRow());
    const int left = std::max<int>(1, g->HLCol());
    int taken = 0;
    // Rows stop at kSheetRows. Columns stop before Cols(), so the last column written is Cols() -
    // 1.
    for (int i = 0; i < lines.size() && top + i <= kSheetRows; ++i) {
        const QStringList cells = lines[i].split(u'\t');
        for (int j = 0; j < cells.size() && left + j < g->Cols(); ++j) {
            const auto row = int16_t(top + i), col = int16_t(left + j);
            // A skipped cell still advances j, so the cells after it keep the columns they had in
            // the source.
            if (!g->ColCanEdit(col))
                continue;
            g->setTextMatrix(row, col, cells[j].trimmed());
            sheet_->DataChange(row, col);
            ++taken;
        }
    }
    // The grid is refreshed and the change announced once for the whole paste, not once per cell.
    if (taken > 0) {
        g->Refresh();
        ctx_.notifier().testChanged(test());
    }
    return taken;
}

bool KeyedSheet::InsertRow()
{
    // With no test, or when the sheet refuses, the operator hears a beep and the caller gets
    // false.
    if (!test() || !sheet_->InsertRow()) {
        ctx_.prompter().beep();
        return false;
    }
    return true;
}

bool KeyedSheet::DeleteRow()
{
    if (!test() || !sheet_->DeleteRow()) {
        ctx_.prompter().beep();
        return false;
    }
    return true;
}

void KeyedSheet::EditDetails()
{
    FlowTest* t = test();
    if (!t || !hooks_.editDetails)
        return;
    // The column order is kept before the editor opens, since the editor may change what the sheet
    // shows.
    sheet_->CaptureColumnOrder();
    // ld is the L/D setting before the editor, so the callback can tell whether it flipped and
    // call AdjustForUseDlgChange only then.
    const bool ld = t->Condition.UseLDRatio;
    hooks_.editDetails(*t, [this, t, ld, alive = std::weak_ptr<int>(life_)](bool accepted) {
        if (alive.expired())
            return;
        // A cancelled editor, or a window that has moved on to another test, leaves the sheet as
        // it is.
        if (!accepted || test() != t)
            return;
        if (t->Condition.UseLDRatio != ld)
            sheet_->AdjustForUseDlgChange();
        changed();
    });
}

bool KeyedSheet::OK()
{
    // When finish fails the test stays bound to the sheet and the window stays open.
    if (!edit_.finish())
        return false;
    sheet_->CaptureColumnOrder();
    sheet_->setATest(nullptr);
    return true;
}

void KeyedSheet::Cancel()
{
    // The column order is captured while the sheet is still bound, before edit_.cancel().
    sheet_->CaptureColumnOrder();
    edit_.cancel();
    sheet_->setATest(nullptr);
}

bool KeyedSheet::NewTestCommand()
{
    // The current test is saved exactly as OK saves it. The next test then opens without the
    // editor.
    if (!OK())
        return false;
    if (!edit_.startNew()) {
        // No test follows (no current setup); changed() lets the window redraw before it closes.
        changed();
        return false;
    }
    begin(false);
    return true;
}

} // namespace parvane::measure
