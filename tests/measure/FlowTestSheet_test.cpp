// The data sheet over a real grid: which columns show, the text forms of
// ranges and venturis, writing the sheet back in x order, the row edits and
// the column order kept through a project file.
#include "controls/tabulo/TabuloGrid.h"
#include "core/IniFile.h"
#include "core/ProjectFile.h"
#include "core/ProjectHooks.h"
#include "measure/FlowTestSheet.h"
#include "model/FlowCalc.h"

#include <gtest/gtest.h>

using namespace parvane;
using namespace parvane::measure;

namespace {

// A fixed date for the defaults and the project write and read, so results do not depend on the
// day the test runs.
const QDate kToday(2024, 5, 17);

// Bench kind 2, an intake test with a 1.5 valve diameter, and range calibrations 30, 60 … 180 for
// ranges 1 to 6. The C number locale fixes the decimal point in cell texts.
struct SheetRig {
    AppState st;
    FlowTest test;
    tabulo::TabuloGrid grid;
    std::unique_ptr<FlowTestSheet> sheet;

    explicit SheetRig(int benchKind = 2, int kind = testkind::ByLiftManual)
    {
        DefaultIniValues(st, kToday);
        grid.setNumberLocale(QLocale::c());
        test.BenchKind = benchKind;
        test.Condition.Kind = kind;
        test.Condition.IsIntake = true;
        test.Condition.HeadIntake.VDia = 1.5f;
        test.Condition.FudgeFactor = 1;
        test.Condition.Barometer = 29.92f;
        for (int i = 1; i <= 6; ++i)
            test.setIntakeRangeCal(i, 30.0f * float(i));
        sheet = std::make_unique<FlowTestSheet>(st);
    }
    // RealTimeTest and the argument to ConfigureSheet are always opposites here.
    void configure(bool realTime = true)
    {
        sheet->setSheet(&grid);
        sheet->setATest(&test);
        sheet->RealTimeTest = realTime;
        sheet->ConfigureSheet(!realTime);
    }
    // Rows of (lift, depression, temperature, range, percent).
    void rows(std::initializer_list<std::array<float, 5>> values)
    {
        test.setRecords(int(values.size()));
        int r = 0;
        for (const auto& v : values) {
            ++r;
            test.setFlowData(r, 1, v[0]);
            test.setFlowData(r, 4, v[1]);
            test.setFlowData(r, 5, v[1]);
            test.setFlowData(r, 31, v[2]);
            test.setFlowData(r, 36, v[3]);
            test.setFlowData(r, 37, v[4]);
        }
    }
    // positionOf maps a column id to its current grid position, so cell lookups still work after a
    // column is moved.
    QString cell(int row, int id) const
    {
        return grid.TextMatrix(int16_t(row), int16_t(sheet->positionOf(id)));
    }
    void setCell(int row, int id, const QString& text)
    {
        grid.setTextMatrix(int16_t(row), int16_t(sheet->positionOf(id)), text);
    }
    // Reads the header row from grid column 1 on, trimmed.
    QStringList titles() const
    {
        QStringList t;
        for (int c = 1; c < grid.Cols(); ++c)
            t << grid.TextMatrix(0, int16_t(c)).trimmed();
        return t;
    }
};

} // namespace

// Range 0 shows as E1. Range 14 with 6 ranges shows as I1. Brands 5 and 12 show only the side
// letter. Parsing ignores case and spaces, reads a bare "I" as 1, reads "E25" as -1, and reads an
// unknown letter as 0.
TEST(FlowTestSheet, RangeAndVenturiTexts)
{
    struct Case {
        float r;
        int brand;
        const char* text;
    };
    for (const Case& c : { Case { 3, 1, "I3" }, Case { -2, 1, "E2" }, Case { 0, 1, "E1" },
             Case { 14, 1, "I1" }, Case { -3, 5, "E" }, Case { 2, 12, "I" } })
        EXPECT_EQ(RangeText(c.r, c.brand, 6), QString::fromLatin1(c.text)) << c.r;
    EXPECT_EQ(ParseRangeText(" e3 "), -3);
    EXPECT_EQ(ParseRangeText("I12"), 12);
    EXPECT_EQ(ParseRangeText("I"), 1);
    EXPECT_EQ(ParseRangeText("E25"), -1);
    EXPECT_EQ(ParseRangeText("X3"), 0);
    EXPECT_EQ(VenturiText(3, 4), "LR");
    EXPECT_EQ(VenturiText(4, 2), "R");
    EXPECT_EQ(VenturiText(1, 1), "ALL");
    EXPECT_EQ(ParseVenturiText(" front"), 1);
    EXPECT_EQ(ParseVenturiText("REAR"), 3);
    EXPECT_EQ(ParseVenturiText("middle"), 0);
}

// Bench kind 130 drops the temperature, range, percent and first velocity columns. Velocity
// columns follow PitotPerLift: 3 shows VEL 3 but not VEL 4.
TEST(FlowTestSheet, ColumnsFollowTestAndBench)
{
    SheetRig a;
    a.configure();
    EXPECT_EQ(a.titles(),
        (QStringList { "No.", "LIFT", "DEPR", "TEMP", "RANGE", "PERCENT", "ACFM", "CCFM", "ACTUAL DEPR",
            "EXTRA", "SWIRL", "TUMBLE L", "TUMBLE R" }));
    SheetRig b(130);
    b.configure();
    for (const char* absent : { "TEMP", "RANGE", "PERCENT", "VEL 1" })
        EXPECT_FALSE(b.titles().contains(absent)) << absent;
    SheetRig c(2, testkind::ByLiftManual);
    c.test.Condition.PitotPerLift = 3;
    c.configure();
    EXPECT_TRUE(c.titles().contains("VEL 3"));
    EXPECT_FALSE(c.titles().contains("VEL 4"));
}

// The rows start out of lift order (0.3, 0.1, 0.2) and come back sorted. Column 8 moves with each
// row: lift 0.1 was row 2 (200), 0.2 was row 3 (300), and 0.3 was row 1 (100). Row 1's range is
// now 1, from the old row 2.
TEST(FlowTestSheet, RowsGoBackInLiftOrderWithWhatTheSheetDoesNotShow)
{
    SheetRig s;
    s.rows({ { 0.3f, 28, 70, 2, 60 }, { 0.1f, 28, 70, 1, 40 }, { 0.2f, 28, 70, 1, 80 } });
    // Velocity 1 is hidden in this sheet; it belongs to its row all the same.
    for (int r = 1; r <= 3; ++r)
        s.test.setFlowData(r, 8, float(r * 100));
    s.configure();
    s.sheet->FillSheet();
    s.sheet->RetreiveSheet();
    ASSERT_EQ(s.test.Records(), 3);
    EXPECT_FLOAT_EQ(s.test.FlowData(1, 1), 0.1f);
    EXPECT_FLOAT_EQ(s.test.FlowData(2, 1), 0.2f);
    EXPECT_FLOAT_EQ(s.test.FlowData(3, 1), 0.3f);
    EXPECT_FLOAT_EQ(s.test.FlowData(1, 8), 200.0f);
    EXPECT_FLOAT_EQ(s.test.FlowData(2, 8), 300.0f);
    EXPECT_FLOAT_EQ(s.test.FlowData(3, 8), 100.0f);
    EXPECT_EQ(s.cell(1, sheetcol::Lift).trimmed(), "0.3000"); // the grid keeps its order
    EXPECT_FLOAT_EQ(s.test.FlowData(1, 36), 1.0f);
}

// Emptying row 4's depression keeps rows 1 to 3 only. The second part has 45 records, but the
// sheet shows 40 rows; reading the sheet back keeps all 45, including lift 0.45 in row 45.
TEST(FlowTestSheet, AnEmptiedCellEndsTheTestAndRowsBeyondTheSheetStay)
{
    SheetRig s;
    s.rows({ { 0.1f, 28, 70, 1, 40 }, { 0.2f, 28, 70, 1, 50 }, { 0.3f, 28, 70, 1, 60 },
        { 0.4f, 28, 70, 1, 70 }, { 0.5f, 28, 70, 1, 80 } });
    s.configure();
    s.sheet->FillSheet();
    s.setCell(4, sheetcol::Depr, QString());
    s.sheet->RetreiveSheet();
    EXPECT_EQ(s.test.Records(), 3);

    SheetRig big;
    big.test.setRecords(45);
    for (int r = 1; r <= 45; ++r) {
        big.test.setFlowData(r, 1, 0.01f * float(r));
        big.test.setFlowData(r, 4, 28);
        big.test.setFlowData(r, 31, 70);
        big.test.setFlowData(r, 36, 1);
        big.test.setFlowData(r, 37, 50);
    }
    big.configure();
    big.sheet->FillSheet();
    EXPECT_EQ(big.sheet->UsedRows(), 40);
    big.sheet->RetreiveSheet();
    ASSERT_EQ(big.test.Records(), 45);
    EXPECT_FLOAT_EQ(big.test.FlowData(45, 1), 0.45f);
}

// The cell shows 0.1235, but an untouched cell gives back the stored 0.12345 and 28.004, not the
// rounded text.
TEST(FlowTestSheet, UnchangedCellsKeepTheirDigits)
{
    SheetRig s;
    s.rows({ { 0.12345f, 28.004f, 70, 1, 40 } });
    s.configure();
    s.sheet->FillSheet();
    EXPECT_EQ(s.cell(1, sheetcol::Lift).trimmed(), "0.1235");
    s.sheet->RetreiveSheet();
    EXPECT_FLOAT_EQ(s.test.FlowData(1, 1), 0.12345f);
    EXPECT_FLOAT_EQ(s.test.FlowData(1, 4), 28.004f);
}

// Typed "e3" is stored as -3 and redrawn as "E3". "X3" parses to 0, which is stored as -1 and
// redrawn as "E1", the same text RangeText gives for 0.
TEST(FlowTestSheet, ARangeOfNeitherSideIsStoredAsTheE1ItShows)
{
    SheetRig s;
    s.rows({ { 0.1f, 28, 70, 2, 40 } });
    s.configure(false);
    s.sheet->FillSheet();
    const int pos = s.sheet->positionOf(sheetcol::Range);
    s.setCell(1, sheetcol::Range, "e3");
    s.sheet->DataChange(1, pos);
    EXPECT_EQ(s.cell(1, sheetcol::Range), "E3");
    EXPECT_FLOAT_EQ(s.test.FlowData(1, 36), -3.0f);
    s.setCell(1, sheetcol::Range, "X3");
    s.sheet->StoreCell(1, 1, pos);
    EXPECT_FLOAT_EQ(s.test.FlowData(1, 36), -1.0f);
    s.sheet->DataChange(1, pos);
    EXPECT_EQ(s.cell(1, sheetcol::Range), "E1");
    EXPECT_FLOAT_EQ(s.test.FlowData(1, 36), -1.0f);
}

// With 40 records the sheet is full, so InsertRow fails and both counts stay at 40. After deleting
// row 2, the insert at row 2 succeeds and copies the row below it.
TEST(FlowTestSheet, InsertingIntoAFullSheetIsRefused)
{
    SheetRig s;
    s.test.setRecords(40);
    for (int r = 1; r <= 40; ++r) {
        s.test.setFlowData(r, 1, 0.01f * float(r));
        s.test.setFlowData(r, 4, 28);
        s.test.setFlowData(r, 31, 70);
        s.test.setFlowData(r, 36, 1);
    }
    s.configure();
    s.sheet->FillSheet();
    s.grid.setHLRow(40);
    EXPECT_FALSE(s.sheet->InsertRow());
    EXPECT_EQ(s.sheet->UsedRows(), 40);
    EXPECT_EQ(s.test.Records(), 40);
    s.grid.setHLRow(2);
    EXPECT_TRUE(s.sheet->DeleteRow());
    EXPECT_TRUE(s.sheet->InsertRow());
    EXPECT_EQ(s.cell(2, sheetcol::Lift), s.cell(3, sheetcol::Lift)); // row 2 now stands twice
    EXPECT_EQ(s.cell(40, sheetcol::No), "40");
}

// The L/D setting changes the lift column only while a diameter is set: with 0 it shows 0.3000 in
// inches, with 1.5 it shows 0.3 / 1.5 = 0.2000.
TEST(FlowTestSheet, LiftColumnFollowsTheLDSettingOnlyWithADiameter)
{
    SheetRig s;
    s.rows({ { 0.3f, 28, 70, 1, 40 } });
    s.configure();
    s.sheet->FillSheet();
    s.test.Condition.UseLDRatio = true;
    s.test.Condition.HeadIntake.VDia = 0;
    s.sheet->AdjustForUseDlgChange();
    EXPECT_EQ(s.cell(1, sheetcol::Lift).trimmed(), "0.3000");
    s.test.Condition.HeadIntake.VDia = 1.5f;
    s.sheet->AdjustForUseDlgChange();
    EXPECT_EQ(s.cell(1, sheetcol::Lift).trimmed(), "0.2000");
}

TEST(FlowTestSheet, AHiddenInputOfTheFlowComesFromTheRow)
{
    // Bench kind 9 reads its second temperature, a column its sheet hides.
    SheetRig s(9);
    s.rows({ { 0.3f, 28, 70, 1, 40 } });
    s.test.setFlowData(1, 32, 130);
    s.configure();
    s.sheet->FillSheet();
    FlowTest copy;
    copy.Clone(s.test);
    // The expected flow is computed on a clone of the test with 130 as the second temperature.
    // CalcRow must match it and differ from the result with 0, showing that it reads the hidden
    // column 32.
    const BenchFlowResult expected = BenchFlow(copy, FlowReading { 1, 40, 70, 130, 28, 0 }, 0, 0);
    s.sheet->CalcRow(1);
    EXPECT_FLOAT_EQ(s.test.FlowData(1, 3), expected.corrected);
    const BenchFlowResult withZero = BenchFlow(copy, FlowReading { 1, 40, 70, 0, 28, 0 }, 0, 0);
    EXPECT_NE(s.test.FlowData(1, 3), withZero.corrected);
}

TEST(FlowTestSheet, KeyboardEntryPrefillsAndKeepsTheHighlightOnTheNextRow)
{
    SheetRig s;
    s.rows({ { 0.1f, 28, 70, 1, 40 }, { 0.2f, 28, 70, 1, 50 }, { 0.3f, 28, 70, 1, 60 } });
    s.configure(false);
    s.sheet->FillSheet();
    // onHLChange takes the positions by reference and may change the target. Moving onto the first
    // empty row after lifts 0.1, 0.2 and 0.3 prefills 0.4.
    int16_t oldRow = 3, oldCol = 1, newRow = 4, newCol = int16_t(s.sheet->positionOf(sheetcol::Lift));
    s.sheet->onHLChange(oldRow, oldCol, newRow, newCol);
    EXPECT_EQ(s.cell(4, sheetcol::Lift).trimmed(), "0.4000");

    // Rows 5 and 6 empty: the highlight may not skip them.
    oldRow = 2;
    newRow = 7;
    s.sheet->onHLChange(oldRow, oldCol, newRow, newCol);
    EXPECT_EQ(newRow, 4);

    // A single row at 0.05 prefills the next row's lift as 0.1.
    SheetRig t;
    t.rows({ { 0.05f, 28, 70, 1, 40 } });
    t.configure(false);
    t.sheet->FillSheet();
    oldRow = 1;
    newRow = 2;
    newCol = int16_t(t.sheet->positionOf(sheetcol::Lift));
    t.sheet->onHLChange(oldRow, oldCol, newRow, newCol);
    EXPECT_EQ(t.cell(2, sheetcol::Lift).trimmed(), "0.1000");
}

TEST(FlowTestSheet, AMovedColumnKeepsItsPlaceThroughTheProjectFile)
{
    SheetRig s;
    s.configure();
    int16_t from = int16_t(s.sheet->positionOf(sheetcol::Swirl));
    int16_t to = 2;
    // The move only changes the grid; CaptureColumnOrder copies the order into the app state,
    // which is what the project sections write.
    s.sheet->onColumnMove(from, to);
    EXPECT_EQ(s.sheet->positionOf(sheetcol::Swirl), 2);
    s.sheet->CaptureColumnOrder();

    IniFile ini;
    writeProjectSections(s.st, ini, kToday);
    SheetRig again;
    // A fresh rig reads the serialized sections and must put Swirl at position 2 again, so the
    // first three titles are No., SWIRL and LIFT.
    readProjectSections(again.st, IniFile::parse(ini.serialize()), kToday, ProjectHooks {});
    again.configure();
    EXPECT_EQ(again.sheet->positionOf(sheetcol::Swirl), 2);
    EXPECT_EQ(again.titles().mid(0, 3), (QStringList { "No.", "SWIRL", "LIFT" }));
}

TEST(FlowTestSheet, CopiesAsTabSeparatedText)
{
    SheetRig s;
    s.rows({ { 0.1f, 28, 70, 1, 40 } });
    s.configure();
    s.sheet->FillSheet();
    // Expects a header line and one data line, with lift shown to four decimals and depression to
    // two.
    const QStringList lines = s.sheet->copyText().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("No.\tLIFT\tDEPR"));
    EXPECT_TRUE(lines[1].startsWith("1\t0.1000\t28.00"));
}
