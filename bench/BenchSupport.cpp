#include "BenchSupport.h"

#include <cstdio>
#include <map>
#include <vector>

namespace hw::bench {

namespace {

struct Goal {
    std::string name, measured, reference;
};

std::vector<Goal>& goals() {
    static std::vector<Goal> g;
    return g;
}

std::vector<Goal>& figureGoals() {
    static std::vector<Goal> g;
    return g;
}

std::map<std::string, double>& figures() {
    static std::map<std::string, double> f;
    return f;
}

// Keeps the console output and remembers each run's time per iteration.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    // No colour codes: scripts read the closing `ratio` lines.
    RecordingReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            // Runs timed by the wall clock (->UseRealTime(): work on other threads, such as a
            // software GL driver's, counts) compare by it; the others by this thread's time.
            const std::string name = run.benchmark_name();
            const bool wall = name.find("/real_time") != std::string::npos;
            times[name] = wall ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
        }
    }
    std::map<std::string, double> times;
};

}  // namespace

void addRatio(std::string name, std::string measured, std::string reference) {
    goals().push_back({std::move(name), std::move(measured), std::move(reference)});
}

void setFigure(std::string name, double value) { figures()[std::move(name)] = value; }

void addFigureRatio(std::string name, std::string figure, std::string reference) {
    figureGoals().push_back({std::move(name), std::move(figure), std::move(reference)});
}

int runAndReport(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const auto& g : goals()) {
        auto m = reporter.times.find(g.measured);
        auto r = reporter.times.find(g.reference);
        if (m == reporter.times.end() || r == reporter.times.end() || r->second <= 0) {
            std::printf("ratio %s n/a\n", g.name.c_str());
            continue;
        }
        std::printf("ratio %s %.3f\n", g.name.c_str(), m->second / r->second);
    }
    for (const auto& g : figureGoals()) {
        auto m = figures().find(g.measured);
        auto r = figures().find(g.reference);
        if (m == figures().end() || r == figures().end() || r->second <= 0) {
            std::printf("ratio %s n/a\n", g.name.c_str());
            continue;
        }
        std::printf("ratio %s %.3f\n", g.name.c_str(), m->second / r->second);
    }
    for (const auto& [name, value] : figures()) std::printf("figure %s %.1f\n", name.c_str(), value);
    std::fflush(stdout);
    return 0;
}

}  // namespace hw::bench
