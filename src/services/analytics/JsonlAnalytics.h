#pragma once
// The analytics stand-in: every event becomes one JSON object on its own line of
// analytics.jsonl in the data directory, appended and flushed at once so that a crash loses
// nothing already logged. A line looks like
//   {"event":"ad_impression","timestamp":"2026-05-01T09:30:12.345Z","time":12.5,
//    "params":{"ad_platform":"AdMob","value":0.0125}}
// with texts as JSON strings, whole numbers as JSON integers and floating-point numbers as
// JSON numbers with a fraction or exponent; "timestamp" is the wall-clock time of the event
// (UTC, milliseconds), so the file joins with other event logs, and "time" the engine's
// unscaled time in seconds, rounded to milliseconds.
// A file that cannot be opened is reported once; the game keeps running and the events are
// only counted.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/analytics/AnalyticsSink.h"
#include "platform/core/Engine.h"

namespace hw::analytics {

class JsonlAnalytics final : public EngineSystem, public AnalyticsSink {
public:
    static constexpr std::string_view kFileName = "analytics.jsonl";

    // <data directory>/analytics.jsonl: the engine's data directory, else the default one
    // when the engine persists its state; an engine with neither writes no file.
    explicit JsonlAnalytics(Engine& engine);
    // Appends to `file`, without engine times.
    explicit JsonlAnalytics(std::filesystem::path file);
    ~JsonlAnalytics() override;
    JsonlAnalytics(const JsonlAnalytics&) = delete;
    JsonlAnalytics& operator=(const JsonlAnalytics&) = delete;

    // Empty when no file is written.
    const std::filesystem::path& filePath() const { return file_; }
    int eventsLogged() const { return eventsLogged_; }
    int eventsWritten() const { return eventsWritten_; }

    // The line an event becomes (without its newline); `time` below 0 leaves the time out,
    // and so does a default `at`.
    static std::string formatLine(const AnalyticsEvent& event, double time,
                                  std::chrono::system_clock::time_point at = {});
    // "2026-05-01T09:30:12.345Z"
    static std::string isoTime(std::chrono::system_clock::time_point at);

protected:
    void deliver(const AnalyticsEvent& event) override;

private:
    bool open();

    const Time* time_ = nullptr;
    std::filesystem::path file_;
    std::FILE* out_ = nullptr;
    bool openFailed_ = false;
    int eventsLogged_ = 0;
    int eventsWritten_ = 0;
};

// Keeps every event in memory; for tests of code that reports analytics.
class RecordingAnalytics final : public EngineSystem, public AnalyticsSink {
public:
    explicit RecordingAnalytics(Engine&) {}
    RecordingAnalytics() = default;

    const std::vector<AnalyticsEvent>& events() const { return events_; }
    void clear() { events_.clear(); }

protected:
    void deliver(const AnalyticsEvent& event) override { events_.push_back(event); }

private:
    std::vector<AnalyticsEvent> events_;
};

// This engine's file sink, installed as its analytics sink.
JsonlAnalytics& installJsonlAnalytics(Engine& engine);
// This engine's recording sink, installed as its analytics sink.
RecordingAnalytics& installRecordingAnalytics(Engine& engine);

// Makes the file sink the analytics sink of every engine that has none installed.
void registerAnalyticsServiceTypes();

}  // namespace hw::analytics
