#pragma once
// The test finder window ("Open Tests" and its five other faces): the result
// grid with the notes of the highlighted test, and the Filter, Sort and
// Columns panels over it. Everything it does is TestFinder's.
#include "database/TestFinder.h"

#include <QDialog>
#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace tabulo {
class TabuloGrid;
}

namespace parvane::database {

class frmFindTests : public QDialog {
    Q_OBJECT
public:
    // `editTests` is given the ids of the edit mode; it returns true to keep
    // the finder open for a new selection ("Re-load").
    frmFindTests(AppContext& ctx, FinderMode mode, const QString& sourcePath = {}, QWidget* parent = nullptr);
    ~frmFindTests() override;

    TestFinder& finder() { return *finder_; }
    tabulo::TabuloGrid* grid() const { return grid_; }
    QPushButton* actionButton() const { return action_; }
    QPlainTextEdit* notesBox() const { return notes_; }
    // The edit mode hands the tagged ids on; the callback opens the editor.
    void setEditor(std::function<void(const std::vector<int32_t>&)> editor) { editor_ = std::move(editor); }

    // The commands, also driven by tests.
    void runSearch();
    void act(bool second = false);
    void showPanel(int panel); // 1 filter, 2 sort, 3 columns
    void panelOk();
    void panelCancel();
    std::vector<int32_t> taggedIds() const;
    std::vector<QString> taggedDescriptions() const;
    void setTagged(int row, bool tagged);

    void reject() override;
    void done(int result) override;

private:
    QWidget* buildList();
    QWidget* buildFilter();
    QWidget* buildChoices(const QString& title, const QStringList& labels, QComboBox** boxes);
    void addPanelButtons(QGridLayout* g, int row);
    void fromCriteria();
    void toCriteria();
    void applyOrRule();
    void fieldChanged(int condition);
    void fillGrid();
    void highlightChanged();
    void updateButtons();
    void keepSizes();

    AppContext& ctx_;
    std::unique_ptr<TestFinder> finder_;
    std::function<void(const std::vector<int32_t>&)> editor_;
    QStackedWidget* pages_ = nullptr;
    tabulo::TabuloGrid* grid_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    QPushButton* action_ = nullptr;
    QPushButton* second_ = nullptr;
    QLabel* progressText_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QComboBox* kind_ = nullptr;
    QComboBox* side_ = nullptr;
    QComboBox* operator_ = nullptr;
    QComboBox* customer_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QCheckBox* today_ = nullptr;
    QCheckBox* anyDate_ = nullptr;
    struct ConditionRow {
        std::array<QRadioButton*, 3> use {};
        QComboBox* field = nullptr;
        QComboBox* relation = nullptr;
        QLineEdit* value = nullptr;
    };
    std::array<ConditionRow, 4> conditions_ {};
    std::array<QComboBox*, 3> sorts_ {};
    std::array<QComboBox*, 5> columns_ {};
    bool filling_ = false;
};

} // namespace parvane::database
