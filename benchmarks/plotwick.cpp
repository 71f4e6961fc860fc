// Figures of the chart control:
//   plotwick_repaint_vs_qpainter: a full repaint (layout, axes, grid, 20 tests x
//     4 curves x 40 points through DrawAllGraphs, and the paint to the window)
//     over a bare QPainter drawing the same polylines and lines on an image of
//     the same size.
//   plotwick_cursor_vs_repaint: moving the value line one step (and painting
//     what changed) over a full repaint.
#include "controls/plotwick/Plotwick.h"
#include "Figures.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kTests = 20;
constexpr int kCurvesPerTest = 4;
constexpr int kPoints = 40;
constexpr QSize kSize(900, 600);

std::vector<plotwick::PlotData> makeCurves()
{
    std::vector<plotwick::PlotData> curves;
    for (int t = 0; t < kTests; ++t) {
        for (int c = 0; c < kCurvesPerTest; ++c) {
            plotwick::PlotData d;
            for (int i = 0; i < kPoints; ++i) {
                const float x = 0.6f * float(i) / (kPoints - 1);
                d.rows.push_back({ float(200 * std::sin(x * (2 + 0.1 * c)) + t * 2 + c * 10), x });
            }
            curves.push_back(std::move(d));
        }
    }
    return curves;
}

struct Chart {
    std::vector<plotwick::PlotData> curves = makeCurves();
    std::unique_ptr<plotwick::Plotwick> w;
    Chart()
    {
        w = std::make_unique<plotwick::Plotwick>();
        w->resize(kSize);
        w->SetYScale(260, 0, "Flow", "CFM", 1);
        w->SetXScale(0, 0.6f, "Lift", plotwick::kXDecimal);
        w->SetAllLines(0.1f, 0.5f, 0.3f, 0.4f, false);
        w->setLineStepSize(0.01f);
        QObject::connect(w.get(), &plotwick::Plotwick::DrawAllGraphs, [this] {
            uint32_t colour = 0x0000FF;
            for (const auto& c : curves)
                w->PlotCurve(c, colour = (colour * 7 + 0x3050) & 0xFFFFFF, 1);
        });
        w->show();
        w->Refresh();
        paint();
    }
    // Runs the paint that the window system would run next.
    void paint() { QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); }
};

void BM_FullRepaint(benchmark::State& state)
{
    Chart c; // the harness's main holds the QApplication
    for (auto _ : state) {
        c.w->Refresh();
        c.paint();
    }
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMicrosecond);

void BM_CursorStep(benchmark::State& state)
{
    Chart c; // the harness's main holds the QApplication
    bool left = false;
    for (auto _ : state) {
        c.w->StepVLine(left);
        left = !left;
        c.paint();
    }
}
BENCHMARK(BM_CursorStep)->Unit(benchmark::kMicrosecond);

// The same polylines (antialiased, as the control draws them), tick marks and
// grid lines with a bare QPainter.
void BM_BareQPainter(benchmark::State& state)
{
    const auto curves = makeCurves();
    QImage image(kSize, QImage::Format_RGB32);
    const QRect plot(40, 40, kSize.width() - 60, kSize.height() - 80);
    std::vector<std::vector<QPointF>> polylines;
    for (const auto& c : curves) {
        std::vector<QPointF> pts;
        for (const auto& p : c.rows)
            pts.emplace_back(
                plot.left() + p.x / 0.6 * plot.width(), plot.bottom() - p.y / 260 * plot.height());
        polylines.push_back(std::move(pts));
    }
    for (auto _ : state) {
        image.fill(QColor(0xC0, 0xC0, 0xC0));
        QPainter p(&image);
        p.setPen(Qt::black);
        for (int i = 0; i <= 60; ++i) {
            const int y = plot.bottom() - i * plot.height() / 60;
            p.drawLine(plot.left() - 4, y, plot.left(), y);
            const int x = plot.left() + i * plot.width() / 60;
            p.drawLine(x, plot.bottom(), x, plot.bottom() + 4);
        }
        p.setPen(QPen(Qt::black, 0, Qt::DotLine));
        for (int i = 0; i <= 12; ++i) {
            const int y = plot.bottom() - i * plot.height() / 12;
            p.drawLine(plot.left(), y, plot.right(), y);
            const int x = plot.left() + i * plot.width() / 12;
            p.drawLine(x, plot.top(), x, plot.bottom());
        }
        p.setClipRect(plot);
        p.setRenderHint(QPainter::Antialiasing); // as the control draws its curves
        for (const auto& pts : polylines) {
            p.setPen(QPen(QColor(Qt::red), 1));
            p.drawPolyline(pts.data(), int(pts.size()));
        }
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_BareQPainter)->Unit(benchmark::kMicrosecond);

} // namespace

PARVANE_FIGURE(plotwick_repaint_vs_qpainter, "BM_FullRepaint", "BM_BareQPainter");
PARVANE_FIGURE(plotwick_cursor_vs_repaint, "BM_CursorStep", "BM_FullRepaint");

PARVANE_BENCH_MAIN()
