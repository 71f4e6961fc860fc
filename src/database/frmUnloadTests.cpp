/*
 * Puts one loaded-test list, chosen by the action number, in a tag grid, and either closes the
 * tagged tests or reorders the list. order_ holds the list positions in display order and starts
 * as 1..n. fill draws the rows from order_, and tag reacts to clicks in the tag column. Only
 * accept hands order_, or the tagged positions, to reorderTests or closeTests and then announces
 * the list as changed. In re-order mode two clicks make one move: the first picks a row, the
 * second gives its new place.
 */
#include "database/frmUnloadTests.h"

#include "controls/tabulo/TabuloGrid.h"
#include "database/TestFinder.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace parvane::database {

frmUnloadTests::frmUnloadTests(AppContext& ctx, int action, QWidget* parent)
    : QDialog(parent)
    , ctx_(ctx)
    , action_(pickAction(action))
    , rows_(pickRows(ctx.state(), action_.list, ctx.state().databaseFile))
{
    setObjectName(QStringLiteral("frmUnloadTests"));
    setWindowTitle(
        action_.reorder ? QStringLiteral("Re-Order List") : QStringLiteral("Close (Unload) Tests"));
    // Grid row i + 1 shows list position order_[i].
    for (int i = 1; i <= int(rows_.cells.size()); ++i)
        order_.push_back(i);
    auto* v = new QVBoxLayout(this);
    prompt_ = new QLabel(action_.reorder ? QStringLiteral("SELECT TEST TO MOVE")
                                         : QStringLiteral("SELECT TESTS TO REMOVE FROM LIST"),
        this);
    QFont bold = prompt_->font();
    bold.setBold(true);
    bold.setPointSize(11);
    prompt_->setFont(bold);
    v->addWidget(prompt_);
    grid_ = new tabulo::TabuloGrid(this);
    grid_->setObjectName(QStringLiteral("grdTests"));
    // Column 0 holds the tags, and a click on a row toggles its tag.
    grid_->setTagColumn(0);
    grid_->setTagOnClick(true);
    grid_->setMoveableColumns(false);
    v->addWidget(grid_, 1);
    warning_ = new QLabel(this);
    warning_->setStyleSheet(QStringLiteral("color: red"));
    v->addWidget(warning_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(action_.reorder ? QStringLiteral("OK") : QStringLiteral("REMOVE TESTS"), this);
    auto* cancel = new QPushButton(QStringLiteral("CANCEL"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    v->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &frmUnloadTests::accept);
    connect(cancel, &QPushButton::clicked, this, &frmUnloadTests::reject);
    connect(
        grid_, &tabulo::TabuloGrid::TagChange, this, [this](int16_t& row, bool& state) { tag(row, state); });
    fill();
    resize(640, 400);
}

void frmUnloadTests::fill()
{
    const int cols = int(rows_.titles.size());
    grid_->setRedraw(false);
    // There is one more column than titles, for the tag column.
    grid_->setCols(int16_t(cols + 1));
    grid_->setRows(int16_t(rows_.cells.size() + 1));
    grid_->setColWidth(0, 200);
    const QFontMetrics fm(grid_->font());
    for (int c = 0; c < cols; ++c) {
        int widest = fm.horizontalAdvance(rows_.titles[c]);
        grid_->setTextMatrix(0, int16_t(c + 1), rows_.titles[c]);
        for (size_t i = 0; i < order_.size(); ++i) {
            // order_ values are 1-based list positions, hence the minus one.
            const QString& text = rows_.cells[size_t(order_[i] - 1)][c];
            grid_->setTextMatrix(int16_t(i + 1), int16_t(c + 1), text);
            widest = std::max(widest, fm.horizontalAdvance(text));
        }
        // The width is the widest text plus 12, times 15: a widest text of 80 gives 1380.
        grid_->setColWidth(int16_t(c + 1), (widest + 12) * 15.0);
    }
    grid_->setRedraw(true);
    grid_->Refresh();
}

void frmUnloadTests::tag(int row, bool& state)
{
    if (action_.reorder) {
        // The tag only picks; the grid keeps no marks.
        state = false;
        grid_->setTagged(int16_t(row), false);
        // Zero means no test is picked yet. Grid rows start at 1, so zero never names a row.
        if (picked_ == 0) {
            picked_ = row;
            prompt_->setText(QStringLiteral("SELECT NEW LOCATION FOR TEST"));
            grid_->setHLRow(int16_t(row));
            return;
        }
        // picked_ and row are both display rows; fill then redraws the rows in the new order.
        moveEntry(order_, picked_, row);
        picked_ = 0;
        prompt_->setText(QStringLiteral("SELECT TEST TO MOVE"));
        fill();
        return;
    }
    // A tag is only ever refused on the way on.
    if (state && !canClose(ctx_.state(), action_.list, order_[size_t(row - 1)])) {
        ctx_.prompter().beep();
        warning_->setText(unfinishedTestText());
        state = false;
        grid_->setTagged(int16_t(row), false);
        return;
    }
    // Untagging, or an allowed tag, clears the warning left by an earlier refusal.
    warning_->clear();
}

void frmUnloadTests::accept()
{
    AppState& st = ctx_.state();
    if (action_.reorder) {
        reorderTests(st, action_.list, order_);
    } else {
        std::vector<int> positions;
        // Tagged display rows are turned into list positions through order_.
        for (size_t i = 0; i < order_.size(); ++i)
            if (grid_->Tagged(int16_t(i + 1)))
                positions.push_back(order_[i]);
        closeTests(st, action_.list, positions);
    }
    // The list is announced in both modes, even when nothing was tagged or moved.
    emit ctx_.notifier().loadedListChanged(action_.list);
    QDialog::accept();
}

} // namespace parvane::database
