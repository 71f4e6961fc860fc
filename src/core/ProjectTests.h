#pragma once
// The loaded-test lists of the application state: which list a test joins,
// the reference tests, the colour cycle of new tests, and starting a new test
// from the current setup.
#include "core/AppState.h"
#include "core/ChangeNotifier.h"
#include "model/Colours.h" // QBColor, the colours of the cycle
#include "model/FlowTest.h"

#include <array>
#include <memory>

namespace parvane {

// Kind 4 the port map list, kind 6 the carburetor list, any other the head list.
LoadedTestList& listForKind(AppState& st, int32_t kind);
// A list by its number, and the row its window highlights.
LoadedTestList& loadedTests(AppState& st, LoadedList list);
int16_t& highlightRow(AppState& st, LoadedList list);
// The list's highlighted test, or null when the highlight row is outside 1..count.
FlowTest* highlightedTest(AppState& st, LoadedList list);

// Appends the test to the list of its kind with that shown flag; the first test
// of an empty head or carburetor list becomes its reference test, and the
// list's highlighted test becomes the new one. Returns its position.
int AddTestToList(AppState& st, std::unique_ptr<FlowTest> test, bool shown);

// Takes that very test out of the list it is in (found by identity, so its
// kind is left alone). The list's highlighted position is lowered when it is
// at or after the test (1 at the least), a reference test after it moves down
// with it, and the reference tests are selected again. Returns the test, or
// null when it is in no list.
std::unique_ptr<FlowTest> RemoveTestFromList(AppState& st, const FlowTest& test);

// An empty list has no reference test; otherwise an index outside 1..count
// becomes 1.
void selectReferenceTests(AppState& st);
FlowTest* headReferenceTest(AppState& st);
FlowTest* carbReferenceTest(AppState& st);

// The next colour of the cycle shared by all tests: the counter advances by one
// modulo 16, 0 being taken as 1.
uint32_t nextTestColor(AppState& st);

// The bench a new test is measured on: its base kind and range calibration.
struct ActiveBench {
    int32_t baseKind = 0;
    std::array<float, 12> intake {}; // +1..+12
    std::array<float, 12> exhaust {}; // -1..-12
};

// A new test from the current setup, placed in the list of its kind (shown),
// coloured from the cycle (port maps 0xFFFF). Returns the list and position.
struct NewTestPlace {
    LoadedTestList* list = nullptr;
    int position = 0;
};
NewTestPlace StartNewTest(
    AppState& st, const ActiveBench& bench, const QDate& today, const QString& longTime);

// After a test is saved: the current test name ("TInc") moves on by the
// file-name sequence ("RUN 08" -> "RUN 09", "RUN 09" -> "RUN 10"; "RUN 9" ->
// "RUO 0", since the code keeps its length). A name that would advance to
// nothing is kept. Returns the new name.
QString AdvanceTestName(AppState& st);

} // namespace parvane
