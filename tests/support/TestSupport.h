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
#include <stdexcept>
#include <string_view>
#include <typeinfo>

#include <gtest/gtest.h>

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

// Thrown by require() after it has recorded its failure, so the test stops there instead of
// going on through a null pointer.
struct RequireFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string demangledName(const char* mangled);
// Records the failure at the caller's line, then throws RequireFailed.
[[noreturn]] void requireFailed(const std::string& what, const char* file, int line);

// The component T on the object at `path`: a test that needs a component to go on fails here,
// naming the path and the type, when the object or its component is missing. The caller's line
// comes from the builtins rather than std::source_location, which clang 14 cannot compile with
// this libstdc++.

template <typename T>
T& require(const Engine& engine, std::string_view path, const char* file = __builtin_FILE(),
           int line = __builtin_LINE()) {
    const GameObject* object = engine.find(path);
    if (!object) requireFailed("no object \"" + std::string(path) + "\"", file, line);
    T* component = object->getComponent<T>();
    if (!component) {
        requireFailed("the object \"" + std::string(path) + "\" has no " + demangledName(typeid(T).name()),
                      file, line);
    }
    return *component;
}

// The same for an object at hand; the failure names the object's path.
template <typename T>
T& require(const GameObject& object, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    T* component = object.getComponent<T>();
    if (!component) {
        requireFailed("the object \"" + object.path() + "\" has no " + demangledName(typeid(T).name()), file,
                      line);
    }
    return *component;
}

}  // namespace hw::test
