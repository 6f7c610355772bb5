#include "BenchSupport.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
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

bool& interleaved() {
    static bool on = false;
    return on;
}

std::map<std::string, double>& figures() {
    static std::map<std::string, double> f;
    return f;
}

// Keeps the console output and remembers each run's time per iteration (every repetition's).
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    // No colour codes: scripts read the closing `ratio` lines.
    RecordingReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.error_occurred) continue;
            // Runs timed by the wall clock (->UseRealTime(): work on other threads, such as a
            // software GL driver's, counts) compare by it; the others by this thread's time.
            const std::string name = run.run_name.str();
            const bool wall = name.find("/real_time") != std::string::npos;
            const double t = wall ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
            if (run.run_type == Run::RT_Iteration)
                times[name].push_back(t);
            else if (run.aggregate_name == "median")  // all a ->ReportAggregatesOnly() run reports
                medians[name] = t;
        }
    }
    // A run's time: the median of its repetitions (one value without ->Repetitions()).
    std::optional<double> time(const std::string& name) const {
        if (auto m = medians.find(name); m != medians.end()) return m->second;
        auto it = times.find(name);
        if (it == times.end() || it->second.empty()) return std::nullopt;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    std::map<std::string, std::vector<double>> times;
    std::map<std::string, double> medians;
};

}  // namespace

void addRatio(std::string name, std::string measured, std::string reference) {
    goals().push_back({std::move(name), std::move(measured), std::move(reference)});
}

void interleaveRepetitions() { interleaved() = true; }

void setFigure(std::string name, double value) { figures()[std::move(name)] = value; }

void addFigureRatio(std::string name, std::string figure, std::string reference) {
    figureGoals().push_back({std::move(name), std::move(figure), std::move(reference)});
}

int runAndReport(int argc, char** argv) {
    // Google Benchmark's own flag, ahead of the command line's (which may still turn it off).
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    if (interleaved() && argc > 0) args.insert(args.begin() + 1, interleave);
    argc = int(args.size());
    args.push_back(nullptr);
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const auto& g : goals()) {
        const auto m = reporter.time(g.measured), r = reporter.time(g.reference);
        if (!m || !r || *r <= 0) {
            std::printf("ratio %s n/a\n", g.name.c_str());
            continue;
        }
        std::printf("ratio %s %.3f\n", g.name.c_str(), *m / *r);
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
