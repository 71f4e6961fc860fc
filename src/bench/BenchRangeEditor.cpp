#include "bench/BenchRangeEditor.h"

#include "core/IniFile.h"
#include "model/NumberFormat.h"
#include "model/Units.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cmath>

namespace parvane::bench {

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
    for (QChar set : QStringLiteral("ABCDE"))
        sets_->addItem(QStringLiteral("Set ") + set);
    top->addWidget(sets_);
    layout->addLayout(top);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Intake"), this), 0, 1);
    grid->addWidget(new QLabel(tr("Exhaust"), this), 0, 3);
    for (int n = 1; n <= 12; ++n) {
        for (int sign : { 1, -1 }) {
            const int i = sign * n;
            auto* label = new QLabel((sign > 0 ? QStringLiteral("I%1") : QStringLiteral("E%1")).arg(n), this);
            auto* box = new QLineEdit(this);
            box->setMaximumWidth(110);
            box->setAlignment(Qt::AlignRight);
            const int col = sign > 0 ? 0 : 2;
            grid->addWidget(label, n, col);
            grid->addWidget(box, n, col + 1);
            boxes_[size_t(i + 12)] = box;
            connect(box, &QLineEdit::editingFinished, this, [this, i] { boxLeft(i); });
        }
    }
    grid->setColumnStretch(4, 1);
    layout->addLayout(grid);
    correction_ = new QLabel(this);
    layout->addWidget(correction_);
    layout->addStretch(1);
    connect(kinds_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && index < int(kindList_.size()) && kindList_[size_t(index)] != kind_) {
            showKind(kindList_[size_t(index)]);
            emit kindChanged(kind_);
        }
    });
    connect(sets_, &QComboBox::currentIndexChanged, this, [this](int set) {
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
    if (kind_ != -1 && kind_ != kind)
        store();
    kind_ = kind;
    auto at = std::find(kindList_.begin(), kindList_.end(), kind);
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
        sets_->setCurrentIndex(std::clamp(int(kind / 1000), 0, 4));
    }
    if (!table_)
        return;
    if (!table_->count(kind))
        (*table_)[kind] = defaultBenchCalRow(kind);
    const BenchCalRow& row = (*table_)[kind];
    for (int i = -12; i <= 12; ++i)
        if (i != 0)
            box(i)->setText(FormatFixed(row(i), 1, 4).trimmed());
    showCorrection();
}

void BenchRangeEditor::showCorrection()
{
    const bool sf110 = table_ && (kind_ == 0 || kind_ == 100);
    correction_->setVisible(sf110);
    if (!sf110)
        return;
    const SF110Texts t = sf110Texts(kind_, (*table_)[kind_], unitSystem_);
    correction_->setText(tr("Calibration flow (CFM): %1     Correction factor: %2")
                             .arg(t.calibrationFlow, t.correctionFactor));
}

void BenchRangeEditor::store()
{
    if (!table_ || kind_ == -1)
        return;
    for (int i = -12; i <= 12; ++i)
        if (i != 0) {
            const auto v = profile::parseNumber(box(i)->text().trimmed());
            if (v && std::isfinite(*v))
                (*table_)[kind_].set(i, float(*v));
        }
}

void BenchRangeEditor::boxLeft(int i)
{
    if (!table_ || kind_ == -1)
        return;
    const auto v = profile::parseNumber(box(i)->text().trimmed());
    BenchCalRow& row = (*table_)[kind_];
    if (!v || !std::isfinite(*v)) {
        box(i)->setText(FormatFixed(row(i), 1, 4).trimmed());
        box(i)->setFocus();
        if (refused)
            refused();
        return;
    }
    row.set(i, float(*v));
    box(i)->setText(FormatFixed(row(i), 1, 4).trimmed());
    showCorrection();
}

} // namespace parvane::bench
