#pragma once
// Process-wide log with levels and pluggable sinks. The executable prints lines to the
// terminal; tests attach a LogCapture and read them back. One threshold decides which lines
// reach any sink at all; it lets everything through until the executable sets it.

#include <fmt/format.h>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace hw {

// Debug: what only someone chasing a problem wants (the advert SDK's framed lines, test
// benches' prints). Info: what a player or maintainer reads (scene changes, results).
enum class LogLevel { Debug, Info, Warning, Error };

std::string_view toString(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

using LogSink = std::function<void(LogLevel, std::string_view)>;

class Log {
public:
    using SinkId = int;

    // Service threads may log too, so sinks are called under a lock; a sink must not log.
    // A sink that throws is skipped for that line: logging never fails the caller.
    static void write(LogLevel level, std::string_view text);

    // Lines below `level` are dropped before any sink sees them.
    static void setLevel(LogLevel level);
    static LogLevel level();
    // Whether a line of `level` would be written; lets callers skip building a costly text.
    static bool enabled(LogLevel level);

    static void debug(std::string_view text) { write(LogLevel::Debug, text); }
    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }

    template <typename... Args> static void debug(fmt::format_string<Args...> f, Args&&... args) {
        if (enabled(LogLevel::Debug)) write(LogLevel::Debug, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args> static void info(fmt::format_string<Args...> f, Args&&... args) {
        if (enabled(LogLevel::Info)) write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args> static void warning(fmt::format_string<Args...> f, Args&&... args) {
        write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args> static void error(fmt::format_string<Args...> f, Args&&... args) {
        write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
    }

    static SinkId addSink(LogSink sink);
    static void removeSink(SinkId id);
};

// Prints every line to stdout (debug and info) or stderr (warnings and errors) while it
// lives. A terminal that cannot be written (a closed pipe, a full disk) loses the line; the
// game goes on.
class ConsoleLogSink {
public:
    explicit ConsoleLogSink(bool withLevelPrefix = true);
    ~ConsoleLogSink();
    ConsoleLogSink(const ConsoleLogSink&) = delete;
    ConsoleLogSink& operator=(const ConsoleLogSink&) = delete;

private:
    Log::SinkId id_;
};

// Collects log lines while it lives; the tests' way of reading what the game said.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> lines() const;
    std::vector<std::string> texts() const;
    // Number of lines whose text contains `needle`.
    int count(std::string_view needle) const;
    bool contains(std::string_view needle) const { return count(needle) > 0; }
    int countLevel(LogLevel level) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
    Log::SinkId id_;
};

}  // namespace hw
