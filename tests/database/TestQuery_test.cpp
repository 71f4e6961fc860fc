/*
 * Checks BuildTestQuery, which turns FindCriteria and a test kind into SQL text with bound values,
 * and FillTestList, which runs that query and renders the rows it finds. The pure tests inspect
 * the SQL and the values for LIKE escaping, the choice of relation, number checks and one
 * statement over every kind. The database tests store recipes through the finder support and check
 * which ids come back. Conditions are written straight into the parallel LdUAO, LdFld, LdRel and
 * LdPrm arrays, and a fixed today keeps the date filters repeatable.
 */
#include "database/TestQuery.h"

#include "FinderSupport.h"

#include <gtest/gtest.h>

using namespace parvane;
using namespace parvane::database;
using findertest::store;
using findertest::TestRecipe;

namespace {

// Codes as the criteria arrays hold them: fields go in LdFld, and/or in LdUAO, where 0 leaves a
// condition unused, and relations in LdRel.
constexpr int kSerialField = 2;
constexpr int kAvgCfmField = 4;
constexpr int kIntakeValveField = 8;
constexpr int kUseAnd = 1, kUseOr = 2;
constexpr int kEquals = 0, kIncludes = 3;

// Baseline criteria with no date limit and no condition set, so every stored test of the searched
// kind matches.
FindCriteria anyDate()
{
    FindCriteria f;
    f.LdADat = true;
    f.ShCol = { 4, 5, 1, 6, 12 }; // name, number, date, customer, serial
    f.LdSrt = { 5, 0, 0 };
    return f;
}

// Fills slot i of the four parallel condition arrays at once, so the arrays stay in step.
void condition(FindCriteria& f, size_t i, int use, int field, int relation, const QString& value)
{
    f.LdUAO[i] = int16_t(use);
    f.LdFld[i] = int16_t(field);
    f.LdRel[i] = int16_t(relation);
    f.LdPrm[i] = value;
}

const QDate kToday(2026, 3, 5);

// Builds the query for the kind and units with the fixed today, runs it on a fresh connection and
// returns the ids in the order FillTestList produced them; a failed build is reported with its
// error text.
std::vector<int32_t> found(
    const QString& dbPath, const FindCriteria& f, int32_t kind = kAnyTestKind, const Units& units = {})
{
    const TestQuery q = BuildTestQuery(f, kind, {}, units, kToday);
    EXPECT_TRUE(q.ok()) << q.error.toStdString();
    db::Database db = db::Database::open(dbPath);
    const FoundTests rows = FillTestList(db, q, f, {}, {}, units);
    std::vector<int32_t> ids;
    for (const FoundTest& t : rows.rows)
        ids.push_back(t.id);
    return ids;
}

class TestQueryDb : public ::testing::Test {
protected:
    testsupport::ScratchDataRoot root;
    QString path = dbtest::newDatabase(root);
};

} // namespace

TEST(TestQuery, IncludesIsAnEscapedLikeWithTheValueBound)
{
    FindCriteria f = anyDate();
    condition(f, 0, kUseAnd, kSerialField, kIncludes, "12");
    const TestQuery q = BuildTestQuery(f, 5, {}, {}, kToday);
    EXPECT_TRUE(q.sql.contains("TblTest.HeadSerialNo LIKE ? ESCAPE"));
    // The value is bound with % on both sides instead of being written into the SQL.
    EXPECT_TRUE(q.values.contains(QVariant("%12%")));
    condition(f, 0, kUseAnd, kSerialField, kIncludes, "5%_\\");
    EXPECT_TRUE(BuildTestQuery(f, 5, {}, {}, kToday).values.contains(QVariant("%5\\%\\_\\\\%")));
}

TEST(TestQuery, IncludesOnlyForTheFirstThreeFields)
{
    // Field 2 offers four relations and field 4 only three, so includes, code 3, exists only for
    // the former.
    EXPECT_EQ(relationNames(kSerialField).size(), 4);
    EXPECT_EQ(relationNames(kAvgCfmField).size(), 3);
    // A stored "includes" on a number field reads as "is less than".
    FindCriteria f = anyDate();
    condition(f, 0, kUseAnd, kAvgCfmField, kIncludes, "50");
    const TestQuery q = BuildTestQuery(f, 5, {}, {}, kToday);
    EXPECT_TRUE(q.sql.contains("TblTest.AvgCFM < ?"));
}

TEST(TestQuery, NumberFieldRefusesText)
{
    FindCriteria f = anyDate();
    condition(f, 0, kUseAnd, kAvgCfmField, kEquals, "abc");
    const TestQuery q = BuildTestQuery(f, kAnyTestKind, {}, {}, kToday);
    EXPECT_FALSE(q.ok());
    // A number field given text fails the build: no SQL is produced, and the error names the
    // value.
    EXPECT_TRUE(q.sql.isEmpty());
    EXPECT_TRUE(q.error.contains("abc"));
}

TEST(TestQuery, GeometryConditionAddsNothingToCarburetorTests)
{
    FindCriteria f = anyDate();
    condition(f, 0, kUseAnd, kIntakeValveField, kEquals, "1.5");
    // Kind 6 has no head geometry, so the condition is dropped; for kind 2 the equals condition
    // appears as a >= comparison on TblAutoByLift.
    EXPECT_FALSE(BuildTestQuery(f, 6, {}, {}, kToday).sql.contains("HeadIntake"));
    EXPECT_TRUE(BuildTestQuery(f, 2, {}, {}, kToday).sql.contains("TblAutoByLift.HeadIntakeVDia >= ?"));
}

TEST(TestQuery, AnyKindIsOneUnionWithOneOrder)
{
    const TestQuery q = BuildTestQuery(anyDate(), kAnyTestKind, {}, {}, kToday);
    // Six SELECTs are combined into one statement, with a single ORDER BY at its end.
    EXPECT_EQ(q.sql.count("SELECT"), 6);
    EXPECT_EQ(q.sql.count("ORDER BY"), 1);
    EXPECT_TRUE(q.sql.endsWith("ORDER BY 2;"));
}

TEST(TestQuery, UnusedConditionAddsNothing)
{
    FindCriteria f = anyDate();
    // LdUAO 0 leaves the condition unused, so even its invalid number is never checked.
    condition(f, 0, 0, kAvgCfmField, kEquals, "abc");
    const TestQuery q = BuildTestQuery(f, 5, {}, {}, kToday);
    EXPECT_TRUE(q.ok());
    EXPECT_FALSE(q.sql.contains("WHERE"));
}

TEST_F(TestQueryDb, OperatorTextIsMatchedLiterallyAndNeverReachesTheSql)
{
    // Serials holding a quote, SQL text and a wildcard; the extra serial 500 would match 50% if
    // the % were taken as a wildcard.
    const QString hostile[] = { "O'Brien", "x'); DROP TABLE TblTest;--", "50%" };
    std::vector<int32_t> ids;
    for (const QString& s : hostile)
        ids.push_back(store(path, { .serial = s }));
    store(path, { .serial = "500" });
    for (size_t i = 0; i < 3; ++i) {
        FindCriteria f = anyDate();
        condition(f, 0, kUseAnd, kSerialField, kEquals, hostile[i]);
        f.LdOp = hostile[i];
        f.LdCust = hostile[i];
        const TestQuery q = BuildTestQuery(f, kAnyTestKind, {}, {}, kToday);
        // Serial, operator and customer text are all bound as values, so none of them appears in
        // the SQL.
        EXPECT_FALSE(q.sql.contains(hostile[i])) << q.sql.toStdString();
        condition(f, 0, kUseAnd, kSerialField, kIncludes, hostile[i]);
        f.LdOp.clear();
        f.LdCust.clear();
        // Includes finds exactly the one serial that contains the text literally.
        EXPECT_EQ(found(path, f), std::vector<int32_t> { ids[i] }) << hostile[i].toStdString();
    }
}

TEST_F(TestQueryDb, DatesCompareByDayAndOrStaysInsideTheFixedCriteria)
{
    // timeOfDay is a fraction of the day; because dates compare by day, 0.75 on the 5th still
    // falls inside a range that ends on the 5th.
    const int32_t early = store(path, { .serial = "A", .date = QDate(2026, 3, 4), .timeOfDay = 0.99 });
    const int32_t day = store(path, { .serial = "A", .date = QDate(2026, 3, 5), .timeOfDay = 0.75 });
    const int32_t late = store(path, { .serial = "B", .date = QDate(2026, 3, 6), .timeOfDay = 0.0 });
    FindCriteria f = anyDate();
    f.LdADat = false;
    f.LdFDat = f.LdTDat = QDate(2026, 3, 5);
    EXPECT_EQ(found(path, f), std::vector<int32_t> { day });
    f.LdTDat = QDate(2026, 3, 6);
    EXPECT_EQ(found(path, f), (std::vector<int32_t> { day, late }));
    // The date range AND (serial A OR serial B): the early A stays out.
    f.LdFDat = f.LdTDat = QDate(2026, 3, 5);
    condition(f, 0, kUseAnd, kSerialField, kEquals, "A");
    condition(f, 1, kUseOr, kSerialField, kEquals, "B");
    EXPECT_EQ(found(path, f), std::vector<int32_t> { day });
    f.LdTdy = true; // today wins over the dates
    // Dates far in the past prove that LdTdy uses kToday in their place.
    f.LdFDat = f.LdTDat = QDate(2020, 1, 1);
    EXPECT_EQ(found(path, f), std::vector<int32_t> { day });
    (void)early;
}

TEST_F(TestQueryDb, MetricValveDiameterFindsTheStoredInches)
{
    const int32_t inch = store(path, { .intakeValve = 1.5f });
    store(path, { .intakeValve = 1.51f });
    Units metric;
    // Under kHalfMetric the entered diameter is taken as millimetres: 38.1 mm is 1.5 in, so only
    // the 1.5-inch test matches.
    metric.UnitSystem = kHalfMetric;
    FindCriteria f = anyDate();
    condition(f, 0, kUseAnd, kIntakeValveField, kEquals, "38.1");
    EXPECT_EQ(found(path, f, kAnyTestKind, metric), std::vector<int32_t> { inch });
    condition(f, 0, kUseAnd, kIntakeValveField, kEquals, "1.50"); // 1.51 does not round to 1.50
    EXPECT_EQ(found(path, f, 5), std::vector<int32_t> { inch });
}

TEST_F(TestQueryDb, CustomerIsFoundByNameInTheSearchedFile)
{
    findertest::addCustomer(path, "First");
    const int32_t acme = findertest::addCustomer(path, "Acme");
    store(path, { .customerId = 1 });
    const int32_t mine = store(path, { .customerId = acme });
    FindCriteria f = anyDate();
    // The trailing space is trimmed and the name is matched among the customers of the searched
    // file, so the test of customer 1 stays out.
    f.LdCust = "Acme ";
    EXPECT_EQ(found(path, f), std::vector<int32_t> { mine });
    f.LdCust = "Nobody";
    EXPECT_TRUE(found(path, f).empty());
}

TEST_F(TestQueryDb, RowsCarryTheirIdsTextsAndLoadedMark)
{
    const int32_t carb = store(path, { .kind = 6, .name = "  CARB  " });
    const int32_t head = store(path, { .kind = 2, .name = "HEAD" });
    FindCriteria f = anyDate();
    f.ShCol = { 4, 3, 17, 0, 4 }; // name, type, intake valve dia, unused, name again
    const TestQuery q = BuildTestQuery(f, kAnyTestKind, {}, {}, kToday);
    db::Database db = db::Database::open(path);
    // head is passed as a loaded id, so only its row is marked.
    const FoundTests rows = FillTestList(db, q, f, { head }, {}, {});
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(rows.titles[2], "Int Valve Dia.");
    const FoundTest& h = rows.rows[0].id == head ? rows.rows[0] : rows.rows[1];
    const FoundTest& c = rows.rows[0].id == carb ? rows.rows[0] : rows.rows[1];
    EXPECT_TRUE(h.loaded);
    EXPECT_FALSE(c.loaded);
    // Texts are trimmed, so "  CARB  " shows as CARB; the carburetor test has no valve diameter
    // cell, while the head test shows 1.5 with four decimals and a leading space.
    EXPECT_EQ(c.texts[0], "CARB");
    EXPECT_EQ(c.texts[1], "Carburetor");
    EXPECT_EQ(c.texts[2], "");
    EXPECT_EQ(h.texts[2], " 1.5000");
    EXPECT_EQ(h.texts[4], "HEAD");
    // Notes come back with CRLF line breaks; an id with no test gives an empty string.
    EXPECT_EQ(ShowTestNotes(db, head).section("\r\n", 0, 0), "notes of HEAD");
    EXPECT_EQ(ShowTestNotes(db, 999), "");
}
