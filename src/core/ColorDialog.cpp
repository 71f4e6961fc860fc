/*
 * Shows the platform colour chooser preset to a 0x00BBGGRR colour and returns the choice in that
 * same form, or nothing.
 */
#include "core/ColorDialog.h"

#include "model/Colours.h"

#include <QApplication>
#include <QColorDialog>

namespace parvane {

std::optional<uint32_t> QtColorDialog::choose(const QString& title, uint32_t initial)
{
    QColorDialog dialog(
        QColor(redOf(initial), greenOf(initial), blueOf(initial)), QApplication::activeWindow());
    dialog.setWindowTitle(title);
    // Any close other than Accept counts as a cancel.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QColor chosen = dialog.selectedColor();
    return rgb(chosen.red(), chosen.green(), chosen.blue());
}

} // namespace parvane
