// The times on an analytics.jsonl line: the event's wall-clock time in ISO 8601 (UTC,
// milliseconds) and the engine time rounded to milliseconds.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <regex>
#include <string>

#include "services/analytics/JsonlAnalytics.h"
#include "support/TestSupport.h"

namespace hw::analytics {
namespace {

using namespace std::chrono;

// Checks the two times of a line, first with fixed inputs to isoTime and formatLine, where the
// exact text is known, then on a line that a sink has written to disk, where the stamp can only be
// held between two clock readings.
TEST(AnalyticsTime, WallClockIsIsoUtcWithMilliseconds) {
    struct Case {
        int64_t epochMs;
        const char* text;
    };
    // The last row needs rounding down, not toward zero: -1 ms belongs to the second before the
    // epoch, as its millisecond 999. The third row falls on a leap day.
    const Case cases[] = {
        {0, "1970-01-01T00:00:00.000Z"},
        {1'777'627'812'345, "2026-05-01T09:30:12.345Z"},
        {951'782'400'007, "2000-02-29T00:00:00.007Z"},
        {-1, "1969-12-31T23:59:59.999Z"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JsonlAnalytics::isoTime(system_clock::time_point(milliseconds(c.epochMs))), c.text)
            << c.epochMs;
}

TEST(AnalyticsTime, EngineTimeIsRoundedToMilliseconds) {
    const AnalyticsEvent event{"ad_impression", {{"value", 0.5}}};
    const auto at = system_clock::time_point(milliseconds(1'777'627'812'345));
    struct Case {
        double time;
        const char* printed;
    };
    // 12.3456 s is 12345.6 ms, which rounds to 12346 and prints as 12.346. The first value rounds
    // to 4000 ms and keeps its ".0".
    const Case cases[] = {
        {3.9999999999999907, "\"time\":4.0"}, {0.1 + 0.2, "\"time\":0.3"}, {12.3456, "\"time\":12.346"}};
    for (const Case& c : cases) {
        const std::string line = JsonlAnalytics::formatLine(event, c.time, at);
        EXPECT_NE(line.find(c.printed), std::string::npos) << line;
        EXPECT_NE(line.find("\"timestamp\":\"2026-05-01T09:30:12.345Z\""), std::string::npos) << line;
    }
    // Without times the line has neither.
    const std::string bare = JsonlAnalytics::formatLine(event, -1);
    // "time" is also the start of "timestamp", so one search rules out both keys.
    EXPECT_EQ(bare.find("time"), std::string::npos) << bare;
}

TEST(AnalyticsTime, EachWrittenLineCarriesTheTimeOfItsEvent) {
    test::TempDir dir;
    const auto file = dir.path() / "analytics.jsonl";
    const auto before = system_clock::now();
    JsonlAnalytics sink(file);
    sink.logEvent("level_complete", {{"level", 1}});
    const auto after = system_clock::now();
    std::ifstream in(file);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    const auto j = nlohmann::json::parse(line);
    const std::string stamp = j.at("timestamp");
    ASSERT_TRUE(std::regex_match(stamp, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)"))) << stamp;
    // Stamps of this fixed width, largest unit first, sort as text in time order. The bounds are
    // inclusive because all three readings may fall in the same millisecond.
    EXPECT_GE(stamp, JsonlAnalytics::isoTime(time_point_cast<milliseconds>(before)));
    EXPECT_LE(stamp, JsonlAnalytics::isoTime(after));
}

}  // namespace
}  // namespace hw::analytics
