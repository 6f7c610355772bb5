// The frame loop's hook dispatch and delayed calls against plain loops doing the same work.

#include <benchmark/benchmark.h>

#include <functional>
#include <queue>
#include <vector>

#include "BenchSupport.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

namespace {

using namespace hw;

// Takes one count from BM_PlainTimerHeap after its loop, which gives the counters raised there a
// reader.
int gSink = 0;

class Spin : public Component {
public:
    int n = 0;
    void onUpdate() override { n += 1; }
};

class Wobble : public Component {
public:
    int n = 0;
    // Adds 2 where Spin adds 1, so the two overrides do different work and an alternating
    // population switches call targets at each object.
    void onUpdate() override { n += 2; }
};

class Repeater : public Component {
public:
    int calls = 0;
    void Tick() { ++calls; }
};

void registerBenchTypes() {
    // Two benchmarks call this, and Google Benchmark may enter each several times while it settles
    // on an iteration count. The flag keeps registration to once per process.
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry::instance().component<Repeater>("Repeater").op("Tick", &Repeater::Tick);
}

// Builds n objects, alternating component types when `twoTypes`.
std::vector<Component*> populate(Engine& engine, int n, bool twoTypes) {
    std::vector<Component*> out;
    out.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        auto& o = engine.createObject("o");
        // Odd indices get Wobble, so 10,000 objects give 5,000 of each type in strict alternation.
        if (twoTypes && (i % 2))
            out.push_back(&o.addComponent<Wobble>());
        else
            out.push_back(&o.addComponent<Spin>());
    }
    engine.step();  // first runs
    return out;
}

void BM_FrameLoopDispatch(benchmark::State& state) {
    Engine engine(bench::engineConfig());
    populate(engine, int(state.range(0)), state.range(1) != 0);
    for (auto _ : state) engine.step();
}

void BM_PlainVirtualLoop(benchmark::State& state) {
    Engine engine(bench::engineConfig());
    auto comps = populate(engine, int(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        for (Component* c : comps) c->onUpdate();
        // Makes the compiler treat the counters in memory as observed, so the updates can't be
        // merged across iterations.
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_FrameLoopDispatch)->Args({10000, 0})->Args({10000, 1});
BENCHMARK(BM_PlainVirtualLoop)->Args({10000, 0})->Args({10000, 1});

// 1,000 repeating calls with a period of 0.5 s at 60 frames a second.
void BM_EngineDelayedCalls(benchmark::State& state) {
    registerBenchTypes();
    Engine engine(bench::engineConfig());
    for (int i = 0; i < 1000; ++i) {
        auto& r = engine.createObject("r").addComponent<Repeater>();
        // Start times are spread evenly over one period: call 500 first falls due at 0.25 s. About
        // 33 calls then fall due per frame instead of 1,000 in every thirtieth.
        r.invokeRepeating("Tick", 0.5f * float(i) / 1000.f, 0.5f);
    }
    for (auto _ : state) engine.step();
}

void BM_PlainTimerHeap(benchmark::State& state) {
    struct Timer {
        double due;
        std::function<void()> fn;
        // std::greater turns the heap round, so the timer with the earliest due time is on top.
        bool operator>(const Timer& o) const { return due > o.due; }
    };
    std::priority_queue<Timer, std::vector<Timer>, std::greater<>> heap;
    std::vector<int> counts(1000);
    for (int i = 0; i < 1000; ++i) heap.push({0.5 * i / 1000.0, [&counts, i] { ++counts[size_t(i)]; }});
    double now = 0;
    for (auto _ : state) {
        now += 1.0 / 60.0;
        while (!heap.empty() && heap.top().due <= now) {
            Timer t = heap.top();
            heap.pop();
            t.fn();
            // The next time counts from the old due time and not from now, so lateness within a
            // frame doesn't add up.
            t.due += 0.5;
            heap.push(std::move(t));
        }
        benchmark::ClobberMemory();
    }
    gSink += counts[0];
}

// The same 1,000 calls not due for a long time: a frame should cost what an empty one does.
void BM_EngineCallsNotDue(benchmark::State& state) {
    registerBenchTypes();
    Engine engine(bench::engineConfig());
    for (int i = 0; i < 1000; ++i) {
        auto& r = engine.createObject("r").addComponent<Repeater>();
        r.invokeRepeating("Tick", 1e6f, 0.5f);
    }
    // Brings the object count to 2,000, the number BM_EngineFrameNoCalls creates.
    for (int i = 0; i < 1000; ++i) engine.createObject("plain");
    engine.step();
    for (auto _ : state) engine.step();
}

void BM_EngineFrameNoCalls(benchmark::State& state) {
    Engine engine(bench::engineConfig());
    for (int i = 0; i < 2000; ++i) engine.createObject("plain").addComponent<Repeater>();
    engine.step();
    for (auto _ : state) engine.step();
}

BENCHMARK(BM_EngineDelayedCalls);
BENCHMARK(BM_PlainTimerHeap);
BENCHMARK(BM_EngineCallsNotDue);
BENCHMARK(BM_EngineFrameNoCalls);

// Runs before main, so the goals are in place when runAndReport reads them. The names must match
// the run names exactly, arguments included, or the ratio prints as n/a.
const bool kGoals = [] {
    bench::addRatio("dispatch_one_type", "BM_FrameLoopDispatch/10000/0", "BM_PlainVirtualLoop/10000/0");
    bench::addRatio("dispatch_two_types", "BM_FrameLoopDispatch/10000/1", "BM_PlainVirtualLoop/10000/1");
    bench::addRatio("delayed_calls_1000", "BM_EngineDelayedCalls", "BM_PlainTimerHeap");
    bench::addRatio("delayed_calls_not_due", "BM_EngineCallsNotDue", "BM_EngineFrameNoCalls");
    return true;
}();

}  // namespace

HW_BENCH_MAIN()
