/*
 * Holds the test details editor's working values and applies them on OK. The constructor copies
 * the test's condition, time, date, notes, colour and bench kind, and puts the test's range values
 * into benchTable under its own bench kind. ok() applies everything to a clone, recalculates it
 * and, for a listed test, saves it; only after that succeeds is the clone copied into the test, so
 * a refused save leaves the test as it was.
 */
#include "setups/TestDetails.h"

#include "core/AppContext.h"
#include "database/TestStore.h"
#include "model/FlowCalc.h"
#include "setups/SetupFields.h"
#include "setups/SetupStore.h"

#include <algorithm>

namespace parvane::setups {

namespace {

QDate dateOfDays(double days)
{
    // Dates are kept as days counted from 1899-12-30, with any fraction dropped: 2.0 is 1900-01-01
    // and daysOfDate gives back 2.
    return QDate(1899, 12, 30).addDays(qint64(days));
}

double daysOfDate(const QDate& d)
{
    return double(QDate(1899, 12, 30).daysTo(d));
}

// The list that holds that very test, and its row there.
std::pair<LoadedTestList*, int> listRowOf(AppState& st, const FlowTest& t)
{
    for (LoadedTestList* list : { &st.LoadedHeadTests, &st.LoadedCarbTests, &st.LoadedMapTests })
        if (int row = list->indexOf(&t); row > 0)
            return { list, row };
    return { nullptr, 0 };
}

} // namespace

QString benchKindCaption(int32_t kind)
{
    const int index = bench::BenchIndexOf(kind);
    const QString text = index >= 0 ? bench::benchModelText(index) : QString();
    // A kind with no model text is captioned by its number, for example "Bench 7".
    return text.isEmpty() ? QStringLiteral("Bench %1").arg(kind) : text;
}

TestDetails::TestDetails(FlowTest& test, int position)
    : test_(test)
    , position_(position)
{
    working.Clone(test.Condition);
    time = test.Condition.TheTime;
    date = dateOfDays(test.Condition.TheDate);
    notes = test.Notes();
    color = test.PlotColor;
    benchKind = test.BenchKind;
    bench::BenchCalRow row;
    for (int i = 1; i <= FlowTest::kRanges; ++i) {
        // Index i holds intake range i and index -i holds exhaust range i, so one row carries both
        // sides.
        row.set(i, test.IntakeRangeCal(i));
        row.set(-i, test.ExhaustRangeCal(i));
    }
    benchTable[benchKind] = row;
}

std::vector<int32_t> TestDetails::kindChoices() const
{
    return testKindChoices(true, test_.Condition.Kind);
}

std::vector<int32_t> TestDetails::benchKindChoices() const
{
    std::vector<int32_t> kinds;
    for (int i = 0; i < bench::kBenchKindCount; ++i)
        if (!bench::benchModelText(i).isEmpty())
            kinds.push_back(bench::BenchIDNo(i));
    // A test whose bench kind is not a known model keeps it in the list, so OK does not change it.
    if (std::find(kinds.begin(), kinds.end(), test_.BenchKind) == kinds.end())
        kinds.push_back(test_.BenchKind);
    return kinds;
}

void TestDetails::apply(FlowTest& t) const
{
    // Steps 1 and 2: the pages (a carburetor keeps its own head texts in the
    // condition, so the working clone carries everything).
    t.Condition.Clone(working);
    t.Condition.TheTime = time;
    t.Condition.TheDate = daysOfDate(date);
    t.Condition.CalcHumidity();
    t.Condition.SetHRatio();
    // Step 3.
    t.setNotes(notes);
    t.PlotColor = color;
    if (customerId)
        t.CustomerID = *customerId;
    if (operatorName)
        t.Operator = *operatorName;
    // Step 4.
    t.BenchKind = benchKind;
    // A kind never shown in the editor has no table entry and takes that kind's default range
    // values.
    const auto found = benchTable.find(benchKind);
    const bench::BenchCalRow row
        = found != benchTable.end() ? found->second : bench::defaultBenchCalRow(benchKind);
    for (int i = 1; i <= FlowTest::kRanges; ++i) {
        t.setIntakeRangeCal(i, row(i));
        t.setExhaustRangeCal(i, row(-i));
    }
}

bool TestDetails::ok(AppContext& ctx, QString* error)
{
    AppState& st = ctx.state();
    FlowTest edited;
    edited.Clone(test_);
    apply(edited);
    // An unlisted test (position 0) is neither recalculated nor saved; only its in-memory copy
    // changes.
    if (position_ > 0) {
        (void)ReCalcAll(edited);
        if (!edited.isPortMap())
            CalcStdFlowAndDC(edited);
        // A test still being measured is not saved here.
        if (!test_.BeingEdited) {
            try {
                database::SaveTest(edited, st.databaseFile, false);
            } catch (const db::DbError& e) {
                if (error)
                    *error = e.text();
                // Returned before the clone below, so the test keeps its old values.
                return false;
            }
        }
    }
    test_.Clone(edited);
    if (position_ > 0) {
        if (auto [list, row] = listRowOf(st, test_); list)
            list->display(row).color = uint32_t(test_.PlotColor);
        ctx.notifier().testChanged(&test_);
    }
    // Runs for listed and unlisted tests alike, so the next test starts from this test's ambient
    // values, customer and operator.
    KeepTestAmbient(st, test_);
    return true;
}

} // namespace parvane::setups
