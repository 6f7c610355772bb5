/*
 * Builds a complete level scene inside the constructor, so a test starts with the truck already
 * driving. Component types and engine systems come first, then the saved selection, then the
 * controller, screens, level and truck, which the build functions tie together through the shared
 * `gc` pointer. One engine step then lets the components do their first run, and a few objects are
 * switched by hand to reach the driving state. Tests afterwards advance time with the drive, place
 * and run helpers and read the results through the public pointers, which stay usable while the
 * scene's engine lives.
 */
#pragma once
// A small gameplay scene built in code for the journey tests: a controller with the objects
// it switches, the end screens, one story level with a checkpoint chain and its spots, and a
// truck with a real physics body that the tests drive through trigger boxes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cameras/MusicController.h"
#include "cameras/register.h"
#include "gameplay/CheckpointManager.h"
#include "gameplay/GameController.h"
#include "gameplay/GameplayScreensHandler.h"
#include "gameplay/TextAppearence.h"
#include "gameplay/TruckAssets.h"
#include "gameplay/register.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/tween/TweenRunner.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"
#include "support/TestSupport.h"

namespace hw {

namespace test {

// Runs for each scene, so several tests in one process repeat these registrations. It must come
// before anything looks a component type up by name, as the event wiring in the tests does.
inline void registerJourneyTestTypes() {
    registerPhysicsTypes();
    registerAudioTypes();
    registerAnimationTypes();
    registerUiTypes();
    registerCameraAndAmbienceTypes();
    registerControllerTypes();
    registerJourneyTypes();
}

// The engine's systems, made before the first frame: a system first made inside a frame
// step (an animator switched on by a trigger) would change the list the step is walking.
inline void startSystems(Engine& engine) {
    engine.system<PhysicsWorld>();
    engine.system<AudioSystem>();
    engine.system<AnimationSystem>();
    engine.system<UiSystem>();
    engine.system<TweenRunner>();
}

// Counts how often its object was switched on, to tell "shown once" from "shown again".
class EnableCounter : public Component {
public:
    int enables = 0;
    // Also counts the switch-on during scene building, which is why JourneyScene sets the count
    // back to zero after its first step.
    void onEnabled() override { ++enables; }
};

// A sound source with a clip long enough to still play when the test looks.
inline AudioSource& addSound(GameObject& object) {
    auto& s = object.addComponent<AudioSource>();
    // Stays silent until something calls for it, so a playing source proves that the code under
    // test started it.
    s.playOnAwake = false;
    s.clip = AudioClipRef(AudioClip::silent(object.name(), 60.f));
    return s;
}

// The default box is thin along Z. At z = 10 it reaches from 9.5 to 10.5, so the 4 m long truck
// touches it with its centre between about 7.5 and 12.5 and never overlaps two checkpoints
// standing 10 m apart.
inline GameObject& trigger(Engine& engine, const std::string& name, const std::string& tag, const Vec3& at,
                           GameObject* parent, Vec3 size = Vec3(4, 4, 1)) {
    auto& o = engine.createObject(name, parent);
    o.setTag(tag);
    o.transform().setPosition(at);
    auto& box = o.addComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = true;
    return o;
}

class JourneyScene {
public:
    // Valid level indices run from 0 to 4. The constructor's `level` indexes `levelsInfo` without
    // a check, and only that one entry is filled in; the others keep their defaults.
    static constexpr int kLevels = 5;

    // `level` is stored as "SelectedLevel"; checkpoints stand every 10 m along +Z.
    explicit JourneyScene(int level = 0, int checkpointCount = 3) : levelIndex(level) {
        registerJourneyTestTypes();
        startSystems(engine);
        // Must be stored before the step further down, because the controller first runs in that
        // step.
        engine.savedState().setInt("SelectedMode", 0);
        engine.savedState().setInt("SelectedLevel", level);
        engine.savedState().setInt("SelectedVehicle", 0);
        // The controller goes first: the level and truck builders write into `gc`, which is null
        // until then.
        buildController();
        buildScreens();
        buildLevel(checkpointCount);
        buildTruck();
        engine.step();           // every first run: the controller places the truck, the chain is built
        failShown->enables = 0;  // created shown, hidden by the screens' first run
        // As after the start cutscene has handed over: driving.
        gc->BlackOut->setActive(false);
        gc->MainCamera->setActive(false);
        gc->DriveCanvas->setActive(true);
        gc->DriveCam->setActive(true);
    }

    // The active state is settled before the caller adds components. An object made with `active`
    // false therefore gets its components while switched off, and an animator on it does not start
    // before the object is shown.
    GameObject& make(const std::string& name, GameObject* parent = nullptr, bool active = true) {
        auto& o = engine.createObject(name, parent);
        o.setActive(active);
        return o;
    }

    // Refers into the controller's vector, so the reference must not be kept across a resize of
    // `levelsInfo`.
    LevelInfo& level() { return gc->levelsInfo[size_t(levelIndex)]; }

    // Sets the truck's velocity every frame for `seconds` of game time.
    void drive(const Vec3& velocity, float seconds) {
        // Adding 0.5 rounds to the nearest frame instead of cutting off: 2.8 s gives 168 frames
        // even if the float product lands just below 168.
        const int frames = int(seconds * 60.f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            // Set again before each step, so that a contact in one frame cannot slow the truck for
            // the rest of the drive.
            truckBody->setVelocity(velocity);
            engine.step();
        }
    }
    // Clears the velocity so the truck stays where it is put, then steps once so that physics sees
    // the new position and can report trigger overlaps.
    void placeTruck(const Vec3& at) {
        truck->transform().setPosition(at);
        truckBody->setVelocity(Vec3(0.f));
        engine.step();
    }
    // Counts frames at 60 per second and ignores the time scale: at scale 0.5, asking for 4 s runs
    // 240 frames but only 2 s of game time.
    void runSeconds(float seconds) { engine.runFrames(uint64_t(seconds * 60.f + 0.5f)); }

    int levelIndex;
    Engine engine{headlessConfig()};
    // Declared after the engine, so it begins capturing once the engine is constructed and is
    // destroyed before it.
    LogCapture log;
    // This and the pointers below are filled by the build functions and own nothing; the objects
    // belong to the engine.
    GameController* gc = nullptr;
    GameplayScreensHandler* screens = nullptr;
    GameObject* failScreen = nullptr;
    EnableCounter* failShown = nullptr;
    AudioListener* cutsceneEars = nullptr;
    CheckpointManager* chain = nullptr;
    std::vector<GameObject*> checkpoints;
    GameObject* truck = nullptr;
    RigidBody* truckBody = nullptr;
    TruckAssets* assets = nullptr;
    AudioSource* hitSound = nullptr;

private:
    // Creates the object under the canvas and stores it in the given controller field. `canvas_`
    // must already be set, otherwise the object would end up without a parent.
    GameObject& uiObject(Ref<GameObject>& field, const std::string& name, bool active) {
        GameObject& o = make(name, canvas_, active);
        field = &o;
        return o;
    }

    void buildController() {
        GameObject& root = make("GameController");
        gc = &root.addComponent<GameController>();
        // Has to precede the first uiObject call, which parents to it.
        canvas_ = &make("Canvas");
        uiObject(gc->BlackOut, "BlackOut", false);
        uiObject(gc->Gradient, "Gradient", false);
        uiObject(gc->DriveControlsObj, "DriveControls", true);
        uiObject(gc->DriveCanvas, "DriveCanvas", true);
        uiObject(gc->DriveCam, "DriveCam", true);
        uiObject(gc->MainCanvas, "MainCanvas", true);
        uiObject(gc->SkipCSButton, "SkipCSButton", false);
        uiObject(gc->SkipLevelButton, "SkipLevelButton", false);
        uiObject(gc->FreeModeCheckpoints, "FreeModeCheckpoints", false);
        uiObject(gc->PhoneCallsForLevels, "PhoneCallsForLevels", false);
        uiObject(gc->Environment_Traffic, "Traffic", false);
        uiObject(gc->StartEngineButton, "StartEngineButton", false);
        uiObject(gc->RopeDownBtn_Plane, "RopeDownBtn_Plane", false);
        uiObject(gc->CraneRotateBtn_Plane, "CraneRotateBtn_Plane", false);
        uiObject(gc->RopeDownBtn_1, "RopeDownBtn_1", false);
        uiObject(gc->CraneRotateBtn_1, "CraneRotateBtn_1", false);
        GameObject& panel = uiObject(gc->ObjectiveScreen, "ObjectiveScreen", false);
        // A child of the objective panel, so the text can only be visible while the panel, which
        // starts off, is shown.
        GameObject& objective = make("ObjectiveText", &panel);
        gc->ObjectiveText = &objective.addComponent<Text>();
        gc->TA = &objective.addComponent<TextAppearence>();

        GameObject& camera = make("MainCamera");
        gc->MainCamera = &camera;
        cutsceneEars = &camera.addComponent<AudioListener>();
        // Starts disabled, so a test can notice when the listening switches to this camera.
        cutsceneEars->setEnabled(false);

        GameObject& music = make("Music");
        auto& player = music.addComponent<MusicController>();
        player.audioSource = &addSound(music);
        gc->MC = &player;
    }

    void buildScreens() {
        GameObject& root = make("GameplayScreens");
        screens = &root.addComponent<GameplayScreensHandler>();
        // The three screens are created active, unlike most of the controller's objects; hiding
        // them is left to the handler's first run.
        failScreen = &make("GameFailScreen", &root);
        failShown = &failScreen->addComponent<EnableCounter>();
        screens->GFScreen = failScreen;
        screens->GCScreen = &make("GameCompleteScreen", &root);
        screens->PauseScreen = &make("PauseScreen", &root);
    }

    void buildLevel(int checkpointCount) {
        // Resized before the reference below is taken, because growing the vector would leave that
        // reference dangling.
        gc->levelsInfo.resize(kLevels);
        LevelInfo& info = gc->levelsInfo[size_t(levelIndex)];
        GameObject& root = make("Level");
        info.levelObject = &root;
        const auto spot = [&](Ref<GameObject>& field, const std::string& name, const Vec3& at) {
            GameObject& s = make(name, &root);
            s.transform().setPosition(at);
            field = &s;
        };
        // The four spots lie at least 30 m apart, so a position check with a small tolerance tells
        // which one the truck was sent to.
        spot(info.playerPos, "PlayerPos", Vec3(0, 0, 0));
        spot(info.playerPos_aftertrailerattach, "PosAfterTrailer", Vec3(30, 0, 0));
        spot(info.playerPos_afterloading, "PosAfterLoading", Vec3(-30, 0, 0));
        spot(info.playerPos_end, "PosEnd", Vec3(0, 0, 200));
        info.levelStartCutScene = &make("StartCutScene", &root, false);
        info.levelEndCutScene = &make("EndCutScene", &root, false);
        info.levelCutScene_Text = &make("CutSceneText", &root, false);
        info.trailerAttachmentObjs = &make("TrailerAttachment", &root, false);
        info.levelArrows = &make("Arrows", &root, false);
        info.CheckPointParticles = &make("CheckPointParticles", &root);
        info.FinalCol = &make("FinalCol", &root);
        info.LevelRewards = 500;

        GameObject& chainRoot = make("CheckPoints", &root);
        info.CheckPoints = &chainRoot;
        // The chain is built in the constructor's first step, so the checkpoints must be created
        // as children before then; adding the component ahead of them is fine.
        chain = &chainRoot.addComponent<CheckpointManager>();
        // Checkpoint i stands at z = 10 * (i + 1), so three of them sit at 10, 20 and 30, clear of
        // the truck's start at 0.
        for (int i = 0; i < checkpointCount; ++i)
            checkpoints.push_back(&trigger(engine, "CP" + std::to_string(i), "CheckPoint",
                                           Vec3(0, 0, 10.f * float(i + 1)), &chainRoot));
    }

    void buildTruck() {
        GameObject& t = make("Truck");
        t.setTag("Player");
        truck = &t;
        t.addComponent<BoxCollider>().size = Vec3(2, 2, 4);
        truckBody = &t.addComponent<RigidBody>();
        // The scene has no ground, so with gravity the truck would fall out of the trigger boxes.
        truckBody->useGravity = false;
        truckBody->mass = 1000.f;
        // A contact cannot turn the truck, so a drive along Z stays on the line of checkpoints.
        truckBody->freezeRotationX = truckBody->freezeRotationY = truckBody->freezeRotationZ = true;
        assets = &t.addComponent<TruckAssets>();
        assets->SteeringHand = &make("SteeringHand", &t, false);
        // The trailer and the cargo start hidden, so whichever is active later was shown by the
        // code under test.
        assets->Trailer_Flat = &make("Trailer_Flat", &t, false);
        assets->Tank = &make("Tank", &t, false);
        assets->Plane = &make("Plane", &t, false);
        assets->Boat = &make("Boat", &t, false);
        assets->Car = &make("Car", &t, false);
        hitSound = &addSound(t);
        assets->HitSound = hitSound;
        // The only vehicle, at index 0, which matches the "SelectedVehicle" value stored in the
        // constructor.
        gc->vehicles = {&t};
    }

    GameObject* canvas_ = nullptr;
};

}  // namespace test
}  // namespace hw
