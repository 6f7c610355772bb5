// Cutscene hand-back and skipping on a small gameplay scene: the controller with its levels,
// each level's start, mid and end cutscene (a timeline that switches its hand-back object on
// at its end), the cutscene manager and, when a test wants adverts, the ad facade with a
// loading overlay whose visits count the interstitial requests.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ads/AdsController.h"
#include "ads/register.h"
#include "cameras/MusicController.h"
#include "cameras/register.h"
#include "gameplay/ActivateGamePlay.h"
#include "gameplay/CutSceneManager.h"
#include "gameplay/GameController.h"
#include "gameplay/LevelActivationObj.h"
#include "gameplay/register.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/TimelinePlayer.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTypes.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

using Json = nlohmann::json;

// Builds a scene as JSON in memory, loads it through the normal scene loader and plays cutscenes
// to their end or skips them. A skip or the end of a timeline switches on a hand-back object,
// whose component ends the cutscene and returns the game to driving. The fixture's start() has to
// run first, because it stores the choices, loads the scene, runs the first frame and fills the
// pointers the tests use. Advert requests are counted through the overlay when the scene has the
// ad facade, and through a log line when it has not. The last test works on a hand-back alone.
constexpr double kFrame = 1.0 / 60.0;
// The line logged when an advert is requested without the ad facade. Tests count it exactly, so it
// has to match the logged text.
constexpr const char* kNoAdsLine = "No AdsController in this scene: skipped the loading interstitial";

// Game time of every visit of the advert overlay: one visit per interstitial request.
class CutsceneOverlayProbe : public Component {
public:
    // One entry per activation, so the size is the number of requests and the values give their
    // timing.
    std::vector<double> shownAt;
    // Runs when the panel is switched on. A panel that simply stays visible adds no further entry.
    void onEnabled() override { shownAt.push_back(engine().time().time()); }
};

// The smallest scene object, a name and its active flag. Callers add position, children or
// components as further keys.
Json node(const std::string& name, bool active = true) { return Json{{"name", name}, {"active", active}}; }

// Takes the object by value and returns the changed copy, so calls can be nested inside a larger
// JSON expression. Components that were already set are replaced, not extended.
Json withComponents(Json object, Json components) {
    object["components"] = std::move(components);
    return object;
}

// The nested braces matter: the JSON library reads a list of key and value pairs as an object,
// which gives an array holding one component object.
Json label(const std::string& name) { return withComponents(node(name), Json::array({{{"type", "Text"}}})); }

// Durations of the three cutscenes in seconds. The default of 30 keeps a timeline from ending by
// itself while a test is still skipping it.
struct Lengths {
    float start = 30.f;
    float mid = 30.f;
    float end = 30.f;
};

// A cutscene object: the timeline switches HandBack on when it reaches its end.
Json cutscene(const std::string& level, const std::string& name, float length) {
    // References in the scene are written as full paths from the root, such as "Level 0/StartCS",
    // so the parts below can be named before they are attached.
    const std::string path = level + "/" + name;
    // The activation track starts and ends at the timeline's length, so HandBack stays off during
    // playback. With a length of 3 it comes on at 3 s.
    Json timeline = withComponents(
        node("Timeline"),
        Json::array(
            {{{"type", "TimelinePlayer"},
              {"fields",
               {{"duration", length},
                {"activationTracks",
                 Json::array({{{"target", path + "/HandBack"}, {"start", length}, {"end", length}}})}}}}}));
    // Starts inactive because being switched on is what triggers the hand-back. For StartCS it
    // shows Props/AfterStartCS and hides Props/DuringStartCS, which lets a test see whose
    // hand-back ran.
    Json handBack = withComponents(
        node("HandBack", false),
        Json::array({{{"type", "ActivateGamePlay"},
                      {"fields",
                       {{"BlackOut", "UI/BlackOut"},
                        {"CutSceneObj", path + "/Timeline"},
                        {"ObjectsToEnable", Json::array({level + "/Props/After" + name})},
                        {"ObjectsToDisable", Json::array({level + "/Props/During" + name})}}}}}));
    // The cutscene root is inactive until the controller enters it. Its component knows both the
    // hand-back object and the timeline, which a skip needs.
    Json cs = withComponents(
        node(name, false),
        Json::array(
            {{{"type", "LevelActivationObj"},
              {"fields", {{"levelActiveObj", path + "/HandBack"}, {"CutSceneObj", path + "/Timeline"}}}}}));
    cs["children"] = Json::array({timeline, handBack});
    return cs;
}

Json levelObject(int i, const Lengths& lengths) {
    const std::string root = "Level " + std::to_string(i);
    Json end = node("End");
    // A position and a half turn that differ from the defaults and between levels, (40, 0, 80) for
    // level 0, so that a truck left where it was cannot pass for one placed at the end spot.
    end["position"] = {40.0 + i, 0.0, 80.0};
    end["rotation"] = {0.0, 180.0, 0.0};
    Json props = node("Props");
    for (const char* cs : {"StartCS", "MidCS", "EndCS"}) {
        // Adding to a missing key works here because the JSON library turns a null value into an
        // array on the first push_back.
        props["children"].push_back(node(std::string("After") + cs, false));
        props["children"].push_back(node(std::string("During") + cs));
    }
    // Inactive at load, so a level that is on later was switched on by the controller.
    Json level = node(root, false);
    level["children"] = Json::array(
        {node("Spawn"), node("Mid"), end, node("Caption", false), cutscene(root, "StartCS", lengths.start),
         cutscene(root, "MidCS", lengths.mid), cutscene(root, "EndCS", lengths.end),
         node("TrailerArea", false), node("CheckPoints"), node("Particles"), node("FinalCol"), props});
    return level;
}

// The controller's record for one level. The paths must match the names built in levelObject(),
// since the two functions are tied together by nothing but these strings.
Json levelRecord(int i) {
    const std::string root = "Level " + std::to_string(i);
    const std::string p = root + "/";
    return Json{{"playerPos", p + "Spawn"},
                {"playerPos_mid", p + "Mid"},
                {"playerPos_end", p + "End"},
                {"levelCutScene_Text", p + "Caption"},
                {"LevelRewards", 300},
                {"levelStartCutScene", p + "StartCS"},
                {"levelMidCutScene", p + "MidCS"},
                {"levelEndCutScene", p + "EndCS"},
                {"levelObject", root},
                {"trailerAttachmentObjs", p + "TrailerArea"},
                {"CheckPoints", p + "CheckPoints"},
                {"CheckPointParticles", p + "Particles"},
                {"FinalCol", p + "FinalCol"}};
}

Json sceneJson(int levels, const Lengths& lengths, bool withAds) {
    Json objects = Json::array();
    Json records = Json::array();
    // Objects and records are added in the same order, so the stored level index picks the record
    // that refers to the level of the same number.
    for (int i = 0; i < levels; ++i) {
        objects.push_back(levelObject(i, lengths));
        records.push_back(levelRecord(i));
    }
    // Without gravity the truck does not fall while frames run, so its position can be compared
    // exactly with a spot in the level.
    objects.push_back(withComponents(
        node("Truck"), Json::array({{{"type", "RigidBody"}, {"fields", {{"useGravity", false}}}}})));
    objects.push_back(node("Traffic", false));
    objects.push_back(node("FreeModeCheckpoints"));
    objects.push_back(node("PhoneCalls"));
    objects.push_back(node("MainCamera"));
    objects.push_back(node("DriveCam"));
    // Nothing plays on awake, so music that is heard after a cutscene was started by the
    // hand-back. The list has one title, and start() adds the one clip that goes with it.
    objects.push_back(withComponents(
        node("Music"), Json::array({{{"type", "AudioSource"}, {"fields", {{"playOnAwake", false}}}},
                                    {{"type", "MusicController"},
                                     {"fields", {{"audioSource", "Music"}, {"Clips_text", {"Song"}}}}}})));

    // The label carries both the text and the component that refers to the Ok button, which is why
    // the controller below is given the same path twice.
    Json objective = node("Objective", false);
    objective["children"] = Json::array(
        {withComponents(node("Label"), Json::array({{{"type", "Text"}},
                                                    {{"type", "TextAppearence"},
                                                     {"fields", {{"Ok_Btn", "UI/Objective/Ok"}}}}})),
         node("Ok")});
    Json ui = node("UI");
    ui["children"] = Json::array(
        {withComponents(node("MainCanvas"),
                        Json::array({{{"type", "AudioSource"}, {"fields", {{"playOnAwake", false}}}}})),
         node("DriveCanvas"), node("DriveControls"), node("BlackOut", false), node("SkipCS", false),
         node("NoAdCS", false), objective, label("LevelCoins"), label("TotalCoins"), label("CutSceneText"),
         label("TimelineCaption")});
    objects.push_back(ui);

    // The fields are filled by path when the scene loads. A new reference in the controller that
    // these tests reach needs an entry here and an object for it above.
    objects.push_back(
        withComponents(node("Controller"), Json::array({{{"type", "GameController"},
                                                         {"fields",
                                                          {{"levelsInfo", records},
                                                           {"vehicles", {"Truck"}},
                                                           {"Environment_Traffic", "Traffic"},
                                                           {"MainCamera", "MainCamera"},
                                                           {"MC", "Music"},
                                                           {"TA", "UI/Objective/Label"},
                                                           {"BlackOut", "UI/BlackOut"},
                                                           {"DriveControlsObj", "UI/DriveControls"},
                                                           {"DriveCanvas", "UI/DriveCanvas"},
                                                           {"DriveCam", "DriveCam"},
                                                           {"MainCanvas", "UI/MainCanvas"},
                                                           {"SkipCSButton", "UI/SkipCS"},
                                                           {"NoAdScreen_CutScenes", "UI/NoAdCS"},
                                                           {"FreeModeCheckpoints", "FreeModeCheckpoints"},
                                                           {"PhoneCallsForLevels", "PhoneCalls"},
                                                           {"ObjectiveText", "UI/Objective/Label"},
                                                           {"LevelCoins_Text_GC", "UI/LevelCoins"},
                                                           {"CutScene_Text", "UI/CutSceneText"},
                                                           {"TotalCoins_GC_Text", "UI/TotalCoins"},
                                                           {"ObjectiveScreen", "UI/Objective"}}}}})));
    objects.push_back(withComponents(
        node("CutScenes"),
        Json::array({{{"type", "CutSceneManager"}, {"fields", {{"TimelineText", "UI/TimelineCaption"}}}}})));
    if (withAds) {
        // The panel starts hidden and is named as the facade's timer panel, so that each request
        // for a loading advert switches it on.
        Json ads = withComponents(
            node("Ads"), Json::array({{{"type", "AdsController"},
                                       {"fields", {{"_LoadingAdStuff", {{"_Timer_Panel", "Ads/Panel"}}}}}}}));
        ads["children"] = Json::array({node("Panel", false)});
        objects.push_back(ads);
    }
    return Json{{"name", "CutsceneFixture"}, {"objects", objects}};
}

class CutsceneTest : public testing::Test {
protected:
    void SetUp() override {
        // The loader creates components from the type names in the JSON, so the types have to be
        // registered before start() loads the scene.
        registerUiTypes();
        registerAudioTypes();
        registerPhysicsTypes();
        registerAnimationTypes();
        registerAdsTypes();
        registerCameraAndAmbienceTypes();
        registerControllerTypes();
        registerCutsceneTypes();
    }

    // Builds the scene playing story level `levelIndex` and runs its first frame.
    void start(int levels, int levelIndex, bool withAds, Lengths lengths = {}) {
        // Stored before the load because the controller reads its choices when it starts. The 1000
        // coins are the base for the reward checks.
        engine.savedState().setInt("SelectedMode", 0);
        engine.savedState().setInt("SelectedLevel", levelIndex);
        engine.savedState().setInt("SelectedVehicle", 0);
        engine.savedState().setInt("TotalCoins", 1000);
        std::string error;
        // A failed fatal check leaves this helper but not the calling test. Callers therefore wrap
        // start() in ASSERT_NO_FATAL_FAILURE, or they would go on with null pointers.
        ASSERT_TRUE(loadSceneText(engine, sceneJson(levels, lengths, withAds).dump(), error)) << error;
        if (withAds) {
            GameObject* panel = engine.find("Ads")->findChild("Panel");
            // The probe is added after the load and while the panel is still hidden, so that it
            // sees the first request but counts nothing for the set-up.
            overlay = &panel->addComponent<CutsceneOverlayProbe>();
            ASSERT_EQ(AdsController::Instance, engine.find("Ads")->getComponent<AdsController>());
        } else {
            // Also proves that no instance is left over from an earlier test, which would turn the
            // scene without adverts into one with them.
            ASSERT_EQ(AdsController::Instance, nullptr);
        }
        gc = GameController::Instance;
        ASSERT_NE(gc, nullptr);
        // The clip is set before the first frame, so the music controller has something to play by
        // the time a hand-back starts it.
        gc->MC->audioClips = {AudioClip::silent("Song", 120.f)};
        // The controller picks its level in this frame; before it, selectedLevelInfo cannot be
        // relied on.
        engine.step();
        cutscenes = CutSceneManager::Instance;
        ASSERT_NE(cutscenes, nullptr);
        ASSERT_NE(gc->selectedLevelInfo, nullptr);
    }

    // Valid after start() has succeeded, since it dereferences the selected record.
    LevelInfo& level() { return *gc->selectedLevelInfo; }
    // The path is relative to the level's root and has to exist, because the result is
    // dereferenced without a check.
    GameObject& inLevel(const std::string& rest) { return *level().levelObject->findChild(rest); }
    bool active(const Ref<GameObject>& o) { return o.get() && o->activeInHierarchy(); }
    // Gives 0 in a scene without the ad facade, whatever was requested. Tests of such scenes count
    // the log line instead.
    int requests() const { return overlay ? static_cast<int>(overlay->shownAt.size()) : 0; }
    double now() const { return engine.time().time(); }
    // Converts to whole frames at 60 per second, 2.9 s giving 174. Rounding keeps a product that
    // lands a hair below a whole number from losing a frame.
    void runSeconds(double s) { engine.runFrames(static_cast<uint64_t>(std::lround(s * 60.0))); }
    // The limit is a number of frames, 30 s giving 1800, and not game time. Game time stands still
    // during the advert's countdown, so a limit based on it might not be reached.
    bool until(const std::function<bool()>& done, double maxRealSeconds = 30) {
        return test::stepUntil(engine, done, static_cast<int>(maxRealSeconds * 60));
    }
    // Ends the start cutscene with the plain skip so a test can go on to the mid or end one.
    void passStartCutscene() {
        // The plain skip hands back within the call, so the flag can be checked without running a
        // frame.
        gc->SkipButtonPressed();
        ASSERT_FALSE(level().isStartCSOn);
        // Let the hand-back's interstitial countdown end.
        runSeconds(4);
    }

    // Declared before the engine, so it is constructed first and destroyed last and can catch
    // lines from the engine's whole life.
    LogCapture log;
    Engine engine{test::headlessConfig()};
    // These three pointers are borrowed from the scene, which owns the components. They stay null
    // until start() fills them.
    GameController* gc = nullptr;
    CutSceneManager* cutscenes = nullptr;
    // Remains null when the scene is built without adverts, and requests() relies on that.
    CutsceneOverlayProbe* overlay = nullptr;
};

TEST_F(CutsceneTest, PaidSkipOfStartCutsceneShowsOneAdvertThenHandsBackTwoGameSecondsLater) {
    ASSERT_NO_FATAL_FAILURE(start(1, 0, true));
    GameObject& skipButton = *gc->SkipCSButton;

    // 4.9 s and then 5.1 s, either side of the five-second wait.
    runSeconds(4.9);
    EXPECT_FALSE(skipButton.activeSelf()) << "the skip button waits 5 seconds";
    runSeconds(0.2);
    ASSERT_TRUE(skipButton.activeSelf());

    cutscenes->SkipCSButtonPressed();
    // Taken straight after the press, before a frame runs, so the half second up to the advert is
    // measured from the press itself.
    const double pressed = now();
    EXPECT_FALSE(skipButton.activeSelf());
    ASSERT_TRUE(until([&] { return requests() > 0; }));
    // Events fall on frame ends, so the measured time may be one frame off; the small addition
    // absorbs rounding.
    EXPECT_NEAR(overlay->shownAt[0] - pressed, 0.5, kFrame + 1e-6);

    // The advert's countdown takes real frames but no game time. The wait is therefore bounded by
    // frames while the two seconds are measured on the game clock.
    ASSERT_TRUE(until([&] { return !level().isStartCSOn; }));
    EXPECT_NEAR(now() - overlay->shownAt[0], 2.0, kFrame + 1e-6) << "2 seconds of game time after the advert";
    EXPECT_EQ(log.count("skipped start cs L1"), 1);

    // The hand-back took over.
    EXPECT_FALSE(gc->MainCamera->activeSelf());
    EXPECT_TRUE(gc->DriveCam->activeSelf());
    EXPECT_TRUE(gc->DriveCanvas->activeSelf());
    EXPECT_TRUE(gc->selectedVehicle->activeSelf());
    EXPECT_FALSE(skipButton.activeSelf());
    // Captions are cleared to a single space and not to an empty string, so the comparison has to
    // use the same.
    EXPECT_EQ(gc->CutScene_Text->text, " ");
    EXPECT_EQ(cutscenes->TimelineText->text, " ");
    // The flag keeps the hand-back of a paid skip from showing an advert of its own. It must be
    // cleared afterwards, or the next hand-back would lose its advert too.
    EXPECT_FALSE(cutscenes->isSkipPressed);
    EXPECT_TRUE(inLevel("Props/AfterStartCS").activeSelf());
    EXPECT_FALSE(inLevel("Props/DuringStartCS").activeSelf());
    EXPECT_TRUE(gc->MC->isPlaying) << "the start hand-back starts the music";
    GameObject& timelineObject = inLevel("StartCS/Timeline");
    EXPECT_FALSE(timelineObject.activeSelf());
    auto* timeline = &test::require<TimelinePlayer>(timelineObject);
    EXPECT_DOUBLE_EQ(timeline->time(), timeline->length()) << "the skip moves the timeline to its end";

    // Long enough for a late second request to turn up.
    runSeconds(10);
    EXPECT_EQ(requests(), 1) << "the hand-back of a paid skip shows no second advert";
}

// The caption of the timeline is cleared on a paid skip of the first two levels only; without
// the ad facade the request is logged and skipped, and the timing is the same.
struct NoAdsSkipCase {
    int levelIndex;
    // Whether the timeline's caption is expected to be a single space after the skip.
    bool captionCleared;
};

void PrintTo(const NoAdsSkipCase& c, std::ostream* os) {
    *os << "levelIndex " << testing::PrintToString(c.levelIndex);
    *os << ", captionCleared " << testing::PrintToString(c.captionCleared);
}

class CutscenePaidSkipWithoutAds : public CutsceneTest, public testing::WithParamInterface<NoAdsSkipCase> {};

TEST_P(CutscenePaidSkipWithoutAds, LogsTheMissingAdvertAndKeepsTheTiming) {
    const NoAdsSkipCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start(3, c.levelIndex, false));
    // Written after the start so that the text is known: a caption that was not cleared must not
    // equal a single space.
    cutscenes->TimelineText->text = "caption";
    runSeconds(6);

    cutscenes->SkipCSButtonPressed();
    const double pressed = now();
    ASSERT_TRUE(until([&] { return !level().isStartCSOn; }));
    // 0.5 s up to the request and 2 s after it make 2.5 s. With no facade there is no countdown in
    // between.
    EXPECT_NEAR(now() - pressed, 2.5, kFrame + 1e-6);
    EXPECT_EQ(log.count(kNoAdsLine), 1) << "one skipped request, none from the hand-back";
    // The log counts levels from 1, so stored index 2 is reported as L3.
    EXPECT_EQ(log.count("skipped start cs L" + std::to_string(c.levelIndex + 1)), 1);
    // Compares two truth values, so one line covers both outcomes: levels 0 and 1 must be cleared,
    // and level 2 must keep its text.
    EXPECT_EQ(cutscenes->TimelineText->text == " ", c.captionCleared);
    EXPECT_TRUE(gc->DriveCam->activeSelf());

    // Waits on to make sure that the hand-back does not log a request of its own later.
    runSeconds(5);
    EXPECT_EQ(log.count(kNoAdsLine), 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, CutscenePaidSkipWithoutAds,
                         testing::Values(NoAdsSkipCase{0, true}, NoAdsSkipCase{1, true},
                                         NoAdsSkipCase{2, false}));

// A start cutscene that ends by itself, and one ended by the plain skip, hand back once and
// show the loading interstitial once.
enum class Ending { Natural, PlainSkip };

void PrintTo(Ending e, std::ostream* os) { *os << (e == Ending::Natural ? "Natural" : "PlainSkip"); }

class CutsceneEndingTest : public CutsceneTest, public testing::WithParamInterface<Ending> {};

TEST_P(CutsceneEndingTest, HandBackShowsTheLoadingInterstitial) {
    Lengths lengths;
    // Short enough to reach its natural end in the test, while the skip after 1 s still comes well
    // before it.
    lengths.start = 3.f;
    ASSERT_NO_FATAL_FAILURE(start(1, 0, true, lengths));

    if (GetParam() == Ending::PlainSkip) {
        runSeconds(1);
        gc->SkipButtonPressed();
        EXPECT_EQ(log.count("start CS skipped"), 1);
    } else {
        // Just before the end at 3 s the cutscene must still be on and no advert requested, so the
        // request seen later belongs to the hand-back.
        runSeconds(2.9);
        EXPECT_TRUE(level().isStartCSOn);
        EXPECT_EQ(requests(), 0);
    }
    // One second of frames is enough for the natural end, and the plain skip has already handed
    // back by now.
    ASSERT_TRUE(until([&] { return !level().isStartCSOn; }, 1));
    EXPECT_EQ(requests(), 1);
    EXPECT_FALSE(gc->MainCamera->activeSelf());
    EXPECT_TRUE(gc->selectedVehicle->activeSelf());
    EXPECT_TRUE(level().trailerAttachmentObjs->activeSelf());

    // Past the timeline's own end and the advert: nothing hands back again.
    runSeconds(8);
    EXPECT_EQ(requests(), 1);
}

INSTANTIATE_TEST_SUITE_P(Endings, CutsceneEndingTest, testing::Values(Ending::Natural, Ending::PlainSkip),
                         [](const testing::TestParamInfo<Ending>& i) {
                             return i.param == Ending::Natural ? std::string("Natural")
                                                               : std::string("PlainSkip");
                         });

// However the end cutscene ends, the vehicle is placed at the level's end spot, its body held,
// and the reward is paid exactly once, also when the hand-back object is switched on again.
enum class EndBy { Timeline, PlainSkip, PaidSkip };

void PrintTo(EndBy e, std::ostream* os) {
    // Indexed by the enum's value, so the names must stay in the order of its members.
    constexpr const char* kNames[] = {"Timeline", "PlainSkip", "PaidSkip"};
    *os << kNames[int(e)];
}

class CutsceneEndRewardTest : public CutsceneTest, public testing::WithParamInterface<EndBy> {};

TEST_P(CutsceneEndRewardTest, PaysTheRewardOnce) {
    // Long enough for a skip pressed after 1 second to come first: 0.5 s to the advert and
    // 2 s after it (the advert's countdown holds game time).
    Lengths lengths;
    lengths.end = 6.f;
    ASSERT_NO_FATAL_FAILURE(start(1, 0, true, lengths));
    // The start cutscene has to be over first, because a skip ends the start cutscene before a
    // later one that is also on.
    ASSERT_NO_FATAL_FAILURE(passStartCutscene());
    // The start cutscene already used an advert, so the end cutscene is judged by the difference.
    const int requestsBefore = requests();
    ASSERT_EQ(gc->TotalScore, 1000);

    gc->EnableEndCutScene();
    ASSERT_TRUE(level().isEndCSOn);
    EXPECT_FALSE(gc->selectedVehicle->activeInHierarchy()) << "the cutscene puts the truck away";
    switch (GetParam()) {
        case EndBy::Timeline: break;
        case EndBy::PlainSkip:
            runSeconds(1);
            gc->SkipButtonPressed();
            break;
        case EndBy::PaidSkip:
            runSeconds(1);
            cutscenes->SkipCSButtonPressed();
            break;
    }
    // Ten seconds of frames cover the slowest way, the timeline's own six seconds.
    ASSERT_TRUE(until([&] { return !level().isEndCSOn; }, 10));
    // 1000 coins from the store plus the level's reward of 300.
    EXPECT_EQ(gc->TotalScore, 1300);
    const Transform& end = level().playerPos_end->transform();
    EXPECT_NEAR(glm::distance(gc->selectedVehicle->transform().position(), end.position()), 0.f, 1e-4f);
    // Equal rotations can have quaternions of opposite sign, hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(gc->selectedVehicle->transform().rotation(), end.rotation())), 1.f, 1e-5f);
    // Held so that physics cannot move the truck away from the end spot.
    EXPECT_TRUE(gc->selectedVehicle_RB->isKinematic);
    EXPECT_TRUE(gc->selectedVehicle->activeInHierarchy())
        << "the driving camera comes back to an empty road: the truck is not shown at the delivery point";

    // Everything that could end it again.
    GameObject& handBack = inLevel("EndCS/HandBack");
    // Switching the object off and on triggers its component again, which would pay twice if the
    // hand-back did not remember that it has run. The two skips after it try the same from
    // outside.
    handBack.setActive(false);
    handBack.setActive(true);
    gc->SkipButtonPressed();
    cutscenes->SkipCutscene();
    // Also passes the six-second end of the timeline after an early skip, so its track gets its
    // chance to fire as well.
    runSeconds(8);
    EXPECT_EQ(gc->TotalScore, 1300);
    EXPECT_EQ(requests() - requestsBefore, 1) << "one advert for the end cutscene";
}

INSTANTIATE_TEST_SUITE_P(Endings, CutsceneEndRewardTest,
                         testing::Values(EndBy::Timeline, EndBy::PlainSkip, EndBy::PaidSkip),
                         [](const testing::TestParamInfo<EndBy>& i) {
                             switch (i.param) {
                                 case EndBy::Timeline: return std::string("Timeline");
                                 case EndBy::PlainSkip: return std::string("PlainSkip");
                                 default: return std::string("PaidSkip");
                             }
                         });

// The paid skip of a mid cutscene releases the vehicle's body itself in the fourth and fifth
// level; elsewhere only the hand-back does. A mid cutscene whose hand-back object is missing
// shows the difference. Traffic comes back 3 seconds after the hand-back.
struct MidSkipCase {
    // Zero-based: 3 and 4 are the fourth and fifth level.
    int levelIndex;
    bool handBackMissing;
    // Whether the truck's body is free again directly after the skip.
    bool released;
};

void PrintTo(const MidSkipCase& c, std::ostream* os) {
    *os << "levelIndex " << testing::PrintToString(c.levelIndex);
    *os << ", handBackMissing " << testing::PrintToString(c.handBackMissing);
    *os << ", released " << testing::PrintToString(c.released);
}

class CutsceneMidSkipTest : public CutsceneTest, public testing::WithParamInterface<MidSkipCase> {};

TEST_P(CutsceneMidSkipTest, ReleasesTheBodyAndBringsTrafficBack) {
    const MidSkipCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start(5, c.levelIndex, false));
    ASSERT_NO_FATAL_FAILURE(passStartCutscene());
    // Switched on by hand, so that finding it off during the mid cutscene shows that the cutscene
    // put it away.
    gc->Environment_Traffic->setActive(true);
    // Without a hand-back object neither the skip nor the timeline's end can hand back.
    if (c.handBackMissing) engine.destroy(inLevel("MidCS/HandBack"));

    gc->EnableMidCutScene();
    // One second is past the half second after which the body is held, so the release below starts
    // from a known state.
    runSeconds(1);
    ASSERT_TRUE(level().isMidCSOn);
    ASSERT_TRUE(gc->selectedVehicle_RB->isKinematic) << "held half a second after the mid cutscene starts";
    ASSERT_FALSE(gc->Environment_Traffic->activeSelf());

    // Calls the skip directly, without the advert and the wait that the button adds, so its
    // effects can be checked before another frame runs.
    cutscenes->SkipCutscene();
    // At level 0 without a hand-back the body stays held, while at level 3 the skip frees it even
    // so. With a hand-back present it is free in either case.
    EXPECT_EQ(!gc->selectedVehicle_RB->isKinematic, c.released);
    EXPECT_EQ(log.count("skipped mid cs L" + std::to_string(c.levelIndex + 1)), 1);
    // Ending the cutscene is the hand-back's work, so the flag stays on when that object is gone.
    EXPECT_EQ(level().isMidCSOn, c.handBackMissing);

    // 2.9 s and then 3.1 s, either side of the three-second delay. Without a hand-back the delay
    // was not started, and traffic stays away.
    runSeconds(2.9);
    EXPECT_FALSE(gc->Environment_Traffic->activeSelf());
    runSeconds(0.2);
    EXPECT_EQ(gc->Environment_Traffic->activeSelf(), !c.handBackMissing);
}

TEST_F(CutsceneTest, DrivingControlsLeaveForTheMidAndEndCutscenesAndComeBackAtTheHandBack) {
    ASSERT_NO_FATAL_FAILURE(start(5, 0, false));
    ASSERT_NO_FATAL_FAILURE(passStartCutscene());
    GameObject& controls = *gc->DriveControlsObj.get();
    // Set by hand, so that the controls have something to lose when the mid cutscene begins.
    controls.setActive(true);

    gc->EnableMidCutScene();
    runSeconds(1);
    EXPECT_FALSE(controls.activeSelf()) << "no pedals over the mid cutscene";
    cutscenes->SkipCutscene();
    // No frame runs after the skip, so the hand-back has to restore the controls within the same
    // call.
    EXPECT_TRUE(controls.activeSelf()) << "driving again after the hand-back";

    gc->EnableEndCutScene();
    runSeconds(0.5);
    EXPECT_FALSE(controls.activeSelf()) << "no pedals over the end cutscene";
}

// The last two rows differ in the level alone. They show that the skip itself releases the body at
// index 3 but not at index 0.
INSTANTIATE_TEST_SUITE_P(Levels, CutsceneMidSkipTest,
                         testing::Values(MidSkipCase{0, false, true}, MidSkipCase{3, false, true},
                                         MidSkipCase{4, false, true}, MidSkipCase{0, true, false},
                                         MidSkipCase{3, true, true}));

// With a second cutscene entered while the start one still plays, either skip ends the start
// cutscene only: its hand-back finishes both, so the mid cutscene is not ended again (no
// second hand-back, no jump of its timeline, no log line of its own).
struct OverlapSkipCase {
    const char* name;
    // Chooses the cutscene manager's skip when true and the controller's plain skip when false.
    bool paid;
    const char* startLine;
    const char* midLine;
    // Counted through the no-facade log line. The plain skip's hand-back asks once; the paid skip
    // is called past its button, which makes the request, so it logs none.
    int advertRequests;
};

void PrintTo(const OverlapSkipCase& c, std::ostream* os) { *os << c.name; }

class CutsceneOverlapSkipTest : public CutsceneTest, public testing::WithParamInterface<OverlapSkipCase> {};

TEST_P(CutsceneOverlapSkipTest, TheFirstHandBackFinishesEveryCutsceneThatIsOn) {
    const OverlapSkipCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start(1, 0, false));
    runSeconds(1);
    // Entered while the start cutscene is still on, which leaves both flags set at once, as the
    // next two checks confirm.
    gc->EnableMidCutScene();
    ASSERT_TRUE(level().isStartCSOn);
    ASSERT_TRUE(level().isMidCSOn);
    auto* midTimeline = inLevel("MidCS/Timeline").getComponent<TimelinePlayer>();

    if (c.paid)
        cutscenes->SkipCutscene();
    else
        gc->SkipButtonPressed();

    EXPECT_FALSE(level().isStartCSOn);
    EXPECT_FALSE(level().isMidCSOn);
    EXPECT_TRUE(inLevel("StartCS/HandBack").activeSelf());
    // A second hand-back object switched on here would run its own lists and ask for another
    // advert.
    EXPECT_FALSE(inLevel("MidCS/HandBack").activeSelf()) << "the mid cutscene was already handed back";
    EXPECT_FALSE(inLevel("Props/AfterMidCS").activeSelf());
    // A skip moves the timeline it ends to its full length, so a smaller time proves that this one
    // was not touched.
    EXPECT_LT(midTimeline->time(), midTimeline->length()) << "its timeline is left where it was";
    EXPECT_EQ(log.count(c.startLine), 1);
    EXPECT_EQ(log.count(c.midLine), 0);
    EXPECT_EQ(log.count(kNoAdsLine), c.advertRequests);
}

INSTANTIATE_TEST_SUITE_P(
    Skips, CutsceneOverlapSkipTest,
    testing::Values(OverlapSkipCase{"Plain", false, "start CS skipped", "mid CS skipped", 1},
                    OverlapSkipCase{"Paid", true, "skipped start cs L1", "skipped mid cs L1", 0}),
    [](const testing::TestParamInfo<OverlapSkipCase>& i) { return std::string(i.param.name); });

TEST_F(CutsceneTest, NoAdvertNoticeShowsTheSkipButtonAgain) {
    ASSERT_NO_FATAL_FAILURE(start(1, 0, false));
    GameObject& notice = *gc->NoAdScreen_CutScenes;
    GameObject& skipButton = *gc->SkipCSButton;

    // Stands for a skip that is waiting for its advert when the notice arrives.
    cutscenes->isSkipPressed = true;
    cutscenes->ShowNotAdScreen();
    EXPECT_TRUE(notice.activeSelf());
    EXPECT_TRUE(skipButton.activeSelf());
    EXPECT_FALSE(cutscenes->isSkipPressed) << "a refused skip must not swallow the next hand-back's advert";
    // The notice closes by itself after one second: still up at 0.9 s and gone at 1.1 s.
    runSeconds(0.9);
    EXPECT_TRUE(notice.activeSelf());
    runSeconds(0.2);
    EXPECT_FALSE(notice.activeSelf());

    // Both objects are put in the opposite state first, so the Ok button has to change each of
    // them.
    notice.setActive(true);
    skipButton.setActive(false);
    cutscenes->ShowNotAdScreen_OkClicked();
    EXPECT_FALSE(notice.activeSelf());
    EXPECT_TRUE(skipButton.activeSelf());
}

// A hand-back in a scene without the controller or the cutscene manager still switches its
// cutscene off and its lists, logs what it cannot do, and runs only once.
TEST(CutsceneHandBackAlone, WorksWithoutControllerAndRunsOnce) {
    registerCutsceneTypes();
    LogCapture log;
    Engine engine{test::headlessConfig()};
    // The instance is global, so this makes sure that no controller from an earlier test is still
    // registered.
    ASSERT_EQ(GameController::Instance, nullptr);
    GameObject& timeline = engine.createObject("Timeline");
    GameObject& shown = engine.createObject("Shown");
    shown.setActive(false);
    GameObject& hidden = engine.createObject("Hidden");
    GameObject& handBackObject = engine.createObject("HandBack");
    handBackObject.setActive(false);
    // Added while the object is inactive, so nothing runs until the object is switched on below.
    auto& handBack = handBackObject.addComponent<ActivateGamePlay>();
    handBack.CutSceneObj = &timeline;
    // The lists hold an empty entry, after the real one here and before it in the other list. The
    // hand-back has to pass over it and still reach the rest.
    handBack.ObjectsToEnable = {&shown, nullptr};
    handBack.ObjectsToDisable = {nullptr, &hidden};
    engine.step();

    handBackObject.setActive(true);
    EXPECT_FALSE(timeline.activeSelf());
    EXPECT_TRUE(shown.activeSelf());
    EXPECT_FALSE(hidden.activeSelf());
    EXPECT_EQ(log.count("no GameController in the scene"), 1);
    EXPECT_EQ(log.count(kNoAdsLine), 1);

    // Shows the object again so that a second run would be visible by hiding it.
    hidden.setActive(true);
    handBackObject.setActive(false);
    handBackObject.setActive(true);
    EXPECT_TRUE(hidden.activeSelf()) << "the hand-back runs once per cutscene";
    EXPECT_EQ(log.count(kNoAdsLine), 1);
}

}  // namespace
}  // namespace hw
