#pragma once
// "&Tests List Column Setup": which test field each of the five configurable
// columns of the graphs' test lists shows ("TCol" 0..4). Modal; OK stores the
// choice and every list is rebuilt, Cancel changes nothing.
#include "model/Units.h"

#include <QDialog>
#include <QStringList>
#include <array>
#include <cstdint>

class QComboBox;

namespace parvane {

class AppContext;

inline constexpr int kTestListFields = 60;

// The fields a column can show, 1..60 at 0..59, by their list headers.
QStringList testListColumnChoices(const Units& units, const QStringList& customNames);

class frmTestListColumns : public QDialog {
    Q_OBJECT
public:
    frmTestListColumns(AppContext& ctx, QWidget* parent);

    // The fields chosen now.
    std::array<int16_t, 5> chosen() const;
    QComboBox* column(int i) const { return boxes_[size_t(i)]; }

    void accept() override;

private:
    AppContext& ctx_;
    std::array<QComboBox*, 5> boxes_ {};
};

} // namespace parvane
