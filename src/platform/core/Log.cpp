/*
 * Passes each log line to the sinks registered at that moment. A line first meets the threshold,
 * then goes to the sinks one after another under the registry's lock. The console and capture
 * sinks add themselves on construction and leave on destruction, keeping the id in between. A
 * capture guards its lines with a second mutex, taken inside the registry's lock when a line
 * arrives and alone when the lines are read.
 */
#include "platform/core/Log.h"

#include <atomic>
#include <cstdio>
#include <map>

namespace hw {

namespace {

struct Sinks {
    std::mutex mutex;
    std::map<Log::SinkId, LogSink> sinks;
    Log::SinkId next = 1;
};

// Built on first use, so logging works even from another file's static initialiser.
Sinks& sinks() {
    static Sinks s;
    return s;
}

// Relaxed access is enough: the level is a lone value that guards no other data.
std::atomic<LogLevel> threshold{LogLevel::Debug};

// Plain stdio: fmt::print throws when the write fails, and a log line is never worth that.
void writeLine(FILE* out, std::string_view prefix, std::string_view text) {
    // An empty view may have no data at all, which fwrite must not be given.
    if (!prefix.empty()) std::fwrite(prefix.data(), 1, prefix.size(), out);
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
    // Flushed per line, so the text is out even if the process dies right after.
    std::fflush(out);
}

}  // namespace

std::string_view toString(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::write(LogLevel level, std::string_view text) {
    if (!enabled(level)) return;
    auto& s = sinks();
    std::lock_guard lock(s.mutex);
    for (auto& [id, sink] : s.sinks) {
        try {
            sink(level, text);
        } catch (...) {
            // Nowhere left to report it: the sink itself is the way out.
        }
    }
}

void Log::setLevel(LogLevel level) { threshold.store(level, std::memory_order_relaxed); }

LogLevel Log::level() { return threshold.load(std::memory_order_relaxed); }

// Relies on the declared order of LogLevel: with the threshold at Warning, Debug and Info are
// dropped.
bool Log::enabled(LogLevel level) { return level >= threshold.load(std::memory_order_relaxed); }

Log::SinkId Log::addSink(LogSink sink) {
    auto& s = sinks();
    std::lock_guard lock(s.mutex);
    const SinkId id = s.next++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

// Waits for the lock that write() holds while calling sinks, so once this returns the sink is not
// running and will not be called again. The destructors below depend on that, since LogCapture's
// sink uses its `this`.
void Log::removeSink(SinkId id) {
    auto& s = sinks();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

ConsoleLogSink::ConsoleLogSink(bool withLevelPrefix) {
    id_ = Log::addSink([withLevelPrefix](LogLevel level, std::string_view text) {
        const bool problem = level == LogLevel::Warning || level == LogLevel::Error;
        FILE* out = problem ? stderr : stdout;
        if (withLevelPrefix && problem)
            writeLine(out, level == LogLevel::Warning ? "[warning] " : "[error] ", text);
        else
            writeLine(out, {}, text);
    });
}

ConsoleLogSink::~ConsoleLogSink() { Log::removeSink(id_); }

LogCapture::LogCapture() {
    id_ = Log::addSink([this](LogLevel level, std::string_view text) {
        std::lock_guard lock(mutex_);
        lines_.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() { Log::removeSink(id_); }

std::vector<LogLine> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.reserve(lines_.size());
    for (const auto& l : lines_) out.push_back(l.text);
    return out;
}

// Counts lines, not occurrences: a line holding the needle twice adds one, and an empty needle
// matches every line.
int LogCapture::count(std::string_view needle) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& l : lines_)
        if (l.text.find(needle) != std::string::npos) ++n;
    return n;
}

int LogCapture::countLevel(LogLevel level) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& l : lines_)
        if (l.level == level) ++n;
    return n;
}

void LogCapture::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace hw
