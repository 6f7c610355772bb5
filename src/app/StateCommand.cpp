// `haulway state`: inspect and edit the saved state from the shell, e.g. to reset a
// tutorial flag while testing.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "app/Commands.h"
#include "platform/core/Log.h"
#include "platform/core/SavedState.h"

namespace hw::app {

namespace {

constexpr std::string_view kUsage =
    "usage: haulway state list | get KEY | set KEY int|float|text VALUE | delete KEY [--data-dir "
    "DIR]";

// One line on stderr; mistakes in the words themselves also get the usage.
int usageError(std::string_view message, bool withUsage = true) {
    if (withUsage)
        fmt::print(stderr, "haulway state: {} ({})\n", message, kUsage);
    else
        fmt::print(stderr, "haulway state: {}\n", message);
    return kExitUsage;
}

// The store reports its own troubles through the log; only those belong on stderr here,
// stdout carries the values.
class ProblemsToStderr {
public:
    ProblemsToStderr()
        : id_(Log::addSink([](LogLevel level, std::string_view text) {
              if (level == LogLevel::Info) return;
              fmt::print(stderr, "haulway state: {}\n", text);
          })) {}
    ~ProblemsToStderr() { Log::removeSink(id_); }
    ProblemsToStderr(const ProblemsToStderr&) = delete;
    ProblemsToStderr& operator=(const ProblemsToStderr&) = delete;

private:
    Log::SinkId id_;
};

std::optional<int32_t> parseInt(std::string_view text) {
    int32_t v = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return v;
}

std::optional<float> parseFloat(std::string_view text) {
    float v = 0.f;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string_view typeName(SavedState::Type t) {
    switch (t) {
        case SavedState::Type::Int:
            return "int";
        case SavedState::Type::Float:
            return "float";
        case SavedState::Type::Text:
            return "text";
    }
    return "?";
}

std::string formatValue(const SavedState::Entry& e) {
    switch (e.type) {
        case SavedState::Type::Int:
            return fmt::format("{}", e.intValue);
        // Shortest text that reads back as the same float.
        case SavedState::Type::Float:
            return fmt::format("{}", e.floatValue);
        case SavedState::Type::Text:
            return e.textValue;
    }
    return {};
}

void printLine(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

std::optional<SavedState::Entry> findEntry(const SavedState& store, std::string_view key) {
    for (auto& e : store.entries())
        if (e.key == key) return e;
    return std::nullopt;
}

}  // namespace

int stateCommand(const Args& args) {
    std::optional<std::string> dataDir;
    Args words;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if (a == "--data-dir") {
            if (i + 1 >= args.size()) return usageError("--data-dir needs a directory");
            dataDir = args[++i];
        } else if (a.starts_with("--data-dir=")) {
            dataDir = std::string(a.substr(std::string_view("--data-dir=").size()));
        } else {
            words.push_back(args[i]);
        }
    }
    if (dataDir && dataDir->empty()) return usageError("--data-dir needs a directory");
    if (words.empty()) return usageError("missing action");

    const std::string_view action = words[0];
    const std::size_t wanted = action == "list"                        ? 1
                               : action == "get" || action == "delete" ? 2
                               : action == "set"                       ? 4
                                                                       : 0;
    if (wanted == 0) return usageError(fmt::format("unknown action '{}'", action));
    if (words.size() != wanted)
        return usageError(fmt::format("'{}' takes {} argument(s)", action, wanted - 1));
    if (wanted > 1 && words[1].empty()) return usageError("the key is empty", false);

    // Check the value before touching the disk, so a typo changes nothing.
    std::optional<int32_t> intValue;
    std::optional<float> floatValue;
    if (action == "set") {
        const std::string_view type = words[2], value = words[3];
        if (type == "int") {
            intValue = parseInt(value);
            if (!intValue)
                return usageError(fmt::format("'{}' is not a 32-bit integer", value), false);
        } else if (type == "float") {
            floatValue = parseFloat(value);
            if (!floatValue)
                return usageError(fmt::format("'{}' is not a finite number", value), false);
        } else if (type != "text") {
            return usageError(fmt::format("unknown type '{}' (int, float or text)", type));
        }
    }

    ProblemsToStderr problems;
    SavedState store;
    if (!store.open(dataDir ? std::filesystem::path(*dataDir) : SavedState::defaultDataDir())) {
        fmt::print(stderr, "haulway state: cannot use the saved state in {}\n",
                   store.filePath().parent_path().string());
        return kExitFailure;
    }

    if (action == "list") {
        for (const auto& e : store.entries())
            printLine(fmt::format("{}\t{}\t{}", e.key, typeName(e.type), formatValue(e)));
        return kExitOk;
    }

    const std::string& key = words[1];
    if (action == "get") {
        auto e = findEntry(store, key);
        if (!e) return usageError(fmt::format("no key '{}'", key), false);
        printLine(formatValue(*e));
        return kExitOk;
    }

    if (action == "delete") {
        if (!store.hasKey(key)) return usageError(fmt::format("no key '{}'", key), false);
        store.deleteKey(key);
    } else if (intValue) {
        store.setInt(key, *intValue);
    } else if (floatValue) {
        store.setFloat(key, *floatValue);
    } else {
        store.setString(key, words[3]);
    }
    if (!store.save()) {
        fmt::print(stderr, "haulway state: could not write {}\n", store.filePath().string());
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace hw::app
