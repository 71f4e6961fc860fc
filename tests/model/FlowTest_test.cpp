/*
 * Tests for the FlowTest record model: how data ids reach storage columns, resizing, inserting and
 * deleting rows, wrapping notes, indexing range calibrations, sorting carburetor rows into venturi
 * groups, cloning and SameAs, the bench-kind tables, record lengths and starting a new test. The
 * helpers build a test from rows of columns 1, 3 and 4 and read the same three columns back, so
 * most checks compare plain arrays. Rows and columns count from 1. The cases expect out-of-range
 * indexes to read as zero and to drop writes.
 */
#include "model/FlowTest.h"

#include <gtest/gtest.h>

using namespace parvane;

namespace {

// Rows of (column 1, column 3, column 4): barrel or lift, flow, depression.
FlowTest withRows(int32_t kind, std::initializer_list<std::array<float, 3>> rows)
{
    FlowTest t;
    t.Condition.Kind = kind;
    // Sizes the table before writing, so that rows 1 to n exist to receive the values.
    t.setRecords(int(rows.size()));
    int r = 1;
    for (const auto& v : rows) {
        t.setFlowData(r, 1, v[0]);
        t.setFlowData(r, 3, v[1]);
        t.setFlowData(r, 4, v[2]);
        ++r;
    }
    return t;
}

// Mirrors withRows by reading columns 1, 3 and 4 of rows 1 to Records(), so a built test and its
// read-back compare directly.
std::vector<std::array<float, 3>> rowsOf(const FlowTest& t)
{
    std::vector<std::array<float, 3>> out;
    for (int r = 1; r <= t.Records(); ++r)
        out.push_back({ t.FlowData(r, 1), t.FlowData(r, 3), t.FlowData(r, 4) });
    return out;
}

// Pads a line to 57 characters, the width each of the nine note lines takes in FullLineNotes.
QString padded(const QString& s)
{
    return s + QString(57 - s.size(), u' ');
}

} // namespace

TEST(FlowTest, DataIdsAddressColumns)
{
    // Ids 1 to 32 map to the same column; 33 to 35 read columns 33 to 35 but cannot be written; 36
    // and 37 write columns 33 and 34; 74 and 75 reach columns 36 and 37; 0, 38, 76 and negative
    // ids reach nothing.
    struct Case {
        int id;
        int column; // 0: no column
        bool writable;
    } cases[] = {
        { 1, 1, true },
        { 32, 32, true },
        { 33, 33, false },
        { 34, 34, false },
        { 35, 35, false },
        { 36, 33, true },
        { 37, 34, true },
        { 74, 36, true },
        { 75, 37, true },
        { 0, 0, false },
        { 38, 0, false },
        { 76, 0, false },
        { -1, 0, false },
    };
    for (const Case& c : cases) {
        FlowTest t;
        t.setRecords(2);
        t.setFlowData(2, c.id, 7.5f);
        // Sums every clone column of row 2, so the case sees whether the write landed anywhere
        // without naming the column: a writable id totals 7.5 and any other id totals 0.
        float written = 0.0f;
        for (int col = 1; col <= FlowTest::kColumns; ++col)
            written += t.FDataForClone(col, 2);
        EXPECT_EQ(written, c.writable ? 7.5f : 0.0f) << c.id;
        // The reverse path: a value put straight into the mapped column must read back through the
        // id, e.g. column 36 through id 74.
        if (c.column) {
            t.setFDataForClone(c.column, 1, 3.0f);
            EXPECT_EQ(t.FlowData(1, c.id), 3.0f) << c.id;
        }
        // Row 3 lies past Records() (2) and row -1 lies before row 1, so both read as zero.
        EXPECT_EQ(t.FlowData(3, c.id), 0.0f) << c.id; // beyond Records
        EXPECT_EQ(t.FlowData(-1, c.id), 0.0f) << c.id;
    }
    FlowTest map;
    map.setRecords(1);
    map.setFDataForClone(3, 1, 5.0f);
    // The kind changes after column 3 is filled. From then on FlowData and setFlowData stop
    // reaching the columns: the stored 5 reads as 0, and the write through id 2 leaves column 2
    // empty.
    map.Condition.Kind = testkind::PortMap;
    map.setFlowData(1, 2, 4.0f);
    EXPECT_EQ(map.FlowData(1, 3), 0.0f);
    EXPECT_EQ(map.FDataForClone(2, 1), 0.0f);
}

TEST(FlowTest, RecordsResizeKeepsValues)
{
    // Growing keeps rows 1 and 2 and zero-fills rows 3 to 5. Shrinking to 1 drops row 2, and a
    // negative count is clamped to zero rows.
    FlowTest t = withRows(testkind::ByLiftManual, { { 0.1f, 50, 28 }, { 0.2f, 90, 28 } });
    t.setRecords(5);
    EXPECT_EQ(t.FlowData(2, 3), 90.0f);
    EXPECT_EQ(t.FlowData(5, 3), 0.0f);
    t.setRecords(1);
    EXPECT_EQ(t.FlowData(1, 3), 50.0f);
    EXPECT_EQ(t.FlowData(2, 3), 0.0f);
    t.setRecords(-4);
    EXPECT_EQ(t.Records(), 0);
}

TEST(FlowTest, InsertAndDeleteRows)
{
    const FlowTest base
        = withRows(testkind::ByLiftManual, { { 0.1f, 1, 0 }, { 0.2f, 2, 0 }, { 0.3f, 3, 0 } });
    struct Case {
        bool insert;
        int row;
        std::vector<float> flows;
    } cases[] = {
        { true, 3, { 1, 2, 3, 3 } }, // the last row duplicated
        { true, 1, { 1, 1, 2, 3 } },
        { true, 0, { 1, 2, 3 } },
        { true, 4, { 1, 2, 3 } },
        { false, 2, { 1, 3 } },
        { false, 3, { 1, 2 } },
        { false, 0, { 1, 2, 3 } },
        { false, 4, { 1, 2, 3 } },
    };
    // Each case clones the same three-row base, so edits never carry over. Inserting at row r
    // duplicates row r right after it (1 gives 1,1,2,3). Deleting removes row r. Rows 0 and 4 lie
    // outside 1..3 and leave the table unchanged.
    for (const Case& c : cases) {
        FlowTest t;
        t.Clone(base);
        c.insert ? t.InsertRow(c.row) : t.DeleteRow(c.row);
        std::vector<float> flows;
        for (const auto& r : rowsOf(t))
            flows.push_back(r[1]);
        EXPECT_EQ(flows, c.flows) << (c.insert ? "insert " : "delete ") << c.row;
    }
    // Deleting the only row leaves an empty table rather than keeping a blank row.
    FlowTest one = withRows(testkind::ByLiftManual, { { 0.1f, 1, 0 } });
    one.DeleteRow(1);
    EXPECT_EQ(one.Records(), 0);
}

TEST(FlowTest, NotesWrapIntoNineLines)
{
    const QString word60 = QString(60, u'x');
    // Ten CR LF lines check that only the first nine are kept.
    const QString ten = QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10");
    const QString words = QStringLiteral("The quick brown fox jumps over the lazy dog and keeps running far");
    // CR LF, a lone CR and a lone LF each end a line, and an empty line between two breaks is
    // kept. Text wraps at the last space that fits in 57 characters, as in the words case: "keeps"
    // ends at character 53, and adding " running" would reach 61. A run of 60 x's has no space, so
    // it is cut at 57, leaving 3.
    struct Case {
        QString text;
        QStringList lines; // leading lines; the rest are empty
    } cases[] = {
        { ten, { "1", "2", "3", "4", "5", "6", "7", "8", "9" } },
        { word60, { QString(57, u'x'), "xxx" } },
        { "a\r\nb", { "a", "b" } },
        { "a\rb", { "a", "b" } },
        { "a\nb", { "a", "b" } }, // a bare line feed breaks the line too
        { "a\r\n\r\nb", { "a", "", "b" } },
        { "short words fit whole", { "short words fit whole" } },
        { QString(57, u'y'), { QString(57, u'y') } },
        { QString(57, u'y') + " next", { QString(57, u'y'), "next" } },
        { words, { "The quick brown fox jumps over the lazy dog and keeps", "running far" } },
        { QString(), {} },
    };
    for (const Case& c : cases) {
        FlowTest t;
        t.setNotes(c.text);
        QString expectedFull;
        QString expectedNotes;
        // Builds both expected forms over all nine lines. FullLineNotes pads every line to 57 with
        // no separators (513 characters). Notes ends every line with CR LF, so empty text still
        // gives nine empty CR LF lines.
        for (int i = 0; i < 9; ++i) {
            const QString line = i < c.lines.size() ? c.lines[i] : QString();
            expectedFull += padded(line);
            expectedNotes += line + "\r\n";
        }
        EXPECT_EQ(t.FullLineNotes(), expectedFull) << c.text.toStdString();
        EXPECT_EQ(t.Notes(), expectedNotes) << c.text.toStdString();
    }
}

TEST(FlowTest, RangeCalibrationsAndVenturiEntriesByIndex)
{
    FlowTest t;
    // Intake entries hold 1 to 12 and exhaust entries hold -1 to -12, so reading a value back
    // shows which table an index reached.
    for (int i = 1; i <= 12; ++i) {
        t.setIntakeRangeCal(i, float(i));
        t.setExhaustRangeCal(i, float(-i));
    }
    // A positive index reads the intake table and a negative one the exhaust table: -3 reads
    // exhaust entry 3, which holds -3.
    EXPECT_EQ(t.IERangeCal(-3), -3.0f);
    EXPECT_EQ(t.IERangeCal(12), 12.0f);
    // Indexes 0 and ±13 read zero, and their writes are dropped, as IntakeRangeCal(13) staying 0
    // confirms.
    for (int i : { 0, 13, -13 }) {
        EXPECT_EQ(t.IERangeCal(i), 0.0f) << i;
        t.setIERangeCal(i, 99.0f);
    }
    EXPECT_EQ(t.IntakeRangeCal(13), 0.0f);
    t.setIERangeCal(-12, 5.0f);
    EXPECT_EQ(t.ExhaustRangeCal(12), 5.0f);
    // Venturi entry 6 lies past the last group (5 is the total), so the write is dropped and the
    // count still reads 0.
    t.setVenturiRecs(6, 1, 1);
    EXPECT_EQ(t.VenturiRecsCount(6), 0);
}

TEST(FlowTest, SortsCarburetorRowsByBarrelThenDepression)
{
    // Barrel 2 entered first, barrel 1 second, depressions out of order.
    FlowTest t = withRows(testkind::Carburetor,
        { { 2, 200, 10 }, { 2, 300, 20 }, { 2, 150, 5 }, { 1, 310, 20 }, { 1, 100, 5 }, { 1, 250, 15 },
            { 1, 205, 10 } });
    t.Condition.CarbVenturis = 2;
    // Sorting orders rows by barrel and then by depression. Entries 1 to 4 record each barrel's
    // first row and row count. Entry 5 names the barrel holding the highest depression, and that
    // barrel's flows are copied into column 19.
    t.SortCarbTestRecords();
    const std::vector<std::array<float, 3>> expected = { { 1, 100, 5 }, { 1, 205, 10 }, { 1, 250, 15 },
        { 1, 310, 20 }, { 2, 150, 5 }, { 2, 200, 10 }, { 2, 300, 20 } };
    EXPECT_EQ(rowsOf(t), expected);
    EXPECT_EQ(t.VenturiRecsFirst(1), 1);
    EXPECT_EQ(t.VenturiRecsCount(1), 4);
    EXPECT_EQ(t.VenturiRecsFirst(2), 5);
    EXPECT_EQ(t.VenturiRecsCount(2), 3);
    EXPECT_EQ(t.VenturiRecsCount(0), 0);
    // Highest depression first met in barrel 1 (rows 4 and 7 tie at 20).
    EXPECT_EQ(t.VenturiRecsFirst(5), 1);
    EXPECT_EQ(t.VenturiRecsCount(5), 4);
    for (int r = 1; r <= 7; ++r)
        EXPECT_EQ(t.FlowData(r, 19), r <= 4 ? t.FlowData(r, 3) : 0.0f) << r;
}

TEST(FlowTest, SortCarbTestRecordsEdgeCases)
{
    // One venturi: entry 1 is the whole-carburetor entry.
    FlowTest one = withRows(testkind::Carburetor, { { 0, 300, 20 }, { 0, 100, 5 } });
    one.Condition.CarbVenturis = 1;
    one.SortCarbTestRecords();
    EXPECT_EQ(one.VenturiRecsFirst(1), 1);
    EXPECT_EQ(one.VenturiRecsCount(1), 2);
    // The total group here spans both rows, so it equals entry 1.
    EXPECT_EQ(one.VenturiRecsCount(5), 2);

    // The highest depression on a barrel outside 0..4 leaves the total group empty.
    FlowTest odd = withRows(testkind::Carburetor, { { 1, 100, 5 }, { 7, 300, 30 } });
    odd.SortCarbTestRecords();
    EXPECT_EQ(odd.VenturiRecsCount(1), 1);
    EXPECT_EQ(odd.VenturiRecsCount(5), 0);
    EXPECT_EQ(odd.VenturiRecsFirst(5), 0);
    EXPECT_EQ(odd.FlowData(1, 19), 0.0f);

    // No depression above 0: no total group.
    FlowTest flat = withRows(testkind::Carburetor, { { 1, 100, 0 } });
    flat.SortCarbTestRecords();
    EXPECT_EQ(flat.VenturiRecsCount(5), 0);

    // Not a carburetor test: left alone.
    FlowTest head = withRows(testkind::ByLiftManual, { { 2, 1, 1 }, { 1, 2, 2 } });
    head.SortCarbTestRecords();
    EXPECT_EQ(head.FlowData(1, 1), 2.0f);
}

TEST(FlowTest, CloneCopiesEverythingAndSameAsNoticesEachChange)
{
    FlowTest a = withRows(testkind::Carburetor, { { 1, 100, 5 }, { 1, 200, 10 } });
    a.BenchFileName = "Bench A";
    a.BenchKind = 31;
    a.InDB = true;
    a.TestID = 12;
    a.CustomerID = 4;
    a.Operator = "op";
    a.AvgCfm = 150.0f;
    a.MaxCfm = 200.0f;
    a.PlotColor = 0xFF;
    a.PathFile = "/x/y.tk";
    a.RecordLength = 11;
    a.setNotes("note");
    a.setIERangeCal(-7, 1.5f);
    a.SortCarbTestRecords();
    a.BeingEdited = true;

    FlowTest b;
    // Clone copies every compared field but does not carry BeingEdited, so b reads false although
    // a was being edited.
    b.Clone(a);
    EXPECT_TRUE(b.SameAs(a));
    EXPECT_FALSE(b.BeingEdited);
    EXPECT_EQ(b.VenturiRecsCount(1), 2);
    EXPECT_EQ(b.FlowData(2, 3), 200.0f);

    using Change = std::function<void(FlowTest&)>;
    // Each change is applied alone to a fresh clone, and any one of them must make SameAs false.
    // Together they show that the comparison covers cells, notes, record count, venturi entries,
    // range calibrations, each header field and the condition.
    const std::vector<std::pair<const char*, Change>> changes = {
        { "cell", [](FlowTest& t) { t.setFDataForClone(37, 0, 1.0f); } },
        { "note", [](FlowTest& t) { t.setNotes("nota"); } },
        { "records", [](FlowTest& t) { t.setRecords(3); } },
        { "venturi", [](FlowTest& t) { t.setVenturiRecs(0, 1, 1); } },
        { "range", [](FlowTest& t) { t.setIERangeCal(12, 1.0f); } },
        { "bench file", [](FlowTest& t) { t.BenchFileName = "B"; } },
        { "bench kind", [](FlowTest& t) { t.BenchKind = 1; } },
        { "in db", [](FlowTest& t) { t.InDB = false; } },
        { "test id", [](FlowTest& t) { t.TestID = 13; } },
        { "customer", [](FlowTest& t) { t.CustomerID = 5; } },
        { "operator", [](FlowTest& t) { t.Operator = "Op"; } },
        { "avg", [](FlowTest& t) { t.AvgCfm = 151.0f; } },
        { "max", [](FlowTest& t) { t.MaxCfm = 201.0f; } },
        { "colour", [](FlowTest& t) { t.PlotColor = 0xFE; } },
        { "path", [](FlowTest& t) { t.PathFile = "/x/z.tk"; } },
        { "record length", [](FlowTest& t) { t.RecordLength = 12; } },
        { "condition", [](FlowTest& t) { t.Condition.setCustomData(3, "c"); } },
    };
    for (const auto& [what, change] : changes) {
        FlowTest c;
        c.Clone(a);
        change(c);
        EXPECT_FALSE(c.SameAs(a)) << what;
    }
    FlowTest c;
    c.Clone(a);
    // BeingEdited is the one field SameAs ignores: differing on it alone still compares equal.
    c.BeingEdited = true;
    EXPECT_TRUE(c.SameAs(a));
}

TEST(FlowTest, PortMapRowsAreNotCompared)
{
    FlowTest a;
    a.Condition.Kind = testkind::PortMap;
    a.setRecords(1);
    FlowTest b;
    b.Clone(a);
    // setFlowData writes nothing while the kind is PortMap, so the kind is switched to by-lift for
    // the write and back afterwards. SameAs then skips the flow rows of a port map, and the 9 goes
    // unnoticed.
    b.Condition.Kind = testkind::ByLiftManual;
    b.setFlowData(1, 3, 9.0f);
    b.Condition.Kind = testkind::PortMap;
    EXPECT_TRUE(b.SameAs(a));
}

TEST(FlowTest, BenchBrandAndMaxRangeTables)
{
    struct Case {
        int32_t kind;
        int32_t brand;
        int32_t maxRange;
    } cases[] = {
        { 0, 0, 9 },
        { 1, 1, 6 },
        { 4, 1, 6 },
        { 8, 2, 10 },
        { 9, 2, 10 },
        { 10, 3, 9 },
        { 20, 4, 6 },
        { 31, 5, 1 },
        { 35, 5, 1 },
        { 50, 5, 1 },
        { 40, 6, 1 },
        { 60, 7, 10 },
        { 70, 8, 6 },
        { 80, 9, 6 },
        { 100, 11, 9 },
        { 110, 12, 1 },
        { 120, 13, 2 },
        { 121, 13, 6 },
        { 122, 13, 8 },
        { 123, 13, 4 },
        { 140, 15, 7 },
        { 5, 0, 1 },
        { 130, 0, 1 },
    };
    // Each bench kind maps through fixed tables to a brand and a maximum range. Kinds 5 and 130
    // are not in them and fall back to brand 0 and range 1.
    for (const Case& c : cases) {
        FlowTest t;
        t.BenchKind = c.kind;
        EXPECT_EQ(t.BenchBrand(), c.brand) << c.kind;
        EXPECT_EQ(t.MaxRange(), c.maxRange) << c.kind;
    }
    struct Range90 {
        float cal10;
        int32_t maxRange;
    } cases90[]
        = { { 2.0f, 2 }, { 3.0f, 3 }, { 2.6f, 3 }, { -1.0f, 1 }, { 4.0f, 1 }, { 0.0f, 1 }, { 0.4f, 1 } };
    // For bench kind 90 the range comes from intake calibration 10, rounded: 2.0 gives 2, while
    // 2.6 and 3.0 give 3. Values that do not round to 2 or 3 (-1, 0, 0.4, 4) give 1.
    for (const Range90& c : cases90) {
        FlowTest t;
        t.BenchKind = 90;
        t.setIntakeRangeCal(10, c.cal10);
        EXPECT_EQ(t.BenchBrand(), 10);
        EXPECT_EQ(t.MaxRange(), c.maxRange) << c.cal10;
    }
}

TEST(FlowTest, RecordLengthByKind)
{
    struct Case {
        int32_t kind;
        int16_t pitot;
        int16_t length;
    } cases[] = {
        { 0, 0, 10 },
        { 3, 0, 10 },
        { 1, 0, 9 },
        { 10, 0, 9 },
        { 2, 0, 11 },
        { 5, -1, 12 },
        { 5, 4, 15 },
        { 2, -2, 11 },
        { 6, 3, 11 },
    };
    // Kind 5 grows with PitotPerLift: -1 gives 12 and 4 gives 15. Kinds 2 and 6 stay at 11
    // whatever PitotPerLift holds.
    for (const Case& c : cases) {
        FlowTest t;
        t.Condition.Kind = c.kind;
        t.Condition.PitotPerLift = c.pitot;
        t.SetRecordLength();
        EXPECT_EQ(t.RecordLength, c.length) << c.kind;
    }
    FlowTest map;
    map.Condition.Kind = testkind::PortMap;
    map.Condition.setPlaneKind(1, 1); // wall 4 x 5: 14 regions
    map.Condition.setPlaneWallRow(1, 4);
    map.Condition.setPlaneCenterCol(1, 5);
    map.Condition.setPlaneKind(3, 3); // rows and columns 4 + 5
    map.Condition.setPlaneWallRow(3, 4);
    map.Condition.setPlaneCenterCol(3, 5);
    // For a port map the length is summed over planes, each adding two per region plus two: 14
    // regions give 30 and 9 give 20, 50 in all. Records becomes 2, one row for each plane
    // configured here.
    map.SetRecordLength();
    EXPECT_EQ(map.RecordLength, (14 * 2 + 2) + (9 * 2 + 2));
    EXPECT_EQ(map.Records(), 2);
}

TEST(FlowTest, StartNewTestTakesTheCurrentSetup)
{
    TestCondition current;
    current.Kind = testkind::ByLiftAuto;
    current.Name = "setup";
    current.setLift(1, 0.1f);
    current.DryBulb = 70.0f;
    current.WetBulb = 60.0f;
    NewTestSource src;
    src.condition = &current;
    src.testName = "TEST NO 000007";
    src.today = dateToDays(QDate(2026, 12, 13));
    src.timeText = "9:41:07 AM";
    src.customerID = 3;
    src.operatorName = "ann";
    src.benchKind = 31;
    src.intakeRange[0] = 1.5f;
    src.exhaustRange[11] = 2.5f;
    FlowTest t;
    t.TestID = 5;
    // The source condition is copied rather than shared. The test's kind becomes by-lift manual,
    // while current keeps ByLiftAuto.
    StartNewTest(t, src);
    EXPECT_EQ(t.Condition.Kind, testkind::ByLiftManual);
    EXPECT_EQ(t.Name(), QStringLiteral("TEST NO 000007"));
    EXPECT_EQ(t.Condition.Lift(1), 0.1f);
    EXPECT_EQ(daysToDate(t.Condition.TheDate), QDate(2026, 12, 13));
    // The time drops its seconds. The barometer is not taken from the source and comes out as
    // 29.92. HRatio is expected above zero given the bulb readings.
    EXPECT_EQ(t.Condition.TheTime, QStringLiteral("9:41 AM"));
    EXPECT_EQ(t.Condition.Barometer, 29.92f);
    EXPECT_GT(t.Condition.HRatio, 0.0f);
    EXPECT_EQ(t.CustomerID, 3);
    EXPECT_EQ(t.Operator, QStringLiteral("ann"));
    EXPECT_EQ(t.BenchKind, 31);
    // Source arrays count from 0, so intakeRange[0] becomes index 1 and exhaustRange[11] becomes
    // index -12.
    EXPECT_EQ(t.IERangeCal(1), 1.5f);
    EXPECT_EQ(t.IERangeCal(-12), 2.5f);
    // TestID is reset to -1, whatever the test held before (5 here).
    EXPECT_EQ(t.TestID, -1);
    EXPECT_EQ(current.Kind, testkind::ByLiftAuto);
}

TEST(FlowTest, SmallHelpers)
{
    // Only the trailing ":ss" is removed, and an AM/PM suffix is kept. Text without colons is
    // returned as it is.
    EXPECT_EQ(timeWithoutSeconds("14:05:59"), QStringLiteral("14:05"));
    EXPECT_EQ(timeWithoutSeconds("2:05:59 PM"), QStringLiteral("2:05 PM"));
    EXPECT_EQ(timeWithoutSeconds("noon"), QStringLiteral("noon"));
    // Day 0 is 30 December 1899, and daysToDate reverses dateToDays.
    EXPECT_EQ(dateToDays(QDate(1899, 12, 30)), 0.0);
    EXPECT_EQ(daysToDate(dateToDays(QDate(2001, 2, 3))), QDate(2001, 2, 3));
    FlowTest t;
    // setName strips spaces and NUL characters from both ends but keeps the text between them.
    t.setName(QStringLiteral("  \u0000name \u0000 "));
    EXPECT_EQ(t.Name(), QStringLiteral("name"));
}
