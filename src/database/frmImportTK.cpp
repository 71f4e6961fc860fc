/*
 * Shows a dialog for picking DOS test files to convert: a folder tree on the left, the DOS files
 * of the chosen folder and their tests as a checkable tree on the right, a customer box and two
 * options below. showFolder replaces nodes_ with listDosFolder's result and rebuilds the tree.
 * Each item stores its index into nodes_ and its test index as item data, so selection() can copy
 * nodes_ and set each test's selected flag from the check marks. updateConvert enables Convert
 * only while some test is marked. convert hands that selection to convertDosTests and closes. done
 * then writes the folder and both options back to the project settings.
 */
#include "database/frmImportTK.h"

#include "core/FileMisc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace parvane::database {

namespace {

// Item data roles; every item, file or test, stores the index of its DosFileNode in nodes_ under
// kNode.
constexpr int kNode = Qt::UserRole; // file index
// A single-test file stores 0 here and has no children, so its own row stands for its one test.
constexpr int kTest = Qt::UserRole + 1; // test index within the file, -1 for a file node

// Pads short names with spaces to 30 characters so rows line up in the monospace font; a
// 12-character name gains 18 spaces, while a 40-character name is left whole.
QString padded(const QString& text)
{
    return text.size() < 30 ? text.leftJustified(30) : text;
}

} // namespace

frmImportTK::frmImportTK(AppContext& ctx, QWidget* parent)
    : QDialog(parent)
    , ctx_(ctx)
{
    setObjectName(QStringLiteral("frmImportTK"));
    setWindowTitle(QStringLiteral("Open Tests"));
    const ProjectSettings& p = ctx.state().project;
    auto* g = new QGridLayout(this);
    dirs_ = new QFileSystemModel(this);
    // Only directories are listed, without the . and .. entries.
    dirs_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    dirs_->setRootPath(QStringLiteral("/"));
    folders_ = new QTreeView(this);
    folders_->setModel(dirs_);
    // Keeps only the name column and hides the model's other columns.
    for (int c = 1; c < dirs_->columnCount(); ++c)
        folders_->hideColumn(c);
    folders_->header()->hide();
    g->addWidget(new QLabel(QStringLiteral("Folder")), 0, 0);
    g->addWidget(folders_, 1, 0, 3, 1);
    // Choosing a folder in the tree rebuilds the test list for that path.
    connect(folders_->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& i) { showFolder(dirs_->filePath(i)); });

    tests_ = new QTreeWidget(this);
    tests_->setHeaderHidden(true);
    tests_->setFont(QFont(QStringLiteral("Monospace")));
    folderLabel_ = new QLabel(QStringLiteral("Tests"), this);
    g->addWidget(folderLabel_, 0, 1);
    g->addWidget(tests_, 1, 1);
    connect(tests_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        // A file node's mark carries over to its tests.
        if (item->data(0, kTest).toInt() < 0 && item->checkState(0) != Qt::PartiallyChecked) {
            // Blocks the tree's signals while the children are set, so each child's change does
            // not re-enter this handler.
            QSignalBlocker block(tests_);
            for (int i = 0; i < item->childCount(); ++i)
                item->child(i)->setCheckState(0, item->checkState(0));
            item->setExpanded(true);
        }
        // Runs for every check change, including those on single tests.
        updateConvert();
    });
    connect(
        tests_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { showNotes(item); });

    hint_ = new QLabel(this);
    g->addWidget(hint_, 2, 1);
    notes_ = new QPlainTextEdit(this);
    notes_->setReadOnly(true);
    notes_->setFont(QFont(QStringLiteral("Monospace")));
    g->addWidget(notes_, 3, 1);

    auto* options = new QHBoxLayout;
    customer_ = new QComboBox(this);
    customer_->setEditable(true);
    customer_->setMinimumWidth(200);
    // The customer list is read from a read-only connection; if the database cannot be opened, one
    // default Choice is used so the box still holds an entry.
    try {
        db::Database db = db::Database::open(ctx.state().databaseFile, db::OpenMode::ReadOnly);
        customers_ = customerChoices(db);
    } catch (const db::DbError&) {
        customers_ = { Choice {} };
    }
    for (const Choice& c : customers_)
        customer_->addItem(c.text);
    // Leaving the editable box, by Tab or Enter, checks the typed customer against the list.
    connect(customer_->lineEdit(), &QLineEdit::editingFinished, this, [this] { customerLeft(); });
    options->addWidget(new QLabel(QStringLiteral("Customer")));
    options->addWidget(customer_);
    addName_ = new QCheckBox(QStringLiteral("Add File Name to Notes"), this);
    // Both options start from the project settings that done saves again.
    addName_->setChecked(p.FNOnI);
    openAfter_ = new QCheckBox(QStringLiteral("Open after converting"), this);
    openAfter_->setChecked(p.LdOnI);
    options->addWidget(addName_);
    options->addWidget(openAfter_);
    options->addStretch();
    g->addLayout(options, 4, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // Creates a button, connects it and appends it to the row; it returns the button so Convert
    // can be kept for enabling later.
    auto add = [&](const QString& text, auto slot) {
        auto* b = new QPushButton(text, this);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    add(QStringLiteral("Select All"), [this] { selectAll(true); });
    add(QStringLiteral("Clear All"), [this] { selectAll(false); });
    add(QStringLiteral("Show All"), [this] { tests_->expandAll(); });
    add(QStringLiteral("Hide All"), [this] { tests_->collapseAll(); });
    convert_ = add(QStringLiteral("Convert"), [this] { convert(); });
    add(QStringLiteral("Cancel"), [this] { reject(); });
    buttons->addStretch();
    g->addLayout(buttons, 5, 0, 1, 2);
    // The test column gets twice the spare width of the folder column.
    g->setColumnStretch(1, 2);
    g->setColumnStretch(0, 1);
    resize(900, 560);

    // The remembered folder, else the DOS tests folder, else the data folder;
    // a relative one is taken inside the data folder.
    const QDir data(ctx.state().DataRoot);
    QString start;
    for (const QString& candidate :
        { p.TKPath.trimmed(), ctx.state().dosTestsFolder, ctx.state().DataRoot }) {
        if (candidate.isEmpty())
            continue;
        const QString full = QDir::isAbsolutePath(candidate) ? candidate : data.filePath(candidate);
        if (QDir(full).exists()) {
            start = full;
            break;
        }
    }
    // If none of the candidates exists, start stays empty, and QDir of an empty path resolves to
    // the current working directory.
    showFolder(QDir(start).absolutePath());
    // The tree loads its folders as it goes: the shown folder is selected
    // once its parents are there.
    auto place = [this] {
        // The index stays invalid until the model has loaded the folder's parents.
        const QModelIndex at = dirs_->index(folder_);
        if (at.isValid() && folders_->currentIndex() != at) {
            // Without this blocker, moving the selection would call showFolder again and rebuild
            // the list, losing any marks.
            QSignalBlocker block(folders_->selectionModel());
            folders_->setCurrentIndex(at);
            folders_->scrollTo(at, QAbstractItemView::PositionAtCenter);
        }
    };
    // Retried after each folder the model loads, until the shown folder can be reached.
    connect(dirs_, &QFileSystemModel::directoryLoaded, this, place);
    // A first try covers a folder whose parents are already loaded.
    place();
}

void frmImportTK::showFolder(const QString& folder)
{
    folder_ = folder;
    folderLabel_->setText(QStringLiteral("Tests in ") + QDir::toNativeSeparators(folder));
    nodes_ = listDosFolder(folder);
    // Signals stay blocked while items are added, so setting their check states does not run the
    // itemChanged handler once per item.
    QSignalBlocker block(tests_);
    tests_->clear();
    for (size_t n = 0; n < nodes_.size(); ++n) {
        const DosFileNode& node = nodes_[n];
        auto* file = new QTreeWidgetItem(tests_, { padded(QFileInfo(node.path).fileName()) });
        file->setData(0, kNode, int(n));
        file->setData(0, kTest, node.multi ? -1 : 0);
        file->setCheckState(0, Qt::Unchecked);
        if (node.multi)
            for (size_t t = 0; t < node.tests.size(); ++t) {
                auto* item = new QTreeWidgetItem(file, { QStringLiteral(" ") + padded(node.tests[t].name) });
                item->setData(0, kNode, int(n));
                item->setData(0, kTest, int(t));
                item->setCheckState(0, Qt::Unchecked);
            }
    }
    if (tests_->topLevelItemCount() > 0)
        tests_->setCurrentItem(tests_->topLevelItem(0));
    // Resets the hint, which convert's progress callback may have overwritten.
    hint_->setText(QStringLiteral("Hit the Spacebar or Double Click to Select Tests"));
    updateConvert();
}

// Works only while the tree was built from the current nodes_, since it indexes nodes_ with the
// stored roles.
std::vector<DosFileNode> frmImportTK::selection() const
{
    std::vector<DosFileNode> out = nodes_;
    for (int i = 0; i < tests_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* file = tests_->topLevelItem(i);
        DosFileNode& node = out[size_t(file->data(0, kNode).toInt())];
        if (!node.multi)
            node.tests[0].selected = file->checkState(0) == Qt::Checked;
        for (int c = 0; c < file->childCount(); ++c)
            node.tests[size_t(file->child(c)->data(0, kTest).toInt())].selected
                = file->child(c)->checkState(0) == Qt::Checked;
    }
    return out;
}

void frmImportTK::selectAll(bool on)
{
    // With signals blocked, the itemChanged handler does not run, so both levels are set here and
    // Convert is updated once at the end.
    QSignalBlocker block(tests_);
    for (int i = 0; i < tests_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* file = tests_->topLevelItem(i);
        file->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
        for (int c = 0; c < file->childCount(); ++c)
            file->child(c)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
    updateConvert();
}

void frmImportTK::updateConvert()
{
    bool any = false;
    // Builds a full marked copy of nodes_ on every call; true as soon as any test is marked.
    for (const DosFileNode& n : selection())
        for (const DosListed& t : n.tests)
            any = any || t.selected;
    convert_->setEnabled(any);
}

void frmImportTK::showNotes(QTreeWidgetItem* item)
{
    // File rows of multi-test files have no notes of their own; a single-test file row shows its
    // test's notes.
    if (!item || (item->data(0, kTest).toInt() < 0)) {
        notes_->clear();
        return;
    }
    const DosFileNode& node = nodes_[size_t(item->data(0, kNode).toInt())];
    notes_->setPlainText(dosNotes(node.tests[size_t(item->data(0, kTest).toInt())]));
}

void frmImportTK::customerLeft()
{
    try {
        // Opened without read-only mode because quickEntry is given customers_ and may change it.
        db::Database db = db::Database::open(ctx_.state().databaseFile);
        const int at = quickEntry(db, customerListKind(), customers_, customer_->currentText());
        // When customers_ has changed size, the box is refilled so its indexes match customers_
        // again before the returned index is selected.
        if (customer_->count() != int(customers_.size())) {
            customer_->clear();
            for (const Choice& c : customers_)
                customer_->addItem(c.text);
        }
        customer_->setCurrentIndex(at);
    } catch (const db::DbError& e) {
        // On a database error the warning is shown and the box keeps its current text and list.
        ctx_.prompter().message(e.text(), MessageIcon::Warning);
    }
}

void frmImportTK::convert()
{
    const int at = customer_->currentIndex();
    // An index outside customers_, such as -1 when nothing is selected, is passed as -2.
    const int32_t customer = at >= 0 && at < int(customers_.size()) ? customers_[size_t(at)].id : -2;
    convertDosTests(ctx_, selection(), customer, addName_->isChecked(), openAfter_->isChecked(),
        [this](const QString& text) { hint_->setText(text); });
    // accept leads to done, which saves the folder and options.
    accept();
}

// Runs for Convert and for Cancel alike, so the folder and options are kept either way.
void frmImportTK::done(int result)
{
    ProjectSettings& p = ctx_.state().project;
    p.TKPath = withTrailingSlash(folder_);
    p.FNOnI = addName_->isChecked();
    p.LdOnI = openAfter_->isChecked();
    QDialog::done(result);
}

} // namespace parvane::database
