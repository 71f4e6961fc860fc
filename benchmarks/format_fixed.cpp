// FormatFixed against the C library's "%*.*f" on the same values, widths and
// places. Both sides end with the QString the program needs, so the figure is
// the cost of the formatter alone (below 1: FormatFixed is faster).
#include "Figures.h"
#include "model/NumberFormat.h"

#include <QString>
#include <cstdio>
#include <random>
#include <vector>

namespace {

struct Sample {
    double value;
    int intDigits;
    int decimals;
};

// Values and formats as reports use them: flows, lifts, depressions, coefficients.
const std::vector<Sample>& samples()
{
    static const std::vector<Sample> s = [] {
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> flow(0, 450), lift(0, 1), depr(0, 40), coeff(0, 1.2);
        std::vector<Sample> out;
        for (int i = 0; i < 1024; ++i) {
            out.push_back({ flow(rng), 5, 1 });
            out.push_back({ lift(rng), 2, 4 });
            out.push_back({ depr(rng), 3, 2 });
            out.push_back({ coeff(rng), 2, 3 });
        }
        return out;
    }();
    return s;
}

void BM_FormatFixed(benchmark::State& state)
{
    const auto& s = samples();
    size_t i = 0;
    for (auto _ : state) {
        const Sample& x = s[i++ & (s.size() - 1)];
        QString text = parvane::FormatFixed(x.value, x.intDigits, x.decimals);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_FormatFixed);

void BM_Snprintf(benchmark::State& state)
{
    const auto& s = samples();
    size_t i = 0;
    for (auto _ : state) {
        const Sample& x = s[i++ & (s.size() - 1)];
        char buf[64];
        int width = x.intDigits + 1 + x.decimals;
        int n = std::snprintf(buf, sizeof buf, "%*.*f", width, x.decimals, x.value);
        QString text = QString::fromLatin1(buf, n);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_Snprintf);

} // namespace

PARVANE_FIGURE(format_fixed_vs_snprintf, "BM_FormatFixed", "BM_Snprintf");
PARVANE_BENCH_MAIN();
