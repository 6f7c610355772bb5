// The tween runner against a plain loop: 1,000 endless ping-pong tweens (half floats, half
// 3-vectors, the same ease) advanced once per frame, versus the same interpolation written
// by hand over 1,000 plain structs. The difference is the runner's bookkeeping: handles,
// phases, loop arithmetic, and the setter call through std::function.

#include <cmath>
#include <vector>

#include "BenchSupport.h"
#include "platform/core/Engine.h"
#include "platform/tween/TweenRunner.h"

namespace {

constexpr hw::Ease kEase = hw::Ease::InOutQuad;
constexpr float kFrame = 1.f / 60.f;

// Seven lengths from 0.5 s (i = 0) to 2 s (i = 6), then 0.5 s again at i = 7, so the tweens do not
// all turn round in the same frame.
float durationOf(int i) { return 0.5f + float(i % 7) * 0.25f; }

struct Sink {
    float f = 0.f;
    hw::Vec3 v{0.f};
};

void BM_Tweens(benchmark::State& state) {
    const int n = int(state.range(0));
    hw::EngineConfig cfg;
    cfg.persistState = false;
    hw::Engine engine(cfg);
    auto& tweens = engine.system<hw::TweenRunner>();
    // Sized once and never grown: the setters below keep references to the elements, which a
    // reallocation would leave dangling.
    std::vector<Sink> sinks(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        Sink& s = sinks[size_t(i)];
        // Even indices tween a float and odd ones a vector, the same split as in BM_PlainLoop.
        if (i % 2 == 0)
            tweens.value(0.f, float(i), durationOf(i), [&s](float x) { s.f = x; })
                .ease(kEase)
                .loops(-1, hw::LoopType::PingPong);
        else
            tweens
                .value(hw::Vec3(0.f), hw::Vec3(float(i), 1.f, -2.f), durationOf(i),
                       [&s](hw::Vec3 x) { s.v = x; })
                .ease(kEase)
                .loops(-1, hw::LoopType::PingPong);
    }
    engine.step();  // tweens wait one frame before they first advance
    for (auto _ : state) {
        // Called directly instead of through engine.step(), so the rest of the engine's frame
        // stays out of the timing.
        tweens.advanceTweens();
        benchmark::ClobberMemory();
    }
    // The loops are endless, so all n must still be alive; otherwise the loop timed fewer tweens
    // than it reports.
    if (tweens.aliveCount() != size_t(n)) state.SkipWithError("tweens ended");
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Tweens)->Arg(1000);

struct PlainTween {
    bool isVector;
    float duration;
    // Double, because a float sum of many 1/60 steps would lose precision as it grows.
    double elapsed = 0.0;
    // A float tween uses only the x of these two.
    hw::Vec3 from, to;
    Sink* sink;
};

void BM_PlainLoop(benchmark::State& state) {
    const int n = int(state.range(0));
    std::vector<Sink> sinks(static_cast<size_t>(n));
    std::vector<PlainTween> items;
    for (int i = 0; i < n; ++i)
        items.push_back({i % 2 == 1, durationOf(i), 0.0, hw::Vec3(0.f),
                         i % 2 == 1 ? hw::Vec3(float(i), 1.f, -2.f) : hw::Vec3(float(i), 0.f, 0.f),
                         &sinks[size_t(i)]});
    for (auto _ : state) {
        for (PlainTween& t : items) {
            t.elapsed += kFrame;
            // For a duration of 0.5 and 0.6 elapsed, cycle is 1 and p is 0.2. The odd cycle runs
            // backwards, so p becomes 0.8 before the ease is applied.
            const double cycle = std::floor(t.elapsed / t.duration);
            float p = float((t.elapsed - cycle * t.duration) / t.duration);
            if (int(cycle) % 2 == 1) p = 1.f - p;
            const float e = hw::evaluateEase(kEase, p);
            if (t.isVector)
                t.sink->v = t.from + (t.to - t.from) * e;
            else
                t.sink->f = t.from.x + (t.to.x - t.from.x) * e;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PlainLoop)->Arg(1000);

[[maybe_unused]] const bool kGoals = [] {
    // The library appends the Arg value to the name, hence the "/1000".
    hw::bench::addRatio("tweens_1000", "BM_Tweens/1000", "BM_PlainLoop/1000");
    return true;
}();

}  // namespace

HW_BENCH_MAIN()
