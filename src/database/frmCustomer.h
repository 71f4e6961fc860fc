#pragma once
// The customers and operators windows: a list with a name box, the shown
// row's values, Delete, OK and Cancel over a MasterList. Everything done in
// the window is kept only on OK; any other way out rolls back.
#include "database/MasterList.h"

#include <QDialog>
#include <QTimer>
#include <memory>

class QComboBox;
class QLineEdit;
class QCheckBox;
class QLabel;

namespace parvane {
class Prompter;
}

namespace parvane::database {

class MasterListWindow : public QDialog {
    Q_OBJECT
public:
    MasterListWindow(
        const MasterListKind& kind, const QString& dbPath, Prompter& prompter, QWidget* parent = nullptr);
    ~MasterListWindow() override;

    MasterList& list() { return *list_; }
    QComboBox* nameBox() const { return nameBox_; }
    QLineEdit* textBox(int i) const { return boxes_[size_t(i)]; }
    QCheckBox* inactiveBox() const { return inactive_; }
    QLabel* warningLine() const { return warning_; }

    // The commands, also driven by tests.
    void nameBoxLeft(); // the name box lost the focus
    void deleteSelected();
    void accept() override; // OK
    void reject() override; // Cancel, Escape, the title bar

private:
    MasterList::Details shown() const;
    void show(const MasterList::Details& d);
    void fillNames();
    void selectionChanged(int index);

    const MasterListKind& kind_;
    Prompter& prompter_;
    std::unique_ptr<MasterList> list_;
    QComboBox* nameBox_ = nullptr;
    std::vector<QLineEdit*> boxes_;
    QCheckBox* inactive_ = nullptr;
    QLabel* warning_ = nullptr;
    QTimer warningTimer_;
    bool filling_ = false;
};

// "Customers": Custom 1, Custom 2, phone, fax, inactive.
std::unique_ptr<MasterListWindow> frmCustomer(
    const QString& dbPath, Prompter& prompter, QWidget* parent = nullptr);
// "Operators": inactive only.
std::unique_ptr<MasterListWindow> frmOperator(
    const QString& dbPath, Prompter& prompter, QWidget* parent = nullptr);

} // namespace parvane::database
