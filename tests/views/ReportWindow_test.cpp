/*
 * Tests the report setup helpers and dialogs, and the report window, through a FakeHost with the
 * head graph, port map and report views registered. Plain-function tests check the column code
 * lists, the mapping between x modes and combo entries, and how x boxes shift on insert and
 * delete. Fixture tests drive ReportSetup, frmIE_ReportSetup and frmRTReportSetup, then check what
 * they store in AppState. Menu commands open a report, save its text, print it and export PDFs.
 * pdfPages counts page objects in a written PDF so that count can be compared with the generator's
 * pages.
 */
#include "GraphHost.h"
#include "core/ProjectTests.h"
#include "views/HeadGraphWindow.h"
#include "views/PortMapWindow.h"
#include "views/ReportSetup.h"
#include "views/ReportWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace parvane;
using namespace parvane::views;
using viewstest::FakeHost;

namespace {

// Boxes hold "1" to "24", so after a shift each box's content shows where it came from.
std::array<QString, 24> numbered()
{
    std::array<QString, 24> b;
    for (int i = 0; i < 24; ++i)
        b[size_t(i)] = QString::number(i + 1);
    return b;
}

Report* activeReport(FakeHost& host)
{
    QMdiSubWindow* sub = host.mdi->activeSubWindow();
    // Null when there is no active subwindow or it does not hold a Report.
    return sub ? qobject_cast<Report*>(sub->widget()) : nullptr;
}

int pdfPages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pdf = f.readAll();
    // Each pattern requires a delimiter after "/Type /Page", so "/Type /Pages" is not counted. An
    // unreadable file gives -1.
    return int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page ")
        + pdf.count("/Type /Page>") + pdf.count("/Type /Page/"));
}

struct ReportHost : ::testing::Test {
    FakeHost host;
    QTemporaryDir dir;
    ReportHost()
    {
        registerHeadGraph(host);
        registerPortMap(host);
        // Registration lets the host's openers create these views from commands.
        registerReports(host);
    }
    AppState& st() { return host.ctx->state(); }
    void addHeadTests(int n)
    {
        for (int i = 0; i < n; ++i) {
            auto t = viewstest::threeRowTest();
            t->Condition.Name = QStringLiteral("RUN %1").arg(i + 1);
            // Each test is named RUN 1, RUN 2, … and added through AddTestToList.
            AddTestToList(st(), std::move(t), true);
        }
    }
};

} // namespace

TEST(ReportSetupModel, ColumnListsFollowTheCurveOrder)
{
    std::array<int16_t, 39> order {};
    // Entries 1–38 hold 38 down to 1; entry 0 is left unused.
    for (int r = 1; r <= 38; ++r)
        order[size_t(r)] = int16_t(39 - r); // reversed
    const std::vector<int32_t> compare = reportColumnCodes(1, order);
    // Three statistics, one blank, 38 curves and two more codes: 44 entries in all. The first
    // curve is 38 because of the reversed order.
    ASSERT_EQ(compare.size(), 3u + 1 + 38 + 2);
    EXPECT_EQ(std::vector<int32_t>(compare.begin(), compare.begin() + 5),
        (std::vector<int32_t> { -3, -2, -1, 0, 38 }));
    EXPECT_EQ(compare.back(), 40);
    const std::vector<int32_t> one = reportColumnCodes(0, order);
    EXPECT_EQ(one.front(), 0);
    // A code the list has not (statistics on a one-test tab) shows blank.
    EXPECT_EQ(reportColumnPosition(one, -2), 0);
    EXPECT_EQ(reportColumnPosition(one, 38), 1);
    const std::vector<int32_t> carb = reportColumnCodes(4, {});
    // Three statistics, one blank, 28 and then 8 codes: 40 entries in all.
    EXPECT_EQ(carb.size(), 3u + 1 + 28 + 8);
    EXPECT_EQ(carb.back(), 36);
    EXPECT_EQ(reportXModeOfEntry(3, reportEntryOfXMode(3, 1)), 4);
    EXPECT_EQ(reportEntryOfXMode(3, 7), 2);
}

TEST(ReportSetupModel, InsertAndDeleteShiftBoxesOrIntervals)
{
    std::array<QString, 24> b = numbered();
    // Without intervals, later boxes shift left one place and the last box empties. Insert at 0
    // shifts right and drops box 24's content.
    deleteXBox(b, 4, false); // box 5
    EXPECT_EQ(b[4], "6");
    EXPECT_EQ(b[22], "24");
    EXPECT_EQ(b[23], "");
    insertXBox(b, 0, false);
    EXPECT_EQ(b[0], "");
    EXPECT_EQ(b[1], "1");
    EXPECT_EQ(b[23], "24"); // the empty last box fell off

    // Interval 6 is boxes 9 (left) and 13 (right); Delete on its right end
    // moves intervals 7..12 up and empties interval 12 (boxes 19 and 23).
    b = numbered();
    // In interval mode, indices 0–3 pair with 4–7, 8–11 with 12–15, and 16–19 with 20–23. Index 13
    // is the right end of pair (9, 13), interval 5 counting from 0.
    EXPECT_EQ(intervalOfBox(13), 5);
    deleteXBox(b, 13, true);
    EXPECT_EQ(b[9], "11");
    EXPECT_EQ(b[13], "15");
    // Pair (11, 15) takes pair (16, 20), so "17" lands at index 11. The last pair, (19, 23),
    // becomes empty.
    EXPECT_EQ(b[11], "17"); // interval 8 took interval 9, from the next group
    EXPECT_EQ(b[15], "21");
    EXPECT_EQ(b[19], "");
    EXPECT_EQ(b[23], "");
    EXPECT_EQ(b[8], "9"); // interval 5 untouched
    // Opens an empty interval at pair (8, 12), pushing "9" to index 9.
    insertXBox(b, 8, true);
    EXPECT_EQ(b[8], "");
    EXPECT_EQ(b[12], "");
    EXPECT_EQ(b[9], "9");
}

TEST_F(ReportHost, SetupCleansShowsAndStoresDefinitions)
{
    // accept() stores the cleaned values: the statistic -2 becomes 0 and x axis 1 becomes 7.
    st().reports[0][0].itemIds = { -2, 3 };
    st().reports[0][3].xAxis = 1;
    int rebuilt = 0;
    // The report menu is rebuilt once, on accept.
    host.ctx->projectHooks().rebuildReportMenu = [&] { ++rebuilt; };
    ReportSetup setup(*host.ctx, &host.window);
    setup.selectTab(2);
    EXPECT_EQ(setup.columnCombo(0)->currentText(), "[Blank]");
    setup.selectTab(5); // carburetor single test
    EXPECT_EQ(setup.xAxisCombo()->currentText(), "Depression (Hg)");
    setup.selectTab(4); // compare area: Insert on the focused x box
    EXPECT_FALSE(setup.insertButton()->isEnabled());
    setup.xBox(0)->setText("0.1");
    setup.accept();
    EXPECT_EQ(st().reports[0][0].itemIds[0], 0);
    EXPECT_EQ(st().reports[0][0].itemIds[1], 3);
    EXPECT_EQ(st().reports[0][3].xAxis, 7);
    EXPECT_FLOAT_EQ(st().reports[0][2].xPoints[0], 0.1f);
    EXPECT_EQ(rebuilt, 1);

    // The next opening edits the definitions last chosen; a bad number is 0.
    st().reportEdited = { 3, 12, 0, 0, 0, 0 };
    ReportSetup again(*host.ctx, &host.window);
    again.selectTab(2);
    again.selectDefinition(5);
    again.selectTab(3);
    again.accept();
    EXPECT_EQ(st().reportEdited[0], 5);
    EXPECT_EQ(st().reportEdited[1], 0);
}

TEST_F(ReportHost, IntakeExhaustSetupStoresIdsAndPassesTheTests)
{
    addHeadTests(2);
    // Only test 1 has an id, so IER_I1 = 42 selects it at combo index 1.
    st().LoadedHeadTests.test(1).TestID = 42; // saved; test 2 is not
    st().project.IER_I1 = 42;
    st().project.IER_E2 = -1;
    frmIE_ReportSetup dialog(*host.ctx, &host.window);
    EXPECT_EQ(dialog.testCombo(0)->currentIndex(), 1);
    EXPECT_EQ(dialog.testCombo(3)->currentIndex(), 0); // -1 never picks the unsaved test
    // Picking the unsaved test 2 stores -1 in IER_E1, but chosen() still hands that test to the
    // report.
    dialog.testCombo(2)->setCurrentIndex(2);
    dialog.accept();
    EXPECT_EQ(st().project.IER_I1, 42);
    EXPECT_EQ(st().project.IER_E1, -1); // unsaved
    EXPECT_EQ(st().project.IER_E2, -1); // none
    EXPECT_EQ(dialog.chosen()[2], &st().LoadedHeadTests.test(2));
    EXPECT_EQ(dialog.chosen()[3], nullptr);
}

TEST_F(ReportHost, RealtimeSetupCopiesCarburetorChannels)
{
    frmRTReportSetup dialog(*host.ctx, &host.window);
    // Checking channel 4 sets CH 46–49, and unchecking channel 37 clears CH 70–73.
    dialog.channel(4)->setChecked(true);
    dialog.channel(37)->setChecked(false);
    dialog.accept();
    for (int id : { 46, 47, 48, 49 })
        EXPECT_TRUE(st().project.CH[size_t(id)]) << id;
    for (int id : { 70, 71, 72, 73 })
        EXPECT_FALSE(st().project.CH[size_t(id)]) << id;
}

TEST_F(ReportHost, MenuReportsShowPrintSaveAndPdf)
{
    // No tests: the message only.
    host.openers.run(reportCommand(1, 0));
    ASSERT_EQ(host.prompter->shown.size(), 1u);
    EXPECT_EQ(host.prompter->shown[0].text, "Can Not Create Report.\nNo Tests Tagged!");
    EXPECT_EQ(activeReport(host), nullptr);

    addHeadTests(3);
    st().reports[0][1].itemIds = { 3 };
    st().reports[0][1].xPoints[0] = 0.2f;
    host.openers.run(reportCommand(1, 0));
    Report* r = activeReport(host);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->windowTitle(), "(Compare Data Report 1)");
    EXPECT_TRUE(r->text().contains("No. 3"));
    // A fixed-pitch font keeps the report's columns aligned.
    EXPECT_TRUE(QFontInfo(r->textBox()->font()).fixedPitch());

    // Save: the screen text; an unwritable place warns and keeps the old file.
    const QString path = dir.filePath("r.txt");
    host.fileDialog->answers.push_back(path);
    host.openers.run(CommandId::FileSaveReport);
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("PARVANE Compare Data Report"));
    // A path in a missing directory fails with a warning instead of creating the file.
    EXPECT_FALSE(r->SaveToFile(dir.filePath("missing/r.txt")));
    EXPECT_EQ(host.prompter->shown.back().text, "WARNING:  An error occured while writing the file");

    // Print: the print dialog's printer gets the pages.
    host.printDialog->answers.push_back(true);
    host.openers.run(CommandId::FilePrint);
    EXPECT_EQ(host.pdfCount(), 1);

    // Save as PDF: the printed pages in the file chosen.
    const QString pdf = dir.filePath("r.pdf");
    host.fileDialog->answers.push_back(pdf);
    host.openers.run(CommandId::FileSavePdf);
    EXPECT_EQ(pdfPages(pdf), 1);

    // The head graph as PDF as well.
    host.openers.run(CommandId::ViewHeadGraph);
    const QString graphPdf = dir.filePath("g.pdf");
    host.fileDialog->answers.push_back(graphPdf);
    host.openers.run(CommandId::FileSavePdf);
    EXPECT_GE(pdfPages(graphPdf), 1);

    // And the port map.
    host.openers.run(CommandId::ViewPortMap);
    const QString mapPdf = dir.filePath("m.pdf");
    host.fileDialog->answers.push_back(mapPdf);
    host.openers.run(CommandId::FileSavePdf);
    EXPECT_GE(pdfPages(mapPdf), 1);
}

TEST_F(ReportHost, PrintedPagesAreTheGeneratorsPages)
{
    addHeadTests(3);
    ReportDefinition d;
    d.itemIds = { 3 };
    // 24 lift points, 0.10 to 0.33, for three tests.
    for (int i = 0; i < 24; ++i)
        d.xPoints[size_t(i)] = 0.1f + 0.01f * float(i);
    st().reports[0][1] = d;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("p.pdf"));
    size_t generated = 0;
    // printReportPages calls the generator with the printer's metrics. The number of pages
    // generated must equal the number of pages written to the PDF.
    ASSERT_TRUE(printReportPages(printer, [&](const ReportMetrics& m) {
        CustomerCache cache;
        QString problem;
        ReportPages pages = makeReport(10, reportSourceFor(st(), 10, cache, problem), st().reports, {}, m);
        generated = pages.size();
        return pages;
    }));
    EXPECT_EQ(pdfPages(dir.filePath("p.pdf")), int(generated));
}
