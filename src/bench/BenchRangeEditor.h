#pragma once
// The bench model page: the bench kind list and the calibration values of the
// kind shown, each labelled and shown in display units by the kind's fields
// (stored in English units in the row). Switching the kind stores the shown
// values into the table first. The bench setup window and the test details
// editor both show it.
#include "bench/BenchCal.h"
#include "bench/BenchFields.h"

#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace parvane::bench {

// The SF110 (and RR105) page's correction display: calibration flow (1
// decimal, 3 in the CMM unit system) and correction factor (4 decimals, 6 in
// the CMM unit system) from the row's upper and lower temperature (I10, I11),
// depression (E10), percentage (E11) and standard flow (E12).
struct SF110Texts {
    QString calibrationFlow;
    QString correctionFactor;
};
SF110Texts sf110Texts(int32_t kind, const BenchCalRow& row, int32_t unitSystem);

class BenchRangeEditor : public QWidget {
    Q_OBJECT
public:
    explicit BenchRangeEditor(QWidget* parent = nullptr);

    // The kinds listed and a table to edit (a row per kind; a kind without a
    // row starts from its defaults).
    void setKinds(const std::vector<int32_t>& kinds, std::function<QString(int32_t)> caption);
    void setTable(std::map<int32_t, BenchCalRow>* table);
    void showKind(int32_t kind);
    int32_t kind() const { return kind_; }
    // The shown values into the table (also done on every box left).
    void store();
    // A value box, +1..+12 intake, -1..-12 exhaust.
    QLineEdit* box(int i) const { return boxes_[size_t(i + 12)]; }
    QComboBox* kindList() const { return kinds_; }
    QLabel* correction() const { return correction_; }
    // Flow Data kinds 31, 32, 33: "Set A" .. "Set E" add 1000 x set to the kind.
    QComboBox* setList() const { return sets_; }
    // The unit system the SF110 correction is shown in.
    void setUnitSystem(int32_t system);

    // Called with the refused box: the caller beeps.
    std::function<void()> refused;

signals:
    void kindChanged(int32_t kind);

private:
    void boxLeft(int i);

    QComboBox* kinds_ = nullptr;
    std::array<QLineEdit*, 25> boxes_ {};
    std::vector<int32_t> kindList_;
    std::map<int32_t, BenchCalRow>* table_ = nullptr;
    int32_t kind_ = -1;
    Units units_;
    std::array<QLabel*, 25> labels_ {};
    std::array<QCheckBox*, 25> flags_ {};
    std::vector<BenchField> fields_;
    QLabel* note_ = nullptr;
    const BenchField* fieldOf(int i) const;
    QLabel* correction_ = nullptr;
    QComboBox* sets_ = nullptr;
    void showCorrection();
};

} // namespace parvane::bench
