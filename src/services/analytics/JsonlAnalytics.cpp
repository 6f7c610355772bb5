/*
 * Appends each event to a file as a line of JSON, opening the file at the first delivery and not
 * at construction. A delivery counts the event, logs its problems, opens the file if needed, then
 * formats, writes and flushes the line. A failed open or write sets a flag that ends writing for
 * the life of the object, while counting and warnings go on. The functions at the end tie a sink
 * to one engine or register the file sink as the default.
 */
#include "services/analytics/JsonlAnalytics.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/SavedState.h"

namespace hw::analytics {

namespace {

// An explicit data directory wins even when the engine does not persist its state. The empty path
// returned last is what makes open() refuse without logging an error.
std::filesystem::path fileFor(const Engine& engine) {
    const EngineConfig& config = engine.config();
    if (!config.dataDir.empty()) return config.dataDir / std::string(JsonlAnalytics::kFileName);
    if (config.persistState) return SavedState::defaultDataDir() / std::string(JsonlAnalytics::kFileName);
    return {};
}

}  // namespace

JsonlAnalytics::JsonlAnalytics(Engine& engine) : time_(&engine.time()), file_(fileFor(engine)) {}

// time_ stays null here, so deliver() passes -1 and formatLine() leaves "time" out.
JsonlAnalytics::JsonlAnalytics(std::filesystem::path file) : file_(std::move(file)) {}

JsonlAnalytics::~JsonlAnalytics() {
    if (out_) std::fclose(out_);
}

std::string JsonlAnalytics::isoTime(std::chrono::system_clock::time_point at) {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(at.time_since_epoch()).count();
    // Division truncates towards zero, so a time before 1970 with a part second needs one second
    // less: -1500 ms gives -1 - 1 = -2 s, and millis below becomes 500.
    const std::time_t seconds = std::time_t(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
    const long long millis = ((ms % 1000) + 1000) % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buf[40];
    const size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &utc);
    return std::string(buf, n) + fmt::format(".{:03}Z", millis);
}

std::string JsonlAnalytics::formatLine(const AnalyticsEvent& event, double time,
                                       std::chrono::system_clock::time_point at) {
    // The ordered variant writes members in the order they are added; the plain one would sort
    // them by name.
    nlohmann::ordered_json line;
    line["event"] = event.name;
    if (at != std::chrono::system_clock::time_point{}) line["timestamp"] = isoTime(at);
    // Milliseconds: the frame steps add up to 3.9999999999999907 where 4 is meant.
    if (time >= 0) line["time"] = std::round(time * 1000.0) / 1000.0;
    // Starts as an object so that an event without parameters writes {} and not null.
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const Param& p : event.params) {
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, double>) {
                    if (std::isfinite(v))
                        params[p.name] = v;
                    else
                        params[p.name] = nullptr;  // JSON has no infinities
                } else {
                    params[p.name] = v;
                }
            },
            p.value);
    }
    line["params"] = std::move(params);
    // Texts that are not valid UTF-8 keep their valid part; the bad bytes become U+FFFD.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool JsonlAnalytics::open() {
    if (out_) return true;
    if (openFailed_ || file_.empty()) return false;
    std::error_code ec;
    // The error code overload keeps a failure here from throwing; fopen then fails as well and
    // reports it.
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    out_ = std::fopen(file_.c_str(), "ab");
    if (!out_) {
        openFailed_ = true;
        Log::error("Analytics: cannot open {} ({}); events are not saved", file_.string(),
                   std::strerror(errno));
        return false;
    }
    return true;
}

void JsonlAnalytics::deliver(const AnalyticsEvent& event) {
    ++eventsLogged_;
    for (const std::string& problem : checkEvent(event))
        Log::warning("Analytics: event '{}': {}", event.name, problem);
    for (const Param& p : event.params)
        if (const double* d = std::get_if<double>(&p.value); d && !std::isfinite(*d))
            Log::warning("Analytics: event '{}': parameter '{}' is not a finite number; written as null",
                         event.name, p.name);
    if (!open()) return;
    const std::string line =
        formatLine(event, time_ ? time_->realTime() : -1.0, std::chrono::system_clock::now()) + "\n";
    // fwrite may only fill the stdio buffer, so a full disk can show up first in fflush; both
    // results count.
    if (std::fwrite(line.data(), 1, line.size(), out_) != line.size() || std::fflush(out_) != 0) {
        Log::error("Analytics: writing {} failed ({}); events are not saved", file_.string(),
                   std::strerror(errno));
        // Clearing out_ keeps the destructor from closing the file twice, and openFailed_ keeps
        // open() from trying again.
        std::fclose(out_);
        out_ = nullptr;
        openFailed_ = true;
        return;
    }
    ++eventsWritten_;
}

JsonlAnalytics& installJsonlAnalytics(Engine& engine) {
    auto& sink = engine.system<JsonlAnalytics>();
    installAnalyticsSink(engine, sink);
    return sink;
}

RecordingAnalytics& installRecordingAnalytics(Engine& engine) {
    auto& sink = engine.system<RecordingAnalytics>();
    installAnalyticsSink(engine, sink);
    return sink;
}

void registerAnalyticsServiceTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    setDefaultAnalyticsFactory(
        [](Engine& engine) -> AnalyticsSink& { return engine.system<JsonlAnalytics>(); });
}

}  // namespace hw::analytics
