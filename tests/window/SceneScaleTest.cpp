// The 3D scene's scale: the automatic one follows the measured frame times (down at once when
// frames are slow, up only with clear room, never moved by one slow frame), a fixed one
// ignores them, and the settings' and the command line's text for it.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "frontend/SceneScale.h"

namespace hw {
namespace {

using frontend::SceneScale;

constexpr double kPeriod = 1.0 / 60.0;

// Feeds `frames` frames of `ms` each; the scales it changed to.
std::vector<float> feed(SceneScale& s, double ms, int frames) {
    std::vector<float> changes;
    for (int i = 0; i < frames; ++i)
        if (s.addFrame(ms / 1000.0)) changes.push_back(s.scale());
    return changes;
}

struct AutoCase {
    const char* name;
    bool vsync;
    std::vector<std::pair<double, int>> frames;  // ms, count
    float scale;                                 // where it ends
    size_t changes;
};

void PrintTo(const AutoCase& c, std::ostream* os) { *os << c.name; }

class AutomaticSceneScale : public testing::TestWithParam<AutoCase> {};

TEST_P(AutomaticSceneScale, FollowsTheFrameTimes) {
    const AutoCase& c = GetParam();
    SceneScale s(kPeriod, c.vsync);
    ASSERT_TRUE(s.automatic());
    size_t changes = 0;
    for (const auto& [ms, count] : c.frames) changes += feed(s, ms, count).size();
    EXPECT_FLOAT_EQ(s.scale(), c.scale);
    EXPECT_EQ(changes, c.changes);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, AutomaticSceneScale,
    testing::Values(
        // Without vsync frames aim below three quarters of the period (12.5 ms): 15 ms at
        // full size wants sqrt(12.5 / 15) of each side, in steps of 5%.
        AutoCase{"SlowFramesShrinkTheSceneAtOnce", false, {{15, 40}}, 0.9f, 1},
        AutoCase{"NoSmallerThanHalfOfEachSide", false, {{80, 200}}, 0.5f, 1},
        AutoCase{"FramesWithRoomKeepFullSize", false, {{4, 200}}, 1.f, 0},
        AutoCase{"BetweenRoomAndTheAimNothingMoves", false, {{10, 200}}, 1.f, 0},
        AutoCase{"AQuickerSceneGrowsBackInSteps", false, {{80, 40}, {2, 200}}, 1.f, 3},
        AutoCase{"OneSlowFrameInTwentyMovesNothing", false, {{4, 10}, {200, 1}, {4, 9}}, 1.f, 0},
        // With vsync a frame that keeps the display's rate reads as one period.
        AutoCase{"WithVsyncOnePeriodIsOnTime", true, {{16.7, 200}}, 1.f, 0},
        AutoCase{"WithVsyncMissedFramesShrinkIt", true, {{33.4, 40}}, 0.75f, 1},
        AutoCase{"WithVsyncItDoesNotGrowBlind", true, {{33.4, 25}, {16.7, 200}}, 0.75f, 1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(SceneScaleSettings, AChangeIsReadAfterTheFramesSettleAndSaysWhy) {
    SceneScale s(kPeriod, false);
    ASSERT_EQ(feed(s, 80, 20), std::vector<float>{0.5f});
    EXPECT_NE(s.lastChange().find("80.0 ms at 100%"), std::string::npos) << s.lastChange();
    // The frames right after the change (new targets, a new shadow map) are not measured.
    EXPECT_TRUE(feed(s, 1, 24).empty());
    EXPECT_EQ(feed(s, 1, 1), std::vector<float>{0.75f});
}

TEST(SceneScaleSettings, AFixedScaleIgnoresTheFrameTimes) {
    SceneScale s(kPeriod, false);
    s.setFixed(0.8f);
    EXPECT_FALSE(s.automatic());
    EXPECT_TRUE(feed(s, 80, 200).empty());
    EXPECT_FLOAT_EQ(s.scale(), 0.8f);
    s.setFixed(0.01f);
    EXPECT_FLOAT_EQ(s.scale(), SceneScale::kMin) << "clamped";
    s.setFixed(std::nullopt);
    EXPECT_TRUE(s.automatic());
}

TEST(SceneScaleSettings, Text) {
    const struct {
        const char* text;
        bool ok;
        std::optional<float> scale;
    } cases[] = {{"auto", true, std::nullopt}, {"0.5", true, 0.5f}, {"1", true, 1.f},
                 {"75%", true, 0.75f},         {"0.1", false, {}},  {"1.5", false, {}},
                 {"half", false, {}},          {"", false, {}},     {"%", false, {}},
                 {"0.5x", false, {}},          {"Auto", false, {}}};
    for (const auto& c : cases) {
        std::optional<float> scale = 0.3f;
        EXPECT_EQ(frontend::parseSceneScale(c.text, scale), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(scale, c.scale) << c.text;
        }
    }
}

}  // namespace
}  // namespace hw
