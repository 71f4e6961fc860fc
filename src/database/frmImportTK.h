#pragma once
// The DOS import window (caption "Open Tests", action "Convert"): a folder
// tree, the tests of the chosen folder's DOS files, the customer to store
// them under and the two options. The work is DosImport's.
#include "core/AppContext.h"
#include "database/DosImport.h"
#include "database/MasterList.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

namespace parvane::database {

class frmImportTK : public QDialog {
    Q_OBJECT
public:
    frmImportTK(AppContext& ctx, QWidget* parent = nullptr);

    QTreeWidget* tests() const { return tests_; }
    QComboBox* customerBox() const { return customer_; }
    QPushButton* convertButton() const { return convert_; }

    // The commands, also driven by tests.
    void showFolder(const QString& folder);
    void selectAll(bool on);
    void customerLeft();
    void convert();
    void done(int result) override;

private:
    std::vector<DosFileNode> selection() const;
    void updateConvert();
    void showNotes(QTreeWidgetItem* item);

    AppContext& ctx_;
    QString folder_;
    std::vector<DosFileNode> nodes_;
    std::vector<Choice> customers_;
    QFileSystemModel* dirs_ = nullptr;
    QTreeView* folders_ = nullptr;
    QTreeWidget* tests_ = nullptr;
    QComboBox* customer_ = nullptr;
    QCheckBox* addName_ = nullptr;
    QCheckBox* openAfter_ = nullptr;
    QPushButton* convert_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    QLabel* hint_ = nullptr;
    QLabel* folderLabel_ = nullptr;
};

} // namespace parvane::database
