#pragma once
// Figures: each is a measured benchmark over a baseline measured in the same run
// (or over a fixed physical time such as a frame's wire time). The program ends
// by printing one line per figure: "FIGURE <name> <ratio>".
//
//   PARVANE_FIGURE(my_figure, "BM_Measured", "BM_Baseline");
//   PARVANE_FIGURE_OVER_SECONDS(other, "BM_Measured", 0.026);  // e.g. a wire time
//   PARVANE_BENCH_MAIN();
#include <benchmark/benchmark.h>
#include <string>

namespace figures {

int addFigure(const std::string& figure, const std::string& measured, const std::string& baseline);
int addFigureOverSeconds(const std::string& figure, const std::string& measured, double seconds);
// Runs the registered benchmarks and prints the figures; returns the exit code.
int runMain(int argc, char** argv);

} // namespace figures

#define PARVANE_FIGURE_CAT2(a, b) a##b
#define PARVANE_FIGURE_CAT(a, b) PARVANE_FIGURE_CAT2(a, b)
#define PARVANE_FIGURE(name, measured, baseline)                                                             \
    static const int PARVANE_FIGURE_CAT(figure_reg_, __LINE__)                                               \
        = ::figures::addFigure(#name, measured, baseline)
#define PARVANE_FIGURE_OVER_SECONDS(name, measured, seconds)                                                 \
    static const int PARVANE_FIGURE_CAT(figure_reg_, __LINE__)                                               \
        = ::figures::addFigureOverSeconds(#name, measured, seconds)
#define PARVANE_BENCH_MAIN()                                                                                 \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        return ::figures::runMain(argc, argv);                                                               \
    }
