// Painting a full port map (10 planes of 64 regions with their numbers) through
// the control, against a bare QPainter filling the same polygons and drawing
// the same texts on the same image.
#include "Figures.h"
#include "controls/ductgrid/Ductgrid.h"

#include <QImage>
#include <QPainter>
#include <cmath>

namespace {

// The control and the bare painter draw on images of the same size, so both cover the same pixels.
constexpr QSize kSize(1600, 260);

Ductgrid& fullMap()
{
    // Built once on first use and never deleted. Each of the planes gets an 8 × 8 grid of regions.
    // Velocity is 150 plus or minus 100 along a sine over region and plane, so the fills vary from
    // region to region, and inches is velocity / 40.
    static Ductgrid* g = [] {
        auto* d = new Ductgrid;
        for (int plane = 1; plane <= ductgrid::kPlaneCount; ++plane) {
            PlaneRecord p;
            p.kind = 2;
            p.rows = p.rows2 = 8;
            p.columns = p.columns2 = 8;
            for (int r = 0; r < PlaneRecord::kMaxRegions; ++r) {
                p.velocity[r] = float(150.0 + 100.0 * std::sin(0.37 * r + plane));
                p.inches[r] = p.velocity[r] / 40.0f;
            }
            d->SetPlaneData(plane, p);
        }
        d->setShowNumbers(true);
        d->resize(kSize);
        // Resizing and refreshing happen here, outside both timed loops.
        d->Refresh();
        return d;
    }();
    return *g;
}

void BM_DuctgridPaint(benchmark::State& state)
{
    Ductgrid& g = fullMap();
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        g.render(&painter);
    }
    // Reports how many polygons one paint drew.
    state.counters["regions"] = double(g.scene().polygons.size());
}

void BM_BareQPainter(benchmark::State& state)
{
    // The baseline draws the control's own scene: the same polygons, fills, texts and number font,
    // with no layout work of its own.
    const ductgrid::MapScene& s = fullMap().scene();
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        // Clears to the same grey background on each pass before the polygons and then the texts.
        painter.fillRect(image.rect(), QColor(192, 192, 192));
        painter.setRenderHint(QPainter::Antialiasing); // as the control draws its outlines
        // A width of 0 gives Qt's cosmetic one-pixel outline.
        painter.setPen(QPen(Qt::black, 0));
        for (size_t i = 0; i < s.polygons.size(); ++i) {
            painter.setBrush(s.fills[i]);
            painter.drawPolygon(s.polygons[i]);
        }
        painter.setFont(s.numberFont);
        for (const ductgrid::MapText& t : s.texts) {
            painter.setPen(t.colour);
            painter.drawText(t.origin, t.text);
        }
    }
}

} // namespace

BENCHMARK(BM_DuctgridPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareQPainter)->Unit(benchmark::kMicrosecond);
PARVANE_FIGURE(ductgrid_paint_vs_qpainter, "BM_DuctgridPaint", "BM_BareQPainter");

PARVANE_BENCH_MAIN();
