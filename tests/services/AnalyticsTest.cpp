// The analytics stand-in: typed parameters as JSON lines, appending across runs, texts that
// need escaping, and a file that cannot be opened.

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "services/analytics/JsonlAnalytics.h"
#include "support/TestSupport.h"

namespace hw::analytics {
namespace {

// Sends events to the JSONL sink, then reads the file back from disk and parses each line as JSON,
// so the checks see what a later reader of the file would get. Some tests reach the sink through
// an engine, others build it on a path. Two of them read the file while the sink is still alive,
// so an event has to be on disk by the time logEvent returns. The naming rules are checked without
// a sink, by a table run through checkEvent, and the last test covers the sink that keeps events
// in memory.
std::vector<std::string> readLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Sets the data folder to the test's own, which is why the tests look for analytics.jsonl directly
// under dir.path(). An engine without a data folder writes no file at all.
EngineConfig configIn(const hw::test::TempDir& dir) {
    EngineConfig cfg = hw::test::headlessConfig();
    cfg.dataDir = dir.path();
    return cfg;
}

TEST(JsonlAnalytics, WritesTypedParametersInOrderAsOneLinePerEvent) {
    hw::test::TempDir dir;
    Engine engine(configIn(dir));
    registerAnalyticsServiceTypes();
    // No sink is installed by hand here: analyticsSink has to find one through the registered
    // types, and the file read below shows that it is the JSONL one.
    AnalyticsSink& sink = analyticsSink(engine);
    // 30 frames bring the engine's real time to the 0.5 s expected below, so a headless frame
    // lasts 1/60 s.
    engine.runFrames(30);
    // The values differ in kind on purpose: 1.0 must not turn into an integer, 3 must not turn
    // into a float, and 1 << 40 (1,099,511,627,776) does not fit in 32 bits.
    sink.logEvent("ad_impression", {{"ad_platform", "AdMob"},
                                    {"ad_unit_name", std::string("ca-app-pub-3940256099942544/6300978111")},
                                    {"value", 0.5},
                                    {"whole", 1.0},
                                    {"count", 3},
                                    {"big", int64_t(1) << 40}});
    sink.logEvent("level_start");

    const auto lines = readLines(dir.path() / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    // ordered_json keeps the keys as they stand in the file. Plain nlohmann::json sorts them,
    // which would put "big" before "value" and hide the written order.
    const auto first = nlohmann::ordered_json::parse(lines[0]);
    EXPECT_EQ(first["event"], "ad_impression");
    EXPECT_NEAR(first["time"].get<double>(), 0.5, 1e-9) << "the engine's real time";
    const auto& params = first["params"];
    std::vector<std::string> names;
    for (const auto& [name, value] : params.items()) names.push_back(name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"ad_platform", "ad_unit_name", "value", "whole", "count", "big"}));
    EXPECT_TRUE(params["ad_platform"].is_string());
    EXPECT_TRUE(params["value"].is_number_float());
    EXPECT_EQ(params["value"].get<double>(), 0.5);
    EXPECT_TRUE(params["whole"].is_number_float()) << "a double stays a double even when whole: " << lines[0];
    EXPECT_TRUE(params["count"].is_number_integer());
    EXPECT_EQ(params["big"].get<int64_t>(), int64_t(1) << 40);
    const auto second = nlohmann::json::parse(lines[1]);
    // An event logged without parameters still carries "params", as an empty object, so readers
    // need no special case.
    EXPECT_TRUE(second["params"].is_object());
    EXPECT_TRUE(second["params"].empty());
}

TEST(JsonlAnalytics, AppendsAcrossRuns) {
    hw::test::TempDir dir;
    // Each pass builds and destroys a whole engine, so the file is opened three times. Opening it
    // with truncation would leave one line instead of three, while eventsWritten starts again from
    // zero with each sink.
    for (int run = 0; run < 3; ++run) {
        Engine engine(configIn(dir));
        auto& sink = installJsonlAnalytics(engine);
        sink.logEvent("run", {{"number", run}});
        EXPECT_EQ(sink.eventsWritten(), 1);
    }
    const auto lines = readLines(dir.path() / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    for (int run = 0; run < 3; ++run)
        EXPECT_EQ(nlohmann::json::parse(lines[size_t(run)])["params"]["number"], run);
}

TEST(JsonlAnalytics, EscapesTextsSoEveryEventStaysOneValidLine) {
    hw::test::TempDir dir;
    JsonlAnalytics sink(dir.path() / "sub" / "analytics.jsonl");  // folders are created
    LogCapture log;
    // The length 8 keeps the text whole: without it the string would end at the nul, after "nul".
    // The text with invalid UTF-8 has to stay last, because the loop below treats the last entry
    // differently.
    const std::vector<std::string> texts = {"quote \" and backslash \\", "line\nbreak\tand tab", "ünïcødé ✓",
                                            std::string("nul\0byte", 8), "bad utf-8 \xff\xfe end"};
    // Each text is used both as a value and as a parameter name, so escaping is checked on both
    // sides of the colon.
    for (const std::string& t : texts) sink.logEvent("text_event", {{"text", t}, {t, 1}});
    sink.logEvent("not_finite", {{"value", std::numeric_limits<double>::infinity()}});

    const auto lines = readLines(dir.path() / "sub" / "analytics.jsonl");
    ASSERT_EQ(lines.size(), texts.size() + 1);
    for (size_t i = 0; i < texts.size(); ++i) {
        const auto j = nlohmann::json::parse(lines[i]);
        EXPECT_FALSE(j.contains("time")) << "no engine, no time";
        // All but the last text must come back unchanged. Invalid bytes cannot be kept in JSON, so
        // for the last one only the readable parts around them are checked, not what takes their
        // place.
        if (i + 1 < texts.size()) {
            EXPECT_EQ(j["params"]["text"], texts[i]);
            EXPECT_TRUE(j["params"].contains(texts[i]));
        } else {
            const std::string text = j["params"]["text"];
            EXPECT_EQ(text.rfind("bad utf-8 ", 0), 0u) << text;
            EXPECT_NE(text.find(" end"), std::string::npos) << text;
        }
    }
    // JSON has no infinity: the value becomes null, the event is still written, and the log
    // mentions it once.
    EXPECT_TRUE(nlohmann::json::parse(lines.back())["params"]["value"].is_null());
    EXPECT_EQ(log.count("is not a finite number"), 1);
    EXPECT_GE(log.count("holds characters other than"), 1) << "odd parameter names are reported";
}

TEST(JsonlAnalytics, AFileThatCannotBeOpenedIsReportedOnceAndTheGameGoesOn) {
    hw::test::TempDir dir;
    // A plain file takes the name the folder would need, so the path below it cannot be created.
    std::ofstream(dir.path() / "not-a-folder") << "x";
    LogCapture log;
    JsonlAnalytics sink(dir.path() / "not-a-folder" / "analytics.jsonl");
    for (int i = 0; i < 5; ++i) sink.logEvent("event", {{"i", i}});
    EXPECT_EQ(log.count("Analytics: cannot open"), 1);
    // eventsLogged counts the calls and eventsWritten the lines that reached the file, so the two
    // part here: 5 and 0.
    EXPECT_EQ(sink.eventsLogged(), 5);
    EXPECT_EQ(sink.eventsWritten(), 0);
}

TEST(JsonlAnalytics, AMemoryOnlyEngineWithoutDataFolderWritesNoFile) {
    Engine engine(hw::test::headlessConfig());  // memory-only state, no data folder
    auto& sink = installJsonlAnalytics(engine);
    EXPECT_TRUE(sink.filePath().empty());
    sink.logEvent("event");
    EXPECT_EQ(sink.eventsLogged(), 1);
}

// A row may break one rule at most, since the test expects exactly one problem. `problem` is a
// fragment to be found in the reported text, and must not be null.
struct NameCase {
    AnalyticsEvent event;
    const char* problem;  // empty: none
};

// GoogleTest finds this by argument-dependent lookup and prints the event name instead of the raw
// bytes of the struct.
void PrintTo(const NameCase& c, std::ostream* os) { *os << "'" << c.event.name << "'"; }

class AnalyticsNames : public testing::TestWithParam<NameCase> {};

TEST_P(AnalyticsNames, FollowTheServiceRules) {
    const auto problems = checkEvent(GetParam().event);
    if (std::string_view(GetParam().problem).empty()) {
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(problems.empty()) << problems.front();
    } else {
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(GetParam().problem), std::string::npos) << problems[0];
    }
}

// The long name sits just past its limit: 41 letters against 40.
INSTANTIATE_TEST_SUITE_P(Cases, AnalyticsNames,
                         testing::Values(NameCase{{"ad_impression", {{"value", 1.5}}}, ""},
                                         NameCase{{"", {}}, "empty"},
                                         NameCase{{"1st_event", {}}, "does not start with a letter"},
                                         NameCase{{"firebase_thing", {}}, "reserved prefix"},
                                         NameCase{{std::string(41, 'a'), {}}, "longer than 40"},
                                         NameCase{{"e", {{"a b", 1}}}, "other than letters"},
                                         NameCase{{"e", {{"a", 1}, {"a", 2}}}, "given twice"},
                                         NameCase{{"e", {{"t", std::string(101, 'x')}}}, "101 characters"}));

TEST(RecordingAnalytics, KeepsEventsForTests) {
    Engine engine(hw::test::headlessConfig());
    auto& sink = installRecordingAnalytics(engine);
    // Logged through the engine's lookup, not through `sink`, which proves that the installed sink
    // is the one the game code would reach.
    analyticsSink(engine).logEvent("ad_impression", {{"value", 0.25}, {"currency", "USD"}});
    ASSERT_EQ(sink.events().size(), 1u);
    EXPECT_EQ(sink.events()[0].params[0], Param("value", 0.25));
    EXPECT_EQ(sink.events()[0].params[1], Param("currency", "USD"));
}

}  // namespace
}  // namespace hw::analytics
