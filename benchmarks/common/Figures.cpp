#include "Figures.h"

#include <QApplication>
#include <cstdio>
#include <map>
#include <unistd.h>
#include <vector>

namespace figures {
namespace {

struct Figure {
    std::string name;
    std::string measured;
    std::string baseline; // empty: use seconds
    double seconds = 0;
};

std::vector<Figure>& registry()
{
    static std::vector<Figure> r;
    return r;
}

// Keeps the console output and remembers each benchmark's time per iteration.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    // Colour only on a terminal: into a pipe the escape codes would start the
    // FIGURE lines, and `make bench` would find none of them.
    CollectingReporter()
        : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular)
    {
    }

    std::map<std::string, double> secondsPerIteration;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            // The run's time is in its time unit; the multiplier is units per second.
            const double perIter
                = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            secondsPerIteration[run.benchmark_name()] = perIter;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int addFigure(const std::string& figure, const std::string& measured, const std::string& baseline)
{
    registry().push_back({ figure, measured, baseline, 0 });
    return 0;
}

int addFigureOverSeconds(const std::string& figure, const std::string& measured, double seconds)
{
    registry().push_back({ figure, measured, {}, seconds });
    return 0;
}

int runMain(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    int status = 0;
    for (const Figure& f : registry()) {
        const auto m = reporter.secondsPerIteration.find(f.measured);
        double base = f.seconds;
        if (!f.baseline.empty()) {
            const auto b = reporter.secondsPerIteration.find(f.baseline);
            base = b == reporter.secondsPerIteration.end() ? 0 : b->second;
        }
        if (m == reporter.secondsPerIteration.end() || base <= 0) {
            std::fprintf(stderr, "figure %s: benchmark missing or filtered out\n", f.name.c_str());
            status = 1;
            continue;
        }
        std::printf("FIGURE %s %.6g\n", f.name.c_str(), m->second / base);
    }
    std::fflush(stdout);
    return status;
}

} // namespace figures
