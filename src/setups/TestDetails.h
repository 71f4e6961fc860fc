#pragma once
// The test details editor's working state: a clone of the test's condition and
// the other values its pages edit (time, date, notes, colour, customer,
// operator, bench kind and the range values of every bench kind). The test
// itself changes only on OK, so Cancel leaves it as it was.
#include "bench/BenchCal.h"
#include "model/FlowTest.h"

#include <QDate>
#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace parvane {
class AppContext;
}

namespace parvane::setups {

class TestDetails {
public:
    // `position`: the test's place in its loaded list, 0 when it is in none.
    TestDetails(FlowTest& test, int position);

    FlowTest& test() { return test_; }
    int position() const { return position_; }

    TestCondition working;
    QString time;
    QDate date;
    QString notes;
    int32_t color = 0;
    std::optional<int32_t> customerId; // set when an entry is selected
    std::optional<QString> operatorName;
    int32_t benchKind = 0;
    // The 24 range values per bench kind, the test's own filled at opening.
    std::map<int32_t, bench::BenchCalRow> benchTable;

    // The test type list of this test.
    std::vector<int32_t> kindChoices() const;
    // The bench kinds listed: every kind of the bench table, and the test's own
    // when it is not one of them (listed as it is, so OK keeps it).
    std::vector<int32_t> benchKindChoices() const;

    // OK steps: the pages into the test; for a listed test the recalculation,
    // its list row's colour and, unless it is being measured, the update in
    // the test database; then its ambient values for the next test. False with
    // the message when the database refused: the test is then as before.
    bool ok(AppContext& ctx, QString* error);

private:
    void apply(FlowTest& t) const;

    FlowTest& test_;
    int position_;
};

// Caption of a bench kind in the bench kind list.
QString benchKindCaption(int32_t kind);

} // namespace parvane::setups
