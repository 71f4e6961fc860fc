/*
 * Keeps AppState's three loaded test lists (head, carburetor, port map) in step with their
 * highlights, references and plot colours. A test's Condition.Kind picks its list. Adding a test
 * highlights it and gives an empty head or carburetor list its first reference. Removing a test
 * shifts that list's reference so it stays on the same test. References are 1-based positions, and
 * only the head and carburetor lists have one. StartNewTest builds a test from the current
 * condition, project and bench, then adds it through the same path.
 */
#include "app/ProjectTests.h"

#include "model/Colors.h"

namespace parvane {
namespace {



constexpr uint32_t kPortMapColor = 0xFFFF;

void selectReference(int16_t& reference, const LoadedTestList& list)
{
    // An empty list leaves the reference as it is. Otherwise an out-of-range value falls back to
    // the first test: a reference of 5 in a 3-test list becomes 1.
    if (list.empty())
        return;
    if (reference < 1 || reference > list.count())
        reference = 1;
}

FlowTest* referenceOf(int16_t reference, LoadedTestList& list)
{
    // Null for an empty list or an out-of-range reference; otherwise the test at that 1-based
    // position.
    if (list.empty() || reference < 1 || reference > list.count())
        return nullptr;
    return &list.test(reference);
}

} // namespace

LoadedTestList& listForKind(AppState& st, int32_t kind)
{
    // Any kind other than PortMap or Carburetor lands in the head list.
    if (kind == testkind::PortMap)
        return st.LoadedMapTests;
    if (kind == testkind::Carburetor)
        return st.LoadedCarbTests;
    return st.LoadedHeadTests;
}

int AddTestToList(AppState& st, std::unique_ptr<FlowTest> test, bool shown)
{
    // The kind is read before `test` is moved into the list. `test` must not be null.
    const int32_t kind = test->Condition.Kind;
    LoadedTestList& list = listForKind(st, kind);
    const bool wasEmpty = list.empty();
    // The new position becomes its list's highlight. Only the head and carburetor lists set a
    // first reference, and only when the test is their first.
    const int position = list.add(std::move(test), shown);
    if (kind == testkind::PortMap) {
        st.mapHighlight = int16_t(position);
    } else if (kind == testkind::Carburetor) {
        if (wasEmpty)
            st.CarbReference = 1;
        st.carbGraphHighlight = int16_t(position);
    } else {
        if (wasEmpty)
            st.HeadReference = 1;
        st.headGraphHighlight = int16_t(position);
    }
    return position;
}

std::unique_ptr<FlowTest> RemoveTestFromList(AppState& st, const FlowTest& test)
{
    // Looked for in every list: a test whose kind was edited since it joined
    // is still found where it is.
    for (LoadedTestList* list : { &st.LoadedHeadTests, &st.LoadedCarbTests, &st.LoadedMapTests }) {
        // Taken before removal, because the test's position is no longer known afterwards.
        const int position = list->indexOf(&test);
        if (auto out = list->remove(&test)) {
            // The reference stays with its test: left where it was, it would
            // silently become the test that moved down into its place.
            int16_t* reference = list == &st.LoadedHeadTests ? &st.HeadReference
                : list == &st.LoadedCarbTests                ? &st.CarbReference
                                                             : nullptr;
            // Example: reference 4, and the test at position 2 is removed; the reference becomes
            // 3. Removing the reference test itself leaves the number unchanged.
            // SelectReferenceTests then resets it to 1 if it now points past the end.
            if (reference && position >= 1 && *reference > position)
                --*reference;
            SelectReferenceTests(st);
            return out;
        }
    }
    // A test found in none of the lists gives null.
    return nullptr;
}

void SelectReferenceTests(AppState& st)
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
    // Runs through 1 to 15 and skips 0: after 15, (15+1)%16 is 0, which becomes 1.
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
    src.today = DateToDays(today);
    src.timeText = longTime;
    src.customerID = st.project.CustID;
    src.operatorName = st.project.Oper;
    src.benchKind = bench.baseKind;
    src.intakeRange = bench.intake;
    src.exhaustRange = bench.exhaust;
    auto test = std::make_unique<FlowTest>();
    StartNewTest(*test, src);
    const int32_t kind = test->Condition.Kind;
    // Port map tests take the fixed kPortMapColor and leave the colour cycle untouched.
    const uint32_t color = kind == testkind::PortMap ? kPortMapColor : nextTestColor(st);
    test->PlotColor = int32_t(color);
    // Fetched by kind before the move, so the new position can be addressed in this list.
    LoadedTestList& list = listForKind(st, kind);
    const int position = AddTestToList(st, std::move(test), true);
    // The display entry gets the same colour as the test's PlotColor.
    list.display(position).color = color;
    return { &list, position };
}

} // namespace parvane
