// The daily reward calendar of the MainMenu scene, on a wall clock the tests hold still and
// move by hand: days claimed in order across restarts, the wait computed from the stored
// claim time (forward, backward, across a change of UTC offset), and stored values that
// cannot be trusted.

#include <chrono>
#include <numeric>

#include "menus/DailyRewards.h"
#include "menus/MenuFixture.h"
#include "platform/core/WallClock.h"
#include "platform/ui/Button.h"
#include "support/TestSupport.h"

namespace hw::test {
namespace {

using namespace std::chrono_literals;

// Object path of the panel inside the scene. The helpers below build the paths of its days, claim
// button and timer from it.
constexpr const char* kPanel = "MenuCanvas/DailyRewards";
// Coins by zero-based day index, 5100 in all. The size also serves as the length of the calendar
// in offered() and in the loop over every day, so a change to the scene's rewards has to be
// repeated here.
const std::vector<int> kCoins = {100, 200, 300, 500, 800, 1200, 2000};

// An unreadable text fails the running test, yet the function still returns a default time, so the
// test goes on instead of reading an empty optional.
LocalTime at(const char* text) {
    auto t = LocalTime::parse(text);
    EXPECT_TRUE(t) << text;
    return t.value_or(LocalTime{});
}

class DailyCalendar : public MenuFixture {
protected:
    void SetUp() override {
        // The clock stops before the base set-up and the scene load, so whatever they read from it
        // is already 09:00 UTC. The exact timestamps and countdowns expected below depend on this.
        WallClock::freezeAt(at("2026-12-01T09:00:00+00:00"));
        MenuFixture::SetUp();
        loadScene("MainMenu");
    }
    void TearDown() override {
        // The reverse of SetUp: the fixture is taken down while the clock is still held, and only
        // then is the clock released for other tests.
        MenuFixture::TearDown();
        WallClock::reset();
    }

    // A new run of the game on the same saved state, the panel opened from the main menu.
    void restartAndOpen() {
        // The held clock is not touched here, so an advance made before this call acts as time
        // spent away from the game.
        start(true);
        loadScene("MainMenu");
        open();
    }
    void open() {
        engine->find("MenuCanvas")->findChild("DailyRewards")->setActive(true);
        seconds(0.4);  // the panel reads the store after a quarter of a second
    }
    DailyRewardsSystem& daily() { return component<DailyRewardsSystem>(kPanel); }
    // Turns a zero-based index into the one-based object name: day(0) ends in "/Days/Day 1".
    std::string day(int i) const { return std::string(kPanel) + "/Days/Day " + std::to_string(i + 1); }
    // A path with no object also gives false, so an expected false alone does not prove that the
    // button exists.
    bool interactable(const std::string& path) {
        GameObject* o = engine->find(path);
        return o && test::require<Button>(*o).interactable;
    }
    // Collects every open day rather than the first, so comparing the result with a single index
    // also proves that no other day can be picked.
    std::vector<int> offered() {
        std::vector<int> out;
        for (int i = 0; i < int(kCoins.size()); ++i)
            if (interactable(day(i))) out.push_back(i);
        return out;
    }
    // As a player: the day, then the claim button.
    bool claim(int i) { return click(day(i)) && click(std::string(kPanel) + "/ClaimButton"); }
    std::string timer() { return text(std::string(kPanel) + "/Timer"); }
};

TEST_F(DailyCalendar, AFirstRunOffersDayOneAtOnce) {
    open();
    EXPECT_EQ(offered(), std::vector<int>{0});
    EXPECT_FALSE(find(day(0) + "/Lock")) << "the offered day shows no lock";
    EXPECT_TRUE(find(day(1) + "/Lock"));
    EXPECT_TRUE(find(day(0) + "/Claimable"));
    // The key must be absent, not zero: opening the panel alone records no progress.
    EXPECT_FALSE(state().hasKey("NextReward"));
    EXPECT_EQ(timer(), "") << "no countdown without a claim";
    EXPECT_FALSE(interactable(std::string(kPanel) + "/ClaimButton")) << "the day is picked first";
}

TEST_F(DailyCalendar, ClaimingADayCreditsItsCoinsAndStartsAFullWait) {
    // A balance other than zero shows that the reward is added to it, 50 + 100 = 150, and does not
    // replace it.
    state().setInt("TotalCoins", 50);
    open();
    ASSERT_TRUE(claim(0));
    EXPECT_EQ(state().getInt("ClaimReward_0"), 1);
    EXPECT_EQ(state().getInt("NextReward"), 1);
    EXPECT_EQ(state().getInt("FirstTime"), 1);
    EXPECT_EQ(state().getInt("TotalCoins"), 150);
    EXPECT_EQ(state().getString("LastRewardTime"), "2026-12-01T09:00:00+00:00");
    EXPECT_TRUE(daily().timerRunning);
    EXPECT_EQ(timer(), "  24:00:00") << "total hours, with the two leading spaces";
    EXPECT_TRUE(offered().empty());
    // Long enough to pass the one-second delay before the panel closes itself.
    seconds(1.5);
    EXPECT_FALSE(shown(kPanel)) << "the panel closes a second after the claim";
    EXPECT_TRUE(shown("MenuCanvas/MainMenu"));
}

TEST_F(DailyCalendar, TheCountdownComesFromTheClockNotFromFrameTimes) {
    open();
    ASSERT_TRUE(claim(0));
    seconds(10);  // game time passes, the wall clock stands still
    // The panel closed itself during the ten seconds, so it is opened again before the timer is
    // read.
    open();
    EXPECT_EQ(timer(), "  24:00:00");
    // 24:00:00 less 1:30:00 leaves 22:30:00. The next advance of 22:29:59 leaves one second, which
    // checks that the day stays shut right up to the limit. One frame after each advance lets the
    // panel read the clock again.
    WallClock::advance(90min);
    frames(1);
    EXPECT_EQ(timer(), "  22:30:00");
    WallClock::advance(22h + 29min + 59s);
    frames(1);
    EXPECT_EQ(timer(), "  00:00:01");
    EXPECT_TRUE(offered().empty());
    WallClock::advance(1s);
    frames(1);
    EXPECT_EQ(offered(), std::vector<int>{1}) << "the wait ends in the open panel";
    // The claim time is removed once the wait is over, so a stored time stands for a wait still
    // running.
    EXPECT_FALSE(state().hasKey("LastRewardTime"));
}

TEST_F(DailyCalendar, ThePanelReopenedDuringTheWaitShowsWhatIsLeft) {
    open();
    ASSERT_TRUE(claim(0));
    // Ten of the 24 hours pass before the restart, so the countdown has to be rebuilt from the
    // stored claim time: 14 hours are left.
    WallClock::advance(10h);
    restartAndOpen();
    EXPECT_EQ(timer(), "  14:00:00");
    EXPECT_TRUE(offered().empty());
}

TEST_F(DailyCalendar, EveryDayInOrderAcrossRestartsThenNoMore) {
    int total = 0;
    for (int i = 0; i < int(kCoins.size()); ++i) {
        SCOPED_TRACE(i);
        if (i > 0) {
            // The extra second puts the restart clearly past the end of the wait, and no frame
            // runs between the advance and the restart.
            WallClock::advance(24h + 1s);
            restartAndOpen();
            EXPECT_TRUE(interactable(std::string(kPanel) + "/ClaimButton"))
                << "a wait that passed while away leaves the claim ready";
        } else {
            open();
        }
        ASSERT_EQ(offered(), std::vector<int>{i});
        for (int j = 0; j < i; ++j) EXPECT_TRUE(find(day(j) + "/Claimed")) << j;
        ASSERT_TRUE(claim(i));
        total += kCoins[size_t(i)];
        EXPECT_EQ(state().getInt("TotalCoins"), total);
    }
    EXPECT_EQ(total, std::accumulate(kCoins.begin(), kCoins.end(), 0));
    // Three whole periods after the last claim, so an empty offer here cannot be explained by a
    // wait still running.
    WallClock::advance(72h);
    restartAndOpen();
    EXPECT_TRUE(offered().empty()) << "the calendar has ended";
    EXPECT_FALSE(interactable(std::string(kPanel) + "/ClaimButton"));
    // Calls the handlers directly, since the disabled buttons would take no click. 999 is no day's
    // reward, so a wrong credit would show in the total.
    daily().ClaimReward(999);
    daily().ClaimButtonPressed();
    EXPECT_EQ(state().getInt("TotalCoins"), total) << "a press after the last day claims nothing";
    EXPECT_EQ(state().getInt("NextReward"), int(kCoins.size()));
    // Valid day indices are 0 to 6, so 7 is the first key a claim past the end would write.
    EXPECT_FALSE(state().hasKey("ClaimReward_7"));
}

TEST_F(DailyCalendar, APressDuringTheWaitClaimsNothing) {
    open();
    ASSERT_TRUE(claim(0));
    open();
    // Going past the buttons checks that the handlers themselves refuse during the wait. 200 is
    // the second day's reward, the one that would be next. The two calls together log a single
    // refusal.
    daily().ClaimReward(200);
    daily().ClaimButtonPressed();
    EXPECT_EQ(state().getInt("NextReward"), 1);
    EXPECT_FALSE(state().hasKey("ClaimReward_1"));
    EXPECT_EQ(state().getInt("TotalCoins"), 100);
    EXPECT_EQ(count("nothing to claim now"), 1);
}

TEST_F(DailyCalendar, AClockSetBackNeverOpensADayEarlyNorStretchesTheWait) {
    open();
    ASSERT_TRUE(claim(0));
    // Counted from the stored claim, the wait would now be 24 + 13 = 37 hours. The expected result
    // is one period from the new time, with the stored claim time moved to that time, so the day
    // opens 24 hours later, at 20:00 on 1 December.
    WallClock::freezeAt(at("2026-11-30T20:00:00+00:00"));  // 13 hours before the claim
    restartAndOpen();
    EXPECT_TRUE(offered().empty());
    EXPECT_EQ(timer(), "  24:00:00") << "never more than one period";
    EXPECT_EQ(count("lies after now"), 1);
    EXPECT_EQ(state().getString("LastRewardTime"), "2026-11-30T20:00:00+00:00");
    WallClock::advance(23h + 59min);
    frames(1);
    EXPECT_TRUE(offered().empty());
    WallClock::advance(1min);
    frames(1);
    EXPECT_EQ(offered(), std::vector<int>{1});
    EXPECT_EQ(state().getInt("ClaimReward_0"), 1) << "claimed days stay claimed";
}

TEST_F(DailyCalendar, AClockSetBackWhileThePanelIsOpenRestartsTheWaitFromNow) {
    open();
    ASSERT_TRUE(claim(0));
    open();
    // Two hours before the claim, with the panel already on screen. The timer must read 24 hours,
    // not 26, after a single frame, and the message differs from the one logged when a stored time
    // is read on opening.
    WallClock::freezeAt(at("2026-12-01T07:00:00+00:00"));
    frames(1);
    EXPECT_EQ(timer(), "  24:00:00");
    EXPECT_EQ(count("the clock went back"), 1);
    EXPECT_TRUE(offered().empty());
}

TEST_F(DailyCalendar, AChangeOfUtcOffsetNeitherShortensNorLengthensTheWait) {
    // Claimed the day before the clocks went forward: 23 real hours have passed since.
    state().setInt("NextReward", 1);
    state().setInt("ClaimReward_0", 1);
    state().setString("LastRewardTime", "2026-03-28T12:00:00+01:00");
    // In UTC the claim was at 11:00 and it is now 10:00 the next day, so one hour is left.
    // Comparing the local digits, 12:00 with 12:00, would give a full day and open the reward too
    // early.
    WallClock::freezeAt(at("2026-03-29T12:00:00+02:00"));
    open();
    EXPECT_EQ(timer(), "  01:00:00");
    EXPECT_TRUE(offered().empty());
}

// One unusable claim time. The last field is a fragment of the message that has to be logged
// exactly once for it.
struct BadStored {
    const char* name;
    const char* stored;
    const char* logged;
};

// GoogleTest finds this overload by argument lookup and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const BadStored& b, std::ostream* os) { *os << b.name; }

class UntrustedClaimTime : public DailyCalendar, public ::testing::WithParamInterface<BadStored> {};

TEST_P(UntrustedClaimTime, OneLineAndAFullWaitFromNowWithTheCalendarKept) {
    // Three days are claimed, indices 0 to 2, so index 3 is next. The bad time may cost the player
    // a new wait but none of this progress.
    state().setInt("NextReward", 3);
    for (int i = 0; i < 3; ++i) state().setInt("ClaimReward_" + std::to_string(i), 1);
    state().setInt("TotalCoins", 700);
    state().setString("LastRewardTime", GetParam().stored);
    open();
    EXPECT_EQ(count(GetParam().logged), 1);
    EXPECT_EQ(timer(), "  24:00:00");
    EXPECT_TRUE(offered().empty()) << "no free claim";
    EXPECT_EQ(state().getInt("NextReward"), 3) << "no reset of claimed days";
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(find(day(i) + "/Claimed")) << i;
    EXPECT_EQ(state().getString("LastRewardTime"), "2026-12-01T09:00:00+00:00");
    // Exactly one period, with no extra second: the day opens when the remaining time reaches
    // zero.
    WallClock::advance(24h);
    frames(1);
    EXPECT_EQ(offered(), std::vector<int>{3});
    EXPECT_EQ(state().getInt("TotalCoins"), 700);
}

// The lambda turns each case's name into part of the test's name, so names must be unique and made
// of plain letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Stored, UntrustedClaimTime,
    ::testing::Values(BadStored{"Garbage", "12/01/2026 9:00 AM", "cannot be read"},
                      BadStored{"Empty", "", "cannot be read"},
                      BadStored{"Future", "2027-06-01T09:00:00+00:00", "lies after now"}),
    [](const ::testing::TestParamInfo<BadStored>& p) { return std::string(p.param.name); });

// Needs no fixture, because the text is made by a static function from the duration alone.
TEST(DailyCountdown, ShowsTotalHoursAndWholeSeconds) {
    struct Case {
        std::chrono::milliseconds left;
        const char* shown;
    };
    // Hours run past 24 and do not turn into days, 59999 ms is cut down to 59 seconds rather than
    // rounded up to a minute, and a negative duration shows as zero.
    for (const Case& c : {Case{48h, "  48:00:00"}, Case{25h, "  25:00:00"}, Case{59999ms, "  00:00:59"},
                          Case{3h + 4min + 5s, "  03:04:05"}, Case{-5s, "  00:00:00"}})
        EXPECT_EQ(DailyRewardsSystem::countdownText(c.left), c.shown) << c.shown;
}

}  // namespace
}  // namespace hw::test
