// The carburetor columns shared by a test's header and a carburetor definition.
#include "database/CarbFields.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

using namespace parvane;
using namespace parvane::database;

namespace {

// Builds table T with one column per carb field: REAL where the field has a float member, INTEGER
// otherwise. One row is inserted with defaults, so ID is 1 and every carb column is null.
db::Database tableOfCarbColumns(const testsupport::ScratchDataRoot& root)
{
    db::Database db = db::Database::create(root.file("carb.db"));
    QStringList columns { "ID INTEGER PRIMARY KEY" };
    for (const CarbField& f : carbFields())
        columns << QString::fromLatin1(f.name) + (f.single ? " REAL" : " INTEGER");
    db.exec("CREATE TABLE T (" + columns.join(", ") + ")");
    db.exec("INSERT INTO T DEFAULT VALUES");
    return db;
}

// Reads row 1 through readCarbValues. The CarbTable argument decides which defaults fill the null
// columns.
TestCondition readBack(db::Database& db, CarbTable table)
{
    db::Statement st = db.prepare("SELECT * FROM T WHERE ID = 1");
    EXPECT_TRUE(st.next());
    TestCondition c;
    readCarbValues(st.row(), table, c);
    return c;
}

} // namespace

TEST(CarbFields, EmptyColumnsReadAsEachTablesDefaults)
{
    testsupport::ScratchDataRoot root;
    db::Database db = tableOfCarbColumns(root);
    const TestCondition test = readBack(db, CarbTable::Test);
    const TestCondition def = readBack(db, CarbTable::Definition);
    for (const TestCondition* c : { &test, &def }) {
        EXPECT_EQ(c->CarbVenturis, 4);
        EXPECT_FALSE(c->CarbJetMethod);
        EXPECT_EQ(c->CarbJetSize, 1.0f);
        EXPECT_EQ(c->CarbAirBleed, 0.1f);
        EXPECT_EQ(c->CarbSecondaryBody, 2.0f);
    }
    // Only the booster sizes differ between the two: the Test defaults are 0.375 and 0.625, the
    // Definition defaults 0.
    EXPECT_EQ(test.CarbPrimaryBoosterID, 0.375f);
    EXPECT_EQ(test.CarbSecondaryBoosterOD, 0.625f);
    EXPECT_EQ(def.CarbPrimaryBoosterID, 0.0f);
    EXPECT_EQ(def.CarbSecondaryBoosterOD, 0.0f);
}

TEST(CarbFields, WrittenValuesReadBackWithTheFlagStoredMinusOne)
{
    testsupport::ScratchDataRoot root;
    db::Database db = tableOfCarbColumns(root);
    TestCondition c;
    c.CarbVenturis = 2;
    c.CarbJetMethod = true;
    float v = 0.1f;
    for (const CarbField& f : carbFields()) {
        // f.single points to a float member of TestCondition, and each one gets a distinct value:
        // 0.4, 0.7, 1.0 and so on.
        if (f.single)
            c.*f.single = (v += 0.3f);
    }
    db::ColumnValues values;
    addCarbValues(values, c);
    // addCarbValues must add exactly one entry per carb field.
    ASSERT_EQ(values.size(), carbFields().size());
    db::updateRow(db, "T", values, "ID", 1);
    // The true CarbJetMethod is stored as -1.
    EXPECT_EQ(db.scalar("SELECT JetMethod FROM T").toInt(), -1);
    const TestCondition back = readBack(db, CarbTable::Definition);
    EXPECT_EQ(back.CarbVenturis, 2);
    EXPECT_TRUE(back.CarbJetMethod);
    for (const CarbField& f : carbFields()) {
        if (f.single) {
            EXPECT_EQ(back.*f.single, c.*f.single) << f.name;
        }
    }
}
