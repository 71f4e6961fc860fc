#pragma once
// The test finder's search: the operator's find settings become one SQL text
// of fixed table and column names with `?` for every value the operator typed
// or picked, plus those values in order; running it fills the rows of the
// result grid.
//
// Rules the search keeps:
// - the fixed criteria (date, operator, customer, intake/exhaust) are joined by
//   AND, and the operator's conditions form one parenthesised group after them,
//   so an OR among the conditions can never widen the fixed filters;
// - dates compare by day (a stored date carries a time of day);
// - the customer is found by name in the searched file (a file without that
//   name matches nothing);
// - numbers are typed in display units and compared in stored units; "equals"
//   matches what rounds to the typed digits;
// - "includes" is a LIKE with %, _ and \ of the typed text escaped.
#include "core/AppState.h"
#include "core/ProjectSettings.h"
#include "core/db/Database.h"
#include "model/Units.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <cstdint>
#include <set>
#include <vector>

namespace parvane::database {

// Test kinds offered by the finder's test type list, position 1..6 (0 is "[ANY]").
inline constexpr std::array<int32_t, 6> kFinderKinds { 5, 2, 10, 3, 4, 6 };
inline constexpr int32_t kAnyTestKind = -200;

// Entries of the lists, 0-based positions.
inline constexpr int kConditionFieldCount = 65;
inline constexpr int kColumnFieldCount = 74;
inline constexpr int kRowCap = 32000;

// The custom data names of the state, entries 1..26 at 0..25.
QStringList customNameList(const AppState& st);

// The condition field list (65 texts): the custom data names take their entries.
QStringList conditionFieldNames(const QStringList& customNames);
// The relation list of a condition field: "includes" only for the first three.
QStringList relationNames(int conditionField);
// The grid title of a column list entry (0-based position in TestFieldNames).
QString columnTitle(int field, const Units& units, const QStringList& customNames);
// True for the text columns (aligned left in the grid).
bool isTextColumn(int field);

// The kind searched: one of kFinderKinds, or kAnyTestKind for all of them.
int32_t kindOfTypePosition(int position);

struct TestQuery {
    QString sql; // empty when refused
    QVariantList values; // bound in order
    // Column list position of each selected column, in select order; the
    // test id is column `idColumn`, the kind column `kindColumn` (-1 when not
    // selected).
    std::vector<int> fields;
    int idColumn = -1;
    QString error; // why the settings were refused, for the operator
    bool ok() const { return error.isEmpty(); }
};

// Builds the search of `kind` (one kind or kAnyTestKind). `today` stands for
// "Today". Pure: reads no file.
TestQuery BuildTestQuery(const FindCriteria& find, int32_t kind, const QStringList& customNames,
    const Units& units, const QDate& today);

struct FoundTest {
    int32_t id = -1;
    bool loaded = false;
    std::array<QString, 5> texts; // the five displayed columns
};

struct FoundTests {
    std::vector<FoundTest> rows;
    bool truncated = false; // more than kRowCap matched
    std::array<QString, 5> titles;
    std::array<bool, 5> textAligned {};
};

// The titles and alignments of the five displayed columns, with no rows.
FoundTests listHeader(const FindCriteria& find, const QStringList& customNames, const Units& units);

// Runs the query on `db` and builds the rows: "*" for the ids in `loadedIds`,
// the five displayed columns of `find` as cell texts.
FoundTests FillTestList(db::Database& db, const TestQuery& query, const FindCriteria& find,
    const std::set<int32_t>& loadedIds, const QStringList& customNames, const Units& units);

// The notes of stored test `id`: nine lines of 57 characters, trailing
// blanks removed, each followed by CR LF; empty when they cannot be read.
QString ShowTestNotes(db::Database& db, int32_t id);

// The ids of the stored tests in the three loaded-test lists.
std::set<int32_t> loadedTestIds(const AppState& st);
bool IsTestLoaded(const std::set<int32_t>& loadedIds, int32_t id);

} // namespace parvane::database
