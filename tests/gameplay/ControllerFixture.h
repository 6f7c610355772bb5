/*
 * Composes a gameplay scene as JSON, loads it into a headless engine and gives tests short ways to
 * drive and inspect it. Small builders make objects and level records, gameplaySceneJson joins
 * them, and GameplayFixture loads the resulting text. Objects and fields are linked only by path
 * strings, so a renamed object must be renamed in every path that points to it. Component types
 * are registered in SetUp, before a test calls build() or start(). Afterwards tests read object
 * states, label texts, captured log lines and the list of loaded scenes.
 */
#pragma once
// A small gameplay scene for the controller and the end-of-level screens: the controller with
// a few level records and plain vehicle objects, the screens, the objective panel and the
// labels of the level-complete screen. Built from JSON so the scene-file names are exercised
// too. "GamePlay" and "MainMenu" are in the build list as empty scenes, so a test can see
// which scene a button loads.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cameras/register.h"
#include "gameplay/CutSceneManager.h"
#include "gameplay/GameController.h"
#include "gameplay/GameplayScreensHandler.h"
#include "gameplay/SavedKeys.h"
#include "gameplay/register.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTypes.h"
#include "support/TestSupport.h"

namespace hw::test {

using Json = nlohmann::json;

// The scene text names its components by type string, so these registrations have to run before
// the scene is loaded.
inline void registerControllerTestTypes() {
    registerUiTypes();
    registerAudioTypes();
    registerPhysicsTypes();
    registerCutsceneTypes();
    registerCameraAndAmbienceTypes();
    registerControllerTypes();
}

// `active` is the object's own starting flag; a child left true still counts as off in the
// hierarchy while a parent is off.
inline Json plainObject(const std::string& name, bool active = true) {
    return Json{{"name", name}, {"active", active}};
}

// The Text has no fields set, so wording a test finds in it later was put there by running code.
inline Json label(const std::string& name) {
    return Json{{"name", name}, {"components", Json::array({Json{{"type", "Text"}}})}};
}

// With playOnAwake off the source stays quiet until code plays it. nlohmann builds the inner
// string-first pairs into an object, while Json::array keeps a single component a list.
inline Json silentSource(const std::string& name) {
    return Json{
        {"name", name},
        {"components", Json::array({Json{{"type", "AudioSource"}, {"fields", {{"playOnAwake", false}}}}})}};
}

// Level i: its root holds every spot and cutscene object; reward 100 x (i + 1).
inline Json levelObject(int i) {
    // The name must match the one levelRecord builds: level 2 is "Level 2" in both.
    const std::string root = "Level " + std::to_string(i);
    // The component's paths start at the scene root, not at the cutscene: for level 1 and "MidCS"
    // they are "Level 1/MidCS/HandBack" and "Level 1/MidCS/Timeline".
    auto cutscene = [&](const std::string& name) {
        Json cs = plainObject(name, false);
        cs["components"] = Json::array({Json{{"type", "LevelActivationObj"},
                                             {"fields",
                                              {{"levelActiveObj", root + "/" + name + "/HandBack"},
                                               {"CutSceneObj", root + "/" + name + "/Timeline"}}}}});
        // These names complete the two paths above. HandBack starts off and Timeline on, though
        // Timeline is not active in the hierarchy until the cutscene and its level are.
        cs["children"] = Json::array({plainObject("HandBack", false), plainObject("Timeline")});
        return cs;
    };
    // Spawns are 10 apart in x, so level 2 starts at (20, 0, 5) and a vehicle's position tells
    // which level placed it there.
    Json spawn = plainObject("Spawn");
    spawn["position"] = {10.0 * i, 0.0, 5.0};
    spawn["rotation"] = {0.0, 90.0, 0.0};
    // The root starts off, so nothing in a level is active in the hierarchy until the level itself
    // is switched on.
    Json level = plainObject(root, false);
    level["children"] = Json::array(
        {spawn, plainObject("AfterTrailer"), plainObject("AfterLoading"), plainObject("Mid"),
         plainObject("End"), plainObject("Caption", false), cutscene("StartCS"), cutscene("MidCS"),
         cutscene("EndCS"), plainObject("TrailerArea", false), plainObject("Arrows", false),
         plainObject("CheckPoints"), plainObject("Particles"), plainObject("FinalCol")});
    return level;
}

// The keys are the field names of a level record, and the paths lead to the children made by
// levelObject. Rewards differ by level, 100 for level 0 and 500 for level 4, so a payout shows
// which record was used.
inline Json levelRecord(int i) {
    // Here the prefix ends in a slash for the paths below; `levelObject` names the root itself and
    // so is built without it.
    const std::string root = "Level " + std::to_string(i) + "/";
    return Json{{"playerPos", root + "Spawn"},
                {"playerPos_aftertrailerattach", root + "AfterTrailer"},
                {"playerPos_afterloading", root + "AfterLoading"},
                {"playerPos_mid", root + "Mid"},
                {"playerPos_end", root + "End"},
                {"levelCutScene_Text", root + "Caption"},
                {"LevelRewards", 100 * (i + 1)},
                {"levelStartCutScene", root + "StartCS"},
                {"levelMidCutScene", root + "MidCS"},
                {"levelEndCutScene", root + "EndCS"},
                {"levelObject", "Level " + std::to_string(i)},
                {"trailerAttachmentObjs", root + "TrailerArea"},
                {"levelArrows", root + "Arrows"},
                {"CheckPoints", root + "CheckPoints"},
                {"CheckPointParticles", root + "Particles"},
                {"FinalCol", root + "FinalCol"}};
}

inline Json gameplaySceneJson(int levels, int vehicles) {
    Json objects = Json::array();
    Json records = Json::array();
    Json vehicleRefs = Json::array();
    // Object and record are added for the same i, so record i always points into "Level i".
    for (int i = 0; i < levels; ++i) {
        objects.push_back(levelObject(i));
        records.push_back(levelRecord(i));
    }
    // The vehicles are bare objects without a VehicleController, and all of them start active.
    for (int v = 0; v < vehicles; ++v) {
        objects.push_back(plainObject("Truck " + std::to_string(v)));
        vehicleRefs.push_back("Truck " + std::to_string(v));
    }
    // Away from every level's spawn, since those have z = 5 and this has z = -20, so free roam's
    // start cannot be mistaken for a level's.
    Json freePos = plainObject("FreeModePos");
    freePos["position"] = {100.0, 0.0, -20.0};
    objects.push_back(freePos);
    objects.push_back(plainObject("Traffic", false));
    objects.push_back(plainObject("FreeModeCheckpoints"));
    objects.push_back(plainObject("PhoneCalls"));
    objects.push_back(plainObject("MainCamera"));
    objects.push_back(plainObject("DriveCam"));
    // The MusicController refers by path to the AudioSource on its own object.
    objects.push_back(
        Json{{"name", "Music"},
             {"components",
              Json::array({Json{{"type", "AudioSource"}, {"fields", {{"playOnAwake", false}}}},
                           Json{{"type", "MusicController"}, {"fields", {{"audioSource", "Music"}}}}})}});
    objects.push_back(silentSource("CoinCount"));

    // The panel starts hidden. Its label carries both the Text and the TextAppearence, so the
    // controller's `TA` and `ObjectiveText` hold the same path.
    Json objective = plainObject("Objective", false);
    objective["children"] = Json::array(
        {Json{{"name", "Label"},
              {"components",
               Json::array({Json{{"type", "Text"}},
                            Json{{"type", "TextAppearence"}, {"fields", {{"Ok_Btn", "UI/Objective/Ok"}}}}})}},
         plainObject("Ok")});
    Json mainCanvas = silentSource("MainCanvas");
    // Every child here is reached as "UI/...". The driving canvas and controls start on, while the
    // overlays, buttons and offers start off. L1 to L5 are always made, however many levels are
    // asked for.
    Json ui = plainObject("UI");
    ui["children"] = Json::array(
        {mainCanvas, plainObject("DriveCanvas"), plainObject("DriveControls"), plainObject("BlackOut", false),
         plainObject("Gradient", false), plainObject("SkipCS", false), plainObject("SkipLevel", false),
         plainObject("NoAd", false), plainObject("NextLevel", false), plainObject("StartEngine", false),
         objective, label("LevelCoins"), label("TotalCoins"), label("CutSceneText"), plainObject("L1", false),
         plainObject("L2", false), plainObject("L3", false), plainObject("L4", false),
         plainObject("L5", false)});
    objects.push_back(ui);

    // The screens are found by name: the handler's fields stay unset.
    Json screens = Json{{"name", "Screens"},
                        {"components", Json::array({Json{{"type", "GameplayScreensHandler"}}})},
                        {"children", Json::array({plainObject("PauseScreen"), plainObject("GameFailScreen"),
                                                  plainObject("GameCompleteScreen")})}};
    // All three screens start active in the scene text, so one found hidden later was hidden by
    // running code.
    objects.push_back(screens);

    // Each string is a path to an object made above, and the two arrays keep their order, so index
    // i means level i or truck i.
    Json controller = {{"type", "GameController"},
                       {"fields",
                        {{"levelsInfo", records},
                         {"vehicles", vehicleRefs},
                         {"Environment_Traffic", "Traffic"},
                         {"MainCamera", "MainCamera"},
                         {"MC", "Music"},
                         {"TA", "UI/Objective/Label"},
                         {"FreeModePos", "FreeModePos"},
                         {"BlackOut", "UI/BlackOut"},
                         {"Gradient", "UI/Gradient"},
                         {"DriveControlsObj", "UI/DriveControls"},
                         {"DriveCanvas", "UI/DriveCanvas"},
                         {"DriveCam", "DriveCam"},
                         {"MainCanvas", "UI/MainCanvas"},
                         {"SkipCSButton", "UI/SkipCS"},
                         {"SkipLevelButton", "UI/SkipLevel"},
                         {"NoAdScreen", "UI/NoAd"},
                         {"NextLevelBtn", "UI/NextLevel"},
                         {"StartEngineButton", "UI/StartEngine"},
                         {"FreeModeCheckpoints", "FreeModeCheckpoints"},
                         {"PhoneCallsForLevels", "PhoneCalls"},
                         {"CoinCountSound", "CoinCount"},
                         {"ObjectiveText", "UI/Objective/Label"},
                         {"LevelCoins_Text_GC", "UI/LevelCoins"},
                         {"CutScene_Text", "UI/CutSceneText"},
                         {"TotalCoins_GC_Text", "UI/TotalCoins"},
                         {"ObjectiveScreen", "UI/Objective"},
                         {"L1_Screen", "UI/L1"},
                         {"L2_Screen", "UI/L2"},
                         {"L3_Screen", "UI/L3"},
                         {"L4_Screen", "UI/L4"},
                         {"L5_Screen", "UI/L5"}}}};
    objects.push_back(Json{{"name", "Controller"}, {"components", Json::array({controller})}});
    return Json{{"name", "GamePlayFixture"}, {"objects", objects}};
}

// The fixture scene on a headless engine. The log capture lives before the engine so it also
// hears the start-up.
class GameplayFixture : public ::testing::Test {
protected:
    // Only converts seconds to a number of frames in runSeconds.
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        registerControllerTestTypes();
        // Neither scene has content; loading one just adds its name to `loaded`, so a test can
        // check both which scene was asked for and how often.
        engine.scenes().addToBuildList({"GamePlay", {}, [this](Engine&) { loaded.push_back("GamePlay"); }});
        engine.scenes().addToBuildList({"MainMenu", {}, [this](Engine&) { loaded.push_back("MainMenu"); }});
    }

    // Values the controller should find at start-up go in before start(), or between build() and
    // the first step.
    SavedState& state() { return engine.savedState(); }

    // Builds the scene; the controller first runs in the next frame.
    void build(int levels = 5, int vehicles = 3) {
        std::string error;
        ASSERT_TRUE(loadSceneText(engine, gameplaySceneJson(levels, vehicles).dump(), error)) << error;
    }
    // Builds the scene and runs its first frame.
    void start(int levels = 5, int vehicles = 3) {
        build(levels, vehicles);
        engine.step();
    }

    void runSeconds(double seconds) {
        // Rounded, not cut off, because 1/60 has no exact binary form and a quotient could land
        // just below a whole number: 0.5 s must give 30 frames, not 29. Pass no negative time, as
        // the count is unsigned.
        engine.runFrames(static_cast<uint64_t>(std::lround(seconds / kFrame)));
    }

    // Any object of the scene by path, active or not; null once destroyed.
    GameObject* object(const std::string& path) const {
        // Splits at the first slash only: "UI/Objective/Ok" gives the root "UI" and leaves
        // "Objective/Ok" to findChild. Without a slash the whole path is the root's name.
        const size_t slash = path.find('/');
        const std::string first = path.substr(0, slash);
        for (GameObject* root : engine.roots()) {
            // A destroyed root is passed over, so a live one with the same name further on can
            // still be found.
            if (root->name() != first || root->isDestroyed()) continue;
            if (slash == std::string::npos) return root;
            // The first live root with the name decides the result; later roots of that name are
            // not searched.
            return root->findChild(path.substr(slash + 1));
        }
        return nullptr;
    }
    GameObject& require(const std::string& path) const {
        GameObject* o = object(path);
        // Throwing ends the test with the missing path in the message, where a null would crash at
        // the first use.
        if (!o) throw std::logic_error("fixture has no object " + path);
        return *o;
    }
    // This is the object's own flag, not its state in the hierarchy: "Level 0/CheckPoints" is true
    // from the start although its level is off.
    bool active(const std::string& path) const { return require(path).activeSelf(); }
    // The namespace is spelled out because the member require() hides the free function template
    // of that name.
    std::string text(const std::string& path) const { return test::require<Text>(require(path)).text; }

    GameController& gc() const {
        // Instance is a global pointer, so it is checked on every call and a test that forgot to
        // build the scene gets a clear message.
        if (!GameController::Instance) throw std::logic_error("no controller: was the scene built?");
        return *GameController::Instance;
    }
    GameplayScreensHandler& screens() const {
        // The handler is expected only after a frame has run, so call start(), or build() and a
        // step, before using this.
        if (!GameplayScreensHandler::Instance)
            throw std::logic_error("no screens handler: did the scene run a frame?");
        return *GameplayScreensHandler::Instance;
    }

    // The ad requests, as the scene without an ad facade reports them.
    int bannerShows(int slot) const { return log.count("skipped showing banner " + std::to_string(slot)); }
    // Like the other ad counts, this covers the whole test from before the engine was built,
    // start-up included.
    int bannerHides(int slot) const { return log.count("skipped hiding banner " + std::to_string(slot)); }
    int interstitials() const { return log.count("skipped the loading interstitial"); }

    LogCapture log;
    // Built after the log and destroyed before it, so lines logged while the engine shuts down are
    // still captured.
    Engine engine{headlessConfig()};
    std::vector<std::string> loaded;  // scenes loaded from the build list, in order
};

}  // namespace hw::test
