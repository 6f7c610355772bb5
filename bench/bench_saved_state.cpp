// The saved state against what it wraps: its per-frame gets and sets against a plain
// std::unordered_map, its save() against a bare SQLite transaction writing the same rows.

#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchSupport.h"
#include "platform/core/SavedState.h"

// Counts heap allocations, so the get/set runs can prove they make none.
namespace {
// Only the difference between two readings matters, one taken before a timed loop and one after
// it. It is atomic because operator new may run on any thread.
std::atomic<long> gAllocations{0};
}

// Kept out of line: inlined into callers, GCC mistakes the free() for a mismatched delete.
[[gnu::noinline]] void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be taken for a failure here, while operator new has
    // to give a non-null pointer even for size zero. Asking for one byte settles it.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Memory from the operator new above comes from malloc, so both forms of delete must hand it to
// free. Replacing one side alone would mix two allocators.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

namespace fs = std::filesystem;

// Run after the timed loop: the store's per-frame calls must not touch the heap.
void requireNoAllocations(benchmark::State& state, long before) {
    // Whatever allocates after the caller's reading is counted, so callers take `before` once
    // their keys and store are filled, right ahead of the loop.
    const long made = gAllocations.load() - before;
    state.counters["allocs"] = double(made);
    if (made != 0) state.SkipWithError("allocated on an existing key");
}

// With 128 keys the mask is 127: counter 127 picks key 127 and 128 picks key 0 again. Any other
// size would leave some keys out.
constexpr int kKeys = 128;  // a power of two, so picking the next key is a mask
constexpr int kChanged = 50;

std::vector<std::string> makeKeys(int n) {
    std::vector<std::string> keys;
    // The shortest key, with i = 0, has 26 characters, more than libstdc++ keeps inside a
    // std::string. A copy made during a get or set would therefore allocate and show in the count.
    for (int i = 0; i < n; ++i) keys.push_back("progress.mission" + std::to_string(i) + ".bestTime");
    return keys;
}

// A scratch folder for the databases, removed at exit.
const fs::path& scratchDir() {
    // Built on the first call and destroyed at exit. The process id in the name keeps two runs at
    // the same time out of each other's folder.
    struct Dir {
        fs::path path = fs::temp_directory_path() / ("haulway-bench-" + std::to_string(getpid()));
        Dir() { fs::create_directories(path); }
        ~Dir() {
            std::error_code ec;
            // The overload with an error code is used because an exception leaving this destructor
            // would end the program.
            fs::remove_all(path, ec);
        }
    };
    static Dir dir;
    return dir.path;
}

void check(int rc, sqlite3* db, const char* what) {
    // A successful open, exec or prepare gives SQLITE_OK, while sqlite3_step reports SQLITE_DONE
    // or SQLITE_ROW. Anything else aborts, since timings of a failing database mean nothing.
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return;
    std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
    std::abort();
}

// ---- get / set ------------------------------------------------------------------------

void BM_SavedStateGetInt(benchmark::State& state) {
    const auto keys = makeKeys(kKeys);
    hw::SavedState store;
    // Filling the store first means the timed loop meets only existing keys, which is the case the
    // allocation check is about.
    for (int i = 0; i < kKeys; ++i) store.setInt(keys[i], i);
    unsigned i = 0;
    const long before = gAllocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.getInt(keys[i++ & (kKeys - 1)]));
    }
    requireNoAllocations(state, before);
}
BENCHMARK(BM_SavedStateGetInt);

void BM_MapGetInt(benchmark::State& state) {
    const auto keys = makeKeys(kKeys);
    std::unordered_map<std::string, int> map;
    for (int i = 0; i < kKeys; ++i) map[keys[i]] = i;
    unsigned i = 0;
    for (auto _ : state) {
        auto it = map.find(keys[i++ & (kKeys - 1)]);
        // DoNotOptimize makes the compiler treat the value as used; without it the whole lookup
        // could be dropped.
        benchmark::DoNotOptimize(it != map.end() ? it->second : 0);
    }
}
BENCHMARK(BM_MapGetInt);

void BM_SavedStateSetInt(benchmark::State& state) {
    const auto keys = makeKeys(kKeys);
    hw::SavedState store;
    for (int i = 0; i < kKeys; ++i) store.setInt(keys[i], i);
    unsigned i = 0;
    int value = 0;
    const long before = gAllocations.load();
    for (auto _ : state) {
        // The growing value means a set differs from what the key holds: key 0 starts at 0, gets 1
        // in the first pass and 129 in the second.
        store.setInt(keys[i++ & (kKeys - 1)], ++value);
        benchmark::ClobberMemory();
    }
    requireNoAllocations(state, before);
}
BENCHMARK(BM_SavedStateSetInt);

void BM_MapSetInt(benchmark::State& state) {
    const auto keys = makeKeys(kKeys);
    std::unordered_map<std::string, int> map;
    for (int i = 0; i < kKeys; ++i) map[keys[i]] = i;
    unsigned i = 0;
    int value = 0;
    for (auto _ : state) {
        // The keys are all present already, so operator[] finds and overwrites and the map does
        // not grow.
        map[keys[i++ & (kKeys - 1)]] = ++value;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MapSetInt);

// ---- save -----------------------------------------------------------------------------

void BM_SavedStateSave50(benchmark::State& state) {
    const auto keys = makeKeys(kChanged);
    const fs::path dir = scratchDir() / "store";
    hw::SavedState store;
    if (!store.open(dir)) {
        state.SkipWithError("cannot open the store");
        return;
    }
    int gen = 0;
    for (auto _ : state) {
        ++gen;
        // A new gen each round gives all 50 keys a changed value before save(). These sets are
        // timed along with it, as the binds are in the bare version.
        for (const auto& k : keys) store.setInt(k, gen);
        if (!store.save()) {
            state.SkipWithError("save failed");
            // After SkipWithError inside the loop the benchmark has to leave it by itself.
            break;
        }
    }
}
BENCHMARK(BM_SavedStateSave50);

// The same table, journal and sync settings the store uses, with nothing around them.
void BM_SqliteTransaction50(benchmark::State& state) {
    const auto keys = makeKeys(kChanged);
    const fs::path dir = scratchDir() / "bare";
    fs::create_directories(dir);
    sqlite3* db = nullptr;
    check(sqlite3_open((dir / "bare.db").c_str(), &db), db, "open");
    check(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), db, "wal");
    // In WAL mode NORMAL does not sync the log at each commit, unlike FULL. Another setting here
    // than in the store would make the ratio compare disk syncs.
    check(sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr), db, "sync");
    check(sqlite3_exec(db,
                       "CREATE TABLE IF NOT EXISTS saved_state (key BLOB PRIMARY KEY NOT NULL, "
                       "type INTEGER NOT NULL, value) WITHOUT ROWID",
                       nullptr, nullptr, nullptr),
          db, "create");
    // Prepared once outside the loop, so the timed part runs the statements without parsing SQL
    // again.
    sqlite3_stmt *begin = nullptr, *insert = nullptr, *commit = nullptr;
    check(sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr), db, "prepare");
    check(sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr), db, "prepare");
    check(sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO saved_state (key, type, value) VALUES (?1, ?2, ?3)",
                             -1, &insert, nullptr),
          db, "prepare");
    int gen = 0;
    for (auto _ : state) {
        ++gen;
        check(sqlite3_step(begin), db, "begin");
        sqlite3_reset(begin);
        for (const auto& k : keys) {
            // SQLITE_STATIC tells SQLite not to copy the bytes, which holds because `keys`
            // outlives the loop and does not change.
            sqlite3_bind_blob(insert, 1, k.data(), int(k.size()), SQLITE_STATIC);
            sqlite3_bind_int(insert, 2, 1);
            sqlite3_bind_int(insert, 3, gen);
            check(sqlite3_step(insert), db, "insert");
            // SQLite refuses new bindings on a statement that was stepped and not reset, so this
            // must come before the next key.
            sqlite3_reset(insert);
        }
        check(sqlite3_step(commit), db, "commit");
        sqlite3_reset(commit);
    }
    // sqlite3_close fails with SQLITE_BUSY while statements are open, so they are finalized first.
    sqlite3_finalize(begin);
    sqlite3_finalize(insert);
    sqlite3_finalize(commit);
    sqlite3_close(db);
}
BENCHMARK(BM_SqliteTransaction50);

// The initializer runs the lambda before main, which registers the ratios. The names must match
// the registered benchmarks exactly.
[[maybe_unused]] const bool kGoals = [] {
    hw::bench::addRatio("saved_state_get", "BM_SavedStateGetInt", "BM_MapGetInt");
    hw::bench::addRatio("saved_state_set", "BM_SavedStateSetInt", "BM_MapSetInt");
    hw::bench::addRatio("saved_state_save50", "BM_SavedStateSave50", "BM_SqliteTransaction50");
    return true;
}();

}  // namespace

HW_BENCH_MAIN()
