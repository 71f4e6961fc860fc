#pragma once
// "Close (Unload) Tests" and "Re-Order List": one loaded-test list in a grid;
// tag the tests to close, or pick a test and then its new place. Nothing
// changes in the list before "REMOVE TESTS" or "OK".
#include "core/AppContext.h"
#include "database/UnloadTests.h"

#include <QDialog>
#include <vector>

class QLabel;
class QPushButton;

namespace tabulo {
class TabuloGrid;
}

namespace parvane::database {

class frmUnloadTests : public QDialog {
    Q_OBJECT
public:
    frmUnloadTests(AppContext& ctx, int action, QWidget* parent = nullptr);

    tabulo::TabuloGrid* grid() const { return grid_; }
    QLabel* prompt() const { return prompt_; }
    QLabel* warning() const { return warning_; }
    const std::vector<int>& order() const { return order_; }

    // The commands, also driven by tests.
    void tag(int row, bool& state);
    void accept() override;

private:
    void fill();

    AppContext& ctx_;
    PickAction action_;
    PickRows rows_;
    std::vector<int> order_;
    int picked_ = 0;
    tabulo::TabuloGrid* grid_ = nullptr;
    QLabel* prompt_ = nullptr;
    QLabel* warning_ = nullptr;
};

} // namespace parvane::database
