// The map's ambient components: market fades, animal sounds and idles, flashing lights, sky
// rotation, scrolling textures, tank tracks, spinning tyres and moving props. Each test builds
// a small scene and steps it at 1/60 s.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cameras/AnimateMaterialOffset.h"
#include "cameras/AnimateTankChain.h"
#include "cameras/MarketAmbience.h"
#include "cameras/Movement.h"
#include "cameras/PoliceSirenEffect.h"
#include "cameras/RandomAnimalSounds.h"
#include "cameras/RandomDogAnimation.h"
#include "cameras/SkyboxRotation.h"
#include "cameras/ToggleEmissionAndLight.h"
#include "cameras/TyreSpin.h"
#include "cameras/register.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/animation/LegacyAnimation.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTypes.h"
#include "platform/vehicle/VehicleController.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

// Scenes written as JSON text are loaded into a headless engine, stepped frame by frame, and then
// read back through their components, audio sources, materials and transforms. The base fixture
// owns the engine and the helpers for loading, lookup and stepping; the derived ones add a ready
// scene or a set of named materials. Time moves only when a test steps the engine, so each check
// belongs to a known frame. Tolerances of a frame or so allow for timers that can act only on
// frame boundaries.
class AmbienceTest : public ::testing::Test {
protected:
    // Scene text names its components by string, so the types are registered before anything is
    // loaded. Derived fixtures call this first in their own SetUp.
    void SetUp() override {
        registerCameraAndAmbienceTypes();
        registerRenderTypes();
        registerAudioTypes();
        registerAnimationTypes();
        registerPhysicsTypes();
    }
    // Callers pass only the array of objects; the enclosing JSON object is added here. A failed
    // ASSERT leaves this function but not the test that called it, so later failures in the same
    // test may just follow from a scene that did not load.
    void load(const std::string& objects) {
        std::string error;
        ASSERT_TRUE(loadSceneText(engine, R"({"objects": )" + objects + "}", error)) << error;
    }
    // Finds a component by its object's path, with a slash between parent and child, as in
    // Tank/Chain.
    template <typename T> T& on(const char* path) {
        GameObject* o = engine.find(path);
        EXPECT_NE(o, nullptr) << path;
        return test::require<T>(*o);
    }
    // Turns seconds into whole frames, so 0.25 s is 15 steps. Rounding, not truncating, keeps a
    // product that falls just short of a whole number from losing a frame.
    void runSeconds(float s) { engine.runFrames(uint64_t(std::lround(s * 60.f))); }

    Engine engine{test::headlessConfig()};
};

// ---- market sound ----

class MarketTest : public AmbienceTest {
protected:
    void SetUp() override {
        AmbienceTest::SetUp();
        // The truck and the cow stand 100 units to either side of the market, far from its
        // trigger, so the tests call the trigger handlers themselves and decide when someone
        // enters. Only the truck carries the Player tag.
        load(
            R"([{"name": "Market", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false, "loop": true}},
                                                     {"type": "BoxCollider", "fields": {"isTrigger": true}},
                                                     {"type": "MarketAmbience"}]},
                 {"name": "Truck", "tag": "Player", "position": [100, 0, 0], "components": [{"type": "BoxCollider"}]},
                 {"name": "Cow", "position": [-100, 0, 0], "components": [{"type": "BoxCollider"}]}])");
        // The clip is silent and 30 s long, and the source loops, so the sound cannot run out
        // during a test. If it stops, the fade stopped it.
        source().clip = AudioClip::silent("Crowd", 30.f);
        engine.step();
    }
    AudioSource& source() { return on<AudioSource>("Market"); }
    MarketAmbience& market() { return on<MarketAmbience>("Market"); }
    Collider& collider(const char* name) { return on<BoxCollider>(name); }
};

// The volume climbs from near 0 to 1 in one second. The tolerance of 0.05 at the halfway point is
// three frames of that climb, and 1.1 s in the volume must rest at exactly 1.
TEST_F(MarketTest, PlayerEnteringFadesInOverASecond) {
    market().onTriggerEnter(collider("Truck"));
    EXPECT_TRUE(source().isPlaying());
    EXPECT_LT(source().volume, 0.05f);
    runSeconds(0.5f);
    EXPECT_NEAR(source().volume, 0.5f, 0.05f);
    runSeconds(0.6f);
    EXPECT_FLOAT_EQ(source().volume, 1.f);
    EXPECT_TRUE(source().isPlaying());
}

TEST_F(MarketTest, PlayerLeavingFadesOutStopsAndRestoresTheVolume) {
    market().onTriggerEnter(collider("Truck"));
    runSeconds(1.5f);
    market().onTriggerExit(collider("Truck"));
    runSeconds(0.5f);
    EXPECT_NEAR(source().volume, 0.5f, 0.05f);
    EXPECT_TRUE(source().isPlaying());
    runSeconds(0.6f);
    EXPECT_FALSE(source().isPlaying());
    // The volume goes back up only once the source has stopped, so the restored level is not heard
    // and the next visit finds it in place.
    EXPECT_FLOAT_EQ(source().volume, 1.f);
}

// Leaves after 0.4 s, when the volume is about 0.4. The fade-out must start from there and end the
// fade-in, since two running at once would pull the volume both ways. Once stopped, the source
// gets back the 0.4 it had on leaving, not 1.
TEST_F(MarketTest, LeavingDuringFadeInRestoresThatVolumeNotFull) {
    market().onTriggerEnter(collider("Truck"));
    runSeconds(0.4f);
    const float midway = source().volume;
    ASSERT_GT(midway, 0.3f);
    ASSERT_LT(midway, 0.5f);
    market().onTriggerExit(collider("Truck"));
    runSeconds(0.2f);
    EXPECT_LT(source().volume, midway) << "the fade-in was stopped";
    runSeconds(0.5f);
    EXPECT_FALSE(source().isPlaying());
    EXPECT_FLOAT_EQ(source().volume, midway);
}

// Tries both handlers: the cow's arrival must not start the sound, and its departure must not end
// the sound the truck started.
TEST_F(MarketTest, OtherCollidersAreIgnored) {
    market().onTriggerEnter(collider("Cow"));
    runSeconds(1.f);
    EXPECT_FALSE(source().isPlaying());
    market().onTriggerEnter(collider("Truck"));
    runSeconds(1.5f);
    market().onTriggerExit(collider("Cow"));
    runSeconds(1.5f);
    EXPECT_TRUE(source().isPlaying());
    EXPECT_FLOAT_EQ(source().volume, 1.f);
}

// ---- animal sounds and idles ----

TEST_F(AmbienceTest, AnimalSoundsPlayRandomClipsAfterRandomPauses) {
    load(R"([{"name": "Farm", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}},
              {"type": "RandomAnimalSounds", "fields": {"audioSource": "Farm", "minDelay": 2, "maxDelay": 5}}]}])");
    auto& sounds = on<RandomAnimalSounds>("Farm");
    AudioSource& source = on<AudioSource>("Farm");
    // The clips are added after loading but before the first step. At 0.5 s they are shorter than
    // the smallest pause of 2 s, so one is over before the next begins.
    for (const char* n : {"Moo", "Baa", "Oink"}) sounds.animalSounds.push_back(AudioClip::silent(n, 0.5f));

    std::vector<double> times;
    std::set<std::string> heard;
    uint64_t voice = source.voiceId();
    for (int frame = 0; frame < 60 * 200; ++frame) {
        engine.step();
        // A new voice id marks a new play. Watching the id and not the clip also counts the same
        // clip drawn twice in a row.
        if (source.voiceId() != voice) {
            voice = source.voiceId();
            times.push_back(engine.time().time());
            heard.insert(source.clip.get()->name);
        }
    }
    // At the longest pause of 5 s, 200 s still hold about 39 plays, so 30 leaves room.
    ASSERT_GT(times.size(), 30u);
    EXPECT_GE(times[0], 2.0 - 1e-6);
    EXPECT_LE(times[0], 5.0 + 1.0 / 30);
    for (size_t i = 1; i < times.size(); ++i) {
        // A pause can end only on a frame, so each gap may be off by up to two frames, 1/30 s.
        EXPECT_GE(times[i] - times[i - 1], 2.0 - 1.0 / 30) << i;
        EXPECT_LE(times[i] - times[i - 1], 5.0 + 1.0 / 30) << i;
    }
    // With some 39 even draws from three clips, the chance of missing one is below one in a
    // million.
    EXPECT_EQ(heard, (std::set<std::string>{"Baa", "Moo", "Oink"}));
}

TEST_F(AmbienceTest, AnimalSoundsWithoutClipsOrSourceStaySilent) {
    // Created before the scene is loaded, so messages logged during loading or the first step are
    // caught too.
    LogCapture log;
    load(R"([{"name": "NoClips", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}},
              {"type": "RandomAnimalSounds", "fields": {"audioSource": "NoClips"}}]},
             {"name": "NoSource", "components": [{"type": "RandomAnimalSounds", "fields": {"animalSounds": ["Sounds/Moo"]}}]}])");
    engine.step();
    EXPECT_TRUE(log.contains("animalSounds is empty"));
    EXPECT_TRUE(log.contains("audioSource is not set"));
    runSeconds(10);
    EXPECT_FALSE(on<AudioSource>("NoClips").isPlaying());
}

// The checks at 1.9 s and 2.1 s bracket the first pick at 2 s. The clips last 1 s but loop, so one
// is still playing whenever the test looks. Each later 2 s run covers one interval, giving about
// 40 picks to show all three names.
TEST_F(AmbienceTest, DogPlaysARandomClipEveryInterval) {
    load(R"([{"name": "Dog", "components": [
              {"type": "LegacyAnimation", "fields": {"playAutomatically": false,
                "clips": [{"name": "Sit", "length": 1, "loop": true}, {"name": "Bark", "length": 1, "loop": true}, {"name": "Wag", "length": 1, "loop": true}]}},
              {"type": "RandomDogAnimation", "fields": {"interval": 2, "animationNames": ["Sit", "Bark", "Wag"]}}]}])");
    auto& player = on<LegacyAnimation>("Dog");
    runSeconds(1.9f);
    EXPECT_FALSE(player.isPlaying());
    runSeconds(0.2f);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_LT(on<RandomDogAnimation>("Dog").timer, 0.2f) << "the timer starts again";
    std::set<std::string> seen;
    for (int i = 0; i < 40; ++i) {
        runSeconds(2.f);
        seen.insert(player.currentClip());
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Bark", "Sit", "Wag"}));
}

// An interval of 1 s comes round several times in 5 s, yet the message may appear only once.
TEST_F(AmbienceTest, DogWithoutNamesLogsOnce) {
    LogCapture log;
    load(R"([{"name": "Dog", "components": [{"type": "LegacyAnimation"},
              {"type": "RandomDogAnimation", "fields": {"interval": 1}}]}])");
    runSeconds(5.f);
    EXPECT_EQ(log.count("animationNames is empty"), 1);
}

// An idle state that gets bored after half a second; its clip loops every 2 seconds.
constexpr const char* kIdleAnimal =
    R"([{"name": "Cow", "components": [{"type": "Animator", "fields": {"controller": {
    "parameters": [{"name": "BoredAnimation", "type": "float"}],
    "clips": [{"name": "Idle", "length": 2, "loop": true}],
    "states": [{"name": "Idle", "clip": "Idle",
                "behaviours": [{"type": "RandomIdleAnimations", "fields": {"timeUntilBored": 0.5, "noOfBoredAnims": 3}}]}]}}}]}])";

TEST_F(AmbienceTest, IdleAnimalPicksOnlyItsBoredAnimations) {
    load(kIdleAnimal);
    auto& animator = on<Animator>("Cow");
    std::map<float, int> picks;
    float last = 0;
    for (int frame = 0; frame < 60 * 600; ++frame) {
        engine.step();
        const float v = animator.GetFloat("BoredAnimation");
        // Counts a pick when the value changes to something other than 0. The parameter has to
        // jump straight to its pick: blended values on the way would each add a key and break the
        // count of three below.
        if (v != last && v != 0.f) ++picks[v];
        last = v;
    }
    EXPECT_EQ(picks.size(), 3u);
    for (const auto& [value, count] : picks) {
        EXPECT_TRUE(value == 1.f || value == 2.f || value == 3.f) << value;
        // One pick per 2 s loop makes about 300 in 600 s, near 100 of each, so 20 fails only if
        // the choice is badly uneven.
        EXPECT_GT(count, 20) << value;
    }
}

// Follows one loop by its clock: idle at 0.4 s, bored at 0.6 s, still bored at 1.9 s, cleared by
// 2.1 s and bored again by 2.7 s. The clearing point, 98 % of 2 s, is 1.96 s and so falls between
// the third and fourth checks.
TEST_F(AmbienceTest, IdleAnimalGoesBackToIdleAtTheEndOfALoop) {
    load(kIdleAnimal);
    auto& animator = on<Animator>("Cow");
    runSeconds(0.4f);
    EXPECT_EQ(animator.GetFloat("BoredAnimation"), 0.f);
    runSeconds(0.2f);
    EXPECT_NE(animator.GetFloat("BoredAnimation"), 0.f) << "bored after half a second";
    // The loop ends at 2 s; past 98 % of it the bored pick is cleared and idling starts again.
    runSeconds(1.3f);
    EXPECT_NE(animator.GetFloat("BoredAnimation"), 0.f);
    runSeconds(0.2f);
    EXPECT_EQ(animator.GetFloat("BoredAnimation"), 0.f);
    runSeconds(0.6f);
    EXPECT_NE(animator.GetFloat("BoredAnimation"), 0.f) << "bored again half a second later";
}

// ---- lights and sky ----

class LightsTest : public AmbienceTest {
protected:
    // The materials go into the library before a test loads a scene that refers to them by name.
    void SetUp() override {
        AmbienceTest::SetUp();
        auto& lib = engine.system<MaterialLibrary>();
        for (const char* n : {"CarBody", "SirenRed", "SirenBlue", "Beacon", "Road", "Sky"})
            lib.add(std::make_shared<Material>(n));
    }
    // Gives the library's own material, not a renderer's copy. Some tests use it to see the
    // effect, as for the beacon and the sky, others to prove that the shared material was left
    // alone.
    Material& library(const char* name) { return *engine.system<MaterialLibrary>().find(name); }
};

TEST_F(LightsTest, SirenLampsGlowAndGoDarkTogetherEveryHalfSecond) {
    load(
        R"([{"name": "Police", "components": [{"type": "MeshRenderer", "fields": {"materials": ["CarBody", "SirenRed", "SirenBlue"]}},
                                                {"type": "PoliceSirenEffect"}]},
             {"name": "Police 2", "components": [{"type": "MeshRenderer", "fields": {"materials": ["CarBody", "SirenRed", "SirenBlue"]}}]}])");
    engine.step();
    auto& siren = on<PoliceSirenEffect>("Police");
    MeshRenderer& renderer = on<MeshRenderer>("Police");
    // After one step the siren must hold the very materials in slots 1 and 2 of its renderer, red
    // first. Otherwise it would change shaders that are not the ones drawn.
    ASSERT_EQ(siren.redMaterial.bound().get(), renderer.sharedMaterial(1));
    ASSERT_EQ(siren.blueMaterial.bound().get(), renderer.sharedMaterial(2));
    const char* lit = PoliceSirenEffect::kLitShader;
    const char* dark = PoliceSirenEffect::kDarkShader;
    // Sampled in the middle of each half second.
    for (const char* expected : {lit, dark, lit, dark, lit}) {
        // Fifteen frames lead to the middle of a half second and fifteen more to its end. The
        // flips are then a quarter second away on either side, and a frame of drift does not
        // change the result.
        runSeconds(0.25f);
        EXPECT_EQ(renderer.sharedMaterial(1)->shader(), expected);
        EXPECT_EQ(renderer.sharedMaterial(2)->shader(), expected);
        runSeconds(0.25f);
    }
    // Both cars name the same materials, so the library's and the second car's shaders stay
    // Standard only if the siren works on copies of its own.
    EXPECT_EQ(library("SirenRed").shader(), "Standard") << "the other police car does not flash";
    EXPECT_EQ(on<MeshRenderer>("Police 2").sharedMaterial(1)->shader(), "Standard");
    EXPECT_EQ(renderer.sharedMaterial(0)->shader(), "Standard");
}

// The siren needs slots 1 and 2, so two materials are one too few. It must then leave even the red
// one it could reach unchanged.
TEST_F(LightsTest, SirenOnARendererWithTooFewMaterialsIsLogged) {
    LogCapture log;
    load(
        R"([{"name": "Police", "components": [{"type": "MeshRenderer", "fields": {"materials": ["CarBody", "SirenRed"]}},
                                                {"type": "PoliceSirenEffect"}]},
             {"name": "Bare", "components": [{"type": "PoliceSirenEffect"}]}])");
    runSeconds(1.f);
    EXPECT_TRUE(log.contains("the renderer has 2 materials"));
    EXPECT_TRUE(log.contains("no MeshRenderer"));
    EXPECT_EQ(library("SirenRed").shader(), "Standard");
}

TEST_F(LightsTest, BeaconSwapsEmissionAndLightEverySecond) {
    load(R"([{"name": "Beacon", "components": [{"type": "ToggleEmissionAndLight",
                "fields": {"targetMaterial": "Beacon", "pointLight": "Beacon/Lamp"}}],
              "children": [{"name": "Lamp", "components": [{"type": "Light"}]}]}])");
    Material& m = library("Beacon");
    GameObject& lamp = *engine.find("Beacon")->findChild("Lamp");
    // Checked before the first step, so emission must be enabled as soon as the scene has loaded.
    EXPECT_TRUE(m.isKeywordEnabled("_EMISSION"));
    const Color red{1, 0, 0, 1};
    // Samples at 0.5, 1.5, 2.5 and 3.5 s, midway between flips. Inside the loop `on` is this flag
    // and hides the fixture's lookup of the same name. The dark phase sets the emission colour to
    // white, not black, and switches the lamp object off.
    for (const bool on : {true, false, true, false}) {
        runSeconds(0.5f);
        EXPECT_EQ(m.getColor("_EmissionColor"), on ? red : Color::white());
        EXPECT_EQ(lamp.activeSelf(), on);
        runSeconds(0.5f);
    }
}

TEST_F(LightsTest, BeaconSwitchedOffAndOnKeepsOneRhythm) {
    load(
        R"([{"name": "Beacon", "components": [{"type": "ToggleEmissionAndLight", "fields": {"pointLight": "Beacon/Lamp"}}],
              "children": [{"name": "Lamp"}]}])");
    auto& beacon = on<ToggleEmissionAndLight>("Beacon");
    runSeconds(0.5f);
    // No frame runs between the two calls, so disabling has to end the old routine at once and
    // cannot leave it to the next step.
    beacon.setEnabled(false);
    beacon.setEnabled(true);
    // One routine flips once a second from the re-enable; a leftover one would add flips
    // half a second out of step.
    std::vector<int> flips{0};
    bool state = beacon.isEmissionOn;
    // Runs 270 frames, 4.5 s. One routine flips near frames 60, 120, 180 and 240, which with the
    // starting 0 makes five entries. A leftover from before the switch would also flip near 30, 90
    // and so on.
    for (int frame = 1; frame <= 60 * 4 + 30; ++frame) {
        engine.step();
        if (beacon.isEmissionOn != state) {
            flips.push_back(frame);
            state = beacon.isEmissionOn;
        }
    }
    ASSERT_EQ(flips.size(), 5u) << ::testing::PrintToString(flips);
    for (size_t i = 1; i < flips.size(); ++i) EXPECT_NEAR(flips[i] - flips[i - 1], 60, 1) << i;
    // The lamp must agree with the flag after the restart, even though this scene sets no target
    // material.
    EXPECT_EQ(beacon.gameObject().findChild("Lamp")->activeSelf(), beacon.isEmissionOn);
}

TEST_F(LightsTest, SkyTurnsWithoutWrapping) {
    // The sky material is set before the component first runs; without one it only logs, as the
    // next test shows.
    engine.system<RenderSettings>().setSkybox(engine.system<MaterialLibrary>().find("Sky"));
    load(
        R"([{"name": "Sky", "components": [{"type": "SkyboxRotation", "fields": {"rotationSpeed": 200}}]}])");
    runSeconds(3.f);
    // 200 degrees a second for 3 s is 600. A wrapped angle would read 240.
    EXPECT_NEAR(library("Sky").getFloat("_Rotation"), 600.f, 0.01f);
}

TEST_F(LightsTest, SkyRotationWithoutSkyLogsOnce) {
    LogCapture log;
    load(R"([{"name": "Sky", "components": [{"type": "SkyboxRotation"}]}])");
    runSeconds(1.f);
    EXPECT_EQ(log.count("no sky material"), 1);
}

// ---- scrolling textures ----

class ScrollingSpeed : public LightsTest, public ::testing::WithParamInterface<float> {};

TEST_P(ScrollingSpeed, OffsetStaysWithinOneTextureWidthOnItsSide) {
    const float speed = GetParam();
    load(
        R"([{"name": "Lights", "components": [{"type": "MeshRenderer", "fields": {"materials": ["CarBody", "Road"]}},
              {"type": "AnimateMaterialOffset", "fields": {"materialIndex": 1, "speed": )" +
        std::to_string(speed) + "}}]}]");
    auto& scroll = on<AnimateMaterialOffset>("Lights");
    MeshRenderer& renderer = on<MeshRenderer>("Lights");
    double expected = 0;
    for (int frame = 0; frame < 300; ++frame) {
        engine.step();
        // The expected offset is summed without wrapping, in double so that rounding stays small.
        // At 2.5 widths a second it reaches 12.5 after 300 frames, while the component's own value
        // stays below 1.
        expected += double(speed) / 60.0;
        const float x = scroll.currentOffsetX;
        if (speed >= 0) {
            EXPECT_GE(x, 0.f);
            EXPECT_LT(x, 1.f);
        } else {
            EXPECT_LE(x, 0.f);
            EXPECT_GT(x, -1.f);
        }
        // Compared round the wrap: 0.9999 and 0.0001 are neighbours.
        const double d = std::abs(std::fmod(double(x) - expected, 1.0));
        // `d` is the distance with whole widths removed. For 0.0001 against 0.9999 it is 0.9998,
        // and 1 - d gives the true gap of 0.0002.
        EXPECT_LT(std::min(d, 1.0 - d), 1e-3) << frame;
        // The vector holds the scale in its first two parts and the offset in the last two, so
        // only the third may change.
        EXPECT_EQ(renderer.resolvedVector(1, "_MainTex_ST"), Vec4(1, 1, x, 0));
    }
    EXPECT_FALSE(renderer.hasPropertyBlock(0)) << "only its own slot";
    EXPECT_EQ(library("Road").mainTextureOffset(), Vec2(0, 0)) << "the material itself stays";
}

// Each speed is run in both directions. At 1 the wrap falls on about every sixtieth frame, where
// rounding may land on either side of it; at 2.5 it comes every 0.4 s, between frame counts of a
// whole second.
INSTANTIATE_TEST_SUITE_P(Speeds, ScrollingSpeed, ::testing::Values(1.f, 0.3f, 2.5f, -1.f, -0.3f, -2.5f));

TEST_F(LightsTest, LightsOfStopsAndLightsOnCarriesOn) {
    load(R"([{"name": "Lights", "components": [{"type": "MeshRenderer", "fields": {"materials": ["Road"]}},
              {"type": "AnimateMaterialOffset", "fields": {"speed": 0.1}}]}])");
    auto& scroll = on<AnimateMaterialOffset>("Lights");
    runSeconds(1.f);
    scroll.LightsOf();
    // The offset is kept so that the restart can be checked to go on from here and not from 0.
    const float stopped = scroll.currentOffsetX;
    runSeconds(1.f);
    EXPECT_FLOAT_EQ(scroll.currentOffsetX, stopped);
    scroll.LightsOn();
    scroll.LightsOn();  // already running: no second routine
    runSeconds(1.f);
    // One routine adds 0.1 in the second. A second one started by the repeated call would add 0.2,
    // far outside the tolerance.
    EXPECT_NEAR(scroll.currentOffsetX, stopped + 0.1f, 0.005f);
}

// ---- tank tracks ----

class TankTest : public LightsTest {
protected:
    // The chain component reaches its controller, renderer and wheels by path, and the controller
    // takes no driving input, so the test alone sets the speed.
    void SetUp() override {
        LightsTest::SetUp();
        // A tank floating without gravity keeps the speed the test gives it.
        load(
            R"([{"name": "Tank", "components": [{"type": "RigidBody", "fields": {"useGravity": false, "mass": 1000}},
                                                  {"type": "VehicleController", "fields": {"canControl": false}},
                                                  {"type": "AnimateTankChain", "fields": {"tankController": "Tank", "chainRenderer": "Tank/Chain",
                                                                                          "tankTires": ["Tank/Wheel L", "Tank/Wheel R"]}}],
                 "children": [{"name": "Chain", "components": [{"type": "MeshRenderer", "fields": {"materials": ["Road"]}}]},
                              {"name": "Wheel L"}, {"name": "Wheel R"}]}])");
    }
    // The speed is set once and then left to the simulation for the given time; it is not renewed
    // each frame.
    void drive(float kmh, float seconds) {
        on<VehicleController>("Tank").setSpeed(kmh);
        runSeconds(seconds);
    }
    AnimateTankChain& chain() { return on<AnimateTankChain>("Tank"); }
};

// The two lists run in parallel and need equal lengths: moving[i] is the state expected at the end
// of step i.
struct HysteresisCase {
    const char* name;
    std::vector<float> speeds;  // km/h, each held for half a second
    std::vector<bool> moving;   // isMoving after each
};

void PrintTo(const HysteresisCase& c, std::ostream* os) { *os << c.name; }

class TankHysteresis : public TankTest, public ::testing::WithParamInterface<HysteresisCase> {};

// The steps share one tank, so each result depends on those before it. At 1.5 km/h the tracks stay
// still after rest but keep running after 3, which a single threshold could not give.
TEST_P(TankHysteresis, TracksStartAbove2AndStopAt1OrBelow) {
    const HysteresisCase& c = GetParam();
    for (size_t i = 0; i < c.speeds.size(); ++i) {
        drive(c.speeds[i], 0.5f);
        EXPECT_EQ(chain().isMoving, c.moving[i]) << "step " << i << " at " << c.speeds[i] << " km/h";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TankHysteresis,
    ::testing::Values(
        HysteresisCase{"StartsAbove2", {0, 2.5f}, {false, true}},
        HysteresisCase{
            "HoverFromRestNeverStarts", {0, 1.5f, 1.9f, 1.2f, 1.8f}, {false, false, false, false, false}},
        HysteresisCase{
            "HoverWhileMovingNeverStops", {3, 1.5f, 1.1f, 1.9f, 1.3f}, {true, true, true, true, true}},
        HysteresisCase{"StopsAt1OrBelow", {3, 1.5f, 0.9f, 1.5f, 2.5f}, {true, true, false, false, true}}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(TankTest, MovingTracksScrollAndTurnTheWheelsWithSpeed) {
    // A short first drive gets the tracks going, so the offsets and rotations taken next are a
    // baseline in steady motion.
    drive(10.f, 0.1f);
    ASSERT_TRUE(chain().isMoving);
    // This is the copy held by the renderer; the check on the library's Road below depends on the
    // two being different objects.
    Material* m = on<MeshRenderer>("Tank/Chain").sharedMaterial(0);
    const float y0 = m->mainTextureOffset().y;
    const Quat r0 = engine.find("Tank/Wheel L")->transform().localRotation();
    drive(10.f, 1.f);
    const float speed = on<VehicleController>("Tank").speed();
    EXPECT_NEAR(speed, 10.f, 0.1f);
    // The track scrolls 0.1 per km/h each second, so 10 km/h moves it by 1 in one second. The
    // difference is taken directly, so the offset must not wrap on the way.
    EXPECT_NEAR(m->mainTextureOffset().y - y0, 10.f * 0.1f, 0.02f);
    // Undoing the starting rotation first leaves the turn as seen in the wheel's own frame.
    const Quat turned = glm::inverse(r0) * engine.find("Tank/Wheel L")->transform().localRotation();
    // The wheels turn 20 degrees per km/h each second, 200 in all. That is more than half a turn
    // but less than a full one, so the angle can still be read from one quaternion.
    EXPECT_NEAR(glm::degrees(glm::angle(turned)), 10.f * 20.f, 2.f);
    EXPECT_NEAR(std::abs(glm::axis(turned).x), 1.f, 1e-3f) << "about the wheel's own x axis";
    EXPECT_EQ(library("Road").mainTextureOffset(), Vec2(0, 0)) << "the renderer's own copy scrolls";

    drive(0.f, 0.5f);
    // The first half second at rest lets the tracks stop; the offset is then compared across a
    // second one.
    const float yStopped = m->mainTextureOffset().y;
    drive(0.f, 0.5f);
    EXPECT_FLOAT_EQ(m->mainTextureOffset().y, yStopped);
}

// ---- steady motion ----

TEST_F(AmbienceTest, TyresSpinAboutTheirOwnAxesAndPropsMoveAtConstantSpeed) {
    load(R"([{"name": "Truck", "rotation": [0, 90, 0], "children": [
                {"name": "Tyre", "components": [{"type": "TyreSpin", "fields": {"speed": 45, "x": 1}}]}]},
             {"name": "Boat", "position": [1, 0, 0], "components": [{"type": "Movement", "fields": {"movementVector": [0, 0.5, -2]}}]}])");
    runSeconds(2.f);
    const Transform& tyre = engine.find("Truck/Tyre")->transform();
    // 45 degrees a second for 2 s makes a quarter turn about the tyre's local x axis.
    EXPECT_NEAR(tyre.localEulerAngles().x, 90.f, 0.05f);
    // The truck's yaw of 90 degrees points the tyre's x axis along world -z. Spinning about that
    // axis must not tilt it.
    EXPECT_NEAR(glm::length(tyre.right() - Vec3(0, 0, -1)), 0.f, 1e-3f) << "the axle stays the truck's";
    const Vec3 boat = engine.find("Boat")->transform().position();
    // Two seconds at (0, 0.5, -2) add (0, 1, -4) to the start at (1, 0, 0).
    EXPECT_NEAR(glm::length(boat - Vec3(1, 1, -4)), 0.f, 1e-3f);
}

}  // namespace
}  // namespace hw
