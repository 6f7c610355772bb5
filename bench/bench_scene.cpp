// The comparison workload of other engines: 10,000 objects loaded from a scene file, each with
// a small Ticker (a counter and an accumulator of the frame time), and 1,000 repeating 0.5 s
// delayed calls; one frame of it against a plain loop doing the same work. Unloading such a
// scene of 10,000 tagged roots against loading it. Then the memory an
// object with one small component takes, built from a scene file and built in code, each
// measured in a fresh process of this program (resident memory with 10,000 of them minus
// without).

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

// The same work in plain C++: one virtual call per object, the calls on a min-heap. Outside
// the anonymous namespace and not inlined: a class only this file can see, with no derived
// class, has its calls resolved and inlined by the compiler, which leaves no call at all.
namespace plain {
struct PlainTicker {
    virtual ~PlainTicker() = default;
    virtual void update(float dt);
    int count = 0;
    float total = 0.f;
    int pings = 0;
};
__attribute__((noinline)) void PlainTicker::update(float dt) {
    ++count;
    total += dt;
}
}  // namespace plain

namespace {

using namespace hw;
using plain::PlainTicker;

constexpr int kObjects = 10000;
constexpr int kCalls = 1000;
constexpr float kPeriod = 0.5f;

class Ticker : public Component {
public:
    int count = 0;
    float total = 0.f;
    int pings = 0;
    void onUpdate() override {
        ++count;
        total += time().deltaTime();
    }
    void Ping() { ++pings; }
};

void registerTicker() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry::instance()
        .component<Ticker>("Ticker")
        .field("count", &Ticker::count)
        .field("total", &Ticker::total)
        .op("Ping", &Ticker::Ping);
}

// A scene file of `n` objects with a Ticker each (and `tag`, when given), in the system's temp
// folder while alive.
class TickerSceneFile {
public:
    explicit TickerSceneFile(int n, const std::string& tag = "") {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / ("haulway-bench-" + std::to_string(rd()) + ".json");
        std::ofstream out(path_);
        out << "{\"name\": \"Tickers\", \"objects\": [\n";
        for (int i = 0; i < n; ++i)
            out << (i ? ",\n" : "") << "{\"name\": \"Ticker " << i << "\", "
                << (tag.empty() ? "" : "\"tag\": \"" + tag + "\", ")
                << "\"components\": [{\"type\": \"Ticker\"}]}";
        out << "]}\n";
    }
    ~TickerSceneFile() {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Loads the file as the game loads a scene; true when it built the objects.
bool loadTickers(Engine& engine, const std::string& file) {
    if (!engine.scenes().load(file)) return false;
    engine.step();
    return engine.objectCount() >= size_t(kObjects);
}

void BM_SceneFrame10k(benchmark::State& state) {
    registerTicker();
    const TickerSceneFile file(kObjects);
    Engine engine(bench::engineConfig());
    if (!loadTickers(engine, file.path().string())) {
        state.SkipWithError("the scene file did not load");
        return;
    }
    const auto tickers = engine.findObjectsOfType<Ticker>();
    for (int i = 0; i < kCalls; ++i)
        tickers[size_t(i)]->invokeRepeating("Ping", kPeriod * float(i) / float(kCalls), kPeriod);
    engine.step();  // first runs
    for (auto _ : state) engine.step();
    int pings = 0;
    for (const Ticker* t : tickers) pings += t->pings;
    state.counters["pings_per_frame"] = double(pings) / double(state.iterations() + 1);
}

void BM_PlainLoop10k(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainTicker>> tickers;
    for (int i = 0; i < kObjects; ++i) tickers.push_back(std::make_unique<PlainTicker>());
    struct Timer {
        double due;
        std::function<void()> fn;
        bool operator>(const Timer& o) const { return due > o.due; }
    };
    std::priority_queue<Timer, std::vector<Timer>, std::greater<>> heap;
    for (int i = 0; i < kCalls; ++i) {
        PlainTicker* t = tickers[size_t(i)].get();
        heap.push({double(kPeriod) * i / kCalls, [t] { ++t->pings; }});
    }
    const float dt = 1.f / 60.f;
    double now = 0;
    for (auto _ : state) {
        now += dt;
        for (auto& t : tickers) t->update(dt);
        while (!heap.empty() && heap.top().due <= now) {
            Timer t = heap.top();
            heap.pop();
            t.fn();
            t.due += kPeriod;
            heap.push(std::move(t));
        }
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_SceneFrame10k);
BENCHMARK(BM_PlainLoop10k);

// ---- unloading ----

// Loads the tagged scene of 10,000 roots and switches to an empty one, over and over; only
// the load or only the switch away is timed. Taking the roots out of the scene one by one
// must stay linear in their number, as loading them is.
void loadAndUnload(benchmark::State& state, bool timeUnload) {
    registerTicker();
    const TickerSceneFile file(kObjects, "Prop");
    Engine engine(bench::engineConfig());
    engine.scenes().addToBuildList({"Empty", {}, [](Engine&) {}});
    for (auto _ : state) {
        if (timeUnload) state.PauseTiming();
        const bool loaded = loadTickers(engine, file.path().string());
        if (timeUnload)
            state.ResumeTiming();
        else
            state.PauseTiming();
        engine.scenes().load("Empty");
        engine.step();
        if (!timeUnload) state.ResumeTiming();
        if (!loaded || engine.objectCount() >= size_t(kObjects)) {
            state.SkipWithError("the scene did not load or did not unload");
            break;
        }
    }
}

void BM_SceneLoad10kRoots(benchmark::State& state) { loadAndUnload(state, false); }
void BM_SceneUnload10kRoots(benchmark::State& state) { loadAndUnload(state, true); }

BENCHMARK(BM_SceneLoad10kRoots)->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneUnload10kRoots)->Iterations(8)->Unit(benchmark::kMillisecond);

// ---- memory ----

long residentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

// Run as `bench_scene --object-bytes code` or `--object-bytes FILE`: prints the resident
// bytes per object that building 10,000 objects adds to a fresh engine.
int measureObjectBytes(const std::string& what) {
    registerTicker();
    Engine engine(bench::engineConfig());
    engine.step();
    const long before = residentBytes();
    if (what == "code") {
        for (int i = 0; i < kObjects; ++i)
            engine.createObject("Ticker " + std::to_string(i)).addComponent<Ticker>();
    } else if (!loadTickers(engine, what)) {
        return 1;
    }
    std::printf("%.1f\n", double(residentBytes() - before) / kObjects);
    return 0;
}

// The same measure in a fresh process of this program, so nothing else it did is counted.
double bytesPerObject(const std::string& what) {
    char self[4096];
    const ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
    if (len <= 0) return -1;
    self[len] = 0;
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        execl(self, self, "--object-bytes", what.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buf[64];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || out.empty()) return -1;
    return std::stod(out);
}

void BM_ObjectBytesFromSceneFile(benchmark::State& state) {
    registerTicker();
    const TickerSceneFile file(kObjects);
    double bytes = -1;
    for (auto _ : state) bytes = bytesPerObject(file.path().string());
    if (bytes < 0) state.SkipWithError("the child process failed");
    state.counters["bytes_per_object"] = bytes;
    bench::setFigure("scene_file_object_bytes", bytes);
}

void BM_ObjectBytesInCode(benchmark::State& state) {
    registerTicker();
    double bytes = -1;
    for (auto _ : state) bytes = bytesPerObject("code");
    if (bytes < 0) state.SkipWithError("the child process failed");
    state.counters["bytes_per_object"] = bytes;
    bench::setFigure("code_object_bytes", bytes);
}

BENCHMARK(BM_ObjectBytesFromSceneFile)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectBytesInCode)->Iterations(1)->Unit(benchmark::kMillisecond);

const bool kGoals = [] {
    bench::addRatio("scene_frame_10k_vs_plain_loop", "BM_SceneFrame10k", "BM_PlainLoop10k");
    bench::addRatio("scene_unload_10k_roots_vs_load", "BM_SceneUnload10kRoots/iterations:8",
                    "BM_SceneLoad10kRoots/iterations:8");
    bench::addFigureRatio("scene_file_object_bytes_vs_code_object", "scene_file_object_bytes",
                          "code_object_bytes");
    return true;
}();

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--object-bytes") return measureObjectBytes(argv[2]);
    return hw::bench::runAndReport(argc, argv);
}
