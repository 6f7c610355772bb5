// Remote configuration in the frame loop: a frame while fetches are outstanding against an
// idle frame (the service's per-frame check must stay out of the way), and a placement
// switch read against a plain map look-up of the same key.

#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "BenchSupport.h"
#include "platform/core/Engine.h"
#include "remoteconfig/FirebaseBoolManager.h"
#include "services/remoteconfig/TemplateRemoteConfig.h"

namespace {

using namespace hw;

// A few hundred objects with nothing to do, so a frame costs what the engine itself costs.
void populate(Engine& engine) {
    for (int i = 0; i < 300; ++i) engine.createObject("o");
}

void BM_FrameIdle(benchmark::State& state) {
    Engine engine(bench::engineConfig());
    remoteconfig::installTemplateRemoteConfig(engine);
    populate(engine);
    for (auto _ : state) engine.step();
}
BENCHMARK(BM_FrameIdle);

// Eight fetches that never fall due: each frame checks them and delivers nothing.
void BM_FrameWithFetchesOutstanding(benchmark::State& state) {
    Engine engine(bench::engineConfig());
    remoteconfig::RemoteConfigSettings s;
    s.fetchLatencySeconds = 1e12;
    auto& service = remoteconfig::installTemplateRemoteConfig(engine, s);
    populate(engine);
    for (int i = 0; i < 8; ++i) service.fetchAsync(0, nullptr);
    for (auto _ : state) engine.step();
    if (service.outstandingTasks() != 8) state.SkipWithError("a fetch fell due");
}
BENCHMARK(BM_FrameWithFetchesOutstanding);

void BM_SwitchRead(benchmark::State& state) {
    Engine engine(bench::engineConfig());
    remoteconfig::installTemplateRemoteConfig(engine);
    auto& flags = engine.createObject("Flags").addComponent<FirebaseBoolManager>();
    for (const std::string& key : flags.BoolKeys) flags.BoolValues[key] = true;
    for (auto _ : state) benchmark::DoNotOptimize(FirebaseBoolManager::LevelComplete());
}
BENCHMARK(BM_SwitchRead);

void BM_PlainMapRead(benchmark::State& state) {
    std::map<std::string, bool> values;
    for (const std::string& key : FirebaseBoolManager::defaultKeys()) values[key] = true;
    for (auto _ : state) {
        auto it = values.find(std::string("LevelComplete_Zentmoor"));
        benchmark::DoNotOptimize(it != values.end() && it->second);
    }
}
BENCHMARK(BM_PlainMapRead);

}  // namespace

int main(int argc, char** argv) {
    bench::addRatio("frame_with_fetches_outstanding", "BM_FrameWithFetchesOutstanding", "BM_FrameIdle");
    bench::addRatio("switch_read", "BM_SwitchRead", "BM_PlainMapRead");
    return bench::runAndReport(argc, argv);
}
