// The driving screen's read-outs: speed in km/h, the coin balance and the checkpoints passed,
// following the truck, the controller and the active chain as they change.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "JourneyFixture.h"
#include "gameplay/DriveHud.h"

namespace hw {
namespace {

// Checks the driving read-outs at two levels: the static label functions alone, then a DriveHud
// running inside a small journey scene. The fixture hangs three Text objects under one plate and
// hands them to the component. Each scene test changes the truck, the score or the chain, steps
// the engine once and reads the texts, so a change must show after a single step.
TEST(DriveHudLabels, SpeedAndProgressFormats) {
    struct Case {
        float metresPerSecond;
        const char* shown;
    };
    const Case speeds[] = {{0.f, "0 km/h"},
                           {10.f, "36 km/h"},
                           {-10.f, "36 km/h"},  // reversing shows the speed, not a sign
                           {20.8f, "75 km/h"},
                           {std::numeric_limits<float>::quiet_NaN(), "0 km/h"},
                           {std::numeric_limits<float>::infinity(), "0 km/h"},
                           {1.0e9f, "9999 km/h"}};
    // Metres per second times 3.6, rounded and not cut off: 20.8 gives 74.88, shown as 75. NaN and
    // infinity fall back to 0, and huge values stop at 9999.
    for (const Case& c : speeds)
        EXPECT_EQ(DriveHud::speedLabel(c.metresPerSecond), c.shown) << c.metresPerSecond;

    EXPECT_EQ(DriveHud::checkpointsLabel(3, 8), "3 / 8");
    EXPECT_EQ(DriveHud::checkpointsLabel(9, 8), "8 / 8");
    EXPECT_EQ(DriveHud::checkpointsLabel(-1, 8), "0 / 8");
    // A negative total counts as 0, and the passed count is then held to that total, so 2 of -4
    // reads "0 / 0".
    EXPECT_EQ(DriveHud::checkpointsLabel(2, -4), "0 / 0");
}

class DriveHudScene : public testing::Test {
protected:
    void SetUp() override {
        registerControllerTypes();
        GameObject& plate = s.make("Hud");
        hud = &plate.addComponent<DriveHud>();
        speed = &s.make("Speed", &plate).addComponent<Text>();
        coins = &s.make("Coins", &plate).addComponent<Text>();
        progress = &s.make("Checkpoints", &plate).addComponent<Text>();
        hud->SpeedText = speed;
        hud->CoinsText = coins;
        hud->CheckpointsText = progress;
    }

    test::JourneyScene s{0, 3};
    DriveHud* hud = nullptr;
    Text* speed = nullptr;
    Text* coins = nullptr;
    Text* progress = nullptr;
};

TEST_F(DriveHudScene, FollowsTheTruckTheBalanceAndTheChain) {
    s.truckBody->setVelocity(Vec3(0, 0, 10));
    s.gc->TotalScore = 1234;
    s.engine.step();
    // stoi reads the leading digits and stops at the space; the margin of 2 leaves room for what
    // the step does to the velocity.
    const int kmh = std::stoi(speed->text);
    EXPECT_NEAR(kmh, 36, 2) << speed->text;
    EXPECT_NE(speed->text.find("km/h"), std::string::npos);
    EXPECT_EQ(coins->text, "1234 coins");
    EXPECT_EQ(progress->text, "0 / 3");

    // Calling the chain directly passes the gate without any physics overlap.
    s.chain->OnPlayerCollidedWithCheckpoint(s.checkpoints[0]);
    s.truckBody->setVelocity(Vec3(0.f));
    s.gc->TotalScore = 1500;
    s.engine.step();
    EXPECT_EQ(progress->text, "1 / 3");
    EXPECT_EQ(coins->text, "1500 coins");
    EXPECT_EQ(speed->text, "0 km/h");
}

TEST_F(DriveHudScene, HidesTheProgressWithoutAChainAndShowsItAgain) {
    s.engine.step();
    ASSERT_TRUE(progress->gameObject().activeSelf());
    s.chain->gameObject().setActive(false);
    s.engine.step();
    EXPECT_FALSE(progress->gameObject().activeSelf()) << "free roam has no chain to count";
    s.chain->gameObject().setActive(true);
    s.engine.step();
    EXPECT_TRUE(progress->gameObject().activeSelf());
    EXPECT_EQ(progress->text, "0 / 3");
}

TEST_F(DriveHudScene, WithoutATruckTheSpeedIsZero) {
    s.truck->setActive(false);
    s.engine.step();
    EXPECT_EQ(speed->text, "0 km/h");
}

}  // namespace
}  // namespace hw
