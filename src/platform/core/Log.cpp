#include "platform/core/Log.h"

#include <cstdio>
#include <map>

namespace hw {

namespace {

struct Sinks {
    std::mutex mutex;
    std::map<Log::SinkId, LogSink> sinks;
    Log::SinkId next = 1;
};

Sinks& sinks() {
    static Sinks s;
    return s;
}

}  // namespace

std::string_view toString(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::write(LogLevel level, std::string_view text) {
    auto& s = sinks();
    std::lock_guard lock(s.mutex);
    for (auto& [id, sink] : s.sinks) sink(level, text);
}

Log::SinkId Log::addSink(LogSink sink) {
    auto& s = sinks();
    std::lock_guard lock(s.mutex);
    const SinkId id = s.next++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::removeSink(SinkId id) {
    auto& s = sinks();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

ConsoleLogSink::ConsoleLogSink(bool withLevelPrefix) {
    id_ = Log::addSink([withLevelPrefix](LogLevel level, std::string_view text) {
        FILE* out = level == LogLevel::Info ? stdout : stderr;
        if (withLevelPrefix && level != LogLevel::Info)
            fmt::print(out, "[{}] {}\n", toString(level), text);
        else
            fmt::print(out, "{}\n", text);
        std::fflush(out);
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
