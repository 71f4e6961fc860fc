#pragma once
// "Edit Selected Tests": the tagged tests of the finder in one grid, one row
// per test, their descriptive values in 95 movable columns. OK writes what
// changed; Cancel leaves; Re-load leaves and keeps the finder open.
#include "core/AppContext.h"
#include "database/SpreadEdit.h"

#include <QDialog>
#include <array>

namespace tabulo {
class TabuloGrid;
}

namespace parvane::database {

class frmSpreadEdit : public QDialog {
    Q_OBJECT
public:
    frmSpreadEdit(AppContext& ctx, const std::vector<int32_t>& ids, QWidget* parent = nullptr);

    tabulo::TabuloGrid* grid() const { return grid_; }
    SpreadEdit& editor() { return edit_; }
    // The grid column that shows value column c (1..95); moves follow it.
    int gridColumn(int c) const { return gridCol_[size_t(c)]; }
    // True after "Re-load": the finder stays open for a new selection.
    bool reselect() const { return reselect_; }

    // The commands, also driven by tests.
    void cellEdited(int row, int gridCol);
    void columnMoved(int from, int to);
    void accept() override; // OK
    void reload();

private:
    AppContext& ctx_;
    SpreadEdit edit_;
    tabulo::TabuloGrid* grid_ = nullptr;
    std::array<int16_t, kSpreadColumns + 1> gridCol_ {};
    bool reselect_ = false;
};

} // namespace parvane::database
