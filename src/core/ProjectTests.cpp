/*
 * Keeps the three loaded-test lists of AppState (head, carburetor, port map) and the 1-based
 * positions kept into them: each list's highlighted row and, for head and carburetor, the
 * reference test. A test joins the list its Condition.Kind selects through listForKind.
 * AddTestToList and RemoveTestFromList move the highlight and reference so they keep naming the
 * same tests, and selectReferenceTests pulls an out-of-range reference back to 1. StartNewTest
 * builds a test from the current condition and project settings, colours it from the shared
 * counter testColorCycle, and appends it.
 */
#include "core/ProjectTests.h"

#include "core/FileMisc.h"
#include "model/Colours.h"

#include <algorithm>

namespace parvane {
namespace {

constexpr uint32_t kPortMapColor = 0xFFFF;

// A loaded-test list with the positions kept into it: its graph window's
// highlighted test and, for the head and carburetor lists, the reference test.
struct ListPlaces {
    LoadedTestList& list;
    int16_t& highlight;
    int16_t* reference;
};

// The list is matched by address, not by contents; any list other than the map and carburetor ones
// gets the head list's places.
ListPlaces placesOf(AppState& st, const LoadedTestList& list)
{
    if (&list == &st.LoadedMapTests)
        return { st.LoadedMapTests, st.mapHighlight, nullptr };
    if (&list == &st.LoadedCarbTests)
        return { st.LoadedCarbTests, st.carbGraphHighlight, &st.CarbReference };
    return { st.LoadedHeadTests, st.headGraphHighlight, &st.HeadReference };
}

void selectReference(int16_t& reference, const LoadedTestList& list)
{
    if (list.empty())
        return;
    // 0 is out of range here, so an unset reference on a list that has tests becomes 1; an empty
    // list keeps whatever index it had.
    if (reference < 1 || reference > list.count())
        reference = 1;
}

FlowTest* referenceOf(int16_t reference, LoadedTestList& list)
{
    if (list.empty() || reference < 1 || reference > list.count())
        return nullptr;
    return &list.test(reference);
}

} // namespace

LoadedTestList& loadedTests(AppState& st, LoadedList list)
{
    switch (list) {
    case LoadedList::Carb:
        return st.LoadedCarbTests;
    case LoadedList::Map:
        return st.LoadedMapTests;
    case LoadedList::Head:
        // Head, and any value outside the enum, falls through to the head list.
        break;
    }
    return st.LoadedHeadTests;
}

int16_t& highlightRow(AppState& st, LoadedList list)
{
    switch (list) {
    case LoadedList::Carb:
        return st.carbGraphHighlight;
    case LoadedList::Map:
        return st.mapHighlight;
    case LoadedList::Head:
        break;
    }
    return st.headGraphHighlight;
}

FlowTest* highlightedTest(AppState& st, LoadedList list)
{
    LoadedTestList& tests = loadedTests(st, list);
    const int row = highlightRow(st, list);
    // Row 0 (no highlight) or a row beyond count gives null.
    return row >= 1 && row <= tests.count() ? &tests.test(row) : nullptr;
}

LoadedTestList& listForKind(AppState& st, int32_t kind)
{
    if (kind == testkind::PortMap)
        return st.LoadedMapTests;
    if (kind == testkind::Carburetor)
        return st.LoadedCarbTests;
    return st.LoadedHeadTests;
}

int AddTestToList(AppState& st, std::unique_ptr<FlowTest> test, bool shown)
{
    const ListPlaces places = placesOf(st, listForKind(st, test->Condition.Kind));
    const bool wasEmpty = places.list.empty();
    const int position = places.list.add(std::move(test), shown);
    // Only a list that was empty gets its reference set, so adding to a non-empty list never moves
    // the reference; the map list has no reference pointer.
    if (wasEmpty && places.reference)
        *places.reference = 1;
    places.highlight = int16_t(position);
    return position;
}

std::unique_ptr<FlowTest> RemoveTestFromList(AppState& st, const FlowTest& test)
{
    // Looked for in every list: a test whose kind was edited since it joined
    // is still found where it is.
    for (LoadedTestList* list : { &st.LoadedHeadTests, &st.LoadedCarbTests, &st.LoadedMapTests }) {
        const int position = list->indexOf(&test);
        // indexOf gives 0 for a test not in this list, so the loop moves on to the next list.
        if (position == 0)
            continue;
        std::unique_ptr<FlowTest> out = list->remove(&test);
        // The highlight and the reference stay with their tests: left where
        // they were, they would silently name the test that moved down into
        // the place.
        const ListPlaces places = placesOf(st, *list);
        // Example with five tests and position 3 removed: highlight 4 becomes 3 and highlight 3
        // becomes 2; removing position 1 while the highlight is 1 leaves it at 1.
        if (places.highlight >= position)
            places.highlight = int16_t(std::max(1, places.highlight - 1));
        // A reference equal to the removed position is left as is and names the test that moved
        // into the place; if that was the last test, selectReferenceTests below turns the now
        // out-of-range index into 1.
        if (places.reference && *places.reference > position)
            --*places.reference;
        selectReferenceTests(st);
        return out;
    }
    return nullptr;
}

void selectReferenceTests(AppState& st)
{
    selectReference(st.HeadReference, st.LoadedHeadTests);
    selectReference(st.CarbReference, st.LoadedCarbTests);
}

FlowTest* headReferenceTest(AppState& st)
{
    return referenceOf(st.HeadReference, st.LoadedHeadTests);
}
FlowTest* carbReferenceTest(AppState& st)
{
    return referenceOf(st.CarbReference, st.LoadedCarbTests);
}

uint32_t nextTestColor(AppState& st)
{
    // Example: counter 15 advances to 0, which is taken as 1, so the cycle runs 1..15 and QBColor
    // is never asked for 0.
    st.testColorCycle = (st.testColorCycle + 1) % 16;
    if (st.testColorCycle == 0)
        st.testColorCycle = 1;
    return QBColor(st.testColorCycle);
}

NewTestPlace StartNewTest(AppState& st, const ActiveBench& bench, const QDate& today, const QString& longTime)
{
    NewTestSource src;
    src.condition = &st.CurrentCondition;
    src.testName = st.project.TInc;
    src.today = dateToDays(today);
    src.timeText = longTime;
    src.customerID = st.project.CustID;
    src.operatorName = st.project.Oper;
    src.benchKind = bench.baseKind;
    src.intakeRange = bench.intake;
    src.exhaustRange = bench.exhaust;
    auto test = std::make_unique<FlowTest>();
    StartNewTest(*test, src);
    // Kind is read before the test is moved into the list, so the list and colour follow the
    // condition StartNewTest copied; port maps take kPortMapColor and leave the cycle counter
    // unchanged.
    const int32_t kind = test->Condition.Kind;
    const uint32_t color = kind == testkind::PortMap ? kPortMapColor : nextTestColor(st);
    test->PlotColor = int32_t(color);
    LoadedTestList& list = listForKind(st, kind);
    const int position = AddTestToList(st, std::move(test), true);
    list.display(position).color = color;
    return { &list, position };
}

QString AdvanceTestName(AppState& st)
{
    // A name whose only dot comes first (".25 LIFT") advances to nothing as a
    // file name would; the operator's name is kept rather than lost.
    const QString next = AdvanceFileName(st.project.TInc);
    if (!next.isEmpty())
        st.project.TInc = next;
    return st.project.TInc;
}

} // namespace parvane
