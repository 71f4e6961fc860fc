/*
 * A widget that edits one bench kind's row at a time in a map of rows owned by the caller and
 * handed over through setTable. showKind stores the previous kind's edits, then fills the labels,
 * line boxes and check boxes from benchFields, adding a default row for a kind the map lacks.
 * store and boxLeft write parsed values back, and every write refreshes the SF110 correction line.
 * Without a table, showKind sets up the choosers and note but shows and stores no values.
 */
#include "bench/BenchRangeEditor.h"

#include "core/IniFile.h"
#include "model/NumberFormat.h"
#include "model/Units.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cmath>

namespace parvane::bench {

// Decimals follow the unit system: flow gets 3 in CMM and 1 otherwise, the factor 6 in CMM and 4
// otherwise.
SF110Texts sf110Texts(int32_t kind, const BenchCalRow& row, int32_t unitSystem)
{
    float flow = 0, factor = 0;
    CalcSF110Correction(kind, row(10), row(11), row(-10), row(-11), row(-12), flow, factor);
    const bool cmm = unitSystem == kFullMetricCmm;
    return { FormatFixed(flow, 1, cmm ? 3 : 1), FormatFixed(factor, 1, cmm ? 6 : 4) };
}

BenchRangeEditor::BenchRangeEditor(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("Bench Model:"), this));
    kinds_ = new QComboBox(this);
    kinds_->setObjectName(QStringLiteral("cmbBenchModel"));
    top->addWidget(kinds_, 1);
    sets_ = new QComboBox(this);
    // Set indices 0..4 stand for sets A..E and match the 1000-per-set offset applied by the set
    // chooser's handler.
    for (QChar set : QStringLiteral("ABCDE"))
        sets_->addItem(QStringLiteral("Set ") + set);
    top->addWidget(sets_);
    layout->addLayout(top);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Intake"), this), 0, 0);
    grid->addWidget(new QLabel(tr("Exhaust"), this), 0, 2);
    // Builds 24 cells, each with both a line box and a check box; showKind later shows only one of
    // them. The arrays are indexed by i + 12, so slot 12 (i = 0) is never filled.
    for (int n = 1; n <= 12; ++n) {
        for (int sign : { 1, -1 }) {
            const int i = sign * n;
            auto* label = new QLabel(this);
            auto* box = new QLineEdit(this);
            box->setMaximumWidth(110);
            box->setAlignment(Qt::AlignRight);
            auto* flag = new QCheckBox(this);
            auto* cell = new QHBoxLayout;
            cell->addWidget(box);
            cell->addWidget(flag);
            const int col = sign > 0 ? 0 : 2;
            grid->addWidget(label, n, col);
            grid->addLayout(cell, n, col + 1);
            labels_[size_t(i + 12)] = label;
            boxes_[size_t(i + 12)] = box;
            flags_[size_t(i + 12)] = flag;
            connect(box, &QLineEdit::editingFinished, this, [this, i] { boxLeft(i); });
            // Toggling any check box stores the whole page, not just that flag.
            connect(flag, &QCheckBox::toggled, this, [this] { store(); });
        }
    }
    grid->setColumnStretch(4, 1);
    layout->addLayout(grid);
    correction_ = new QLabel(this);
    layout->addWidget(correction_);
    note_ = new QLabel(this);
    note_->setWordWrap(true);
    layout->addWidget(note_);
    layout->addStretch(1);
    connect(kinds_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && index < int(kindList_.size()) && kindList_[size_t(index)] != kind_) {
            showKind(kindList_[size_t(index)]);
            emit kindChanged(kind_);
        }
    });
    connect(sets_, &QComboBox::currentIndexChanged, this, [this](int set) {
        // Adds 1000 per set to the base kind; for example, kind 31 with set C becomes 2031. An
        // index of -1 (an empty chooser) is skipped.
        const int32_t kind = BaseBenchKind(kind_) + 1000 * set;
        if (set >= 0 && kind != kind_) {
            showKind(kind);
            emit kindChanged(kind_);
        }
    });
}

void BenchRangeEditor::setKinds(const std::vector<int32_t>& kinds, std::function<QString(int32_t)> caption)
{
    kindList_ = kinds;
    const QSignalBlocker block(kinds_);
    kinds_->clear();
    for (int32_t k : kinds)
        kinds_->addItem(caption(k));
}

void BenchRangeEditor::setTable(std::map<int32_t, BenchCalRow>* table)
{
    table_ = table;
}

void BenchRangeEditor::showKind(int32_t kind)
{
    // The old kind's edits must be stored while kind_ and fields_ still describe it; -1 means no
    // kind has been shown yet.
    if (kind_ != -1 && kind_ != kind)
        store();
    kind_ = kind;
    auto at = std::find(kindList_.begin(), kindList_.end(), kind);
    // A set kind missing from the list selects its base kind's entry, so 2031 selects 31.
    if (at == kindList_.end())
        at = std::find(kindList_.begin(), kindList_.end(), BaseBenchKind(kind));
    if (at != kindList_.end()) {
        const QSignalBlocker block(kinds_);
        kinds_->setCurrentIndex(int(at - kindList_.begin()));
    }
    const int32_t base = BaseBenchKind(kind);
    sets_->setVisible(base >= 31 && base <= 33);
    {
        const QSignalBlocker block(sets_);
        // Selects set kind/1000, clamped to 0..4, under a blocker so the set handler does not fire
        // again.
        sets_->setCurrentIndex(std::clamp(int(kind / 1000), 0, 4));
    }
    fields_ = benchFields(kind);
    note_->setText(benchPageNote(kind));
    note_->setVisible(!note_->text().isEmpty());
    if (!table_)
        return;
    if (!table_->count(kind))
        (*table_)[kind] = defaultBenchCalRow(kind);
    const BenchCalRow& row = (*table_)[kind];
    for (int i = -12; i <= 12; ++i) {
        if (i == 0)
            continue;
        const BenchField* f = fieldOf(i);
        const size_t at = size_t(i + 12);
        // Slots without a field are hidden, and their stored values stay untouched.
        labels_[at]->setVisible(f);
        boxes_[at]->setVisible(f && f->value != BenchValue::Flag);
        flags_[at]->setVisible(f && f->value == BenchValue::Flag);
        if (!f)
            continue;
        labels_[at]->setText(f->label);
        // The blocker keeps setChecked from triggering toggled and a store() of a half-filled
        // page.
        const QSignalBlocker block(flags_[at]);
        flags_[at]->setChecked(row(i) != 0);
        boxes_[at]->setText(benchValueText(f->value, row(i), units_).trimmed());
        // Clearing the modified flag lets store() skip untouched boxes, so their rounded display
        // text never overwrites the stored precision.
        boxes_[at]->setModified(false);
    }
    showCorrection();
}

const BenchField* BenchRangeEditor::fieldOf(int i) const
{
    for (const BenchField& f : fields_)
        if (f.i == i)
            return &f;
    return nullptr;
}

// Edits are stored under the old units before the system changes, then the page is shown again in
// the new units.
void BenchRangeEditor::setUnitSystem(int32_t system)
{
    if (units_.UnitSystem == system)
        return;
    store();
    units_.UnitSystem = system;
    if (kind_ != -1)
        showKind(kind_);
}

void BenchRangeEditor::showCorrection()
{
    const bool sf110 = table_ && (kind_ == 0 || kind_ == 100);
    correction_->setVisible(sf110);
    if (!sf110)
        return;
    const SF110Texts t = sf110Texts(kind_, (*table_)[kind_], units_.UnitSystem);
    correction_->setText(tr("Calibration flow (CFM): %1     Correction factor: %2")
                             .arg(t.calibrationFlow, t.correctionFactor));
}

// Flags are always written, as `on` or 0. Boxes are written only when modified, and text that does
// not parse is left unstored without notice.
void BenchRangeEditor::store()
{
    if (!table_ || kind_ == -1)
        return;
    BenchCalRow& row = (*table_)[kind_];
    for (const BenchField& f : fields_) {
        const size_t at = size_t(f.i + 12);
        if (f.value == BenchValue::Flag) {
            row.set(f.i, flags_[at]->isChecked() ? f.on : 0.0f);
        } else if (boxes_[at]->isModified()) {
            if (const auto v = benchValueFromText(f.value, boxes_[at]->text(), units_))
                row.set(f.i, *v);
        }
    }
    showCorrection();
}

// When the user leaves a box with text that does not parse, the box gets the stored value back,
// keeps focus and calls refused. Otherwise the value is stored and shown again with display
// decimals; for example, a flow of 12.345 typed in CFM reads back as "12.3".
void BenchRangeEditor::boxLeft(int i)
{
    const BenchField* f = fieldOf(i);
    if (!table_ || kind_ == -1 || !f)
        return;
    QLineEdit* b = box(i);
    BenchCalRow& row = (*table_)[kind_];
    const auto v = benchValueFromText(f->value, b->text(), units_);
    if (!v) {
        b->setText(benchValueText(f->value, row(i), units_).trimmed());
        b->setModified(false);
        b->setFocus();
        if (refused)
            refused();
        return;
    }
    row.set(i, *v);
    b->setText(benchValueText(f->value, row(i), units_).trimmed());
    b->setModified(false);
    showCorrection();
}

} // namespace parvane::bench
