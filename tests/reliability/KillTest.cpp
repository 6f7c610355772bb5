// Processes killed at random while they save: the store always opens, passes SQLite's
// integrity check and holds, for every key, the value of one whole save. And a game killed
// right after a purchase finds the purchase saved when it starts again.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/SavedState.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

namespace fs = std::filesystem;

int envOr(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

std::string integrity(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return verdict;
}

// Save g writes key g % kKeys and "Gen" = g, and every fifth save a text large enough to
// spill over pages; so whichever save was the last whole one, every key's value follows.
constexpr int kKeys = 16;

std::string keyOf(int k) { return "Key" + std::to_string(k); }
std::string bigText(int g) { return std::string(size_t(3000 + g % 7 * 1000), char('a' + g % 26)); }

[[noreturn]] void saveForever(const fs::path& dir) {
    SavedState s;
    s.setBusyTimeout(10000);
    if (!s.open(dir)) _exit(3);
    for (int g = s.getInt("Gen") + 1;; ++g) {
        s.setInt(keyOf(g % kKeys), g);
        if (g % 5 == 0) s.setString("Big", bigText(g));
        s.setInt("Gen", g);
        if (!s.save()) _exit(4);
    }
}

TEST(KilledWhileSaving, EveryKeyHoldsTheValueOfOneWholeSave) {
    const int rounds = envOr("HAULWAY_KILL_ROUNDS", 300);
    const auto budget = std::chrono::seconds(envOr("HAULWAY_KILL_SECONDS", 8));
    const auto start = std::chrono::steady_clock::now();
    // In memory where there is a RAM disk: a kill leaves the same files either way.
    if (fs::is_directory("/dev/shm") && access("/dev/shm", W_OK) == 0) setenv("TMPDIR", "/dev/shm", 1);
    test::TempDir dir;
    std::mt19937 rng(std::random_device{}());
    std::uniform_int_distribution<int> delayUs(0, 15000);
    int previous = 0, done = 0;
    // The time budget bounds a long run, but the first 50 rounds always run: on a slow or busy
    // machine (two cores, the sanitizers, other tests beside it) 8 s held only 33.
    const int atLeast = std::min(rounds, 50);
    for (; done < rounds && (done < atLeast || std::chrono::steady_clock::now() - start < budget); ++done) {
        SCOPED_TRACE(done);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) saveForever(dir.path());
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself: " << WEXITSTATUS(status);

        const fs::path file = dir.path() / std::string(SavedState::kFileName);
        if (fs::exists(file)) {
            ASSERT_EQ(integrity(file), "ok");
        }
        LogCapture log;
        SavedState s;
        ASSERT_TRUE(s.open(dir.path()));
        ASSERT_EQ(log.countLevel(LogLevel::Error), 0) << log.texts().front();
        const int gen = s.getInt("Gen");
        ASSERT_GE(gen, previous) << "a save that got through was lost";
        for (int k = 0; k < kKeys; ++k) {
            int expected = gen - ((gen - k) % kKeys + kKeys) % kKeys;  // the last save of key k
            if (expected < 1)
                EXPECT_FALSE(s.hasKey(keyOf(k))) << k;
            else
                ASSERT_EQ(s.getInt(keyOf(k), -1), expected) << "key " << k << " at save " << gen;
        }
        if (gen >= 5) {
            ASSERT_TRUE(s.getString("Big") == bigText(gen - gen % 5)) << "at save " << gen;
        }
        const fs::path copy = dir.path() / std::string(SavedState::kLastGoodFileName);
        if (fs::exists(copy)) {
            ASSERT_EQ(integrity(copy), "ok");
        }
        previous = gen;
    }
    std::printf("kill test: %d saving processes killed, last whole save %d\n", done, previous);
    EXPECT_GT(previous, 0) << "no save ever got through";
}

// The game itself: a truck bought in a showroom by a button click (a purchase the code does
// not save by itself), then SIGKILL as soon as the game has run the frame after the click.
constexpr const char* kShowroom = R"({"name": "Showroom", "objects": [
  {"name": "Truck2", "components": [{"type": "VehicleLockController",
                                     "fields": {"price": 500, "id": 2, "prefix": "Vehicle"}}]},
  {"name": "Turntable", "components": [{"type": "Spinner", "fields": {"degreesPerSecond": 30}}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Buy", "components": [{"type": "RectTransform"}, {"type": "Image"},
      {"type": "Button", "fields": {"onClick": [
        {"object": "/Truck2", "component": "VehicleLockController", "op": "Purchase"}]}}]}]}]})";

TEST(KilledWhileSaving, AGameKilledRightAfterAPurchaseHasItSaved) {
    for (const char* at : {"0.5", "1", "2.25"}) {
        SCOPED_TRACE(at);
        test::TempDir dir;
        {
            SavedState s;
            ASSERT_TRUE(s.open(dir.path()));
            s.setInt("TotalCoins", 1500);
            ASSERT_TRUE(s.save());
        }
        const std::string scene = (dir.path() / "Showroom.json").string();
        FILE* f = std::fopen(scene.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(kShowroom, f);
        std::fclose(f);
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        const std::string dataDir = dir.str();
        const std::string click = std::string("Canvas/Buy@") + at;
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            dup2(out[1], 1);
            dup2(out[1], 2);
            close(out[0]);
            execl(HAULWAY_EXE, HAULWAY_EXE, "run-scene", scene.c_str(), "--seconds", "600", "--trace",
                  "--data-dir", dataDir.c_str(), "--click", click.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        FILE* in = fdopen(out[0], "r");
        char* line = nullptr;
        size_t cap = 0;
        bool clicked = false, killed = false;
        long clickFrame = -1;
        std::string seen;
        while (getline(&line, &cap, in) > 0) {
            if (seen.size() < 4000) seen += line;
            if (!clicked) {
                clicked = std::string(line).find("run-scene: clicked") != std::string::npos;
                continue;
            }
            long frame = -1;
            if (std::sscanf(line, "trace %ld:", &frame) != 1) continue;
            if (clickFrame < 0) clickFrame = frame;  // the frame that follows the click
            if (frame > clickFrame) {                // ... has ended
                kill(pid, SIGKILL);
                killed = true;
                break;
            }
        }
        free(line);
        if (!killed) kill(pid, SIGKILL);
        fclose(in);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(killed) << "the game never showed the click and the next frame:\n" << seen;
        ASSERT_TRUE(WIFSIGNALED(status));

        SavedState s;
        ASSERT_TRUE(s.open(dir.path()));
        EXPECT_EQ(s.getInt("Vehicle2", -1), 1);
        EXPECT_EQ(s.getInt("TotalCoins", -1), 1000);
    }
}

}  // namespace
}  // namespace hw
