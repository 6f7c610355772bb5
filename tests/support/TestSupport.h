#pragma once
// Helpers shared by the test programs.

#include <filesystem>
#include <random>
#include <string>

namespace hw::test {

// A fresh directory under the system temp folder, removed when the object dies.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("haulway-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

}  // namespace hw::test

#include <sys/wait.h>

#include <array>
#include <cstdio>

#include "platform/core/Engine.h"

namespace hw::test {

struct CommandResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// Runs the built haulway executable with `args` (shell words) and collects what it prints.
inline CommandResult runHaulway(const std::string& args) {
    const std::string cmd = std::string(HAULWAY_EXE) + " " + args + " 2>&1";
    CommandResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// An engine with a memory-only saved state and the headless clock.
inline EngineConfig headlessConfig(uint64_t seed = 1) {
    EngineConfig cfg;
    cfg.persistState = false;
    cfg.seed = seed;
    cfg.assetDir = HAULWAY_ASSET_DIR;
    return cfg;
}

// Steps until `done` holds or `maxFrames` pass; returns whether it held.
template <typename F> bool stepUntil(Engine& engine, F&& done, int maxFrames = 10000) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        engine.step();
    }
    return done();
}

}  // namespace hw::test
