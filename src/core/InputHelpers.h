#pragma once
// Entry-field habits of the program's dialogs.
class QWidget;
class QLineEdit;

namespace parvane {

// Enter (13) moves the focus on as Tab would; the key is consumed (set to 0).
// Returns true when it was Enter.
bool EnterToTab(QWidget* field, int& keyAscii);

// Caret to 0 and the whole text selected.
void selectAllText(QLineEdit* field);

} // namespace parvane
