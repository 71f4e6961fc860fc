#pragma once
// Keying in or editing a test with rows, without its window: the test's life
// (KeyedEdit) on the data sheet (FlowTestSheet) with editable cells.
#include "measure/FlowTestSheet.h"
#include "measure/KeyedEdit.h"

#include <functional>
#include <memory>

namespace parvane::measure {

struct KeyedSheetHooks {
    // The setup and conditions editor on the test; `done` runs after it
    // closed (true: OK). Empty: no editor.
    std::function<void(FlowTest& test, std::function<void(bool)> done)> editDetails;
};

class KeyedSheet {
public:
    KeyedSheet(AppContext& ctx, const bench::ActiveBench& bench, tabulo::TabuloGrid* grid,
        KeyedSheetHooks hooks = {});

    bool NewTest();
    void EditOldTest(FlowTest& test);

    FlowTest* test() const { return edit_.test(); }
    bool isNew() const { return edit_.isNew(); }
    FlowTestSheet& sheet() { return *sheet_; }
    QString caption() const { return caption_; }
    bool initializing() const { return initializing_; }

    // An edited cell (the grid's DataChange).
    void cellEdited(int row, int column);
    // Cells pasted from a spreadsheet (tabs between cells, a line per row)
    // into the sheet from the highlighted cell on, each as if typed; columns
    // that take no typing are passed over. Returns how many cells were taken.
    int paste(const QString& text);
    bool InsertRow();
    bool DeleteRow();
    void EditDetails();

    bool OK();
    void Cancel();
    // False when the window stays with its test; the window closes when no
    // test follows (no current setup).
    bool NewTestCommand();

    // The window shows the caption and messages again.
    std::function<void()> onChange;

private:
    void begin(bool showEditor);
    void changed();

    AppContext& ctx_;
    KeyedSheetHooks hooks_;
    std::unique_ptr<FlowTestSheet> sheet_;
    KeyedEdit edit_;
    QString caption_;
    bool initializing_ = false;
    // Gone with the window: the editor may close after it.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

} // namespace parvane::measure
