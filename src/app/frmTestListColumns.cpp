/*
 * Offers five drop-downs, one per configurable test-list column, each holding every field header
 * from testListColumnChoices. The constructor reads the stored fields from the app state. chosen
 * maps the boxes back to 1-based field numbers. accept writes them back and signals the head, map
 * and carb lists, but only when something changed.
 */
#include "app/frmTestListColumns.h"

#include "core/AppContext.h"
#include "model/TestFields.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace parvane {

QStringList testListColumnChoices(const Units& units, const QStringList& customNames)
{
    QStringList out;
    // Field numbers run 1..kTestListFields while list indexes start at 0, so field n lands at
    // index n - 1; the constructor and chosen rely on this offset.
    for (int field = 1; field <= kTestListFields; ++field)
        out << testListColumnHeader(field, units, customNames);
    return out;
}

frmTestListColumns::frmTestListColumns(AppContext& ctx, QWidget* parent)
    : QDialog(parent)
    , ctx_(ctx)
{
    setObjectName(QStringLiteral("frmTestListColumns"));
    setWindowTitle(QStringLiteral("Tests List Column Setup"));
    const AppState& s = ctx.state();
    QStringList customNames;
    // CustomDataNames is read from index 1 to 26; index 0 is not used here.
    for (int i = 1; i <= 26; ++i)
        customNames << s.CustomDataNames[size_t(i)];
    const QStringList choices = testListColumnChoices(s.units, customNames);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Columns shown in the test lists of the graphs and the port map:")));
    auto* form = new QFormLayout;
    for (int i = 0; i < 5; ++i) {
        auto* box = new QComboBox(this);
        box->addItems(choices);
        box->setMaxVisibleItems(20);
        const int field = s.testListColumns[size_t(i)];
        // A stored field outside the table shows the first field; OK then stores it.
        box->setCurrentIndex(field >= 1 && field <= kTestListFields ? field - 1 : 0);
        box->setObjectName(QStringLiteral("cboColumn%1").arg(i));
        boxes_[size_t(i)] = box;
        form->addRow(QStringLiteral("Column %1:").arg(i + 1), box);
    }
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The minimum width is fifty average character widths of the dialog's font.
    setMinimumWidth(fontMetrics().averageCharWidth() * 50);
}

std::array<int16_t, 5> frmTestListColumns::chosen() const
{
    std::array<int16_t, 5> out {};
    for (int i = 0; i < 5; ++i)
        out[size_t(i)] = int16_t(boxes_[size_t(i)]->currentIndex() + 1);
    return out;
}

void frmTestListColumns::accept()
{
    const std::array<int16_t, 5> columns = chosen();
    // Comparing first means OK without a change sends no rebuild signals.
    if (columns != ctx_.state().testListColumns) {
        ctx_.state().testListColumns = columns;
        for (LoadedList list : { LoadedList::Head, LoadedList::Map, LoadedList::Carb })
            emit ctx_.notifier().loadedListChanged(list);
    }
    QDialog::accept();
}

} // namespace parvane
