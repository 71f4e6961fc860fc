/*
 * Tests the CSV export of tests. csvText quotes a field holding a comma, quote or line break,
 * doubles any quotes inside it, and puts an apostrophe before a leading =, +, - or @. testsCsv,
 * given a head test, a port map and a carb test plus a customer lookup, must match a stored golden
 * table exactly. TestFinder's exportCsv writes either one file for all tests or one file per test,
 * depending on the answer to its prompt.
 */
#include "database/TestCsv.h"

#include "FinderSupport.h"
#include "common/FakeSeams.h"
#include "database/TestFinder.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace parvane;
using namespace parvane::database;

namespace {

// Returns an empty string when the golden file cannot be opened, so the comparison then fails.
QString golden(const QString& name)
{
    QFile f(testsupport::fixturePath("csv/" + name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A head test of two rows with awkward texts, a port map of one plane and a
// two-barrel carburetor test of two points on its first barrel.
std::vector<FlowTest> fixtureTests()
{
    std::vector<FlowTest> out(3);
    FlowTest& h = out[0];
    // The name, maker, model number and description begin with =, or contain a comma and quotes,
    // or begin with -, or hold non-ASCII text and @, to exercise the quoting rules.
    h = findertest::makeTest({ .kind = 5, .name = "=SUM(A1)" });
    h.TestID = 12;
    h.Condition.HeadMfg = "Smith, \"Jr\"";
    h.Condition.HeadModelNo = "-2";
    h.Condition.HeadDescription = "Köpf @top";
    h.Condition.TheTime = "10:11";
    h.setRecords(2);
    for (int r = 1; r <= 2; ++r) {
        // setFDataForClone takes the column first and the row second, the reverse order of
        // setFlowData.
        h.setFDataForClone(flowcol::Lift, r, 0.1f * float(r));
        h.setFDataForClone(flowcol::ACFM, r, 50.0f * float(r));
        h.setFDataForClone(flowcol::CCFM, r, 51.5f * float(r));
        h.setFDataForClone(flowcol::Depression, r, 28.0f);
    }
    FlowTest& m = out[1];
    m = findertest::makeTest({ .kind = 4, .name = "MAP" });
    m.TestID = 13;
    m.Condition.setPlaneKind(1, 2);
    m.Condition.setPlaneWallRow(1, 1);
    m.Condition.setPlaneCenterCol(1, 2);
    m.Condition.setPlaneInches(1, 1, 0.25f);
    m.Condition.setPlaneVelocity(1, 1, 200.0f);
    m.Condition.setPlaneInches(1, 2, 0.5f);
    m.Condition.setPlaneVelocity(1, 2, 180.0f);
    FlowTest& c = out[2];
    c = findertest::makeTest({ .kind = 6, .name = "CARB" });
    c.TestID = 14;
    c.Condition.CarbVenturis = 2;
    c.setRecords(2);
    for (int r = 1; r <= 2; ++r) {
        c.setFDataForClone(flowcol::Barrel, r, 1);
        c.setFDataForClone(flowcol::ACFM, r, 300.0f * float(r));
        c.setFDataForClone(flowcol::CCFM, r, 310.0f * float(r));
        c.setFDataForClone(flowcol::Depression, r, 13.6f * float(r));
        c.setFDataForClone(flowcol::ActualDepr, r, 13.6f * float(r));
    }
    // The carb rows are sorted, as loaded carb tests are.
    c.SortCarbTestRecords();
    return out;
}

} // namespace

TEST(TestCsv, FieldsAreQuotedAndFormulasDisarmed)
{
    struct Case {
        QString in, out;
    };
    for (const Case& c :
        { Case { "plain", "plain" }, Case { "a,b", "\"a,b\"" }, Case { "say \"hi\"", "\"say \"\"hi\"\"\"" },
            Case { "=1+2", "'=1+2" }, Case { "+1", "'+1" }, Case { "-x", "'-x" }, Case { "@A1", "'@A1" },
            Case { "two\r\nlines", "\"two\r\nlines\"" }, Case { "=a,b", "\"'=a,b\"" } })
        EXPECT_EQ(csvText(c.in), c.out) << c.in.toStdString();
}

TEST(TestCsv, MatchesTheGoldenTable)
{
    AppState st;
    st.items = buildDataItemTables();
    const std::vector<FlowTest> tests = fixtureTests();
    const QString text = testsCsv({ &tests[0], &tests[1], &tests[2] }, st,
        [](const FlowTest& t) { return t.TestID == 12 ? QStringLiteral("Acme") : QString(); });
    const QString expected = golden("three-tests.csv");
    // On a mismatch, the actual text is saved in the temp folder so it can be compared with the
    // golden file.
    if (text != expected) {
        QFile out(QDir::temp().filePath("three-tests.actual.csv"));
        if (out.open(QIODevice::WriteOnly))
            out.write(text.toUtf8());
    }
    EXPECT_EQ(text, expected);
}

TEST(TestCsv, FinderWritesOneFileOrOnePerTest)
{
    testsupport::ScratchDataRoot root;
    testsupport::FakeContext ctx;
    const QString path = dbtest::newDatabase(root);
    ctx->state().databaseFile = path;
    ctx->state().items = buildDataItemTables();
    const int32_t a = findertest::store(path, { .name = "A" });
    const int32_t b = findertest::store(path, { .name = "B/2" });
    TestFinder f(*ctx, FinderMode::ExportCsv);
    const QString file = root.file("out.csv");
    ctx.fileDialog->answers = { file, file };
    // Answering No writes one combined file, and Yes writes one file per test, to the same chosen
    // path.
    ctx.prompter->answers = { Answer::No, Answer::Yes };
    EXPECT_EQ(f.exportCsv({ a, b }).done, 2);
    // The combined file has three line ends, one more than a single test's file, for the second
    // test.
    EXPECT_EQ(dbtest::bytesOf(file).count("\r\n"), 3);
    EXPECT_EQ(f.exportCsv({ a, b }).done, 2);
    // Per-test files add the test's name and a number to the chosen name, with the "/" in "B/2"
    // written as "_".
    EXPECT_TRUE(QFile::exists(root.file("out-B_2-2.csv")));
    EXPECT_EQ(dbtest::bytesOf(root.file("out-A-1.csv")).count("\r\n"), 2);
}
