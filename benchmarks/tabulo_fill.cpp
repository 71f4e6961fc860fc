// Filling a 2,000 x 20 grid with texts and painting it once: the grid control
// against a QTableWidget doing the same on a widget of the same size.
#include "Figures.h"

#include "controls/tabulo/TabuloGrid.h"

#include <QImage>
#include <QTableWidget>
#include <vector>

namespace {

constexpr int kRows = 2000;
constexpr int kCols = 20;
// The grid and the table get the same widget size and draw into same-sized images.
const QSize kSize(800, 600);

const std::vector<QString>& texts()
{
    // Built once, row by row: 40,000 texts, e.g. row 3, column 2 gives 3 × 0.25 + 2 = "2.75".
    static const std::vector<QString> t = [] {
        std::vector<QString> v;
        v.reserve(size_t(kRows) * kCols);
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kCols; ++c)
                v.push_back(QString::number(r * 0.25 + c, 'f', 2));
        }
        return v;
    }();
    return t;
}

void BM_TabuloFill(benchmark::State& state)
{
    const auto& t = texts();
    tabulo::TabuloGrid grid;
    grid.resize(kSize);
    QImage image(kSize, QImage::Format_RGB32);
    for (auto _ : state) {
        // One extra row because row 0 holds the headings and the data fills rows 1 to 2,000.
        grid.setRows(kRows + 1);
        grid.setCols(kCols);
        for (int16_t c = 0; c < kCols; ++c) {
            grid.setColWidth(c, 1000);
            grid.setTextMatrix(0, c, QStringLiteral("Col"));
        }
        size_t i = 0;
        for (int16_t r = 1; r <= kRows; ++r) {
            for (int16_t c = 0; c < kCols; ++c)
                grid.setTextMatrix(r, c, t[i++]);
        }
        // Refreshed before render, so the image shows the new contents.
        grid.Refresh();
        grid.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_QTableWidgetFill(benchmark::State& state)
{
    const auto& t = texts();
    QTableWidget table;
    table.resize(kSize);
    QImage image(kSize, QImage::Format_RGB32);
    for (auto _ : state) {
        // Clearing removes the previous pass's items and headers, so each pass builds 40,020 new
        // items, and the table takes ownership of them.
        table.clear();
        table.setRowCount(kRows);
        table.setColumnCount(kCols);
        for (int c = 0; c < kCols; ++c)
            table.setHorizontalHeaderItem(c, new QTableWidgetItem(QStringLiteral("Col")));
        size_t i = 0;
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kCols; ++c)
                table.setItem(r, c, new QTableWidgetItem(t[i++]));
        }
        // Painting into the image is timed along with the fill.
        table.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

BENCHMARK(BM_TabuloFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTableWidgetFill)->Unit(benchmark::kMillisecond);
PARVANE_FIGURE(tabulo_fill_vs_qtablewidget, "BM_TabuloFill", "BM_QTableWidgetFill");
PARVANE_BENCH_MAIN();
