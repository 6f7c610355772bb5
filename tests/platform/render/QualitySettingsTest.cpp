// Quality level changes as settings menus make them: listeners hear each real change once,
// with the expensive-changes flag, and bad indices are clamped with a log line.

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/QualitySettings.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

// Replays lists of setQualityLevel requests on a fresh engine and records what a listener hears.
// Call serves for both the requests and the notifications, so its defaulted equality lets whole
// lists be compared, order and flag included. Each case also fixes the final level and the number
// of warnings.
struct Call {
    int level;
    bool expensive;
    friend bool operator==(const Call&, const Call&) = default;
};

struct QualityCase {
    const char* label;
    std::vector<Call> requests;  // setQualityLevel(level, expensive) in order
    std::vector<Call> heard;
    int finalLevel;
    int warnings;
};

// Lets GoogleTest name a failing case by its label.
void PrintTo(const QualityCase& c, std::ostream* os) { *os << c.label; }

class QualityChange : public testing::TestWithParam<QualityCase> {};

TEST_P(QualityChange, NotifiesListeners) {
    Engine engine(test::headlessConfig());
    auto& q = engine.system<QualitySettings>();
    // The cases use bare indices, so this pins down the presets they stand for: 0 to 2, three in
    // all.
    ASSERT_EQ(q.names(), (std::vector<std::string>{"Low", "Medium", "High"}));
    std::vector<Call> heard;
    q.addListener([&](int level, bool expensive) { heard.push_back({level, expensive}); });
    // Opened after the engine is built, just before the requests whose warnings are counted.
    LogCapture log;
    for (const Call& r : GetParam().requests) q.setQualityLevel(r.level, r.expensive);
    EXPECT_EQ(heard, GetParam().heard);
    EXPECT_EQ(q.level(), GetParam().finalLevel);
    EXPECT_EQ(q.current().name, q.names()[static_cast<size_t>(q.level())]);
    EXPECT_EQ(log.countLevel(LogLevel::Warning), GetParam().warnings);
}

// An index is clamped first and compared with the current level afterwards. From level 0 a request
// for 7 becomes 2, which is heard as 2 with one warning; from level 2 a request for 9 also becomes
// 2, so nobody is told, yet the warning still counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, QualityChange,
    testing::Values(QualityCase{"startsHigh", {}, {}, 2, 0},
                    QualityCase{"down", {{0, true}}, {{0, true}}, 0, 0},
                    QualityCase{"cheapChange", {{1, false}}, {{1, false}}, 1, 0},
                    QualityCase{"sameLevelIsQuiet", {{2, true}, {1, true}, {1, true}}, {{1, true}}, 1, 0},
                    QualityCase{"tooHighClamps", {{0, true}, {7, true}}, {{0, true}, {2, true}}, 2, 1},
                    QualityCase{"negativeClamps", {{-1, true}}, {{0, true}}, 0, 1},
                    QualityCase{"clampToCurrentIsQuiet", {{9, true}}, {}, 2, 1}),
    [](const auto& p) { return std::string(p.param.label); });

TEST(QualitySettings, RemovedListenerAndShorterPresetList) {
    Engine engine(test::headlessConfig());
    auto& q = engine.system<QualitySettings>();
    int first = 0, second = 0;
    const auto id = q.addListener([&](int, bool) { ++first; });
    q.addListener([&](int, bool) { ++second; });
    q.setQualityLevel(0);
    q.removeListener(id);
    q.setQualityLevel(1);
    EXPECT_EQ(first, 1);
    // The second listener hears both changes: removing the first must not disturb it.
    EXPECT_EQ(second, 2);

    q.setLevels({{.name = "Only"}});
    // The level was 1, which a list of one preset no longer has, so it drops to 0. An empty list
    // is refused with an exception, as it would leave no valid level.
    EXPECT_EQ(q.level(), 0);
    EXPECT_THROW(q.setLevels({}), std::logic_error);
}

}  // namespace
}  // namespace hw
