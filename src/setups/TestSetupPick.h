#pragma once
// The setup window: the master lists of setups and heads with the pages that
// edit them (pick and edit), or the pages of one test (test details). The
// pages are built from the field table; every box is read when it loses the
// focus. Modal through open(); nothing is kept unless OK succeeds.
#include "database/MasterList.h"
#include "setups/MasterListTransfer.h"
#include "setups/SetupEditor.h"
#include "setups/SetupFields.h"
#include "setups/TestDetails.h"

#include <QDialog>
#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;

namespace parvane {
class AppContext;
}
namespace parvane::bench {
class BenchRangeEditor;
}

namespace parvane::setups {

class ValveSketch;
class WarningPanel;

class TestSetupPick : public QDialog {
    Q_OBJECT
public:
    // Pick and edit the master lists.
    TestSetupPick(AppContext& ctx, QWidget* parent = nullptr);
    // The details of one test (`position` in its loaded list, 0 when none).
    TestSetupPick(AppContext& ctx, FlowTest& test, int position, QWidget* parent = nullptr);
    ~TestSetupPick() override;

    SetupEditor* editor() { return editor_.get(); }
    TestDetails* details() { return details_.get(); }
    QTabWidget* tabs() const { return tabs_; }
    QLineEdit* box(Field f, int index = 0) const;
    QTreeWidget* setupsList() const { return setupsList_; }
    QTreeWidget* headsList() const { return headsList_; }
    QComboBox* kindBox() const { return kind_; }
    QComboBox* headChoice() const { return headChoice_; }
    QComboBox* customerBox() const { return customer_; }
    QComboBox* operatorBox() const { return operator_; }
    WarningPanel* warningPanel() const { return warning_; }
    QGroupBox* calculator() const { return calc_; }
    bench::BenchRangeEditor* benchPage() const { return bench_; }

    // What leaving a box does; false when the entry was refused (the box
    // shows the nearest allowed value and keeps the focus).
    bool leaveBox(QLineEdit* box);
    void newSetup();
    void copySetup();
    void pasteSetup();
    void deleteSetup();
    void newHead();
    void copyHead();
    void pasteHead();
    void deleteHead();
    void chooseColor();
    void startTransfer(MasterListTransfer::Mode mode);
    void accept() override;
    void reject() override;

private:
    struct Bound {
        QLineEdit* box;
        FieldRef ref;
        bool head; // the head details page
    };
    void build();
    QWidget* buildConditionsPage();
    QWidget* buildSetupPage();
    QWidget* buildCustomPage();
    QWidget* buildHeadPage();
    QLineEdit* makeBox(Field f, int index = 0, bool head = false);
    TestCondition& cond();
    TestCondition& headCond();
    void showSetup();
    void showHead();
    void showHumidity();
    void showHeadFrame();
    void fillSetupsList();
    void fillHeadsList();
    void updateHeadRow();
    void kindChosen(int index);
    void calculate();
    void storeWidths();
    bool takeFocusedBox();
    bool guard(const std::function<void()>& fn);

    AppContext& ctx_;
    std::unique_ptr<SetupEditor> editor_;
    std::unique_ptr<TestDetails> details_;
    FieldContext fx_;
    std::vector<Bound> bound_;
    bool filling_ = false;
    bool headIntake_ = true;

    QTabWidget* tabs_ = nullptr;
    WarningPanel* warning_ = nullptr;
    QTreeWidget* setupsList_ = nullptr;
    QTreeWidget* headsList_ = nullptr;
    QLabel* nameLabel_ = nullptr;
    QComboBox* kind_ = nullptr;
    QCheckBox* weather_ = nullptr;
    QCheckBox* ldRatio_ = nullptr;
    QComboBox* swirl_ = nullptr;
    QComboBox* stdFlow_ = nullptr;
    QRadioButton* intake_ = nullptr;
    QRadioButton* exhaust_ = nullptr;
    QWidget* liftFrame_ = nullptr;
    QWidget* carbFrame_ = nullptr;
    QWidget* mapFrame_ = nullptr;
    QWidget* cylinderRow_ = nullptr;
    QWidget* stdFlowRow_ = nullptr;
    QComboBox* jetKind_ = nullptr;
    std::array<QComboBox*, 11> planeKind_ {};
    QGroupBox* headFrame_ = nullptr;
    QLabel* headFrameText_ = nullptr;
    QComboBox* headChoice_ = nullptr;
    QGroupBox* calc_ = nullptr;
    QLineEdit* calcFrom_ = nullptr;
    QLineEdit* calcTo_ = nullptr;
    QLineEdit* calcResult_ = nullptr;
    QRadioButton* showIntake_ = nullptr;
    QRadioButton* showExhaust_ = nullptr;
    QComboBox* edge_ = nullptr;
    ValveSketch* sketch_ = nullptr;
    QDateEdit* date_ = nullptr;
    QLineEdit* time_ = nullptr;
    QRadioButton* byHumidity_ = nullptr;
    QRadioButton* byWetBulb_ = nullptr;
    QComboBox* customer_ = nullptr;
    QComboBox* operator_ = nullptr;
    std::vector<database::Choice> customerChoices_;
    std::vector<database::Choice> operatorChoices_;
    QPlainTextEdit* notes_ = nullptr;
    bench::BenchRangeEditor* bench_ = nullptr;
};

// Opens the window modal over `parent`; `done` runs after it closed (true: OK).
void EditTestSetup(AppContext& ctx, QWidget* parent, std::function<void(bool)> done = {});
void EditTestDetails(
    AppContext& ctx, FlowTest& test, int position, QWidget* parent, std::function<void(bool)> done = {});

} // namespace parvane::setups
