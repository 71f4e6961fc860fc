/*
 * Entry-field helpers: Enter becomes a Tab key press sent to the field's window, and a line edit's
 * whole text is selected from position zero.
 */
#include "core/InputHelpers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace parvane {

bool EnterToTab(QWidget* field, int& keyAscii)
{
    if (keyAscii != 13)
        return false;
    // Cleared even when field is null, so the caller always sees Enter consumed.
    keyAscii = 0;
    if (field) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(field->window(), &tab);
    }
    return true;
}

void selectAllText(QLineEdit* field)
{
    field->setCursorPosition(0);
    field->selectAll();
}

} // namespace parvane
