#pragma once
// "Names for Custom Data Entries": 26 boxes, A..Z. OK stores the names for the
// whole database; Cancel changes nothing.
#include "database/CustomNames.h"

#include <QDialog>
#include <vector>

class QLineEdit;

namespace parvane {
class Prompter;
}

namespace parvane::database {

// A box's text without trailing blanks, cut to the name length; `cut` tells
// whether anything was cut.
QString fitCustomName(const QString& text, bool* cut = nullptr);

class frmNameEdit : public QDialog {
    Q_OBJECT
public:
    // `names` is the program's array, changed only by OK.
    frmNameEdit(CustomNameArray& names, const QString& dbPath, Prompter& prompter, QWidget* parent = nullptr);

    QLineEdit* box(int i) const { return boxes_[size_t(i - 1)]; } // 1..26
    // A box lost the focus: a name over 20 characters beeps and is cut, and the
    // focus stays. False when it was cut.
    bool boxLeft(int i);
    void accept() override;

private:
    CustomNameArray& names_;
    QString dbPath_;
    Prompter& prompter_;
    std::vector<QLineEdit*> boxes_;
};

} // namespace parvane::database
