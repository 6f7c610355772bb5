#pragma once
// Shared main for the benchmark programs: runs Google Benchmark as usual, then prints one
// `ratio NAME VALUE` line per registered goal (measured time / reference time, same run) and
// one `figure NAME VALUE` line per figure a benchmark set.
// Runs with ->UseRealTime() compare wall-clock times, the others this thread's CPU time.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/Engine.h"

namespace hw::bench {

// Registers a goal: the ratio of the run named `measured` to the run named `reference`
// (full Google Benchmark run names, e.g. "BM_Dispatch/10000").
// With ->Repetitions(N) a run's time is the median of its N repetitions.
void addRatio(std::string name, std::string measured, std::string reference);

// Runs the repetitions of all benchmarks in a shuffled order, so that a stretch in which the
// machine runs slower falls on the measured and the reference runs alike. Call before main.
void interleaveRepetitions();

// A measured figure that is not a time (bytes, say), printed as `figure NAME VALUE`.
void setFigure(std::string name, double value);
// A goal on two figures: printed as `ratio NAME VALUE` (figure / reference figure).
void addFigureRatio(std::string name, std::string figure, std::string reference);

int runAndReport(int argc, char** argv);

// An engine for measuring: nothing read from or written to a saved state, the game's assets.
inline EngineConfig engineConfig() {
    EngineConfig c;
    c.persistState = false;
    c.assetDir = HAULWAY_ASSET_DIR;
    return c;
}

}  // namespace hw::bench

#define HW_BENCH_MAIN() \
    int main(int argc, char** argv) { return ::hw::bench::runAndReport(argc, argv); }
