/*
 * Is the test finder dialog: a QStackedWidget with the result list on page 0, and the filter, sort
 * and column panels on pages 1..3. Widgets and the finder's FindCriteria are kept in step by
 * fromCriteria and toCriteria. Opening a panel saves the finder's settings, so the panel's Cancel
 * can restore them, and the panel's OK runs a new search. The action buttons pass the ids of
 * tagged grid rows to a TestFinder operation and then close, refill or untag according to the
 * result. On every close the window and column sizes go back into the project settings, in the
 * same units they were read in.
 */
#include "database/frmFindTests.h"

#include "controls/tabulo/TabuloGrid.h"
#include "model/TestFields.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace parvane::database {

namespace {

// Grid column 0 holds the tag, column 1 the loaded mark, columns 2..6 the five result texts and
// column 7 the test id.
constexpr int kIdColumn = 7;

// Assumes 15 twips per pixel, rounded to the nearest pixel. For example, 6780 becomes int(452 +
// 0.5) = 452.
int twipsToPixels(double twips)
{
    return int(twips / 15.0 + 0.5);
}

// A name that is not found, or is empty, selects entry 0.
void selectName(QComboBox* box, const QString& name)
{
    const int i = box->findText(name.trimmed());
    box->setCurrentIndex(i >= 0 ? i : 0);
}

// Any stored index outside 0..count-1 becomes 0, so damaged settings still give a valid choice.
int clampIndex(int v, int count)
{
    return v >= 0 && v < count ? v : 0;
}

} // namespace

frmFindTests::frmFindTests(AppContext& ctx, FinderMode mode, const QString& sourcePath, QWidget* parent)
    : QDialog(parent)
    , ctx_(ctx)
    , finder_(std::make_unique<TestFinder>(ctx, mode, sourcePath))
{
    setObjectName(QStringLiteral("frmFindTests"));
    setWindowTitle(finderCaption(mode));
    pages_ = new QStackedWidget(this);
    pages_->addWidget(buildList());
    pages_->addWidget(buildFilter());
    // Each panel fills its fixed-size array of combo boxes, which fromCriteria and toCriteria
    // later index as 0..2 and 0..4.
    pages_->addWidget(buildChoices(QStringLiteral(" Sort "),
        { QStringLiteral("Primary Sort"), QStringLiteral("Second Sort"), QStringLiteral("Third Sort") },
        sorts_.data()));
    pages_->addWidget(buildChoices(QStringLiteral(" Fields to Display "),
        { QStringLiteral("First Column"), QStringLiteral("Second Column"), QStringLiteral("Third Column"),
            QStringLiteral("Fourth Column"), QStringLiteral("Fifth Column") },
        columns_.data()));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    const ProjectSettings& p = ctx.state().project;
    // DBLdW[0] is the height and DBLdW[1] the width, both in twips. A window of at least 640x480
    // pixels follows, because 6780 and 6300 twips give only 452 and 420 pixels.
    const int w = std::max<int>(p.DBLdW[1], 6780), h = std::max<int>(p.DBLdW[0], 6300);
    resize(std::max(twipsToPixels(w), 640), std::max(twipsToPixels(h), 480));
    // The widgets are filled from the saved criteria and then searched, so the list shows results
    // as soon as the window opens.
    fromCriteria();
    runSearch();
}

frmFindTests::~frmFindTests() = default;

QWidget* frmFindTests::buildList()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    grid_ = new tabulo::TabuloGrid(page);
    grid_->setObjectName(QStringLiteral("grdTests"));
    // The eight columns follow the kIdColumn layout: tag, loaded mark, five texts, id. Row 0 is
    // the title row.
    grid_->setCols(8);
    grid_->setRows(1);
    grid_->setTagColumn(0);
    grid_->setTagOnClick(true);
    // The ids live in the row model; the columns stay where they are.
    grid_->setMoveableColumns(false);
    const ProjectSettings& p = ctx_.state().project;
    // Stored widths for columns 0..6 sit at DBLdW[2..8]. A zero or negative value uses the default
    // of 200 for the tag, 150 for the mark and 900 for a text column.
    for (int16_t c = 0; c <= 6; ++c) {
        const int16_t stored = p.DBLdW[size_t(c + 2)];
        grid_->setColWidth(c, stored > 0 ? stored : (c == 0 ? 200 : c == 1 ? 150 : 900));
    }
    grid_->setColWidth(kIdColumn, 700);
    grid_->setTextMatrix(0, kIdColumn, QStringLiteral("ID"));
    // Any tag change re-evaluates whether the action buttons are enabled.
    connect(grid_, &tabulo::TabuloGrid::TagChange, this, [this](int16_t&, bool&) { updateButtons(); });
    connect(grid_, &tabulo::TabuloGrid::HLChange, this,
        [this](int16_t&, int16_t&, int16_t&, int16_t&) { highlightChanged(); });
    connect(grid_, &tabulo::TabuloGrid::RowChange, this, [this](int16_t&) { highlightChanged(); });
    v->addWidget(grid_, 3);
    notes_ = new QPlainTextEdit(page);
    notes_->setObjectName(QStringLiteral("txtNotes"));
    notes_->setReadOnly(true);
    notes_->setFont(QFont(QStringLiteral("Monospace")));
    v->addWidget(notes_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto add = [&](const QString& text, auto slot) {
        auto* b = new QPushButton(text, page);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    // The help topic depends on the mode: 52 for Edit, 50 for Open and Delete, 51 for every export
    // and import mode.
    add(QStringLiteral("Help"), [this] {
        ctx_.help().show(finder_->mode() == FinderMode::Edit                                   ? 52
                : finder_->mode() == FinderMode::Open || finder_->mode() == FinderMode::Delete ? 50
                                                                                               : 51);
    });
    add(QStringLiteral("Filter"), [this] { showPanel(1); });
    add(QStringLiteral("Sort"), [this] { showPanel(2); });
    add(QStringLiteral("Columns"), [this] { showPanel(3); });
    add(QStringLiteral("Cancel"), [this] { reject(); });
    QString text = finderActionText(finder_->mode());
    // The action caption may contain CRLF, which is turned into a plain newline for the button.
    action_ = add(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")), [this] { act(false); });
    action_->setObjectName(QStringLiteral("cmdAction"));
    // Only ExportDos has a second action, which runs act(true).
    if (finder_->mode() == FinderMode::ExportDos) {
        second_ = add(QStringLiteral("Export To\nTK ver. 2"), [this] { act(true); });
        second_->setObjectName(QStringLiteral("cmdAction2"));
    }
    buttons->addStretch();
    v->addLayout(buttons);
    // What an action is doing, shown while it works.
    auto* status = new QHBoxLayout;
    progressText_ = new QLabel(page);
    progressBar_ = new QProgressBar(page);
    progressBar_->setRange(0, 100);
    progressBar_->hide();
    status->addWidget(progressText_, 1);
    status->addWidget(progressBar_, 1);
    v->addLayout(status);
    finder_->setProgress([this](const QString& text, int percent) {
        progressText_->setText(text);
        progressBar_->setValue(percent);
        progressBar_->show();
        // Painted at once: the action runs without returning to the event loop.
        progressText_->repaint();
        progressBar_->repaint();
    });
    return page;
}

QWidget* frmFindTests::buildFilter()
{
    auto* page = new QGroupBox(QStringLiteral(" Filter "));
    auto* g = new QGridLayout(page);
    const AppState& st = ctx_.state();
    kind_ = new QComboBox(page);
    kind_->addItem(KindText(kAnyTestKind));
    for (int32_t k : kFinderKinds)
        kind_->addItem(KindText(k));
    side_ = new QComboBox(page);
    side_->addItems({ KindText(kAnyTestKind), QStringLiteral("Intake"), QStringLiteral("Exhaust") });
    operator_ = new QComboBox(page);
    operator_->addItems(finder_->operatorNames());
    customer_ = new QComboBox(page);
    customer_->addItems(finder_->customerNames());
    // The filter page is a grid of four columns: a label and its box, twice per row. Rows 0..3
    // hold the type, side, names and dates, and rows 4..7 the conditions.
    g->addWidget(new QLabel(QStringLiteral("Test Type")), 0, 0);
    g->addWidget(kind_, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Intake/Exhaust")), 0, 2);
    g->addWidget(side_, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Operator")), 1, 0);
    g->addWidget(operator_, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Customer")), 1, 2);
    g->addWidget(customer_, 1, 3);
    from_ = new QDateEdit(page);
    to_ = new QDateEdit(page);
    for (QDateEdit* d : { from_, to_ }) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    today_ = new QCheckBox(QStringLiteral("Today"), page);
    anyDate_ = new QCheckBox(QStringLiteral("Any Date"), page);
    g->addWidget(new QLabel(QStringLiteral("From")), 2, 0);
    g->addWidget(from_, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("To")), 2, 2);
    g->addWidget(to_, 2, 3);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(today_);
    boxes->addWidget(anyDate_);
    boxes->addStretch();
    g->addLayout(boxes, 3, 1, 1, 3);
    // The dates can be edited only when neither Today nor Any Date is ticked.
    auto datesEnabled = [this] {
        const bool on = !today_->isChecked() && !anyDate_->isChecked();
        from_->setEnabled(on);
        to_->setEnabled(on);
    };
    // Today and Any Date exclude each other. Ticking Today also sets both dates to the clock's
    // today.
    connect(today_, &QCheckBox::toggled, this, [this, datesEnabled](bool on) {
        if (on) {
            anyDate_->setChecked(false);
            from_->setDate(ctx_.clock().today());
            to_->setDate(ctx_.clock().today());
        }
        datesEnabled();
    });
    connect(anyDate_, &QCheckBox::toggled, this, [this, datesEnabled](bool on) {
        if (on)
            today_->setChecked(false);
        datesEnabled();
    });
    for (QDateEdit* d : { from_, to_ })
        connect(d, &QDateEdit::dateChanged, this, [this](const QDate& date) {
            // Choosing any date other than today unticks Today. While filling_ is set, this is
            // skipped so loaded criteria stay as stored.
            if (!filling_ && date != ctx_.clock().today())
                today_->setChecked(false);
        });
    const QStringList fields = conditionFieldNames(customNameList(st));
    for (size_t i = 0; i < 4; ++i) {
        ConditionRow& r = conditions_[i];
        auto* group = new QButtonGroup(page);
        auto* row = new QHBoxLayout;
        // Button ids 0, 1 and 2 are the use values stored in LdUAO: not used, AND, OR.
        const char* texts[3] = { "Not Used", "AND", "OR" };
        for (int u = 0; u < 3; ++u) {
            r.use[size_t(u)] = new QRadioButton(QLatin1String(texts[u]), page);
            group->addButton(r.use[size_t(u)], u);
            row->addWidget(r.use[size_t(u)]);
        }
        r.field = new QComboBox(page);
        r.field->addItems(fields);
        r.relation = new QComboBox(page);
        r.value = new QLineEdit(page);
        row->addWidget(r.field, 2);
        row->addWidget(r.relation, 1);
        row->addWidget(r.value, 2);
        g->addLayout(row, 4 + int(i), 0, 1, 4);
        // A change of use in any row re-checks the OR rule across all four rows.
        connect(group, &QButtonGroup::idClicked, this, [this](int) { applyOrRule(); });
        connect(r.field, &QComboBox::currentIndexChanged, this, [this, i](int) { fieldChanged(int(i)); });
    }
    addPanelButtons(g, 8);
    g->setRowStretch(9, 1);
    return page;
}

// A panel of labelled column-list choices with OK and Cancel.
QWidget* frmFindTests::buildChoices(const QString& title, const QStringList& labels, QComboBox** boxes)
{
    auto* page = new QGroupBox(title);
    auto* g = new QGridLayout(page);
    // Sort keys and shown columns choose from the same field list, indexed like kColumnFieldCount.
    const QStringList names = TestFieldNames(customNameList(ctx_.state()));
    const int n = int(labels.size());
    for (int i = 0; i < n; ++i) {
        boxes[i] = new QComboBox(page);
        boxes[i]->addItems(names);
        g->addWidget(new QLabel(labels[i]), i, 0);
        g->addWidget(boxes[i], i, 1);
    }
    addPanelButtons(g, n);
    g->setRowStretch(n + 1, 1);
    return page;
}

// Adds OK and Cancel on their own grid row, spanning every column the panel has.
void frmFindTests::addPanelButtons(QGridLayout* g, int row)
{
    auto* ok = new QPushButton(QStringLiteral("OK"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { panelOk(); });
    connect(cancel, &QPushButton::clicked, this, [this] { panelCancel(); });
    auto* b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(ok);
    b->addWidget(cancel);
    g->addLayout(b, row, 0, 1, g->columnCount());
}

// Copies FindCriteria into the widgets. filling_ keeps the date, selection and field handlers from
// reacting to these programmatic changes.
void frmFindTests::fromCriteria()
{
    filling_ = true;
    const FindCriteria& f = finder_->criteria();
    const QDate today = ctx_.clock().today();
    selectName(operator_, f.LdOp);
    selectName(customer_, f.LdCust);
    from_->setDate(f.LdFDat.isValid() ? f.LdFDat : today);
    to_->setDate(f.LdTDat.isValid() ? f.LdTDat : today);
    anyDate_->setChecked(f.LdADat);
    // Any Date wins over Today when both are stored as set.
    today_->setChecked(f.LdTdy && !f.LdADat);
    from_->setEnabled(!f.LdADat && !f.LdTdy);
    to_->setEnabled(!f.LdADat && !f.LdTdy);
    side_->setCurrentIndex(clampIndex(f.LdIE, 3));
    // The kind box has the "any" entry plus the kFinderKinds, and this clamp assumes 7 entries in
    // all.
    kind_->setCurrentIndex(clampIndex(f.LdTKind, 7));
    for (size_t i = 0; i < 4; ++i) {
        ConditionRow& r = conditions_[i];
        r.use[size_t(clampIndex(f.LdUAO[i], 3))]->setChecked(true);
        r.field->setCurrentIndex(clampIndex(f.LdFld[i], kConditionFieldCount));
        // The field is set first and fieldChanged rebuilds the relation list, so the stored
        // relation index is checked against the list for that field.
        fieldChanged(int(i));
        r.relation->setCurrentIndex(clampIndex(f.LdRel[i], r.relation->count()));
        r.value->setText(f.LdPrm[i]);
    }
    for (size_t i = 0; i < 3; ++i)
        sorts_[i]->setCurrentIndex(clampIndex(f.LdSrt[i], kColumnFieldCount));
    for (size_t i = 0; i < 5; ++i)
        columns_[i]->setCurrentIndex(clampIndex(f.ShCol[i], kColumnFieldCount));
    applyOrRule();
    filling_ = false;
}

void frmFindTests::toCriteria()
{
    FindCriteria& f = finder_->criteria();
    // Entry 0 of the operator and customer boxes stands for no filter and is stored as an empty
    // name.
    f.LdOp = operator_->currentIndex() > 0 ? operator_->currentText() : QString();
    f.LdCust = customer_->currentIndex() > 0 ? customer_->currentText() : QString();
    f.LdFDat = from_->date();
    f.LdTDat = to_->date();
    f.LdADat = anyDate_->isChecked();
    f.LdTdy = today_->isChecked();
    f.LdIE = int16_t(side_->currentIndex());
    f.LdTKind = int16_t(kind_->currentIndex());
    for (size_t i = 0; i < 4; ++i) {
        const ConditionRow& r = conditions_[i];
        // The button group lets only one use button be checked, and its index is the value stored.
        int16_t use = 0;
        for (int u = 0; u < 3; ++u)
            if (r.use[size_t(u)]->isChecked())
                use = int16_t(u);
        f.LdUAO[i] = use;
        f.LdFld[i] = int16_t(r.field->currentIndex());
        f.LdRel[i] = int16_t(r.relation->currentIndex());
        f.LdPrm[i] = r.value->text();
    }
    for (size_t i = 0; i < 3; ++i)
        f.LdSrt[i] = int16_t(sorts_[i]->currentIndex());
    for (size_t i = 0; i < 5; ++i)
        f.ShCol[i] = int16_t(columns_[i]->currentIndex());
}

// Walks the four condition rows in order, tracking whether any earlier row is used.
void frmFindTests::applyOrRule()
{
    bool earlierUsed = false;
    for (size_t i = 0; i < 4; ++i) {
        ConditionRow& r = conditions_[i];
        // OR needs an earlier condition in use.
        r.use[2]->setEnabled(earlierUsed);
        // An OR with no used row before it becomes AND. So the first used row is never OR, and row
        // 0 can never be OR.
        if (!earlierUsed && r.use[2]->isChecked())
            r.use[1]->setChecked(true);
        // A row marked Not Used has its field, relation and value boxes disabled.
        const bool used = !r.use[0]->isChecked();
        r.field->setEnabled(used);
        r.relation->setEnabled(used);
        r.value->setEnabled(used);
        earlierUsed = earlierUsed || used;
    }
}

// Rebuilds the relation choices for the row's new field and tries to keep the relation index it
// had.
void frmFindTests::fieldChanged(int condition)
{
    ConditionRow& r = conditions_[size_t(condition)];
    const int was = r.relation->currentIndex();
    r.relation->clear();
    r.relation->addItems(relationNames(r.field->currentIndex()));
    // A chosen "includes" that is no longer offered becomes "is less than".
    r.relation->setCurrentIndex(was == 3 && r.relation->count() == 3 ? 1 : std::max(was, 0));
}

// The settings are saved before the panel opens, which is the state panelCancel restores.
void frmFindTests::showPanel(int panel)
{
    toCriteria();
    finder_->SaveSettings();
    pages_->setCurrentIndex(panel);
}

void frmFindTests::panelOk()
{
    toCriteria();
    pages_->setCurrentIndex(0);
    // The widgets are applied to the criteria and searched again, so the list reflects the new
    // filter, sort or columns.
    runSearch();
}

void frmFindTests::panelCancel()
{
    // Puts back the settings saved by showPanel and refills the widgets, so edits on the panel are
    // discarded.
    finder_->RestoreSettings();
    fromCriteria();
    pages_->setCurrentIndex(0);
}

void frmFindTests::runSearch()
{
    QString error;
    // A failed search with an empty error text is not reported. The grid is refilled in every
    // case.
    if (!finder_->search(&error) && !error.isEmpty()) {
        ctx_.prompter().beep();
        ctx_.prompter().message(error, MessageIcon::Warning);
    }
    // When the finder capped its results, a warning is shown, but the rows it kept are still
    // listed.
    if (finder_->results().truncated) {
        ctx_.prompter().beep();
        ctx_.prompter().message(
            QStringLiteral("Too many tests to show them all!\r\nAdjust filter settings to narrow "
                           "the scope"),
            MessageIcon::Warning, QStringLiteral("Warning"));
    }
    fillGrid();
}

void frmFindTests::fillGrid()
{
    // Fills the grid from the finder's results, with result row i on grid row i + 1 below the
    // title row.
    const FoundTests& r = finder_->results();
    grid_->setRedraw(false);
    grid_->setRows(int16_t(r.rows.size() + 1));
    for (int16_t c = 0; c < 5; ++c) {
        grid_->setTextMatrix(0, int16_t(c + 2), r.titles[size_t(c)]);
        // Text columns are given alignment 0 and the others alignment 2.
        grid_->setColAlign(int16_t(c + 2), r.textAligned[size_t(c)] ? 0 : 2);
    }
    grid_->setTextMatrix(0, kIdColumn, QStringLiteral("ID"));
    // A column is at least as wide as its longest text, so nothing is cut.
    const QFontMetrics fm(grid_->font());
    std::array<int, 5> widest {};
    for (int16_t c = 0; c < 5; ++c)
        widest[size_t(c)] = fm.horizontalAdvance(r.titles[size_t(c)]);
    for (size_t i = 0; i < r.rows.size(); ++i) {
        const int16_t row = int16_t(i + 1);
        // Only the first 200 rows are measured, which bounds the work on long result lists.
        if (i < 200)
            for (size_t c = 0; c < 5; ++c)
                widest[c] = std::max(widest[c], fm.horizontalAdvance(r.rows[i].texts[c]));
        const FoundTest& t = r.rows[i];
        grid_->setTagged(row, false);
        grid_->setTextMatrix(row, 1, t.loaded ? QStringLiteral("*") : QString());
        for (int16_t c = 0; c < 5; ++c)
            grid_->setTextMatrix(row, int16_t(c + 2), t.texts[size_t(c)]);
        grid_->setTextMatrix(row, kIdColumn, QString::number(t.id));
    }
    for (int16_t c = 0; c < 5; ++c)
        grid_->setColWidth(
            int16_t(c + 2), std::max(grid_->ColWidth(int16_t(c + 2)), (widest[size_t(c)] + 12) * 15.0));
    // The first result is highlighted when there are any, so its notes show straight away.
    if (!r.rows.empty())
        grid_->setHLRow(1);
    grid_->setRedraw(true);
    grid_->Refresh();
    highlightChanged();
    updateButtons();
}

void frmFindTests::highlightChanged()
{
    const FoundTests& r = finder_->results();
    // The title row, or no results at all, leaves the notes empty.
    const int row = grid_->HLRow();
    if (row >= 1 && row <= int(r.rows.size()))
        notes_->setPlainText(finder_->notesOf(r.rows[size_t(row - 1)].id)
                                 .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    else
        notes_->clear();
}

// Collects the ids of tagged grid rows, in result order, mapping grid row i + 1 back to result row
// i.
std::vector<int32_t> frmFindTests::taggedIds() const
{
    std::vector<int32_t> ids;
    const FoundTests& r = finder_->results();
    for (size_t i = 0; i < r.rows.size(); ++i)
        if (grid_->Tagged(int16_t(i + 1)))
            ids.push_back(r.rows[i].id);
    return ids;
}

std::vector<QString> frmFindTests::taggedDescriptions() const
{
    // The five shown texts of each tagged row, each followed by three blanks.
    std::vector<QString> out;
    const FoundTests& r = finder_->results();
    for (size_t i = 0; i < r.rows.size(); ++i) {
        if (!grid_->Tagged(int16_t(i + 1)))
            continue;
        QString d;
        for (const QString& t : r.rows[i].texts)
            d += t + QStringLiteral("   ");
        out.push_back(d);
    }
    return out;
}

void frmFindTests::setTagged(int row, bool tagged)
{
    grid_->setTagged(int16_t(row), tagged);
    updateButtons();
}

// Each action button is enabled only while at least one row is tagged.
void frmFindTests::updateButtons()
{
    const bool any = !taggedIds().empty();
    action_->setEnabled(any);
    if (second_)
        second_->setEnabled(any);
}

// Runs the mode's operation on the tagged ids. second chooses the TK ver. 2 export in ExportDos
// mode.
void frmFindTests::act(bool second)
{
    const std::vector<int32_t> ids = taggedIds();
    if (ids.empty())
        return;
    TestFinder::Outcome out;
    try {
        switch (finder_->mode()) {
        case FinderMode::Open:
            out = finder_->openTests(ids);
            break;
        case FinderMode::Delete:
            out = finder_->deleteTests(ids);
            break;
        case FinderMode::ExportDos:
            out = second ? finder_->exportDos2(ids, taggedDescriptions()) : finder_->exportDos3(ids);
            break;
        case FinderMode::ExportWin:
            out = finder_->exportToFile(ids);
            break;
        case FinderMode::ImportWin:
            out = finder_->importFromFile(ids);
            break;
        case FinderMode::ExportCsv:
            out = finder_->exportCsv(ids);
            break;
        // Edit passes the ids to the editor callback, if one is set, and returns at once, with no
        // progress reset or untagging.
        case FinderMode::Edit:
            if (editor_)
                editor_(ids);
            return;
        }
    } catch (const db::DbError& e) {
        ctx_.prompter().message(e.text(), MessageIcon::Warning);
    }
    // The progress line is cleared after every operation, whatever its outcome.
    progressBar_->hide();
    progressText_->clear();
    if (out.closeWindow) {
        accept();
        return;
    }
    // When the operation searched again, the grid is rebuilt from the new results instead of being
    // untagged row by row.
    if (out.researched) {
        fillGrid();
        return;
    }
    // Untag what was handled, by id.
    const FoundTests& r = finder_->results();
    // Only the rows whose ids the operation reports as handled are untagged. The others stay
    // tagged, so the operator can try them again.
    for (size_t i = 0; i < r.rows.size(); ++i)
        if (std::find(out.handled.begin(), out.handled.end(), r.rows[i].id) != out.handled.end())
            grid_->setTagged(int16_t(i + 1), false);
    grid_->Refresh();
    updateButtons();
}

// Saves the criteria and settings, then stores the window size and the widths of columns 0..6 in
// twips, capped at 32767 so they fit in int16_t.
void frmFindTests::keepSizes()
{
    toCriteria();
    finder_->SaveSettings();
    ProjectSettings& p = ctx_.state().project;
    p.DBLdW[0] = int16_t(std::min(height() * 15, 32767));
    p.DBLdW[1] = int16_t(std::min(width() * 15, 32767));
    for (int16_t c = 0; c <= 6; ++c)
        p.DBLdW[size_t(c + 2)] = int16_t(std::min(grid_->ColWidth(c), 32767.0));
}

void frmFindTests::reject()
{
    // Escape on a panel is the panel's Cancel; on the list it closes.
    if (pages_->currentIndex() != 0) {
        panelCancel();
        return;
    }
    QDialog::reject();
}

// QDialog's accept and reject both end here, so the sizes and criteria are kept on every close.
void frmFindTests::done(int result)
{
    keepSizes();
    QDialog::done(result);
}

} // namespace parvane::database
