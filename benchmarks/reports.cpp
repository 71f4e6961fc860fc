// A big comparison: 20 tests, 8 columns, 24 points. The report against its
// cells alone (the interpolated values and their texts), so the figure is
// what layout, headings and statistics add; and the report printed to PDF
// through the report window's printing against a bare QPdfWriter drawing
// the same lines.
#include "Figures.h"
#include "core/AppState.h"
#include "core/ProjectFile.h"
#include "model/FlowCalc.h"
#include "model/NumberFormat.h"
#include "views/ReportText.h"
#include "views/ReportWindow.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace {

using namespace parvane;
using namespace parvane::views;

// Twenty tests feed one comparison; each is listed in src.tests with a number from 1 to 20.
constexpr int kTests = 20;
// Records per test: lift runs from 0.025 to 0.75 in steps of 0.025, so every x point (0.03 to
// 0.605) lies between a test's first and last lift.
constexpr int kRows = 30;

// Owns the tests through unique_ptr, while src keeps raw pointers into tests and st, so src stays
// valid only as long as this object lives.
struct Bench {
    AppState st;
    std::vector<std::unique_ptr<FlowTest>> tests;
    ReportSource src;
    ReportDefinition def;
    QTemporaryDir dir;

    Bench()
    {
        st.items = buildDataItemTables();
        DefaultIniValues(st, QDate(2024, 5, 17));
        for (int t = 0; t < kTests; ++t) {
            auto test = std::make_unique<FlowTest>();
            test->Condition.Kind = testkind::ByLiftManual;
            test->Condition.Name = QStringLiteral("RUN %1").arg(t + 1);
            test->setRecords(kRows);
            for (int r = 1; r <= kRows; ++r) {
                const float lift = 0.025f * float(r);
                test->setFlowData(r, dataid::Lift, lift);
                // Every channel rises with lift at a slope that grows with the test index, so no
                // two tests match: id 2, row 1, test 0 gives 20 + 0.025 × 300 = 27.5.
                for (int id : { 2, 3, 4, 5, 8, 9, 20, 21 })
                    test->setFlowData(r, id, float(id) * 10 + lift * float(300 + t));
            }
            tests.push_back(std::move(test));
        }
        for (int t = 0; t < kTests; ++t)
            src.tests.push_back({ tests[size_t(t)].get(), t + 1, QString() });
        src.items = &st.items;
        src.units = st.units;
        src.settings = &st.project;
        def.itemIds = { 3, 2, 4, 5, 7, 8, 19, 20 }; // slots; ids 3, 2, 4, 5, 8, 9, 20, 21
        def.xAxis = kXLift;
        for (int i = 0; i < 24; ++i)
            def.xPoints[size_t(i)] = 0.03f + 0.025f * float(i);
        def.flags = { -1, 0 };
    }
};

Bench& bench()
{
    // Built on the first call and shared by every benchmark here, so building the tests is never
    // timed.
    static Bench b;
    return b;
}

void BM_CompareDataReport(benchmark::State& state)
{
    Bench& b = bench();
    for (auto _ : state) {
        ReportPages pages = CompareDataReport(b.src, b.def, false, screenReportMetrics(true));
        benchmark::DoNotOptimize(pages);
    }
}
BENCHMARK(BM_CompareDataReport)->Unit(benchmark::kMillisecond);

// Per iteration: 8 items × 20 tests × 24 points = 3,840 cells.
void BM_CellsAlone(benchmark::State& state)
{
    Bench& b = bench();
    for (auto _ : state) {
        QStringList cells;
        for (int32_t code : b.def.itemIds)
            for (const ReportTest& t : b.src.tests)
                for (float x : b.def.xPoints) {
                    const std::optional<float> v
                        = FDataVal(*t.test, x, kXLift, ItemIdOf(code, false), nullptr).value;
                    // A missing value still adds an empty text, so the list always ends with 3,840
                    // entries.
                    cells << (v ? FormatFixed(*v, 5, 1) : QString());
                }
        benchmark::DoNotOptimize(cells);
    }
}
BENCHMARK(BM_CellsAlone)->Unit(benchmark::kMillisecond);

void BM_ReportToPdf(benchmark::State& state)
{
    Bench& b = bench();
    const QString path = b.dir.filePath(QStringLiteral("report.pdf"));
    for (auto _ : state) {
        // A fresh printer on each pass, so setting up the printer is timed along with the pages.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        const bool ok = printReportPages(
            printer, [&b](const ReportMetrics& m) { return CompareDataReport(b.src, b.def, false, m); });
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_ReportToPdf)->Unit(benchmark::kMillisecond);

// The same pages (made once, outside the loop) drawn line by line.
void BM_BareQPdfWriter(benchmark::State& state)
{
    Bench& b = bench();
    const QString path = b.dir.filePath(QStringLiteral("bare.pdf"));
    // Built with the printer's metrics outside the timed loop, so these are the lines the printing
    // path would draw; probe.pdf is written only to get those metrics.
    ReportPages pages;
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(b.dir.filePath(QStringLiteral("probe.pdf")));
        printReportPages(printer, [&](const ReportMetrics& m) {
            pages = CompareDataReport(b.src, b.def, false, m);
            return pages;
        });
    }
    QFont font(QStringLiteral("Courier New"));
    font.setPointSizeF(10);
    for (auto _ : state) {
        QPdfWriter writer(path);
        writer.setResolution(1200);
        QPainter p(&writer);
        p.setFont(font);
        // Tied to the writer, so the ascent and line spacing come out in its 1200-per-inch device
        // units.
        const QFontMetricsF fm(font, &writer);
        for (size_t n = 0; n < pages.size(); ++n) {
            // The writer starts on a page, so a new page is needed only before the second page and
            // each one after it.
            if (n > 0)
                writer.newPage();
            double y = 0;
            for (const QString& l : pages[n].lines) {
                // Adding the ascent puts the top of the first line at y = 0.
                p.drawText(QPointF(0, y + fm.ascent()), l);
                y += fm.lineSpacing();
            }
        }
        // Ending the painter finishes the PDF inside the timed pass.
        p.end();
    }
}
BENCHMARK(BM_BareQPdfWriter)->Unit(benchmark::kMillisecond);

} // namespace

// Each figure sets its first benchmark against its second.
PARVANE_FIGURE(compare_report_vs_cells, "BM_CompareDataReport", "BM_CellsAlone");
PARVANE_FIGURE(report_pdf_vs_qpdfwriter, "BM_ReportToPdf", "BM_BareQPdfWriter");
PARVANE_BENCH_MAIN();
