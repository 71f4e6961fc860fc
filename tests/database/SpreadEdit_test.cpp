/*
 * Tests SpreadEdit, which loads stored tests as rows of text cells and writes the edited cells
 * back, and the frmSpreadEdit window that drives it through a grid. The constants are cell indices
 * into SpreadRow::cells. Cells show values in display units and precision. The tests check that
 * saving converts only changed cells, so untouched values keep their exact stored bits. They also
 * check that a bad cell anywhere stops the whole save, and that a test deleted after loading is
 * skipped and named. Further tests confirm that loaded copies of saved tests are refreshed unless
 * being edited, that a dragged column keeps writing its own field, and that OK with no edits
 * writes nothing.
 */
#include "database/SpreadEdit.h"

#include "FinderSupport.h"
#include "common/FakeSeams.h"
#include "controls/tabulo/TabuloGrid.h"
#include "core/ProjectTests.h"
#include "database/frmSpreadEdit.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace parvane;
using namespace parvane::database;
using findertest::store;

namespace {

// Cell indices of the columns these tests touch; columns 6 and 8 are used by number below.
constexpr int kName = 1, kCylinder = 7, kBarometer = 12, kFudge = 17, kIntakeValve = 46;
constexpr int kJetMethod = 85, kJetSize = 86;

// Reads one value for the given id through a read-only connection.
QVariant storedValue(const QString& path, const QString& sql, int32_t id)
{
    db::Database db = db::Database::open(path, db::OpenMode::ReadOnly);
    return db.scalar(sql, id);
}

// Compares the floats' bytes, so a value that went through the two-decimal text and back fails
// even when it is close.
bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class SpreadEditTest : public ::testing::Test {
protected:
    // Builds a test of the given kind, lets the caller change it, and saves it as a new test. It
    // returns the id that SaveTest assigned.
    int32_t storeWith(int kind, const std::function<void(FlowTest&)>& change)
    {
        FlowTest t = findertest::makeTest({ .kind = kind });
        change(t);
        SaveTest(t, path, true);
        return t.TestID;
    }
    testsupport::ScratchDataRoot root;
    // Initialised after root, which it needs, by declaration order.
    QString path = dbtest::newDatabase(root);
};

} // namespace

TEST_F(SpreadEditTest, UntouchedCellsKeepTheirStoredBits)
{
    const int32_t id = storeWith(5, [](FlowTest& t) {
        t.Condition.Barometer = 29.874f;
        t.Condition.FudgeFactor = 1.0f;
    });
    SpreadEdit e(path, {});
    e.load({ id });
    SpreadRow& r = e.rows()[0];
    // The cell rounds 29.874 to two decimals. A fudge factor of 1.0 shows as 100.000, its value
    // times 100 with three decimals.
    EXPECT_EQ(r.cells[kBarometer], "29.87");
    EXPECT_EQ(r.cells[kFudge], "100.000");
    r.cells[kName] = "RENAMED";
    AppState st;
    // Only the name cell changed, so the barometer must keep 29.874f exactly and not the 29.87
    // that was shown.
    ASSERT_TRUE(e.save(st).ok);
    EXPECT_EQ(storedValue(path, "SELECT TestName FROM TblTest WHERE ID = ?", id).toString(), "RENAMED");
    EXPECT_TRUE(
        sameBits(storedValue(path, "SELECT Barometer FROM TblTest WHERE ID = ?", id).toFloat(), 29.874f));
    EXPECT_EQ(storedValue(path, "SELECT FudgeFactor FROM TblTest WHERE ID = ?", id).toDouble(), 1.0);
}

TEST_F(SpreadEditTest, MetricLengthsShowAndStoreInInches)
{
    const int32_t id = store(path, { .intakeValve = 1.5f });
    Units metric;
    metric.UnitSystem = kHalfMetric;
    SpreadEdit e(path, metric);
    e.load({ id });
    // In half metric, 1.5 inches shows as millimetres: 1.5 × 25.4 = 38.10, padded to seven
    // characters.
    EXPECT_EQ(e.rows()[0].cells[kIntakeValve], "  38.10");
    e.rows()[0].cells[kIntakeValve] = "38.1";
    AppState st;
    // Entering 38.1 mm stores 1.5 inches again.
    ASSERT_TRUE(e.save(st).ok);
    EXPECT_FLOAT_EQ(
        storedValue(path, "SELECT HeadIntakeVDia FROM TblManualByLift WHERE TestID = ?", id).toFloat(), 1.5f);
}

TEST_F(SpreadEditTest, JetMethodChangeReadsTheSizeAsALength)
{
    const int32_t id = storeWith(6, [](FlowTest& t) {
        t.Condition.CarbJetMethod = true;
        t.Condition.CarbJetSize = 71;
    });
    SpreadEdit e(path, {});
    e.load({ id });
    SpreadRow& r = e.rows()[0];
    // A stored CarbJetMethod of true shows as "H" and a jet size of 71 as " 71".
    EXPECT_EQ(r.cells[kJetMethod], "H");
    EXPECT_EQ(r.cells[kJetSize], " 71");
    r.cells[kJetMethod] = "P";
    r.cells[kJetSize] = "0.07";
    AppState st;
    // Switching the method to "P" stores JetMethod 0, and the size cell saved alongside it is read
    // as a length, 0.07, not as a whole number.
    ASSERT_TRUE(e.save(st).ok);
    EXPECT_EQ(storedValue(path, "SELECT JetMethod FROM TblCarbTest WHERE TestID = ?", id).toInt(), 0);
    EXPECT_FLOAT_EQ(
        storedValue(path, "SELECT JetSize FROM TblCarbTest WHERE TestID = ?", id).toFloat(), 0.07f);
}

TEST_F(SpreadEditTest, ABadCellStopsTheWholeSave)
{
    const int32_t a = store(path, { .name = "A" });
    const int32_t b = store(path, { .name = "B" });
    const QString before = dbtest::dumpRows(path);
    struct Case {
        int column;
        QString text;
    };
    // Four bad cells: cylinder 300, non-numeric barometer, a date whose month is 31, and "X" in
    // column 6. Each is tried on a fresh load.
    for (const Case& c : { Case { kCylinder, "300" }, Case { kBarometer, "abc" }, Case { 8, "31/31/2020" },
             Case { 6, "X" } }) {
        SpreadEdit e(path, {});
        e.load({ a, b });
        // Row 0 gets a valid change, so the unchanged rows prove the bad row 1 also blocked row
        // 0's write.
        e.rows()[0].cells[kName] = "CHANGED";
        e.rows()[1].cells[size_t(c.column)] = c.text;
        AppState st;
        const SpreadSave s = e.save(st);
        EXPECT_FALSE(s.ok);
        // The error names the offending test by its name in quotes.
        EXPECT_TRUE(s.error.contains("\"B\"")) << s.error.toStdString();
        EXPECT_EQ(dbtest::dumpRows(path), before);
    }
}

TEST_F(SpreadEditTest, VanishedTestIsNamedAndLoadedCopiesAreReadAgain)
{
    const int32_t a = store(path, { .name = "A" });
    const int32_t b = store(path, { .name = "B" });
    AppState st;
    st.databaseFile = path;
    // The loaded list holds A twice, as entries 1 and 2, then B as entry 3.
    for (int32_t id : { a, a, b }) {
        auto t = std::make_unique<FlowTest>();
        t->TestID = id;
        ASSERT_TRUE(ReadTest(*t, path));
        AddTestToList(st, std::move(t), true);
    }
    st.LoadedHeadTests.test(2).BeingEdited = true;
    SpreadEdit e(path, {});
    e.load({ a, b });
    // B is deleted after loading, so the save must skip it and report its name rather than fail.
    DeleteTest(b, path);
    e.rows()[0].cells[kName] = "A2";
    e.rows()[1].cells[kName] = "B2";
    const SpreadSave s = e.save(st);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.skipped, QStringList { "B" });
    // The first loaded copy of A is read again after the save. The second is being edited and
    // keeps its old name.
    EXPECT_EQ(st.LoadedHeadTests.test(1).Name(), "A2");
    EXPECT_EQ(st.LoadedHeadTests.test(2).Name(), "A"); // being edited: left alone
}

TEST_F(SpreadEditTest, AMovedColumnWritesItsOwnField)
{
    testsupport::FakeContext ctx;
    ctx->state().databaseFile = path;
    const int32_t id = store(path, { .name = "A" });
    frmSpreadEdit w(*ctx, { id });
    tabulo::TabuloGrid* g = w.grid();
    // The grid moves column 1 to 3 as a drag does, then tells the window.
    QStringList texts;
    // Reorders the texts of row 1 as a drag would, moving column 1's text to column 3 and shifting
    // columns 2 and 3 left.
    for (int16_t c = 0; c < g->Cols(); ++c)
        texts << g->TextMatrix(1, c);
    texts.move(1, 3);
    for (int16_t c = 0; c < g->Cols(); ++c)
        g->setTextMatrix(1, c, texts[c]);
    w.columnMoved(1, 3);
    // After columnMoved, the name field is looked up at grid column 3.
    EXPECT_EQ(w.gridColumn(kName), 3);
    g->setTextMatrix(1, 3, "MOVED");
    w.cellEdited(1, 3);
    w.accept();
    EXPECT_EQ(storedValue(path, "SELECT TestName FROM TblTest WHERE ID = ?", id).toString(), "MOVED");
    // HeadMfg stays empty, so no shifted cell was written to a field by its old position.
    EXPECT_EQ(storedValue(path, "SELECT HeadMfg FROM TblTest WHERE ID = ?", id).toString(), "");
    EXPECT_TRUE(ctx.prompter->texts().isEmpty());
}

// In full metric, a barometer of 29.874 and a jet size of 0.0713 would not survive the round trip
// through display text. Pressing OK without edits must still leave every row unchanged and show no
// message.
TEST_F(SpreadEditTest, OkWithoutChangesWritesNothing)
{
    testsupport::FakeContext ctx;
    ctx->state().databaseFile = path;
    Units metric;
    metric.UnitSystem = kFullMetricCmm;
    ctx->state().units = metric;
    const int32_t head = storeWith(5, [](FlowTest& t) { t.Condition.Barometer = 29.874f; });
    const int32_t carb = storeWith(6, [](FlowTest& t) { t.Condition.CarbJetSize = 0.0713f; });
    const QString before = dbtest::dumpRows(path);
    frmSpreadEdit w(*ctx, { head, carb });
    w.accept();
    EXPECT_TRUE(ctx.prompter->texts().isEmpty());
    EXPECT_EQ(dbtest::dumpRows(path), before);
}
