// What rain costs: a CPU screenshot of a small street with a full rain emitter (1500
// streaks, the high quality level's budget) against the same street dry, and one frame's
// simulation of those 1500 particles (births, deaths and the budget included) against a
// plain loop that only moves and ages as many.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/capture/PixelImage.h"
#include "platform/capture/SoftwareRenderer.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneFile.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderTypes.h"

namespace hw::bench {
namespace {

// Builds the scene as JSON text. The dry and the rainy street differ by the one Rain object, so
// the difference in cost comes from it.
std::string street(bool rain) {
    std::string objects = R"([
      {"name": "Cam", "position": [0, 2, -12], "rotation": [8, 0, 0], "components": [{"type": "Camera"}]},
      {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "fields": {"type": "Directional"}}]},
      {"name": "Ground", "position": [0, -0.5, 0], "components": [
          {"type": "MeshFilter", "fields": {"primitive": "Box", "size": [200, 1, 200]}}, {"type": "MeshRenderer"}]})";
    // Houses alternate sides and stand 8 apart along z: house 3 is at x 12, z 24.
    for (int i = 0; i < 8; ++i)
        objects += R"(, {"name": "House )" + std::to_string(i) + R"(", "position": [)" +
                   std::to_string(i % 2 ? 12 : -12) + ", 4, " + std::to_string(8 * i) + R"(], "components": [
          {"type": "MeshFilter", "fields": {"primitive": "Box", "size": [8, 8, 6]}}, {"type": "MeshRenderer"}]})";
    // 1400 births a second living 1.1 s would make 1540 particles, just over the 1500 allowed, so
    // the budget really limits the emitter.
    if (rain)
        objects += R"(, {"name": "Rain", "components": [{"type": "ParticleEmitter", "fields": {
          "emissionRate": 1400, "maxParticles": 1500, "lifetime": 1.1, "speed": 22, "direction": [0.04, -1, 0.08],
          "boxSize": [56, 2, 56], "cameraOffset": [0, 18, 18], "followCamera": true, "prewarm": true,
          "startSize": 0.035, "endSize": 0.035, "stretch": 0.045,
          "colorOverLife": [[0.78, 0.82, 0.9, 0.6], [0.78, 0.82, 0.9, 0.6]]}}]})";
    return R"({"objects": )" + objects + "]}";
}

std::unique_ptr<Engine> load(bool rain) {
    // The scene text names its components by type, so the types are registered before it is
    // loaded.
    registerRenderTypes();
    auto engine = std::make_unique<Engine>(engineConfig());
    std::string error;
    // Throwing here stops the program from timing a street that didn't load.
    if (!loadSceneText(*engine, street(rain), error)) throw std::runtime_error(error);
    engine->runFrames(90);
    return engine;
}

void screenshot(benchmark::State& state, bool rain) {
    auto engine = load(rain);
    SoftwareRenderer renderer(*engine);
    PixelImage image(640, 360);
    const Camera& camera = *engine->find("Cam")->getComponent<Camera>();
    // The engine isn't stepped in here, so each iteration draws the same frozen moment and only
    // rendering is timed.
    for (auto _ : state) {
        renderer.renderCamera(camera, image);
        benchmark::DoNotOptimize(image.data());
    }
}

void BM_ScreenshotDry(benchmark::State& state) { screenshot(state, false); }
void BM_ScreenshotRain(benchmark::State& state) { screenshot(state, true); }

// The least a frame of 1500 particles can cost: each moved and aged in a plain loop.
void BM_PlainParticleLoop(benchmark::State& state) {
    std::vector<Particle> particles(1500);
    // The fall speed is the rain's 22; the small z part, up to 1.499, gives each particle its own
    // velocity.
    for (size_t i = 0; i < particles.size(); ++i) particles[i].velocity = Vec3(0.f, -22.f, float(i) * 1e-3f);
    const float dt = 1.f / 60.f;
    for (auto _ : state) {
        for (Particle& p : particles) {
            p.age += dt;
            p.position += p.velocity * dt;
        }
        benchmark::DoNotOptimize(particles.data());
    }
}

void BM_SimulateRain(benchmark::State& state) {
    auto engine = load(true);
    ParticleEmitter& rain = *engine->find("Rain")->getComponent<ParticleEmitter>();
    // Calls the emitter directly, without an engine step, which keeps the rest of a frame out of
    // the time.
    for (auto _ : state) rain.simulate(1.f / 60.f);
    // setFigure overwrites by name, so if this function is entered more than once the last count
    // is printed.
    setFigure("rain_live_particles", rain.liveCount());
}

// No fixed iterations or repetitions here: those would add suffixes to the run names used below.
// Both runs of a ratio need the same unit, because the reporter divides times already converted to
// each run's unit.
BENCHMARK(BM_ScreenshotDry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenshotRain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainParticleLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimulateRain)->Unit(benchmark::kMicrosecond);

const bool goals = [] {
    addRatio("rain_screenshot_vs_dry", "BM_ScreenshotRain", "BM_ScreenshotDry");
    addRatio("rain_simulation_vs_plain_loop", "BM_SimulateRain", "BM_PlainParticleLoop");
    return true;
}();

}  // namespace
}  // namespace hw::bench

HW_BENCH_MAIN()
