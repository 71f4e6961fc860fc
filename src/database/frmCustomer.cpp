/*
 * Puts a dialog over a MasterList of customers or operators: an editable name box, one text box
 * per text column of the kind, an Inactive box and a warning line. Choosing, typing or deleting a
 * name goes through the list. Each switch hands the list the values now shown, and the list
 * returns the values to show next. OK passes the shown values to list_->ok, and Cancel calls
 * list_->cancel. filling_ marks changes the code makes to the name box, so selectionChanged
 * ignores them.
 */
#include "database/frmCustomer.h"

#include "core/Prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace parvane::database {

namespace {
// Captions and maximum lengths are indexed by text column, in step with each other.
const char* const kCaptions[] = { "Custom 1", "Custom 2", "Phone", "Fax" };
const int kBoxLengths[] = { 40, 40, 25, 25 };
} // namespace

MasterListWindow::MasterListWindow(
    const MasterListKind& kind, const QString& dbPath, Prompter& prompter, QWidget* parent)
    : QDialog(parent)
    , kind_(kind)
    , prompter_(prompter)
    , list_(std::make_unique<MasterList>(kind, dbPath))
{
    // A kind keyed by name is the operators list; anything else is treated as customers for titles
    // and prompts.
    const bool customers = !kind.keyedByName;
    setWindowTitle(customers ? QStringLiteral("Customers") : QStringLiteral("Operators"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    nameBox_ = new QComboBox(this);
    nameBox_->setEditable(true);
    nameBox_->setInsertPolicy(QComboBox::NoInsert);
    form->addRow(customers ? tr("Customer") : tr("Operator"), nameBox_);
    // The number of text boxes comes from the kind. The entries of kCaptions and kBoxLengths are
    // used in order.
    for (int i = 0; i < kind.textColumns.size(); ++i) {
        auto* box = new QLineEdit(this);
        box->setMaxLength(kBoxLengths[i]);
        form->addRow(QLatin1String(kCaptions[i]), box);
        boxes_.push_back(box);
    }
    inactive_ = new QCheckBox(tr("Inactive"), this);
    form->addRow(QString(), inactive_);
    layout->addLayout(form);
    warning_ = new QLabel(this);
    warning_->setAlignment(Qt::AlignCenter);
    warning_->setWordWrap(true);
    warning_->setStyleSheet(QStringLiteral("color: red"));
    warning_->hide();
    layout->addWidget(warning_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* del = buttons->addButton(
        customers ? tr("Delete Customer") : tr("Delete Operator"), QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &MasterListWindow::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &MasterListWindow::reject);
    connect(del, &QPushButton::clicked, this, &MasterListWindow::deleteSelected);
    // Every index change goes through selectionChanged, which filters out the ones made while
    // filling_ is set.
    connect(nameBox_, &QComboBox::currentIndexChanged, this, &MasterListWindow::selectionChanged);
    connect(nameBox_->lineEdit(), &QLineEdit::editingFinished, this, &MasterListWindow::nameBoxLeft);
    // The warning line is hidden again by this one-shot timer, which deleteSelected starts.
    warningTimer_.setSingleShot(true);
    connect(&warningTimer_, &QTimer::timeout, warning_, &QLabel::hide);

    fillNames();
    // The first entry is selected when there is one, and -1 (nothing) when the list is empty. The
    // returned details are shown at once.
    show(list_->select(list_->entries().empty() ? -1 : 0, {}));
    // Setting the index here would otherwise re-enter selectionChanged.
    filling_ = true;
    nameBox_->setCurrentIndex(list_->selected());
    filling_ = false;
}

// The timer is stopped before the widgets it hides are destroyed.
MasterListWindow::~MasterListWindow()
{
    warningTimer_.stop();
    // The list's transaction guard rolls back unless OK committed.
}

// Rebuilds the name box from the list's entries. Each entry's id is stored as item data, and the
// list's selection is reselected without triggering selectionChanged.
void MasterListWindow::fillNames()
{
    filling_ = true;
    nameBox_->clear();
    for (const MasterList::Entry& e : list_->entries())
        nameBox_->addItem(e.name, e.id);
    nameBox_->setCurrentIndex(list_->selected());
    filling_ = false;
}

// The details of the row being edited, read back from the widgets in text-column order.
MasterList::Details MasterListWindow::shown() const
{
    MasterList::Details d;
    for (QLineEdit* b : boxes_)
        d.texts << b->text();
    d.inactive = inactive_->isChecked();
    return d;
}

// Boxes with no matching text in d are cleared, so a shorter texts list never leaves stale values.
void MasterListWindow::show(const MasterList::Details& d)
{
    for (size_t i = 0; i < boxes_.size(); ++i)
        boxes_[i]->setText(int(i) < d.texts.size() ? d.texts[int(i)] : QString());
    inactive_->setChecked(d.inactive);
}

// Hands the list the values now shown, so the row being left keeps its edits, and shows the newly
// chosen row.
void MasterListWindow::selectionChanged(int index)
{
    // The call is ignored while the code itself fills the box, after OK or Cancel, or when the
    // index did not really change.
    if (filling_ || list_->finished() || index == list_->selected())
        return;
    show(list_->select(index, shown()));
}

void MasterListWindow::nameBoxLeft()
{
    if (list_->finished())
        return;
    // Typed names are compared and stored trimmed. The trimmed text is written back under
    // filling_, so no selection change fires.
    const QString text = nameBox_->currentText().trimmed();
    filling_ = true;
    nameBox_->setEditText(text);
    filling_ = false;
    // A typed name that matches an entry selects it, if it is not already selected. The names are
    // refilled so the box shows the entry's stored spelling.
    if (const auto found = list_->findTyped(text)) {
        if (*found != list_->selected())
            show(list_->select(*found, shown()));
        fillNames();
        return;
    }
    // An empty name that matches nothing is simply left as it is, with no prompt.
    if (text.isEmpty())
        return;
    // An unknown name asks whether to add it. Yes adds it with the shown values and refills the
    // names, and No returns the focus to the name box.
    prompter_.beep();
    const bool customers = !kind_.keyedByName;
    const Answer a = prompter_.ask(
        customers ? QStringLiteral("Add a New Customer?") : QStringLiteral("Add a New Operator?"),
        Buttons::YesNo, MessageIcon::Question,
        customers ? QStringLiteral("New Customer?") : QStringLiteral("New Operator?"));
    if (a == Answer::Yes) {
        show(list_->add(text, shown()));
        fillNames();
    } else {
        nameBox_->setFocus();
    }
}

// The list reports one of three outcomes, and after a delete it fills now with the details to show
// next.
void MasterListWindow::deleteSelected()
{
    MasterList::Details now;
    switch (list_->deleteSelected(&now)) {
    // A row with tests is kept. The warning stays visible for 4 seconds, after which warningTimer_
    // hides it.
    case MasterList::DeleteOutcome::HasTests:
        warning_->setText(QStringLiteral(
            "Tests are already asigned to that customer.   Can not delete.  Make customer Inactive "
            "to hide them in the list."));
        warning_->show();
        warningTimer_.start(4000);
        prompter_.beep();
        return;
    // After a delete the names are refilled, because the entry and its index are gone.
    case MasterList::DeleteOutcome::Deleted:
        show(now);
        fillNames();
        return;
    case MasterList::DeleteOutcome::NothingSelected:
        return;
    }
}

// The shown values go to ok first, so edits to the current row are kept along with everything
// else.
void MasterListWindow::accept()
{
    list_->ok(shown());
    QDialog::accept();
}

// Every non-OK way out lands here and cancels the list's work.
void MasterListWindow::reject()
{
    list_->cancel();
    QDialog::reject();
}

// frmCustomer and frmOperator both build the same window, differing only in the MasterListKind
// they pass.
std::unique_ptr<MasterListWindow> frmCustomer(const QString& dbPath, Prompter& prompter, QWidget* parent)
{
    return std::make_unique<MasterListWindow>(customerListKind(), dbPath, prompter, parent);
}

std::unique_ptr<MasterListWindow> frmOperator(const QString& dbPath, Prompter& prompter, QWidget* parent)
{
    return std::make_unique<MasterListWindow>(operatorListKind(), dbPath, prompter, parent);
}

} // namespace parvane::database
