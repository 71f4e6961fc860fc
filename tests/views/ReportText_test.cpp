/*
 * Checks the text report generators against stored golden files and against targeted expectations.
 * The Reports fixture fixes the locale, sets a customer heading, and builds three head tests and
 * two carburetor tests. source() wraps chosen tests with a fixed date and time, and definition()
 * turns column codes, an x mode and x points into a ReportDefinition. expectGolden flattens a
 * report's pages into one text and compares it line by line with the fixture file, or rewrites
 * that file. The remaining tests cover printer metrics, paging, column blocks, interval pairing,
 * mercury conversion, definition cleaning and annotation wrapping.
 */
#include "ViewsFixture.h"
#include "common/TestSupport.h"
#include "views/ReportText.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

using namespace parvane;
using namespace parvane::views;

namespace {

// Compares with tests/fixtures/reports/<name>; PARVANE_UPDATE_GOLDEN=1 writes
// the file instead. A mismatch prints the first differing lines.
void expectGolden(const QString& name, const ReportPages& pages)
{
    // Pages after the first get a one-based marker line, so p == 1 writes "<<page 2>>". Lines
    // flagged small get a leading "~", so the golden file also records font size. This relies on
    // small having an entry for each line.
    QString text;
    for (size_t p = 0; p < pages.size(); ++p) {
        if (p > 0)
            text += QStringLiteral("<<page %1>>\n").arg(p + 1);
        for (qsizetype i = 0; i < pages[p].lines.size(); ++i)
            text += (pages[p].small[size_t(i)] ? QStringLiteral("~") : QString()) + pages[p].lines[i] + u'\n';
    }
    const QString path = testsupport::fixturePath(QStringLiteral("reports/") + name);
    // Update mode writes the file and returns before comparing, so the test passes whatever the
    // generator produced.
    if (qEnvironmentVariableIsSet("PARVANE_UPDATE_GOLDEN")) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        return;
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    // Both texts end with '\n', so each split ends in an empty element, and those elements compare
    // equal.
    const QStringList want = QString::fromUtf8(f.readAll()).split(u'\n');
    const QStringList got = text.split(u'\n');
    for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i) {
        const QString w = i < want.size() ? want[i] : QStringLiteral("<none>");
        const QString g = i < got.size() ? got[i] : QStringLiteral("<none>");
        if (w != g) {
            ADD_FAILURE() << name.toStdString() << " line " << i + 1 << "\n- " << w.toStdString() << "\n+ "
                          << g.toStdString();
            return;
        }
    }
}

// Four lift rows with flows 50, 100, 150 and 180 times scale; scale 1.1 gives 55, 110, 165 and
// 198. Every row gets a depression of 28. Notes are set only when given.
std::unique_ptr<FlowTest> headTest(const QString& name, float scale, const QString& notes = {})
{
    auto t = viewstest::liftTest(
        { { 0.1f, 50 * scale }, { 0.2f, 100 * scale }, { 0.3f, 150 * scale }, { 0.4f, 180 * scale } });
    t->Condition.Name = name;
    // setFlowData takes one-based row numbers here.
    for (int r = 1; r <= 4; ++r)
        t->setFlowData(r, dataid::Depression, 28.0f);
    if (!notes.isEmpty())
        t->setNotes(notes);
    return t;
}

// Two barrels at 1 and 2 inches of mercury (13.596 and 27.192 inches of water).
std::unique_ptr<FlowTest> carbTest(const QString& name, float flow)
{
    // Fills barrel, depression and flow through data indices 1, 4 and 3, and multiplies each flow
    // by flow. A factor of 1.05 turns 300 into 315. The records are sorted only after all four
    // rows are set.
    auto t = std::make_unique<FlowTest>();
    t->Condition.Kind = testkind::Carburetor;
    t->Condition.Name = name;
    t->Condition.CarbVenturis = 2;
    const struct {
        float barrel, depression, flow;
    } rows[] = { { 1, 13.596f, 300 }, { 1, 27.192f, 420 }, { 2, 13.596f, 310 }, { 2, 27.192f, 430 } };
    t->setRecords(4);
    for (int i = 0; i < 4; ++i) {
        t->setFlowData(i + 1, 1, rows[i].barrel);
        t->setFlowData(i + 1, 4, rows[i].depression);
        t->setFlowData(i + 1, 3, rows[i].flow * flow);
    }
    t->SortCarbTestRecords();
    return t;
}

// Tests are referred to by index: 0 STOCK (with notes), 1 PORTED, 2 RACE, 3 CARB A, 4 CARB B.
struct Reports : ::testing::Test {
    viewstest::Context ctx;
    std::vector<std::unique_ptr<FlowTest>> tests;

    Reports()
    {
        // Pins number formatting so the golden texts do not depend on the machine's locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ProjectSettings& s = ctx.state().project;
        s.Hdng = QStringList { QStringLiteral("SMITH CYLINDER HEADS"), QString(),
            QStringLiteral("Dyno Road 4") };
        s.Lgnd = { 4, 3, 0, 0, 0, 0 };
        s.LgWd = { 12, 16, 0, 0, 0, 0 };
        tests.push_back(headTest(QStringLiteral("STOCK"), 1.0f, QStringLiteral("Ported by hand.")));
        tests.push_back(headTest(QStringLiteral("PORTED"), 1.1f));
        tests.push_back(headTest(QStringLiteral("RACE"), 1.2f));
        tests.push_back(carbTest(QStringLiteral("CARB A"), 1.0f));
        tests.push_back(carbTest(QStringLiteral("CARB B"), 1.05f));
    }

    // Numbers the chosen tests 1, 2, … in the order given, not by fixture index, so source({ 3, 4
    // }) makes CARB A No. 1. items and settings point into the live state. units is taken when
    // source() is called, so unit changes must come before it.
    ReportSource source(std::vector<int> which)
    {
        ReportSource src;
        for (int i : which)
            src.tests.push_back({ tests[size_t(i)].get(), int(src.tests.size()) + 1, QString() });
        src.items = &ctx.state().items;
        src.units = ctx.state().units;
        src.settings = &ctx.state().project;
        // A fixed date and time keep the printed headers reproducible.
        src.date = QDate(2024, 5, 17);
        src.time = QTime(14, 30, 5);
        return src;
    }

    // Codes not given stay 0 in itemIds. At most 24 x points are copied, and the rest keep their
    // defaults.
    static ReportDefinition definition(
        std::array<int32_t, 8> codes, int xAxis, std::vector<float> points = {})
    {
        ReportDefinition d;
        d.itemIds = codes;
        d.xAxis = xAxis;
        for (size_t i = 0; i < points.size() && i < 24; ++i)
            d.xPoints[i] = points[i];
        return d;
    }
};

} // namespace

TEST_F(Reports, GoldenTexts)
{
    // Head: lift mode, CCFM and depression; compare with every statistic.
    ReportDefinition one = definition({ 3, 4, 0 }, kXLift);
    one.flags = { -1, -1 };
    // The bool after the definition is false for head tests and true for carburetor tests.
    // screenReportMetrics(true) wraps to 80 columns, as CompareLayoutCases shows.
    expectGolden(
        QStringLiteral("one_test.txt"), OneTestReport(source({ 0 }), one, false, screenReportMetrics(true)));

    // The negative codes are the statistics columns. A 0 x point sits among the others, and the
    // golden file records how it is handled.
    ReportDefinition compare = definition({ 3, -3, -2, -1 }, kXLift, { 0.15f, 0.25f, 0, 0.35f });
    compare.flags = { -1, 0 };
    expectGolden(QStringLiteral("compare_data.txt"),
        CompareDataReport(source({ 0, 1, 2 }), compare, false, screenReportMetrics(true)));

    // The first four boxes are left ends and the next four are right ends. The pairs give the
    // intervals 0.1–0.2 and 0.1–0.3; the all-zero pairs give none.
    ReportDefinition area = definition({ 3 }, kXLift, { 0.1f, 0.1f, 0, 0, 0.2f, 0.3f, 0, 0 });
    expectGolden(QStringLiteral("compare_area.txt"),
        CompareAreaReport(source({ 0, 1, 2 }), area, false, screenReportMetrics(true)));

    expectGolden(QStringLiteral("notes.txt"), NotesReport(source({ 0, 1 }), 0, screenReportMetrics(true)));

    // Four slots, and the last one is left empty.
    IntakeExhaustChoice ie;
    ie.tests = { ReportTest { tests[0].get(), 1, {} }, ReportTest { tests[1].get(), 2, {} },
        ReportTest { tests[2].get(), 3, {} }, ReportTest {} };
    ie.lifts = { 0.1f, 0.2f, 0.3f };
    ie.columns = { true, true, true, true, true, true };
    expectGolden(QStringLiteral("intake_exhaust.txt"), IE_Report(source({}), ie, screenReportMetrics(true)));

    // Carburetor: flow mode with two-line names; compare in mercury.
    ReportDefinition carbOne = definition({ 1, 5, 9, 13 }, kXFlow);
    expectGolden(QStringLiteral("carb_one_test.txt"),
        OneTestReport(source({ 3 }), carbOne, true, screenReportMetrics(true)));
    // Points of 1 and 2 inches of mercury match the measured depressions of 13.596 and 27.192
    // inches of water.
    ReportDefinition carbCompare = definition({ 5, -3 }, kXDepressionHg, { 1.0f, 2.0f });
    carbCompare.flags = { -1, 0 };
    expectGolden(QStringLiteral("carb_compare_data.txt"),
        CompareDataReport(source({ 3, 4 }), carbCompare, true, screenReportMetrics(true)));

    // One flow interval, 300 to 420, built without 80-column wrapping.
    ReportDefinition carbArea = definition({ 1, 9, -2 }, kXFlow, { 300, 0, 0, 0, 420, 0, 0, 0 });
    expectGolden(QStringLiteral("carb_compare_area.txt"),
        CompareAreaReport(source({ 3, 4 }), carbArea, true, screenReportMetrics(false)));

    // Printed: date and time, margins, pages of 20 lines with the table's
    // headings repeated and "Pg 2" without the customer heading.
    ProjectSettings& s = ctx.state().project;
    // Date and time are turned on only here, so the earlier goldens have neither. source() reads
    // the settings through a pointer anyway.
    s.Date = s.Time = true;
    ReportSource printed = source({ 0, 1, 2 });
    printed.annotation = QStringLiteral("Flowed at 28 inches.\tSame bench, same day.");
    ReportDefinition many = definition({ 3, 4 }, kXLift, { 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.35f, 0.4f });
    many.flags = { -1, 0 };
    // A 26-unit page height gives 20 lines a page. With seven lift points for three tests, the
    // compare table cannot fit on one page.
    ReportMetrics m = printerReportMetrics(90, 26, 80, 1);
    ASSERT_EQ(m.linesPerPage, 20);
    expectGolden(QStringLiteral("compare_data_printed.txt"), CompareDataReport(printed, many, false, m));
}

TEST_F(Reports, PrinterMetricsFromTheMeasuredPage)
{
    // width and height describe the measured page, and m80 and ag are the measured values passed
    // in. The rest are the expected results. Width 110 gives 106 columns with indent 2 on wide
    // paper, while width 90 gives 78 columns with indent 10. With nothing measured (m80 0) the
    // width drops to 68, and a tiny page still keeps one column.
    const struct {
        double width, height, m80, ag;
        int maxWidth, indent, lines;
        bool wide;
    } cases[] = {
        { 110, 66, 80, 1, 106, 2, 64, true }, { 90, 66, 80, 1, 78, 10, 60, false },
        { 90, 0, 80, 1, 78, 10, 52, false }, // height 0: 58 lines
        { 5, 10, 80, 1, 1, 10, 10, false }, // tiny: one column still
        { 90, 66, 0, 0, 68, 10, 52, false }, // nothing measured
    };
    for (const auto& c : cases) {
        const ReportMetrics m = printerReportMetrics(c.width, c.height, c.m80, c.ag);
        EXPECT_EQ(m.maxWidth, c.maxWidth) << c.width;
        // A fresh metrics object has width equal to maxWidth.
        EXPECT_EQ(m.width, c.maxWidth) << c.width;
        EXPECT_EQ(m.indent, c.indent) << c.width;
        EXPECT_EQ(m.linesPerPage, c.lines) << c.width;
        EXPECT_EQ(m.widePaper, c.wide) << c.width;
    }
}

TEST_F(Reports, PagesRepeatTitleWithoutCustomerHeading)
{
    // Nine x points for three tests overflow the 20-line printed page.
    ReportDefinition d
        = definition({ 3 }, kXLift, { 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.35f, 0.4f, 0.12f, 0.13f });
    const ReportPages pages
        = CompareDataReport(source({ 0, 1, 2 }), d, false, printerReportMetrics(90, 26, 80, 1));
    ASSERT_GE(pages.size(), 2u);
    EXPECT_TRUE(pages[0].lines.join(u'\n').contains(QStringLiteral("SMITH CYLINDER HEADS")));
    // Only the first page carries the customer heading; later pages show "Pg 2" instead.
    EXPECT_FALSE(pages[1].lines.join(u'\n').contains(QStringLiteral("SMITH")));
    EXPECT_TRUE(pages[1].lines.join(u'\n').contains(QStringLiteral("Pg 2")));
    for (const ReportPage& p : pages)
        EXPECT_LE(p.lines.size(), 20);
    // Every line but the empty ones carries the narrow paper's margin.
    for (const QString& l : pages[1].lines) {
        if (!l.isEmpty()) {
            EXPECT_TRUE(l.startsWith(QString(10, u' '))) << l.toStdString();
        }
    }
}

TEST_F(Reports, CompareLayoutCases)
{
    // XPoints all 0: headings and no rows, no average line.
    ReportDefinition zero = definition({ 3 }, kXLift);
    zero.flags = { -1, 0 };
    const QString none
        = reportText(CompareDataReport(source({ 0, 1 }), zero, false, screenReportMetrics(true)));
    EXPECT_TRUE(none.contains(QStringLiteral("No. 2")));
    EXPECT_FALSE(none.contains(QStringLiteral("Average:")));
    EXPECT_FALSE(none.contains(QStringLiteral("  ")) && none.contains(QStringLiteral("100.0")));

    // Eight columns of four tests: 44 characters a group, one block each on
    // 80 columns; one block with "Col80" off.
    tests.push_back(headTest(QStringLiteral("FOURTH"), 1.3f));
    const std::array<int32_t, 8> eight { 3, 2, 4, 5, 8, 9, 10, 11 };
    // Arguments: codes, four tests, eight columns, width. At 80 columns only one 44-character
    // group fits, giving eight blocks. At 32000 everything fits in one block.
    EXPECT_EQ(LayoutColumns(eight, 4, 8, 80).size(), 8u);
    EXPECT_EQ(LayoutColumns(eight, 4, 8, 32000).size(), 1u);
    ReportDefinition wide = definition(eight, kXLift, { 0.2f });
    const QString wrapped
        = reportText(CompareDataReport(source({ 0, 1, 2, 5 }), wide, false, screenReportMetrics(true)));
    // Each of the eight blocks repeats the test headings, so "No. 4" appears eight times.
    EXPECT_EQ(wrapped.count(QStringLiteral("No. 4")), 8);
    for (const QString& l : wrapped.split(QStringLiteral("\r\n")))
        EXPECT_LE(l.size(), 82) << l.toStdString();
    const QString oneBlock
        = reportText(CompareDataReport(source({ 0, 1, 2, 5 }), wide, false, screenReportMetrics(false)));
    // Without 80-column wrapping there is one block. "No. 4" still appears once per column, but
    // the "Lift" heading appears only once.
    EXPECT_EQ(oneBlock.count(QStringLiteral("No. 4")), 8);
    EXPECT_EQ(oneBlock.count(QStringLiteral("  Lift ")), 1);

    // Tiny width: one column per block, nothing lost.
    const ReportBlocks tiny = LayoutColumns(eight, 4, 8, 3);
    EXPECT_EQ(tiny.size(), 32u);

    // Area intervals from three groups of left and right ends.
    std::array<float, 24> p {};
    // Boxes 0–3 are left ends and boxes 4–7 are right ends, paired by position. That gives (0,
    // 0.05), (0, 0.1), (0.1, 0.2) and (0.1, 0.3). A zero left end is kept while its right end is
    // nonzero.
    const float ends[8] = { 0, 0, 0.1f, 0.1f, 0.05f, 0.1f, 0.2f, 0.3f };
    std::copy(ends, ends + 8, p.begin());
    const auto iv = areaIntervals(p);
    ASSERT_EQ(iv.size(), 4u);
    EXPECT_EQ(iv[0], std::make_pair(0.0f, 0.05f));
    EXPECT_EQ(iv[3], std::make_pair(0.1f, 0.3f));
    ReportDefinition area = definition({ 3 }, kXLift, std::vector<float>(ends, ends + 8));
    const QString text = reportText(CompareAreaReport(source({ 0 }), area, false, screenReportMetrics(true)));
    // Interval ends are printed with four decimals.
    for (const char* row : { "0.0000 - 0.0500", "0.0000 - 0.1000", "0.1000 - 0.2000", "0.1000 - 0.3000" })
        EXPECT_TRUE(text.contains(QLatin1String(row))) << row;
}

TEST_F(Reports, BarrelDepressionsInMercuryConvertedOnce)
{
    // Set before source() so the copied units report depression in mercury.
    ctx.state().units.CarbInHg = true;
    // Barrel 1 depression against flow: 300 CFM -> 13.596, 420 -> 27.192 in water.
    ReportDefinition d = definition({ 5, 9, -3 }, kXFlow, { 300, 420 });
    d.flags = { -1, 0 };
    const QString text = reportText(CompareDataReport(source({ 3 }), d, true, screenReportMetrics(false)));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // Returns the first line whose trimmed text starts with start, or an empty string, so a
    // missing row fails the endsWith check.
    auto rowOf = [&](const QString& start) {
        for (const QString& l : lines)
            if (l.trimmed().startsWith(start))
                return l;
        return QString();
    };
    EXPECT_TRUE(rowOf(QStringLiteral("300.0")).endsWith(QStringLiteral(" 1.000      1.000  ")))
        << rowOf(QStringLiteral("300.0")).toStdString();
    EXPECT_TRUE(rowOf(QStringLiteral("420.0")).endsWith(QStringLiteral(" 2.000      2.000  ")));
    EXPECT_TRUE(rowOf(QStringLiteral("Average:")).endsWith(QStringLiteral(" 1.500      1.500  ")))
        << rowOf(QStringLiteral("Average:")).toStdString();
}

TEST_F(Reports, IntakeExhaustColumnsFollowTheChosenTests)
{
    IntakeExhaustChoice ie;
    ie.lifts = { 0.1f, 0.2f };
    ie.columns = { true, true, true, true, true, true };
    // An unsaved test (TestID -1) chosen for Int 1 still reports; no Exh 2:
    // its flow, the exhaust changes and the second percent-of are gone.
    ASSERT_EQ(tests[0]->TestID, -1);
    ie.tests = { ReportTest { tests[0].get(), 1, {} }, ReportTest { tests[1].get(), 2, {} },
        ReportTest { tests[2].get(), 3, {} }, ReportTest {} };
    const QString text = reportText(IE_Report(source({}), ie, screenReportMetrics(true)));
    EXPECT_TRUE(text.contains(QStringLiteral("Int 1")));
    EXPECT_TRUE(text.contains(QStringLiteral("Exh 1")));
    EXPECT_FALSE(text.contains(QStringLiteral("Exh 2")));
    EXPECT_FALSE(text.contains(QStringLiteral("E Flow")));
    EXPECT_FALSE(text.contains(QStringLiteral("Int 2\r\n")) && text.contains(QStringLiteral("% of")));
    // Exactly one percent-of column remains.
    EXPECT_EQ(text.count(QStringLiteral("% of")), 1);
    // No test at all: headings only.
    const QString empty
        = reportText(IE_Report(source({}), IntakeExhaustChoice {}, screenReportMetrics(true)));
    EXPECT_FALSE(empty.contains(QStringLiteral("Flow")));
}

TEST_F(Reports, AnnotationWrapsAndCutsBlanklessRemainders)
{
    ReportSource src = source({ 0 });
    src.annotation = QStringLiteral("short words then ") + QString(50, u'x');
    // Height 0 metrics, then maxWidth forced to 20 so the annotation wraps at 20 characters.
    ReportMetrics m = printerReportMetrics(90, 0, 80, 1);
    m.maxWidth = 20;
    const ReportPages pages = NotesReport(src, 0, m);
    const QStringList lines = pages.back().lines;
    // "short words then " breaks at its blank and loses the trailing space. The 50 x's have no
    // blank, so they are cut into 20, 20 and 10. Every line is indented 10 spaces.
    const qsizetype at = lines.indexOf(QString(10, u' ') + QStringLiteral("short words then"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(lines.mid(at + 1, 3),
        QStringList({ QString(10, u' ') + QString(20, u'x'), QString(10, u' ') + QString(20, u'x'),
            QString(10, u' ') + QString(10, u'x') }));
    // The screen never shows it.
    EXPECT_FALSE(
        reportText(NotesReport(src, 0, screenReportMetrics(true))).contains(QStringLiteral("short")));
}

TEST_F(Reports, DefinitionsAreCleanedBeforeUse)
{
    // Kind 0 turns the statistic -2 into 0, 41 into 40 and x axis 9 into 7, while kind 1 keeps -2.
    // Kind 4 remaps carburetor codes: 41 becomes 4, 37 and 66 become 36, 38 becomes 1, and 57
    // becomes 20.
    ReportDefinition d = definition({ -2, 41, -9, 7 }, 9);
    const ReportDefinition head = cleanReportDefinition(d, 0);
    EXPECT_EQ(head.itemIds[0], 0); // statistics only on compare kinds
    EXPECT_EQ(head.itemIds[1], 40);
    EXPECT_EQ(head.xAxis, 7);
    EXPECT_EQ(cleanReportDefinition(d, 1).itemIds[0], -2);
    const ReportDefinition carb = cleanReportDefinition(definition({ -2, 41, 37, 66, 38, 57 }, 1), 4);
    EXPECT_EQ(carb.itemIds[1], 4); // a carburetor data id names its slot
    EXPECT_EQ(carb.itemIds[2], 36);
    EXPECT_EQ(carb.itemIds[3], 36);
    EXPECT_EQ(carb.itemIds[4], 1);
    EXPECT_EQ(carb.itemIds[5], 20);
    EXPECT_EQ(carb.xAxis, 7);
    // The zero-based definition index 2 is shown as 3. A custom name is trimmed and used as the
    // caption without parentheses.
    EXPECT_EQ(reportCaption(4, 2, QString()), QStringLiteral("(Compare Carburetor Data Report 3)"));
    EXPECT_EQ(reportCaption(0, 9, QStringLiteral(" Mine ")), QStringLiteral("Mine"));
}

TEST_F(Reports, RealtimePrintoutTable)
{
    // Each inner vector is one column: its heading followed by its values.
    const std::vector<std::vector<QString>> body { { QStringLiteral("Lift"), QStringLiteral(".100"),
                                                       QStringLiteral(".200") },
        { QStringLiteral("CCFM"), QStringLiteral("50.0"), QStringLiteral("100.0") } };
    const QStringList lines = PrintRealtimeTest(
        source({ 0 }), false, ReportDefinition {}, body, printerReportMetrics(110, 66, 80, 1))
                                  .front()
                                  .lines;
    // The heading row is followed by a dash row as long as each heading, then one row per value.
    // head + 3 is therefore the second data row.
    const qsizetype head = lines.indexOf(QStringLiteral("     Lift    CCFM"));
    ASSERT_GE(head, 0) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines[head + 1], QStringLiteral("     ----   -----"));
    EXPECT_EQ(lines[head + 3], QStringLiteral("     .200   100.0"));
}
