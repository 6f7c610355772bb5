// The autoplay bot playing the first story level of the GamePlay scene in-process, in
// seconds of computer time per minute of game time. The reference spends exactly one second
// of processor time per game minute of that run, so the ratio reads directly as "seconds per
// game minute"; 1.2 is fifty times faster than real time.

#include <benchmark/benchmark.h>

#include <ctime>

#include "BenchSupport.h"
#include "app/AutoplayBot.h"
#include "app/Setup.h"
#include "platform/core/Engine.h"

namespace {

using namespace hw;

double gGameSeconds = 0;

double processSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void BM_AutoplayLevel0(benchmark::State& state) {
    app::registerAllTypes();
    for (auto _ : state) {
        EngineConfig config;
        config.persistState = false;
        config.assetDir = app::assetDir();
        Engine engine(config);
        app::loadBuildList(engine);
        app::AutoplayOptions options;
        options.direct = true;
        const app::AutoplayResult r = app::runAutoplay(engine, options, 1);
        if (r.outcome != app::AutoplayOutcome::Complete) {
            state.SkipWithError("the level did not complete");
            return;
        }
        gGameSeconds = r.gameSeconds;
    }
    state.counters["game_seconds"] = gGameSeconds;
}

// One second of processor time per game minute of the run above.
void BM_OneSecondPerGameMinute(benchmark::State& state) {
    for (auto _ : state) {
        const double end = processSeconds() + gGameSeconds / 60.0;
        while (processSeconds() < end) benchmark::ClobberMemory();
    }
}

// A run is a few hundredths of a second, and back-to-back runs of the same work differ by a
// third on this kind of machine; the ratio takes the median of seven, each with a new engine.
// The reference burns a fixed amount of processor time, so one run of it is enough.
constexpr int kRepeats = 7;
BENCHMARK(BM_AutoplayLevel0)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(kRepeats)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_OneSecondPerGameMinute)->Unit(benchmark::kSecond)->Iterations(1);

[[maybe_unused]] const bool registered = [] {
    bench::addRatio("autoplay_seconds_per_game_minute", "BM_AutoplayLevel0/iterations:1/repeats:7",
                    "BM_OneSecondPerGameMinute/iterations:1");
    return true;
}();

}  // namespace

HW_BENCH_MAIN()
