#pragma once
// The main window's own commands that need no other window: the project file,
// the database file, closing all tests, help and about. Each is a plain
// function over the program, so tests run them without a frame.
#include <QString>

namespace parvane {

class Program;

// "Close &All Tests": asks "Remove all tests from lists?" (No preselected); Yes
// empties the three lists but for a test a window is still editing, which is
// refused with "Can not unload an unfinished test.". True when asked Yes.
bool closeAllTests(Program& program);

// "&Open Project": offers to save the current project first (Cancel stops),
// then the file dialog; a file that cannot be read keeps the current project.
// True when another project was opened.
bool openProjectCommand(Program& program);

// "Save Project &As": the file dialog on the project path; the factory-reset
// file is never written ("Not able to use: " & path). True when written.
bool saveProjectAs(Program& program);

// "Change Database &File": the warning, the file dialog, the switch (the old
// file's tests are closed). True when the file changed.
bool changeDatabaseCommand(Program& program);

// "&About Parvane": the program's name, version and the dealer's text.
QString aboutText(const QString& programFolder);

} // namespace parvane
