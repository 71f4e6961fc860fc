#pragma once
// The bench model page: the bench kind list and the 24 range calibration
// values of the kind shown (I1..I12, E1..E12), typed and shown in English
// units as the bench table stores them. Switching the kind stores the shown
// values into the table first. The bench setup window and the test details
// editor both show it.
#include "bench/BenchCal.h"

#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <vector>

class QComboBox;
class QLineEdit;

namespace parvane::bench {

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
};

} // namespace parvane::bench
