// One windowed frame of the GamePlay scene at 1280 x 720 (level 1, the loaded truck on its
// journey: the update, the GL drawing and the swap) against a windowed frame that only clears
// and draws one shaded full-screen triangle, in the same run. Needs a display; for the
// measured figure run it as
//
//     LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1280x720x24" build/release/bench/bench_window

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <string>

#include "BenchSupport.h"
#include "app/Setup.h"
#include "frontend/FrontEnd.h"
#include "gameplay/GameController.h"
#include "gameplay/SavedKeys.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace {

using namespace hw;

bool openWindow(Engine& engine, benchmark::State& state) {
    frontend::WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.vsync = false;
    std::string error;
    bool noDisplay = false;
    auto& fe = engine.system<frontend::FrontEnd>();
    if (!fe.start(o, error, noDisplay)) {
        state.SkipWithError(("no window (run under xvfb-run -a): " + error).c_str());
        return false;
    }
    fe.setPacing(false);
    return true;
}

// The whole frame, with the GL work finished inside it.
void windowFrame(Engine& engine) {
    engine.system<frontend::FrontEnd>().pumpEvents();
    engine.step();
    glFinish();
}

void BM_WindowGamePlayFrame(benchmark::State& state) {
    app::registerAllTypes();
    Engine engine(bench::engineConfig());
    if (!openWindow(engine, state)) return;
    app::loadBuildList(engine);
    engine.savedState().setInt(keys::SelectedLevel, 0);
    engine.savedState().setInt(keys::SelectedMode, 0);
    if (!engine.scenes().load("GamePlay")) {
        state.SkipWithError("GamePlay did not load");
        return;
    }
    // Past the start cutscene, headless-fast (the engine's clock is the fixed one); then the
    // loaded truck drives north with traffic running, as in bench_gameplay.
    engine.system<frontend::FrontEnd>().setDrawing(false);
    for (int i = 0; i < 60 * 12; ++i) engine.step();
    if (GameController* gc = GameController::Instance) gc->AssetsLoaded();
    engine.system<Input>().scripted().setHeld(Key::Up, true);
    engine.system<frontend::FrontEnd>().setDrawing(true);
    // The automatic scene scale takes a decision every 25 frames or so and starts at full
    // size: the measured frames come once it has settled.
    for (int i = 0; i < 90; ++i) windowFrame(engine);
    for (auto _ : state) windowFrame(engine);
}

void BM_WindowClearFrame(benchmark::State& state) {
    app::registerAllTypes();
    Engine engine(bench::engineConfig());
    if (!openWindow(engine, state)) return;
    engine.system<frontend::FrontEnd>().setDrawing(false);
    for (int i = 0; i < 30; ++i) windowFrame(engine);
    for (auto _ : state) windowFrame(engine);
}

// Wall-clock time: llvmpipe rasterises on its own threads.
BENCHMARK(BM_WindowGamePlayFrame)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();
BENCHMARK(BM_WindowClearFrame)->Unit(benchmark::kMillisecond)->Iterations(600)->UseRealTime();

const bool kGoals = [] {
    bench::addRatio("window_gameplay_frame_vs_clear_frame", "BM_WindowGamePlayFrame/iterations:300/real_time",
                    "BM_WindowClearFrame/iterations:600/real_time");
    return true;
}();

}  // namespace

HW_BENCH_MAIN()
