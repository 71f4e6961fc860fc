/*
 * Shows the tests whose ids it is given in one editable grid and writes the changes back. The
 * SpreadEdit editor holds each row's loaded and current cell texts. The grid's row 0 carries the
 * titles and column 0 stays one unit wide, so value column c starts out in grid column c. gridCol_
 * maps each value column to the grid column that now shows it, and column moves update that map,
 * so cellEdited and accept both read the grid through it. OK saves and then announces every loaded
 * test as changed; Re-load only sets reselect_ before closing the way Cancel does.
 */
#include "database/frmSpreadEdit.h"

#include "controls/tabulo/TabuloGrid.h"
#include "database/TestQuery.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace parvane::database {

frmSpreadEdit::frmSpreadEdit(AppContext& ctx, const std::vector<int32_t>& ids, QWidget* parent)
    : QDialog(parent)
    , ctx_(ctx)
    , edit_(ctx.state().databaseFile, ctx.state().units)
{
    setObjectName(QStringLiteral("frmSpreadEdit"));
    setWindowTitle(QStringLiteral("Edit Selected Tests"));
    edit_.load(ids);
    const AppState& st = ctx.state();
    const QStringList names = customNameList(st);
    grid_ = new tabulo::TabuloGrid(this);
    grid_->setObjectName(QStringLiteral("grdEdit"));
    grid_->setRedraw(false);
    grid_->setCols(kSpreadColumns + 1);
    // One grid row per loaded test, plus the title row 0.
    grid_->setRows(int16_t(edit_.rows().size() + 1));
    grid_->setMoveableColumns(true);
    grid_->setEnterAsDownArrow(true);
    // A project font size of zero or less falls back to 8.
    const int font = st.project.FontSz > 0 ? st.project.FontSz : 8;
    grid_->setColWidth(0, 1);
    const QFontMetrics fm(grid_->font());
    for (int16_t c = 1; c <= kSpreadColumns; ++c) {
        // Before any move, each value column sits in the grid column of the same number.
        gridCol_[size_t(c)] = c;
        const QString title = spreadColumnTitle(c, names);
        grid_->setTextMatrix(0, c, title.trimmed());
        // The title's length sets the width, widened to the longest text.
        int widest = fm.horizontalAdvance(title);
        for (const SpreadRow& r : edit_.rows())
            widest = std::max(widest, fm.horizontalAdvance(r.cells[size_t(c)]));
        // The wider of two widths wins. With font 8 and a 10-character title, the first is 14 × 8
        // × 10 = 1120. A widest text of 60 pixels gives (60 + 12) × 15 = 1080, so the column gets
        // 1120.
        grid_->setColWidth(c, std::max(14.0 * font * double(title.size()), (widest + 12) * 15.0));
        grid_->setColCanEdit(c, true);
        grid_->setColFormat(c, spreadEntryFormat(c, st.units));
        grid_->setColEditMode(c, int16_t(spreadEditMode(c)));
        for (size_t r = 0; r < edit_.rows().size(); ++r)
            grid_->setTextMatrix(int16_t(r + 1), c, edit_.rows()[r].cells[size_t(c)]);
    }
    // What the grid shows (its entry formats may write a number its own way)
    // is the text a change is measured against.
    for (size_t r = 0; r < edit_.rows().size(); ++r)
        for (int16_t c = 1; c <= kSpreadColumns; ++c) {
            SpreadRow& row = edit_.rows()[r];
            // Setting current and loaded to the same text makes an untouched cell's two values
            // equal.
            row.cells[size_t(c)] = row.loaded[size_t(c)] = grid_->TextMatrix(int16_t(r + 1), c);
        }
    // Drawing resumes only once every title, width, format and cell is in place.
    grid_->setRedraw(true);
    connect(grid_, &tabulo::TabuloGrid::DataChange, this,
        [this](int16_t& row, int16_t& col) { cellEdited(row, col); });
    connect(grid_, &tabulo::TabuloGrid::ColumnMove, this,
        [this](int16_t& from, int16_t& to) { columnMoved(from, to); });
    auto* v = new QVBoxLayout(this);
    v->addWidget(grid_, 1);
    auto* b = new QHBoxLayout;
    b->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* again = new QPushButton(QStringLiteral("Re-load"), this);
    for (QPushButton* p : { ok, cancel, again })
        b->addWidget(p);
    b->addStretch();
    v->addLayout(b);
    connect(ok, &QPushButton::clicked, this, &frmSpreadEdit::accept);
    connect(cancel, &QPushButton::clicked, this, &frmSpreadEdit::reject);
    connect(again, &QPushButton::clicked, this, &frmSpreadEdit::reload);
    resize(900, 400);
}

void frmSpreadEdit::cellEdited(int row, int gridCol)
{
    // Row 0 is the title row and has no editor row, so it is ignored, as is any row past the last
    // test.
    if (row < 1 || row > int(edit_.rows().size()))
        return;
    // The edited grid column is turned back into its value column through gridCol_ before the text
    // is stored.
    for (int c = 1; c <= kSpreadColumns; ++c)
        if (gridCol_[size_t(c)] == gridCol)
            edit_.rows()[size_t(row - 1)].cells[size_t(c)]
                = grid_->TextMatrix(int16_t(row), int16_t(gridCol));
}

void frmSpreadEdit::columnMoved(int from, int to)
{
    // The grid's helper is handed gridCol_ to bring the value-to-grid map in line with the moved
    // column.
    grid_->AdjustIndexForMove(int16_t(from), int16_t(to), gridCol_);
}

void frmSpreadEdit::accept()
{
    // Cells typed but not yet left reach the editor first.
    for (int r = 1; r <= int(edit_.rows().size()); ++r)
        for (int c = 1; c <= kSpreadColumns; ++c)
            edit_.rows()[size_t(r - 1)].cells[size_t(c)] = grid_->TextMatrix(int16_t(r), gridCol_[size_t(c)]);
    SpreadSave s;
    try {
        // A database error during the save becomes the result's error text, so it is reported like
        // any other failed save.
        s = edit_.save(ctx_.state());
    } catch (const db::DbError& e) {
        s.error = e.text();
    }
    // On failure the dialog stays open with the typed values kept, so the user can correct them
    // and press OK again.
    if (!s.ok) {
        ctx_.prompter().beep();
        ctx_.prompter().message(s.error, MessageIcon::Warning);
        return;
    }
    // Missing tests do not stop the close: the others were saved, and a warning lists only the
    // missing ones.
    if (!s.skipped.isEmpty())
        ctx_.prompter().message(
            QStringLiteral("These tests are no longer in the database and were not saved:\r\n")
                + s.skipped.join(QStringLiteral("\r\n")),
            MessageIcon::Warning);
    // Every test in the three loaded lists is announced, whether or not its row was edited.
    // Positions in the lists are 1-based.
    for (LoadedTestList* list :
        { &ctx_.state().LoadedHeadTests, &ctx_.state().LoadedCarbTests, &ctx_.state().LoadedMapTests })
        for (int i = 1; i <= list->count(); ++i)
            emit ctx_.notifier().testChanged(&list->test(i));
    QDialog::accept();
}

void frmSpreadEdit::reload()
{
    // This is set before closing, so the caller, reading reselect(), keeps the finder open.
    reselect_ = true;
    QDialog::reject();
}

} // namespace parvane::database
