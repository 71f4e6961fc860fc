/*
 * Edits the 26 custom data entry names, labelled A to Z and held at indexes 1 to 26 of the
 * caller's CustomNameArray. When a box is left it is checked against kCustomNameLength. OK writes
 * all names through StoreCustomDataNames first and copies them into the caller's array only after
 * that succeeds.
 */
#include "database/frmNameEdit.h"

#include "core/Prompter.h"
#include "model/ErrorTrace.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace parvane::database {

// Removes trailing spaces only, keeping leading ones. If the limit were 5, "abcdef  " would become
// "abcdef", set cut to true and return "abcde".
QString fitCustomName(const QString& text, bool* cut)
{
    QString t = text;
    while (!t.isEmpty() && t.back() == QLatin1Char(' '))
        t.chop(1);
    if (cut)
        *cut = t.size() > kCustomNameLength;
    return t.left(kCustomNameLength);
}

frmNameEdit::frmNameEdit(CustomNameArray& names, const QString& dbPath, Prompter& prompter, QWidget* parent)
    : QDialog(parent)
    , names_(names)
    , dbPath_(dbPath)
    , prompter_(prompter)
{
    setWindowTitle(QStringLiteral("Names for Custom Data Entries"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* warning = new QLabel(
        QStringLiteral("Warning:  Names apply to all tests in the database.  Changing a name here, will "
                       "change the name for both old tests and new tests."),
        this);
    warning->setWordWrap(true);
    QFont bold = warning->font();
    bold.setBold(true);
    warning->setFont(bold);
    layout->addWidget(warning);
    auto* form = new QFormLayout;
    // Index 0 is never shown; i = 1 is labelled "Custom Data A".
    for (int i = 1; i <= 26; ++i) {
        auto* box = new QLineEdit(names[size_t(i)], this);
        form->addRow(QStringLiteral("Custom Data ") + QChar('A' + i - 1), box);
        boxes_.push_back(box);
        connect(box, &QLineEdit::editingFinished, this, [this, i] { boxLeft(i); });
    }
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &frmNameEdit::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &frmNameEdit::reject);
}

// A name that fits is left exactly as typed. An overlong one is cut, the user hears a beep and
// focus returns to the box, and the call returns false.
bool frmNameEdit::boxLeft(int i)
{
    bool cut = false;
    const QString fitted = fitCustomName(box(i)->text(), &cut);
    if (!cut)
        return true;
    prompter_.beep();
    box(i)->setText(fitted);
    box(i)->setFocus();
    return false;
}

void frmNameEdit::accept()
{
    ETracker et("frmNameEdit", "cmdOK_Click");
    // Changes go into a copy, so names_ keeps its old values if storing fails.
    CustomNameArray next = names_;
    for (int i = 1; i <= 26; ++i)
        next[size_t(i)] = box(i)->text().left(kCustomNameLength);
    // An error is reported and the window stays open with the names unchanged.
    if (!runStep(et, [&] { StoreCustomDataNames(dbPath_, next); }))
        return;
    // The caller's array is updated only after the database has taken the names.
    names_ = next;
    QDialog::accept();
}

} // namespace parvane::database
