// Autoplay claiming the daily reward on the way to level 1, with the calendar clock started
// where a player's was: due on the first run, not due twelve hours later, due again a day on.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/core/SavedState.h"
#include "support/TestSupport.h"

namespace hw::test {
namespace {

// Runs the program three times on one data directory with a different start clock each time, so
// what one run saves decides whether the next can claim. The saved counters are then read back
// directly, and malformed clocks must end in a usage error.
bool has(const std::string& text, const std::string& needle) {
    return text.find(needle) != std::string::npos;
}

CommandResult playAt(const TempDir& dir, const std::string& clock) {
    return runHaulway("autoplay --level 0 --skip-cutscenes plain --claim-daily --clock " + clock +
                      " --data-dir " + dir.str());
}

TEST(AutoplayDaily, ClaimsWhenDueAndSaysWhenNot) {
    TempDir dir;
    const CommandResult first = playAt(dir, "2026-12-01T09:00:00");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_TRUE(has(first.output, "claimed daily reward day 1 (100 coins)")) << first.output;

    const CommandResult early = playAt(dir, "2026-12-01T21:00:00");
    ASSERT_EQ(early.exitCode, 0) << early.output;
    // The wait is a day from the claim, and both the claim and this check fall a little after
    // their run's start. The time left therefore lands on either side of twelve hours, such as
    // 12:00:05 or 11:59:50.
    EXPECT_TRUE(
        std::regex_search(early.output, std::regex(R"(daily reward not due \((12|11):\d\d:\d\d left\))")))
        << early.output;

    // The extra half hour keeps this run past the full day even though the first claim came some
    // time after 09:00.
    const CommandResult next = playAt(dir, "2026-12-02T09:30:00");
    ASSERT_EQ(next.exitCode, 0) << next.output;
    EXPECT_TRUE(has(next.output, "claimed daily reward day 2 (200 coins)")) << next.output;

    SavedState state;
    ASSERT_TRUE(state.open(dir.path()));
    EXPECT_EQ(state.getInt("NextReward"), 2);
    EXPECT_TRUE(state.getString("LastRewardTime").starts_with("2026-12-02T09:3"))
        << state.getString("LastRewardTime");
}

TEST(AutoplayDaily, AClockThatIsNotALocalTimeIsAUsageError) {
    for (const char* bad : {"tomorrow", "2026-12-01", "2026-12-01T25:00:00", "2026-12-01T09:00:00+01:00"}) {
        const CommandResult r = runHaulway(std::string("autoplay --clock ") + bad);
        EXPECT_EQ(r.exitCode, 2) << bad << "\n" << r.output;
        EXPECT_TRUE(has(r.output, "--clock")) << r.output;
    }
}

}  // namespace
}  // namespace hw::test
