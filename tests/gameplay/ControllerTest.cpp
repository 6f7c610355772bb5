// The gameplay controller's start-up for the three ways of playing, the free-roam offers and
// skip, the per-frame balance write, corrupted stored choices, and the saved-state key names.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "cameras/MusicController.h"
#include "gameplay/ControllerFixture.h"
#include "gameplay/OperationCases.h"
#include "gameplay/SavedKeys.h"
#include "gameplay/TextAppearence.h"
#include "gameplay/TruckAssets.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/vehicle/DrivingCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "support/TestSupport.h"

namespace hw::test {
namespace {

// Writes the player's stored choices, runs the controller's first frame on a built scene, then
// checks what is active, destroyed, logged and stored. The helpers here must run before start(),
// because the controller takes mode, level and vehicle from the saved state as it starts. Later
// tests reuse this set-up, call controller operations directly and step the engine so that delays
// and scene loads can show. A test that must alter the scene before its first frame calls build()
// and then engine.step() in place of start(). The last two tests need no scene and check operation
// names and composed keys.
class ControllerStart : public GameplayFixture {
protected:
    // Stores a story choice under mode 0. PlayForFreeMode is left as it is, so a test can set it
    // separately, as the developer-choices test does.
    void story(int level, int vehicle) {
        state().setInt(keys::SelectedMode, 0);
        state().setInt(keys::SelectedLevel, level);
        state().setInt(keys::SelectedVehicle, vehicle);
    }
    // Stores mode 1, in which playForFreeMode 1 plays the given level and 0 is plain free roam.
    // The vehicle is not written, so a test that needs another one than vehicle 0 has to store it
    // itself.
    void freeRoam(int playForFreeMode, int level = 0) {
        state().setInt(keys::SelectedMode, 1);
        state().setInt(keys::PlayForFreeMode, playForFreeMode);
        state().setInt(keys::SelectedLevel, level);
    }
};

TEST_F(ControllerStart, StoryLevelKeepsOnlyItsLevelAndStartsItsCutscene) {
    story(2, 1);
    start();

    // The lookup gives null for a destroyed root, which tells it apart from one that is merely
    // switched off. Names run from "Level 0" to "Level 4", matching the zero-based stored level.
    for (int i = 0; i < 5; ++i) {
        GameObject* root = object("Level " + std::to_string(i));
        if (i == 2) {
            // Fatal on failure, because the next check dereferences the pointer.
            ASSERT_NE(root, nullptr);
            EXPECT_TRUE(root->activeSelf());
        } else {
            EXPECT_EQ(root, nullptr) << "level " << i << " should have been destroyed";
        }
    }
    // FinalCol is off during the start; the trailer test below shows it coming on with
    // TrailerIsAttached().
    EXPECT_FALSE(active("Level 2/FinalCol"));
    EXPECT_TRUE(active("Level 2/StartCS"));
    EXPECT_TRUE(active("Level 2/Caption"));
    ASSERT_NE(gc().selectedLevelInfo, nullptr);
    EXPECT_EQ(gc().selectedLevelInfo->LevelRewards, 300);
    EXPECT_TRUE(gc().selectedLevelInfo->isStartCSOn);

    // Cutscene camera on, driving off.
    EXPECT_TRUE(active("MainCamera"));
    EXPECT_TRUE(active("UI/BlackOut"));
    EXPECT_FALSE(active("DriveCam"));
    EXPECT_FALSE(active("UI/DriveCanvas"));
    EXPECT_FALSE(active("UI/DriveControls"));
    EXPECT_FALSE(active("FreeModeCheckpoints"));
    EXPECT_FALSE(active("PhoneCalls"));

    // The chosen vehicle sits at the level's spawn, left as the scene has it; the others go.
    EXPECT_EQ(gc().selectedVehicle.get(), object("Truck 1"));
    EXPECT_TRUE(active("Truck 1"));
    EXPECT_FALSE(active("Truck 0"));
    EXPECT_FALSE(active("Truck 2"));
    const Transform& spawn = require("Level 2/Spawn").transform();
    const Transform& truck = require("Truck 1").transform();
    EXPECT_NEAR(glm::distance(truck.position(), spawn.position()), 0.f, 1e-4f);
    // A quaternion and its negative describe the same rotation, so the dot product of two equal
    // rotations may be 1 or -1. Taking the absolute value accepts both.
    EXPECT_NEAR(std::abs(glm::dot(truck.rotation(), spawn.rotation())), 1.f, 1e-4f);

    EXPECT_TRUE(log.contains("Mode 0"));
    EXPECT_TRUE(log.contains("LevelNum is 2"));
    EXPECT_TRUE(log.contains("VehicleNo is 1"));
    EXPECT_EQ(bannerShows(0), 1);
    EXPECT_EQ(bannerHides(1), 1);
    EXPECT_EQ(bannerHides(2), 1);
}

TEST_F(ControllerStart, StoryLevelShowsSkipAfterFiveSecondsAndTrafficAfterFour) {
    story(0, 0);
    start();
    // The waits add up: 3.9 s is just before the traffic, 4.1 s is after it but before the skip
    // button, and 5.1 s is after both. Testing either side of each limit catches a delay that is
    // too short as well as one that is too long.
    runSeconds(3.9);
    EXPECT_FALSE(active("Traffic"));
    runSeconds(0.2);
    EXPECT_TRUE(active("Traffic"));
    EXPECT_FALSE(active("UI/SkipCS"));
    runSeconds(1.0);
    EXPECT_TRUE(active("UI/SkipCS"));
}

TEST_F(ControllerStart, DelaysStandStillWhilePaused) {
    story(0, 0);
    start();
    // This has to come after start(), which sets the time scale back to one and would undo the
    // pause.
    engine.time().setTimeScale(0.f);
    runSeconds(10);
    EXPECT_FALSE(active("Traffic"));
    engine.time().setTimeScale(1.f);
    // The delay still needs its full four seconds here. Had the ten paused seconds counted, the
    // traffic would already have been on at the check above.
    runSeconds(4.1);
    EXPECT_TRUE(active("Traffic"));
}

TEST_F(ControllerStart, LevelFromFreeRoamHasNoCallsNoTrafficAndASkipButtonAfterAMinute) {
    // PlayForFreeMode 1 with level 3 takes the level path although the mode is free roam: the
    // other levels go and the start cutscene plays.
    freeRoam(1, 3);
    start();
    EXPECT_FALSE(active("PhoneCalls"));
    EXPECT_FALSE(active("FreeModeCheckpoints"));
    EXPECT_EQ(object("Level 2"), nullptr);
    EXPECT_TRUE(active("Level 3"));
    EXPECT_TRUE(gc().selectedLevelInfo->isStartCSOn);
    EXPECT_TRUE(log.contains("playing free mode with level selected !!!"));
    EXPECT_TRUE(log.contains("Mode 1"));

    // 59.5 s is just short of the minute and the next second passes it, reaching 60.5 s. Traffic
    // is also checked far beyond the four seconds after which a story level shows it.
    runSeconds(59.5);
    EXPECT_FALSE(active("UI/SkipLevel"));
    EXPECT_FALSE(active("Traffic")) << "traffic keeps the scene's state in a level from free roam";
    runSeconds(1.0);
    EXPECT_TRUE(active("UI/SkipLevel"));
}

TEST_F(ControllerStart, PlainFreeRoamDrivesAtOnceAtTheFreeModeSpot) {
    freeRoam(0);
    state().setInt(keys::SelectedVehicle, 2);
    // The scene is built without running a frame, so the truck and the music can be changed before
    // the controller starts and uses them.
    build();
    require("Truck 2").setActive(false);  // the scene may hold it inactive; free roam shows it
    auto* music = require("Music").getComponent<MusicController>();
    // The clip and its title are given as two lists with one entry each, so index 0 names the same
    // song in both.
    music->audioClips = {AudioClip::silent("Song", 120.f)};
    music->Clips_text = {"Song"};
    // This is the first frame, in which the controller reads the stored choices and starts the
    // music.
    engine.step();

    // With no level chosen there is no level record, so code that uses selectedLevelInfo must
    // allow for null in plain free roam.
    EXPECT_EQ(gc().selectedLevelInfo, nullptr);
    EXPECT_TRUE(active("Truck 2"));
    EXPECT_FALSE(active("Truck 0"));
    EXPECT_NEAR(glm::distance(require("Truck 2").transform().position(), Vec3(100, 0, -20)), 0.f, 1e-4f);
    EXPECT_TRUE(active("DriveCam"));
    EXPECT_TRUE(active("UI/DriveCanvas"));
    EXPECT_FALSE(active("MainCamera"));
    EXPECT_TRUE(active("FreeModeCheckpoints"));
    EXPECT_TRUE(active("PhoneCalls"));
    EXPECT_TRUE(test::require<MusicController>(require("Music")).isPlaying);
    // No level is touched in plain free roam.
    for (int i = 0; i < 5; ++i) EXPECT_NE(object("Level " + std::to_string(i)), nullptr);
    EXPECT_TRUE(log.contains("playing free mode without any level selected !!!"));
    // 61 s lies beyond the minute after which a level from free roam offers its skip, so a timer
    // started here by mistake would show.
    runSeconds(61);
    EXPECT_FALSE(active("UI/SkipLevel"));
    EXPECT_FALSE(active("Traffic"));
}

TEST_F(ControllerStart, EmptyStoreStartsStoryLevelZeroWithVehicleZeroAndNoCoins) {
    start();
    EXPECT_EQ(gc().modeNo, 0);
    EXPECT_EQ(gc().levelNo, 0);
    EXPECT_EQ(gc().vehicleNo, 0);
    EXPECT_EQ(gc().TotalScore, 0);
    EXPECT_EQ(gc().selectedVehicle.get(), object("Truck 0"));
    EXPECT_TRUE(active("Level 0"));
    // The text up to the opening quote begins the report of a corrupted choice, whatever the key,
    // so a count of zero covers them all.
    EXPECT_EQ(log.count("Saved \""), 0) << "an empty store is not a corrupted one";
}

TEST_F(ControllerStart, StartSetsTheTimeScaleBackToOne) {
    // Leaves the engine paused before the scene starts, as a pause screen would, to prove that
    // start-up does not inherit it.
    engine.time().setTimeScale(0.f);
    start();
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.f);
}

// Stored choices the scene cannot honour are a corrupted save: one line, then index 0.
struct CorruptCase {
    const char* name;
    // The values written to the store before the start, in range or not.
    int mode, freeMode, level, vehicle;
    // What the controller should hold afterwards. A valid choice is expected to survive next to a
    // corrupted one, as level 3 does beside vehicle -1.
    int wantMode, wantLevel, wantVehicle;
    // The key and the rejected value as the log prints them, which ties the report to the choice
    // that was wrong.
    const char* logNeedle;
};
// GoogleTest finds this overload through the argument's namespace and prints the case name in a
// failure instead of the raw bytes of the struct.
void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

// Joins the start-up helpers with a parameter, so that one test body runs for each row of the
// table below.
class CorruptedChoices : public ControllerStart, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptedChoices, FallBackToIndexZeroWithOneLine) {
    const CorruptCase& c = GetParam();
    state().setInt(keys::SelectedMode, c.mode);
    state().setInt(keys::PlayForFreeMode, c.freeMode);
    state().setInt(keys::SelectedLevel, c.level);
    state().setInt(keys::SelectedVehicle, c.vehicle);
    start();

    EXPECT_EQ(gc().modeNo, c.wantMode);
    EXPECT_EQ(gc().levelNo, c.wantLevel);
    EXPECT_EQ(gc().vehicleNo, c.wantVehicle);
    // This count proves the right choice was reported, and the next one that nothing else was.
    // Together they rule out a second line for a valid choice.
    EXPECT_EQ(log.count(c.logNeedle), 1);
    EXPECT_EQ(log.count("Saved \""), 1) << "one line per corrupted choice";
    EXPECT_EQ(gc().selectedVehicle.get(), object("Truck " + std::to_string(c.wantVehicle)));
    // The corrected choice is what the end screens read back.
    EXPECT_EQ(state().getInt(keys::SelectedLevel), c.wantLevel);
    // Correcting the controller's own fields is not enough: the store must change too, or the bad
    // index would be read again on the next load.
    EXPECT_EQ(state().getInt(keys::SelectedVehicle), c.wantVehicle);
    EXPECT_EQ(state().getInt(keys::SelectedMode), c.wantMode);
    // A level record exists in story mode or when free roam plays a level. Plain free roam would
    // leave the pointer null, so a row for it must skip these checks.
    if (c.wantMode == 0 || c.freeMode == 1) {
        ASSERT_NE(gc().selectedLevelInfo, nullptr);
        // The addresses are compared, so the selected record has to be the element inside
        // levelsInfo and not a copy. Anything that reallocates that vector would leave the pointer
        // dangling.
        EXPECT_EQ(gc().selectedLevelInfo, &gc().levelsInfo[static_cast<size_t>(c.wantLevel)]);
    }
}

// The rows sit on the edges of the valid ranges, levels 0 to 4 and vehicles 0 to 2. Level 5 and
// vehicle 3 are the first values too large, and -1 the first too small. An unknown mode 7 becomes
// story mode while level 4 and vehicle 2 are kept.
INSTANTIATE_TEST_SUITE_P(
    Controller, CorruptedChoices,
    ::testing::Values(CorruptCase{"LevelPastTheLast", 0, 0, 9, 1, 0, 0, 1, "\"SelectedLevel\" is 9"},
                      CorruptCase{"NegativeLevel", 0, 0, -1, 1, 0, 0, 1, "\"SelectedLevel\" is -1"},
                      CorruptCase{"NegativeVehicle", 0, 0, 3, -1, 0, 3, 0, "\"SelectedVehicle\" is -1"},
                      CorruptCase{"VehiclePastTheLast", 0, 0, 3, 3, 0, 3, 0, "\"SelectedVehicle\" is 3"},
                      CorruptCase{"UnknownModeIsStory", 7, 0, 4, 2, 0, 4, 2, "\"SelectedMode\" is 7"},
                      CorruptCase{"LevelFromFreeRoamPastTheLast", 1, 1, 5, 0, 1, 0, 0,
                                  "\"SelectedLevel\" is 5"}),
    [](const ::testing::TestParamInfo<CorruptCase>& param) { return std::string(param.param.name); });

TEST_F(ControllerStart, PlainFreeRoamIgnoresAStoredLevelItDoesNotPlay) {
    // Level 42 does not exist, but plain free roam does not use it. It must therefore be neither
    // reported nor replaced by 0 in the store.
    freeRoam(0, 42);
    start();
    EXPECT_EQ(log.count("Saved \""), 0);
    EXPECT_EQ(state().getInt(keys::SelectedLevel), 42);
}

TEST_F(ControllerStart, OddPlayForFreeModeIsPlainFreeRoam) {
    // PlayForFreeMode is valid as 0 or 1. The value 3 is logged, stored back as 0, and the start
    // goes on as plain free roam.
    freeRoam(3);
    start();
    EXPECT_EQ(log.count("\"PlayForFreeMode\" is 3"), 1);
    EXPECT_EQ(state().getInt(keys::PlayForFreeMode), 0);
    EXPECT_TRUE(active("PhoneCalls"));
    EXPECT_EQ(gc().selectedLevelInfo, nullptr);
}

// ---- the balance ----

TEST_F(ControllerStart, BalanceOverwritesOtherWritesWithinOneFrame) {
    // Stored before the start because the controller takes its TotalScore from this key then.
    state().setInt(keys::TotalCoins, 1200);
    start();
    EXPECT_EQ(gc().TotalScore, 1200);
    state().setInt(keys::TotalCoins, 99999);  // someone else's write while the scene runs
    // One frame is enough for the controller to write its own total back over the foreign value,
    // so TotalScore and not the store is what counts while the scene runs.
    engine.step();
    EXPECT_EQ(state().getInt(keys::TotalCoins), 1200);
    // No frame runs between the reward and the check: 1200 + 300 = 1500 must already be stored
    // when the call returns.
    gc().IncreamentScore(300);
    EXPECT_EQ(state().getInt(keys::TotalCoins), 1500) << "a reward is saved at once";
}

// ---- free-roam offers and skipping ----

class FreeRoamOffers : public ControllerStart, public ::testing::WithParamInterface<int> {};

TEST_P(FreeRoamOffers, TriggerShowsThePanelAndAcceptStoresTheZeroBasedLevel) {
    // The player counts from 1 and the store from 0, so offer 3 uses table entry 2 and stores
    // level 2, while the panel and the log lines keep the 3.
    const int n = GetParam();  // the level as the player counts it
    freeRoam(0);
    start();
    using Op = void (GameController::*)();
    // Pointers to members let one body cover the five offers. Both tables must stay in the same
    // order, since n - 1 indexes each of them.
    const Op triggers[] = {&GameController::TriggerForL1Called, &GameController::TriggerForL2Called,
                           &GameController::TriggerForL3Called, &GameController::TriggerForL4Called,
                           &GameController::TriggerForL5Called};
    const Op accepts[] = {&GameController::PlayL1_FM, &GameController::PlayL2_FM, &GameController::PlayL3_FM,
                          &GameController::PlayL4_FM, &GameController::PlayL5_FM};
    const std::string panel = "UI/L" + std::to_string(n);
    (gc().*triggers[n - 1])();
    EXPECT_TRUE(active(panel));
    EXPECT_TRUE(log.contains("TriggerForL" + std::to_string(n) + "Called"));

    // Pausing first makes the later check on the time scale meaningful: accepting has to set it
    // back to one.
    engine.time().setTimeScale(0.f);
    (gc().*accepts[n - 1])();
    EXPECT_EQ(state().getInt(keys::SelectedLevel), n - 1);
    EXPECT_EQ(state().getInt(keys::PlayForFreeMode), 1);
    EXPECT_TRUE(log.contains("play L" + std::to_string(n) + " now"));
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.f);
    EXPECT_EQ(interstitials(), 1);
    EXPECT_EQ(bannerHides(2), 2);  // once at start, once on leaving
    // The load is looked for after a further frame. Comparing the whole list also rules out a
    // second load.
    engine.step();
    EXPECT_EQ(loaded, std::vector<std::string>{"GamePlay"});
}

// The upper bound of Range is excluded, so this runs offers 1 to 5.
INSTANTIATE_TEST_SUITE_P(Controller, FreeRoamOffers, ::testing::Range(1, 6));

TEST_F(ControllerStart, DecliningAnOfferChangesNothing) {
    freeRoam(0);
    start();
    gc().TriggerForL2Called();
    gc().OfferDeclined();
    // Gives a load that was wrongly requested a frame in which to appear.
    engine.step();
    EXPECT_TRUE(loaded.empty());
    EXPECT_EQ(state().getInt(keys::PlayForFreeMode), 0);
}

TEST_F(ControllerStart, SkippingALevelFromFreeRoamReturnsToPlainFreeRoam) {
    freeRoam(1, 1);
    start();
    // Just past the minute after which the skip button is shown; the check that follows is fatal
    // because the rest of the test relies on that offer.
    runSeconds(60.1);
    ASSERT_TRUE(active("UI/SkipLevel"));
    gc().SkipLevelButtonPressed();
    // Clearing this while mode 1 stays is what makes the reloaded scene plain free roam instead of
    // the same level again.
    EXPECT_EQ(state().getInt(keys::PlayForFreeMode), 0);
    EXPECT_EQ(state().getInt(keys::SelectedMode), 1);
    EXPECT_EQ(interstitials(), 2) << "the skip's own advert, then the reload's";
    engine.step();
    EXPECT_EQ(loaded, std::vector<std::string>{"GamePlay"});
}

TEST_F(ControllerStart, DeveloperChoicesRestartThroughTheScreens) {
    story(0, 0);
    // A leftover free-roam flag under story mode, set so that the test can see the developer's
    // choice clear it.
    state().setInt(keys::PlayForFreeMode, 1);
    start();
    gc().SelectLevelForChecking(3);
    EXPECT_EQ(state().getInt(keys::SelectedLevel), 3);
    EXPECT_TRUE(log.contains("_level is 3"));
    EXPECT_EQ(state().getInt(keys::PlayForFreeMode), 0);
    // Both choices are made within one frame, and the list below expects a single load of the
    // scene for the two.
    gc().SelectVehicleForChecking(2);
    EXPECT_EQ(state().getInt(keys::SelectedVehicle), 2);
    engine.step();
    EXPECT_EQ(loaded, std::vector<std::string>{"GamePlay"});
}

// ---- a few controller operations other gameplay pieces lean on ----

TEST_F(ControllerStart, PlainSkipHandsBackTheCutsceneThatIsPlaying) {
    story(1, 0);
    start();
    gc().SkipButtonPressed();
    // The skip switches on the hand-back object of the cutscene that is running and leaves that of
    // the mid cutscene alone.
    EXPECT_TRUE(active("Level 1/StartCS/HandBack"));
    EXPECT_FALSE(active("Level 1/MidCS/HandBack"));
    EXPECT_EQ(log.count("start CS skipped"), 1);
    EXPECT_EQ(log.count("mid CS skipped"), 0);
}

TEST_F(ControllerStart, FailedLevelNeverEntersTheEndCutscene) {
    story(0, 0);
    start();
    // Set before the calls, since the failed state has to block both the end and the mid cutscene
    // from starting.
    gc().isGameFailed = true;
    gc().EnableEndCutScene();
    gc().EnableMidCutScene();
    EXPECT_FALSE(active("Level 0/EndCS"));
    EXPECT_FALSE(active("Level 0/MidCS"));
    EXPECT_FALSE(gc().selectedLevelInfo->isEndCSOn);
    EXPECT_FALSE(log.contains("End Cut Scene Enable"));
}

TEST_F(ControllerStart, IndicatorPressedTwiceWithinASecondPlaysOnce) {
    story(0, 0);
    start();
    AudioSource* source = require("CoinCount").getComponent<AudioSource>();
    // Both sounds share one source, so a single one-shot counter shows whether either of them got
    // through.
    gc().indicatorAudioSource = source;
    // The clips last 5 s, longer than the lock. The third sound can then start only if the lock
    // depends on its own second and not on the end of the clip.
    gc().indicatorSoundClip = AudioClip::silent("Indicator", 5.f);
    gc().reverseAudioSource = source;
    gc().reverseSoundClip = AudioClip::silent("Reverse", 5.f);

    gc().StartIndicatorSound();
    EXPECT_EQ(source->oneShotCount(), 1);
    runSeconds(0.5);
    gc().StartIndicatorSound();
    gc().StartReverseSound();  // shares the same one-second lock
    EXPECT_EQ(source->oneShotCount(), 1);
    // 0.5 s + 0.6 s = 1.1 s since the first sound, so the lock is open. The refused presses at 0.5
    // s must not have extended it.
    runSeconds(0.6);
    EXPECT_FALSE(gc().isPlaying);
    gc().StartReverseSound();
    EXPECT_EQ(source->oneShotCount(), 2);
}

TEST_F(ControllerStart, MissingHornLogsAndPlaysNothing) {
    story(0, 0);
    start();
    gc().HornBtnClicked2_WatchAd();
    EXPECT_EQ(log.count("AudioSource is not assigned!"), 1);
    // The advert is still requested once although there is no horn to play.
    EXPECT_EQ(interstitials(), 1);
}

// ---- trailer and cargo, per level ----

struct CargoCase {
    const char* name;
    int level;
    // False for a vehicle that needs no separate trailer, which is the level 4 row.
    bool trailerShown;
    const char* cargo;  // the TruckAssets child shown after loading, or empty
    // The exact text put in the objective label once the trailer is attached.
    const char* objective;
};
void PrintTo(const CargoCase& c, std::ostream* os) { *os << c.name; }

class TrailerAndCargo : public ControllerStart, public ::testing::WithParamInterface<CargoCase> {};

TEST_P(TrailerAndCargo, AttachLoadAndUnhook) {
    const CargoCase& c = GetParam();
    story(c.level, 0);
    // Built without a frame so that the truck's parts and the vehicle and camera components exist
    // before the controller first runs.
    build();
    GameObject& truck = require("Truck 0");
    auto& assets = truck.addComponent<TruckAssets>();
    for (const char* part : {"Trailer", "Tank", "Plane", "Boat", "Car"}) {
        // Parts start hidden, so one that is visible later was shown by the controller.
        GameObject& child = engine.createObject(part, &truck);
        child.setActive(false);
    }
    assets.Trailer_Flat = truck.findChild("Trailer");
    assets.Tank = truck.findChild("Tank");
    assets.Plane = truck.findChild("Plane");
    assets.Boat = truck.findChild("Boat");
    assets.Car = truck.findChild("Car");
    auto& vehicle = truck.addComponent<VehicleController>();
    auto& camera = require("DriveCam").addComponent<DrivingCamera>();
    engine.step();

    // Switched on by hand because the start cutscene leaves the driving controls off; otherwise
    // hiding them during the clip would prove nothing.
    require("UI/DriveControls").setActive(true);
    gc().TrailerAttachmentAnimStart();
    EXPECT_FALSE(truck.activeSelf());
    EXPECT_FALSE(active("UI/DriveControls")) << "the driving controls over the trailer clip";
    gc().TrailerIsAttached();
    EXPECT_TRUE(truck.activeSelf());
    EXPECT_TRUE(active("UI/DriveControls"));
    EXPECT_EQ(truck.findChild("Trailer")->activeSelf(), c.trailerShown);
    // The flag is set even in the level 4 row, where the trailer object stays hidden. It tells
    // that the attachment is done, not that a trailer can be seen.
    EXPECT_TRUE(gc().showTrailer);
    EXPECT_FLOAT_EQ(vehicle.maxSpeed, 45.f);
    EXPECT_FLOAT_EQ(camera.distance, 20.f);
    EXPECT_FLOAT_EQ(camera.height, 4.f);
    EXPECT_FLOAT_EQ(camera.pitch, 12.f);
    // Equal limits pin the field of view at 60, so speed cannot widen it while the trailer is on.
    EXPECT_FLOAT_EQ(camera.minFieldOfView, 60.f);
    EXPECT_FLOAT_EQ(camera.maxFieldOfView, 60.f);
    EXPECT_EQ(test::require<TextAppearence>(require("UI/Objective/Label")).fullText, c.objective);
    EXPECT_TRUE(active("Level " + std::to_string(c.level) + "/FinalCol"));

    // Loading puts the truck away again and moves the camera closer, from 20 to 11, but leaves the
    // towing speed limit of 45.
    gc().StartLoadingAssets();
    EXPECT_FALSE(truck.activeSelf());
    EXPECT_TRUE(active("UI/StartEngine"));
    EXPECT_FLOAT_EQ(camera.distance, 11.f);
    EXPECT_FLOAT_EQ(camera.maxFieldOfView, 45.f);
    EXPECT_FLOAT_EQ(vehicle.maxSpeed, 45.f) << "loading leaves the top speed";

    gc().AssetsLoaded();
    EXPECT_TRUE(truck.activeSelf());
    EXPECT_EQ(camera.target.get(), &truck);
    // At most one part may be visible. An empty cargo name matches none of them, so the level 4
    // row expects all four hidden.
    for (const char* part : {"Tank", "Plane", "Boat", "Car"})
        EXPECT_EQ(truck.findChild(part)->activeSelf(), std::string(part) == c.cargo) << part;
    EXPECT_EQ(test::require<TextAppearence>(require("UI/Objective/Label")).fullText,
              "Well Done !!! Lets Start Our Journey Towards Our Destination.");

    // Unhooking undoes the towing set-up: the top speed rises from 45 to 75 and the camera
    // distance falls from 20 to 13.5.
    gc().HideTrailer();
    EXPECT_FALSE(truck.findChild("Trailer")->activeSelf());
    EXPECT_FALSE(gc().showTrailer);
    EXPECT_FLOAT_EQ(vehicle.maxSpeed, 75.f);
    EXPECT_FLOAT_EQ(camera.distance, 13.5f);
    EXPECT_FLOAT_EQ(camera.minFieldOfView, 40.f);
}

// Go by the rows and not by the part names: the furniture load is the child called Tank, and the
// oil tanker level shows no part at all.
INSTANTIATE_TEST_SUITE_P(
    Controller, TrailerAndCargo,
    ::testing::Values(
        CargoCase{"Furniture", 0, true, "Tank", "Its Time To Load Furniture On The Trailer !!!!"},
        CargoCase{"Plane", 1, true, "Plane", "Its Time To Load Plane On The Trailer !!!!"},
        CargoCase{"Boat", 2, true, "Boat", "Its Time To Load Boat On The Trailer !!!!"},
        CargoCase{"ArmyCar", 3, true, "Car", "Its Time To Load Army Car On The Trailer !!!!"},
        CargoCase{"OilTanker", 4, false, "", "Lets Drive This Oil Tanker Towards Destination !!!!"}),
    [](const ::testing::TestParamInfo<CargoCase>& param) { return std::string(param.param.name); });

// ---- names the scene files wire by ----

// Scenes call operations by their exact names (odd spellings included) with one argument kind.
TEST(SceneNames, ControllerAndEndOfLevelOperationsAreWiredByTheirExactNames) {
    // The operations are looked up by type name, so the types have to be registered first.
    registerControllerTestTypes();
    // Renaming a method or changing its argument kind breaks the scenes that refer to it, although
    // the C++ code still compiles. Such a change needs the scene files changed with it.
    expectOperations({
        {"GameController", "initStartCutScenes", ArgKind::None},
        {"GameController", "initLevels", ArgKind::None},
        {"GameController", "initVehicle", ArgKind::None},
        {"GameController", "initVehicle_ForFM", ArgKind::None},
        {"GameController", "TriggerForL1Called", ArgKind::None},
        {"GameController", "TriggerForL5Called", ArgKind::None},
        {"GameController", "PlayL1_FM", ArgKind::None},
        {"GameController", "PlayL5_FM", ArgKind::None},
        {"GameController", "OfferDeclined", ArgKind::None},
        {"GameController", "RestartGPForFreeMode", ArgKind::None},
        {"GameController", "ShowSkipLevelButton", ArgKind::None},
        {"GameController", "SkipLevelButtonPressed", ArgKind::None},
        {"GameController", "SkipTheLevel", ArgKind::None},
        {"GameController", "ShowTrafficAfterDelay", ArgKind::None},
        {"GameController", "SelectLevelForChecking", ArgKind::Int},
        {"GameController", "SelectVehicleForChecking", ArgKind::Int},
        {"GameController", "ShowHelpIcon_Joystick", ArgKind::None},
        {"GameController", "hideHelpIcon_Joystick", ArgKind::None},
        {"GameController", "showObjective", ArgKind::Text},
        {"GameController", "hideObjective", ArgKind::None},
        {"GameController", "CloseObjective", ArgKind::None},
        {"GameController", "HideCheckListDialogue", ArgKind::None},
        {"GameController", "GameComplete", ArgKind::None},
        {"GameController", "GameCompleteNow", ArgKind::None},
        {"GameController", "IncreamentScore", ArgKind::Int},
        {"GameController", "GameFailed", ArgKind::None},
        {"GameController", "GameFailedNow", ArgKind::None},
        {"GameController", "ShowNotAdScreen", ArgKind::None},
        {"GameController", "HideNotAdScreen", ArgKind::None},
        {"GameplayScreensHandler", "PauseButtonPressed", ArgKind::None},
        {"GameplayScreensHandler", "ResumeButtonPressed", ArgKind::None},
        {"GameplayScreensHandler", "LevelDidCompleted", ArgKind::None},
        {"GameplayScreensHandler", "ShowLevelCompleteScreen", ArgKind::None},
        {"GameplayScreensHandler", "LevelDidFailed", ArgKind::None},
        {"GameplayScreensHandler", "RestartButtonPressed", ArgKind::None},
        {"GameplayScreensHandler", "RestartButtonPressed_Next", ArgKind::None},
        {"GameplayScreensHandler", "HomeButtonPressed", ArgKind::None},
        {"GameplayScreensHandler", "NextLevelButtonPressed", ArgKind::None},
        {"GameComplete", "showObjective", ArgKind::None},
        {"GameComplete", "GameCompleted", ArgKind::None},
        {"ScoreCounterTwo", "StartCountingCoins", ArgKind::None},
    });
}

// ---- saved-state key names ----

TEST(SavedKeys, ComposedKeysCarryNoLeadingZerosOrExtraSeparators) {
    struct Case {
        std::string got, want;
    };
    // The numbers cover zero, one digit and two digits, where padding or a stray separator would
    // show. Some keys have an underscore before the number and others do not; a changed key would
    // lose what players have already stored.
    const Case cases[] = {
        {keys::unlockedTexture(3), "UnlockedTexture3"},
        {keys::claimReward(0), "ClaimReward_0"},
        {keys::claimReward(10), "ClaimReward_10"},
        {keys::buttonStatus(12), "ButtonStatus_12"},
        {keys::vehicle(2), "Vehicle2"},
        {keys::vehicleLock("Truck_", 7), "Truck_7"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
    EXPECT_NE(keys::firstTime, keys::FirstTime) << "the two first-run flags are separate keys";
}

}  // namespace
}  // namespace hw::test
