#pragma once
// The main window's own commands that need no other window: the project file,
// the database file, closing all tests, help and about. Each is a plain
// function over the program, so tests run them without a frame.
#include "core/ChangeNotifier.h"

#include <QString>

namespace parvane {

class FlowTest;
class Program;
struct AppState;

// The test lists' pop-up commands, each on the highlighted test of its list.
// "C&lose Test": the test leaves its list (one a window is editing is refused
// with "Can not unload an unfinished test."); the references are selected
// again. True when closed.
bool closeHighlightedTest(Program& program, LoadedList list);
// "&Delete Test": after the warning (Yes/No) the stored test leaves the
// database and its loaded copies close. Every list asks; a test not stored,
// or being edited, is refused. True when deleted.
bool deleteHighlightedTest(Program& program, LoadedList list);
// "Make ... the &Reference": head and carburetor lists only, highlight at
// least 1; otherwise a beep. True when the reference changed.
bool makeHighlightedTestReference(Program& program, LoadedList list);
// "Change &Color": the colour dialog "Graphing Color" on the test's colour; the
// colour is stored in the database only for a stored test no window is
// editing (a test being measured is saved by its window). True when changed.
bool changeHighlightedTestColor(Program& program, LoadedList list);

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

// Why "&Delete Test" cannot act on the list's highlighted test, or empty when it can.
QString whyNoDelete(AppState& st, LoadedList list);

// "&About Parvane": the program's name, version and the dealer's text.
QString aboutText(const QString& programFolder);

} // namespace parvane
