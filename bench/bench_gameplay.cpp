// One headless frame of the full GamePlay scene (level 1, the loaded truck driving its journey)
// against one frame of an engine with an empty scene, in the same run.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "app/Setup.h"
#include "gameplay/GameController.h"
#include "gameplay/SavedKeys.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

namespace {

using namespace hw;

void BM_GamePlayFrame(benchmark::State& state) {
    app::registerAllTypes();
    Engine engine(bench::engineConfig());
    app::loadBuildList(engine);
    engine.savedState().setInt(keys::SelectedLevel, 0);
    engine.savedState().setInt(keys::SelectedMode, 0);
    if (!engine.scenes().load("GamePlay")) {
        state.SkipWithError("GamePlay did not load");
        return;
    }
    // Past the start cutscene; then, with the cargo loaded (set up directly, this measures
    // frames, not play), the truck drives its journey north with traffic running.
    engine.runFrames(60 * 12);
    if (GameController* gc = GameController::Instance) gc->AssetsLoaded();
    engine.system<Input>().scripted().setHeld(Key::Up, true);
    engine.runFrames(60);
    for (auto _ : state) engine.step();
    const GameObject* truck =
        GameController::Instance ? GameController::Instance->selectedVehicle.get() : nullptr;
    if (truck) state.counters["truck_z"] = double(truck->transform().position().z);
    state.counters["objects"] = double(engine.objectCount());
}

void BM_EmptyFrame(benchmark::State& state) {
    app::registerAllTypes();
    Engine engine(bench::engineConfig());
    engine.runFrames(10);
    for (auto _ : state) engine.step();
}

// 30 s of driving: the truck stays on the map for the whole window.
BENCHMARK(BM_GamePlayFrame)->Unit(benchmark::kMicrosecond)->Iterations(1800);
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

const bool kGoals = [] {
    bench::addRatio("gameplay_frame_vs_empty_frame", "BM_GamePlayFrame/iterations:1800", "BM_EmptyFrame");
    return true;
}();

}  // namespace

HW_BENCH_MAIN()
