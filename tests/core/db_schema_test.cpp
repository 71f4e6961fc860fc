/*
 * Round-trips table definitions through the Schema functions. createTable writes a TableDef and
 * describeTable reads one back; addField, convertField, renameTable and dropIndex change an
 * existing table. Each test creates a fresh database in a scratch folder, applies a change, and
 * then compares the result of describeTable and the stored rows with what is expected.
 */
#include "common/TestSupport.h"
#include "core/db/Schema.h"

#include <gtest/gtest.h>

using namespace parvane::db;

namespace {

// Marks text fields variable-length and every other type fixed, so expectSameField can compare
// attributes exactly. Callers overwrite attributes where a field needs more, as the auto-increment
// ID does.
FieldDef field(const QString& name, int type, int size = 0, std::optional<double> def = std::nullopt,
    bool required = false)
{
    FieldDef f;
    f.name = name;
    f.type = type;
    f.size = size;
    f.defaultValue = def;
    f.required = required;
    f.attributes = f.isText() ? dbVariableField : dbFixedField;
    return f;
}

// Covers most field types. TestKind is required, several numeric fields carry defaults, and Code
// refuses empty strings.
TableDef sampleTable()
{
    TableDef t;
    t.name = "TblSample";
    FieldDef id = field("ID", dbLong);
    id.attributes = dbAutoIncrField | dbFixedField;
    FieldDef nonEmpty = field("Code", dbText, 4);
    nonEmpty.allowZeroLength = false;
    t.fields = { id, field("TestKind", dbInteger, 0, 0.0, true), field("TestName", dbText, 15),
        field("IsIntake", dbBoolean), field("CylinderNo", dbByte, 0, 0.0), field("PlotColor", dbLong, 0, 0.0),
        field("AvgCFM", dbSingle, 0, 0.0), field("Total", dbDouble, 0, 2.5), field("Date", dbDate),
        field("Notes", dbMemo), nonEmpty };
    t.indexes = { { "PrimaryKey", true, true, "ID" }, { "TestName", false, false, "TestName" },
        { "Kind", false, true, "TestKind" } };
    return t;
}

void expectSameField(const FieldDef& got, const FieldDef& want)
{
    // Labels any failure below with the field name, since the caller checks every field in a loop.
    SCOPED_TRACE(want.name.toStdString());
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.type, want.type);
    EXPECT_EQ(got.attributes, want.attributes);
    EXPECT_EQ(got.required, want.required);
    EXPECT_EQ(got.size, want.size);
    EXPECT_EQ(got.allowZeroLength, want.allowZeroLength);
    // defaultValue is a std::optional<double>, so a missing default and a default of 0.0 compare
    // unequal.
    EXPECT_EQ(got.defaultValue, want.defaultValue);
}

} // namespace

TEST(DbSchema, ATableReadsBackAsItWasDefined)
{
    testsupport::ScratchDataRoot root;
    Database db = Database::create(root.file("s.db"));
    const TableDef want = sampleTable();
    createTable(db, want);
    // Looking the table up by a lower-case name must still return the name as it was defined.
    const TableDef got = describeTable(db, "tblsample");
    EXPECT_EQ(got.name, "TblSample");
    ASSERT_EQ(got.fields.size(), want.fields.size());
    // Fields are compared by position, so describeTable must return them in their defined order.
    for (size_t i = 0; i < want.fields.size(); ++i)
        expectSameField(got.fields[i], want.fields[i]);
    ASSERT_EQ(got.indexes.size(), want.indexes.size());
    // Indexes are found by name, so their order may differ.
    for (const IndexDef& w : want.indexes) {
        const IndexDef* g = got.index(w.name);
        ASSERT_NE(g, nullptr) << w.name.toStdString();
        EXPECT_EQ(g->primary, w.primary);
        EXPECT_EQ(g->unique, w.unique);
        EXPECT_EQ(g->field, w.field);
    }
    EXPECT_EQ(tableNames(db), QStringList { "TblSample" });
    EXPECT_THROW(db.execute("INSERT INTO TblSample (Code) VALUES ('')"), DbError); // zero length refused
}

TEST(DbSchema, AnAddedFieldReadsNullInOldRowsAndItsDefaultInNewOnes)
{
    testsupport::ScratchDataRoot root;
    Database db = Database::create(root.file("s.db"));
    createTable(db, sampleTable());
    // This row exists before the fields are added, so it shows how old rows read the new columns.
    db.execute("INSERT INTO TblSample (TestName, TestKind) VALUES ('old', 2)");

    addField(db, "TblSample", field("FudgeFactor", dbSingle, 0, 0.0));
    addField(db, "TblSample", field("Barometer", dbSingle));
    addField(db, "TblSample", field("Runs", dbLong, 0, 3.0, true));
    db.execute("INSERT INTO TblSample (TestName, TestKind) VALUES ('new', 3)");

    Statement st = db.prepare("SELECT * FROM TblSample ORDER BY ID");
    ASSERT_TRUE(st.next());
    // The second argument is what readSingle returns for null. The old row reads 1.0 here even
    // though FudgeFactor's default is 0.0, so adding a field leaves old rows null.
    EXPECT_EQ(st.row().readSingle("FudgeFactor", 1.0f), 1.0f);
    EXPECT_EQ(st.row().readSingle("Barometer", 29.92f), 29.92f);
    EXPECT_EQ(st.row().readLong("Runs"), 3); // required: old rows get the default
    ASSERT_TRUE(st.next());
    // The row inserted after the change gets the default 0.0, not the fallback 1.0.
    EXPECT_EQ(st.row().readSingle("FudgeFactor", 1.0f), 0.0f);
    EXPECT_EQ(describeTable(db, "TblSample").field("FudgeFactor")->defaultValue, 0.0);
    EXPECT_EQ(describeTable(db, "TblSample").indexes.size(), 3u);
}

TEST(DbSchema, AConvertedFieldKeepsEveryValueTheIndexesAndTheKeyCounter)
{
    testsupport::ScratchDataRoot root;
    Database db = Database::create(root.file("s.db"));
    createTable(db, sampleTable());
    // Extra is added by plain SQL and is not part of sampleTable, so the conversion must also
    // carry a column the TableDef does not list.
    db.exec("ALTER TABLE TblSample ADD COLUMN Extra VARCHAR(9)");
    for (int i = 0; i < 20; ++i)
        db.execute("INSERT INTO TblSample (TestName, TestKind, Extra) VALUES (?, ?, ?)",
            QString("Head %1 ported").arg(i), i, QString("x%1").arg(i));
    // Deleting the highest ID, 20, leaves the key counter at 20. The insert at the end must then
    // get 21, which holds only if the counter survives the conversion.
    db.execute("DELETE FROM TblSample WHERE ID = 20");
    // Joins ID, TestName, TestKind and Extra of every row into one string, so any lost or changed
    // value alters it.
    const QString before
        = db.scalar("SELECT group_concat(ID || TestName || TestKind || Extra) FROM TblSample").toString();

    FieldDef wider = field("TestName", dbText, 20);
    convertField(db, "TblSample", wider);

    const TableDef after = describeTable(db, "TblSample");
    EXPECT_EQ(after.field("TestName")->size, 20);
    ASSERT_NE(after.field("Extra"), nullptr);
    EXPECT_EQ(after.indexes.size(), 3u);
    EXPECT_EQ(db.scalar("SELECT group_concat(ID || TestName || TestKind || Extra) FROM TblSample").toString(),
        before);
    EXPECT_EQ(db.insert("INSERT INTO TblSample (TestKind) VALUES (100)"), 21);
}

TEST(DbSchema, ATableRenamedAsideTakesItsIndexesAlong)
{
    testsupport::ScratchDataRoot root;
    Database db = Database::create(root.file("s.db"));
    createTable(db, sampleTable());
    db.execute("INSERT INTO TblSample (TestKind) VALUES (1)");
    renameTable(db, "TblSample", "TblSample_Kept1");
    createTable(db, sampleTable()); // index names free again
    EXPECT_EQ(describeTable(db, "TblSample_Kept1").indexes.size(), 3u);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM TblSample_Kept1").toInt(), 1);
    // Only the new TblSample loses the index; the indexes of the renamed copy were counted above.
    dropIndex(db, "TblSample", "Kind");
    EXPECT_EQ(describeTable(db, "TblSample").indexes.size(), 2u);
}
