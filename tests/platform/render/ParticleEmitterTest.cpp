// The particle emitter on small scenes stepped at 1/60 s: births per second, the cap and
// the quality level's budget, lifetimes, world against local space, play and stop, the same
// drops for the same seed; and the drops as the CPU renderer draws them (behind a wall,
// none). Then the lightning flash of a light, which must leave the light as it found it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/capture/PixelImage.h"
#include "platform/capture/SoftwareRenderer.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LightFlash.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/RenderView.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

// Loads small scenes from JSON text, steps the engine a known number of frames and reads the
// emitter or light back. ParticleTest::load replaces the whole engine, so references taken before
// a second load are dead and emitter() looks the component up each time. load fails with ASSERT,
// which leaves only load itself, so most tests wrap it in ASSERT_NO_FATAL_FAILURE. The drawing
// tests go through streakPixels or a hand-made view instead, and LightFlashTest keeps one engine
// per test and starts its flash by enabling the component.
class ParticleTest : public ::testing::Test {
protected:
    // The scene text names component types, so they have to be registered before load reads it.
    void SetUp() override { registerRenderTypes(); }

    // One emitter object "E" with these fields, and `more` objects after it.
    void load(const std::string& fields, const std::string& more = "", uint64_t seed = 1) {
        engine = std::make_unique<Engine>(test::headlessConfig(seed));
        // `more` is pasted straight after the closing brace of "E", so it must begin with a comma
        // when it is not empty.
        const std::string text =
            R"({"objects": [{"name": "E", "components": [{"type": "ParticleEmitter", "fields": )" + fields +
            "}]}" + more + "]}";
        std::string error;
        ASSERT_TRUE(loadSceneText(*engine, text, error)) << error;
    }
    ParticleEmitter& emitter() { return test::require<ParticleEmitter>(*engine, "E"); }
    // Adding a half before the cast rounds to the nearest frame; a product a hair under a whole
    // number would otherwise lose one.
    void seconds(double s) { engine->runFrames(static_cast<uint64_t>(s * 60.0 + 0.5)); }

    std::unique_ptr<Engine> engine;
};

// born is rate times seconds, such as 600 × 1 or 0.5 × 4 = 2.
struct RateCase {
    float rate;
    double seconds;
    int born;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one from ParticleTest.
class EmissionRate : public ParticleTest, public ::testing::WithParamInterface<RateCase> {};

// The lifetime of 100 s outlasts the run, so the live count must equal the births. The tolerance
// allows one frame's births and a half, but at least 1: at 600 a second that is 10.5, at 10 a
// second it is 1.
TEST_P(EmissionRate, BirthsFollowTheRateOverGameTime) {
    const RateCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(load(R"({"emissionRate": )" + std::to_string(c.rate) + R"(, "lifetime": 100})"));
    seconds(c.seconds);
    // The first frame's births fall in the frame after the object came up.
    EXPECT_NEAR(double(emitter().emittedCount()), c.born, std::max(1.0, c.rate / 60.0 + 0.5));
    EXPECT_EQ(emitter().liveCount(), static_cast<int>(emitter().emittedCount()));
}

// The last case yields far less than one birth per frame, so it passes only if fractions of a
// birth carry over from frame to frame.
INSTANTIATE_TEST_SUITE_P(Rates, EmissionRate,
                         ::testing::Values(RateCase{10, 1, 10}, RateCase{60, 2, 120}, RateCase{600, 1, 600},
                                           RateCase{0.5f, 4, 2}));

TEST_F(ParticleTest, APausedGameHoldsTheParticles) {
    ASSERT_NO_FATAL_FAILURE(load(R"({"emissionRate": 60, "lifetime": 100, "speed": 2})"));
    seconds(1);
    const uint64_t born = emitter().emittedCount();
    const Vec3 first = emitter().particles().front().position;
    // Frames still run at time scale 0, but game time stands still; births and movement both have
    // to follow game time.
    engine->time().setTimeScale(0);
    seconds(1);
    EXPECT_EQ(emitter().emittedCount(), born);
    EXPECT_EQ(emitter().particles().front().position, first);
}

TEST_F(ParticleTest, ParticlesDieAtTheEndOfTheirLifetime) {
    // A variation of 0.5 takes up to half off the lifetime, giving 0.25 to 0.5 s.
    ASSERT_NO_FATAL_FAILURE(load(R"({"emissionRate": 120, "lifetime": 0.5, "lifetimeVariation": 0.5})"));
    seconds(3);
    for (const Particle& p : emitter().particles()) {
        EXPECT_LT(p.age, p.lifetime);
        EXPECT_LE(p.lifetime, 0.5f);
        EXPECT_GE(p.lifetime, 0.25f);
    }
    // Lifetimes between a quarter and half a second: between 30 and 60 alive at a time.
    EXPECT_GT(emitter().liveCount(), 30);
    // 120 births a second times 0.25 to 0.5 s gives 30 to 60 alive, with a little room on top.
    // Over 3 s some 360 are born.
    EXPECT_LT(emitter().liveCount(), 62);
    EXPECT_GT(emitter().emittedCount(), 350u);
}

// At 1000 a second the 50 places fill within a few frames. Over the 120 frames, 2 s, that makes
// about 50 births at the start and 50 more once those have died, near 100 in all, where the bare
// rate would give 2000.
TEST_F(ParticleTest, TheCapHoldsAndAFullEmitterSavesNoBirthsForLater) {
    ASSERT_NO_FATAL_FAILURE(load(R"({"emissionRate": 1000, "lifetime": 1, "maxParticles": 50})"));
    for (int i = 0; i < 120; ++i) {
        engine->step();
        ASSERT_LE(emitter().liveCount(), 50) << "frame " << i;
    }
    EXPECT_EQ(emitter().liveCount(), 50);
    // The first 50 die together at 1 s; the next frame brings only one frame's births back.
    EXPECT_LT(emitter().emittedCount(), 150u);
}

TEST_F(ParticleTest, TheQualityBudgetCapsLiveParticlesAndALowerOneTakesTheOldest) {
    ASSERT_NO_FATAL_FAILURE(load(R"({"emissionRate": 3000, "lifetime": 5, "maxParticles": 1200})"));
    QualitySettings& quality = engine->system<QualitySettings>();
    quality.setQualityLevel(0);
    const int low = quality.current().particleBudget;
    // Guards the test's premise: the low budget has to be the tighter limit, or the cap of 1200
    // would hide it.
    ASSERT_LT(low, 1200);
    seconds(1);
    EXPECT_EQ(emitter().liveCap(), low);
    EXPECT_EQ(emitter().liveCount(), low);
    quality.setQualityLevel(2);
    ASSERT_GE(quality.current().particleBudget, 1200);
    // With a lifetime of 5 s nothing dies in this test, so a fall in the count can only come from
    // a cap. At 3000 a second the emitter has ample time to fill up to 1200.
    seconds(1);
    EXPECT_EQ(emitter().liveCount(), 1200);  // its own cap now
    // New particles are added at the back, so the last one is the youngest.
    const float youngestAge = emitter().particles().back().age;
    quality.setQualityLevel(0);
    engine->step();
    ASSERT_EQ(emitter().liveCount(), low);
    // The youngest are the ones kept.
    for (const Particle& p : emitter().particles()) EXPECT_LT(p.age, youngestAge + 0.5f);
}

TEST_F(ParticleTest, WorldParticlesStayPutAndLocalOnesMoveWithTheEmitter) {
    for (const char* space : {"World", "Local"}) {
        SCOPED_TRACE(space);
        ASSERT_NO_FATAL_FAILURE(
            load(std::string(R"({"emissionRate": 10, "lifetime": 100, "speed": 0, "simulationSpace": ")") +
                 space + "\"}"));
        seconds(0.2);
        ASSERT_GE(emitter().liveCount(), 1);
        // Taken by value, since the step below updates the emitter's own particles.
        const Particle first = emitter().particles().front();
        const Vec3 before = emitter().worldPosition(first);
        // Speed is 0, so any sideways shift comes from the emitter's move alone: 0 for a world
        // particle, 20 for a local one.
        emitter().transform().setPosition(Vec3(20, 0, 0));
        engine->step();
        const Vec3 after = emitter().worldPosition(emitter().particles().front());
        const float moved = std::string(space) == "World" ? 0.f : 20.f;
        EXPECT_NEAR(after.x - before.x, moved, 1e-4f);
        EXPECT_NEAR(after.z - before.z, 0.f, 1e-4f);
    }
}

TEST_F(ParticleTest, ParticlesFlyInTheConeAndFallWithTheAcceleration) {
    ASSERT_NO_FATAL_FAILURE(
        load(R"({"emissionRate": 200, "lifetime": 100, "speed": 10, "direction": [0, 0, 1],
                                     "spread": 10, "acceleration": [0, -9.8, 0]})"));
    seconds(0.1);
    for (const Particle& p : emitter().particles()) {
        // The vertical part is dropped so that gravity does not count against the cone; what is
        // left must lie within 10 degrees of +z, with half a degree to spare.
        const Vec3 flat = glm::normalize(Vec3(p.velocity.x, 0.f, p.velocity.z));
        EXPECT_GT(flat.z, std::cos(glm::radians(10.5f)));
    }
    seconds(1);
    // Gravity has pulled every particle's path down a second's worth.
    for (const Particle& p : emitter().particles())
        if (p.age > 1.f) {
            // The highest allowed vertical speed: the steepest upward start in the cone, 10 ×
            // sin(10.5°), about 1.82, less gravity over the age, with 0.1 s of slack. At an age of
            // 1 s that is 1.82 - 8.82 = -7.
            EXPECT_LT(p.velocity.y, -9.8f * (p.age - 0.1f) + 10.f * std::sin(glm::radians(10.5f)));
        }
}

TEST_F(ParticleTest, StopEndsBirthsAndTheLiveOnesRunOutPlayStartsAgain) {
    ASSERT_NO_FATAL_FAILURE(load(R"({"emissionRate": 100, "lifetime": 0.5})"));
    seconds(1);
    emitter().Stop();
    EXPECT_FALSE(emitter().isPlaying());
    const uint64_t born = emitter().emittedCount();
    EXPECT_GT(emitter().liveCount(), 0);
    // Longer than the lifetime of 0.5 s, so even a particle born just before Stop has died.
    seconds(0.6);
    EXPECT_EQ(emitter().emittedCount(), born);
    EXPECT_EQ(emitter().liveCount(), 0);
    emitter().Play();
    seconds(0.5);
    // Half a second at 100 a second is about 50 births, none of them due to die much earlier.
    EXPECT_GT(emitter().liveCount(), 40);
}

TEST_F(ParticleTest, AHiddenEmitterShowsNothingAndNotPlayingOnAwakeWaitsForPlay) {
    ASSERT_NO_FATAL_FAILURE(load(R"({"emissionRate": 100, "lifetime": 5})"));
    seconds(0.5);
    // Held as a reference because a switched-off object cannot be found by name. It must not be
    // used after the next load, which destroys its engine.
    ParticleEmitter& e = emitter();
    ASSERT_GT(e.liveCount(), 0);
    e.gameObject().setActive(false);
    EXPECT_EQ(e.liveCount(), 0);
    ASSERT_NO_FATAL_FAILURE(load(R"({"emissionRate": 100, "lifetime": 5, "playOnAwake": false})"));
    seconds(0.5);
    EXPECT_EQ(emitter().emittedCount(), 0u);
}

// One step alone would bring one or two births; prewarming must fill in a whole lifetime, 100 × 2
// = 200, with ages spread up to nearly 2 s.
TEST_F(ParticleTest, PrewarmStartsWithALifetimeOfParticles) {
    ASSERT_NO_FATAL_FAILURE(load(R"({"emissionRate": 100, "lifetime": 2, "prewarm": true, "speed": 5})"));
    engine->step();
    EXPECT_GT(emitter().liveCount(), 180);
    float oldest = 0.f;
    for (const Particle& p : emitter().particles()) oldest = std::max(oldest, p.age);
    EXPECT_GT(oldest, 1.8f);
}

TEST_F(ParticleTest, TheSameSeedGivesTheSameDropsAndAnotherSeedOthers) {
    const std::string fields =
        R"({"emissionRate": 50, "lifetime": 10, "speed": 3, "spread": 40, "boxSize": [5, 5, 5]})";
    // Builds a new engine for each run, so nothing but the seed carries over. It returns a vector,
    // which is why load is called bare: ASSERT_NO_FATAL_FAILURE works only where the function
    // returns void.
    auto run = [&](uint64_t seed) {
        load(fields, "", seed);
        seconds(1);
        std::vector<Vec3> out;
        for (const Particle& p : emitter().particles()) out.push_back(p.position);
        return out;
    };
    const auto a = run(7), b = run(7), c = run(8);
    ASSERT_EQ(a.size(), b.size());
    // Exact equality of positions, with no tolerance: the same seed has to repeat every step of
    // the arithmetic.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

// Three colours sit at 0, 0.5 and 1 of the life. At 0.75 the blend is halfway from green to blue,
// so blue is 0.5; the size halfway from 1 to 3 is 2.
TEST_F(ParticleTest, ColourAndSizeBlendOverTheLife) {
    ASSERT_NO_FATAL_FAILURE(load(R"({"startSize": 1, "endSize": 3,
        "colorOverLife": [[1, 0, 0, 1], [0, 1, 0, 1], [0, 0, 1, 0]]})"));
    const ParticleEmitter& e = emitter();
    EXPECT_FLOAT_EQ(e.sizeAt(0.5f), 2.f);
    EXPECT_FLOAT_EQ(e.colorAt(0.f).r, 1.f);
    EXPECT_FLOAT_EQ(e.colorAt(0.5f).g, 1.f);
    EXPECT_FLOAT_EQ(e.colorAt(0.75f).b, 0.5f);
    EXPECT_FLOAT_EQ(e.colorAt(1.f).a, 0.f);
}

TEST_F(ParticleTest, AFollowingEmitterSitsAheadOfTheShownCameraTurnedWithItsHeading) {
    ASSERT_NO_FATAL_FAILURE(load(R"({"followCamera": true, "cameraOffset": [0, 10, 20], "emissionRate": 0})",
                                 R"(, {"name": "Cam", "position": [5, 2, 5], "rotation": [20, 90, 0],
                                      "components": [{"type": "Camera"}]})"));
    engine->step();
    // A heading of 90 degrees turns the offset's 20 ahead into +x: 5 + 20 = 25, while y is 2 + 10
    // = 12 and z stays 5. The camera's pitch of 20 degrees would change x and y if it were taken
    // along.
    const Vec3 p = emitter().transform().position();
    EXPECT_NEAR(p.x, 25.f, 1e-3f);  // the camera looks along +x
    EXPECT_NEAR(p.y, 12.f, 1e-3f);
    EXPECT_NEAR(p.z, 5.f, 1e-3f);
    // Upright: the pitch is not taken, so down stays down.
    EXPECT_NEAR(emitter().transform().up().y, 1.f, 1e-4f);
}

TEST_F(ParticleTest, ACutToAFarCameraFindsTheWeatherAlreadyThere) {
    ASSERT_NO_FATAL_FAILURE(
        load(R"({"followCamera": true, "prewarm": true, "emissionRate": 100, "lifetime": 4,
                                     "speed": 2, "boxSize": [20, 1, 20], "cameraOffset": [0, 8, 0]})",
             R"(, {"name": "Cam", "components": [{"type": "Camera"}]})"));
    engine->step();
    const int warm = emitter().liveCount();
    // A full warm-up is 100 × 4 = 400 particles.
    ASSERT_GT(warm, 350);
    engine->find("Cam")->transform().setPosition(Vec3(500, 0, 0));
    engine->step();
    EXPECT_GT(emitter().liveCount(), 350);
    // The box is 20 wide, so births lie within 10 of the new camera position, and 1 is left over.
    // A single drop left at the old place would fail.
    for (const Particle& p : emitter().particles()) ASSERT_NEAR(p.position.x, 500.f, 11.f);
    // An ordinary move keeps the drops in the air where they are: no second warm-up.
    engine->find("Cam")->transform().setPosition(Vec3(503, 0, 0));
    const uint64_t born = emitter().emittedCount();
    engine->step();
    // One frame at 100 a second is 1.67 births, so at most 2; a second warm-up would add hundreds.
    EXPECT_LE(emitter().emittedCount(), born + 2);
}

// White streaks falling 10 m in front of a camera over black; a wall between hides them.
int streakPixels(bool wall) {
    registerRenderTypes();
    Engine engine(test::headlessConfig());
    std::string objects = R"([
      {"name": "Cam", "components": [{"type": "Camera", "fields": {"clearToColor": true, "backgroundColor": [0, 0, 0, 1]}}]},
      {"name": "Rain", "position": [0, 4, 10], "components": [{"type": "ParticleEmitter", "fields": {
          "emissionRate": 400, "lifetime": 1, "speed": 8, "boxSize": [8, 1, 1], "startSize": 0.05, "endSize": 0.05,
          "stretch": 0.05, "colorOverLife": [[1, 1, 1, 1], [1, 1, 1, 1]], "prewarm": true}}]})";
    // The wall stands at z = 5, between the camera at the origin and the rain at 10. The list is
    // still open here; the closing bracket is added when the scene is loaded.
    if (wall)
        objects += R"(, {"name": "Wall", "position": [0, 0, 5], "components": [
          {"type": "MeshFilter", "fields": {"primitive": "Box", "size": [40, 40, 0.5]}}, {"type": "MeshRenderer"}]})";
    std::string error;
    // EXPECT and not ASSERT, because this function returns a number and ASSERT can only leave a
    // void function.
    EXPECT_TRUE(loadSceneText(engine, R"({"objects": )" + objects + "]}", error)) << error;
    engine.step();
    PixelImage image(160, 90);
    SoftwareRenderer renderer(engine);
    renderer.renderCamera(test::require<Camera>(engine, "Cam"), image);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const Color c = image.getPixel(x, y);
            // Grey-white, as a white streak blended over black or the grey wall.
            if (c.r > 0.3f && std::abs(c.r - c.g) < 0.02f && std::abs(c.g - c.b) < 0.02f &&
                c.r > (wall ? 0.85f : 0.3f))
                ++n;
        }
    return n;
}

// The second count gives the wall its meaning only together with the first, which shows that the
// same scene does draw streaks.
TEST(ParticleDrawing, TheCpuRendererDrawsStreaksThatAWallHides) {
    EXPECT_GT(streakPixels(false), 150);
    EXPECT_EQ(streakPixels(true), 0);
}

TEST(ParticleDrawing, ProjectedStreaksRunAlongTheFallAndFarOnesComeFirst) {
    SceneView view;
    // The view is put together by hand, so projectParticles is tested without an engine or a
    // scene.
    view.projection = glm::perspective(glm::radians(60.f), 16.f / 9.f, 0.3f, 1000.f);
    view.view = glm::lookAt(Vec3(0), Vec3(0, 0, 1), Vec3(0, 1, 0));
    view.viewProjection = view.projection * view.view;
    view.particles = {{Vec3(0, 1, 10), Vec3(0, 2, 10), 0.01f, Color{1, 1, 1, 1}},
                      {Vec3(1, 0, 40), Vec3(1, 0, 40), 0.5f, Color{1, 1, 1, 1}},
                      {Vec3(0, 0, -5), Vec3(0, 0, -5), 0.5f, Color{1, 1, 1, 1}}};  // behind
    const std::vector<ParticleQuad> quads = projectParticles(view, 1280, 720);
    // The particle behind the camera must be dropped, not mirrored onto the screen.
    ASSERT_EQ(quads.size(), 2u);
    // Far before near, so that translucent quads blend correctly over what lies behind them. The
    // nearer streak, first in the input, therefore comes out second.
    EXPECT_GT(quads[0].depth, quads[1].depth);
    const ParticleQuad& streak = quads[1];
    // Corners 0 and 1 lie along the streak, corners 0 and 3 across it.
    const float tall = std::abs(streak.corners[1].y - streak.corners[0].y);
    const float wide = std::abs(streak.corners[3].x - streak.corners[0].x);
    EXPECT_GT(tall, 50.f);  // a metre at 10 m is 62 pixels on this target
    // A centimetre at 10 m is thinner than a pixel: a pixel wide, fainter by what it lacks.
    EXPECT_NEAR(wide, 1.f, 1e-3f);
    // At 10 m this target shows 720 / (2 × tan 30°) / 10 = 62.4 pixels per metre, so 0.01 m covers
    // 0.62 of a pixel, and that share becomes the alpha.
    EXPECT_NEAR(streak.color.a, 0.62f, 0.01f);
}

// ---- lightning ----

class LightFlashTest : public ::testing::Test {
protected:
    // The flash is loaded disabled and the engine stepped once, so each test begins with a resting
    // light of 0.6 and an ambient of 0.8.
    void SetUp() override {
        registerRenderTypes();
        std::string error;
        ASSERT_TRUE(loadSceneText(engine, R"({"objects": [{"name": "L", "components": [
            {"type": "Light", "fields": {"type": "Directional", "intensity": 0.6}},
            {"type": "LightFlash", "enabled": false, "fields": {"flashIntensity": 3, "ambientBoost": 0.5,
                "flashes": 2, "flashLength": 0.1, "gap": 0.1}}]}]})",
                                  error))
            << error;
        engine.step();
        engine.system<RenderSettings>().ambientIntensity = 0.8f;
    }
    // Kept: a switched-off object is not found by name.
    GameObject& object() { return *engine.scenes().active().roots().front(); }
    Light& light() { return test::require<Light>(object()); }
    LightFlash& flash() { return test::require<LightFlash>(object()); }
    float ambient() { return engine.system<RenderSettings>().ambientIntensity; }
    // A member, so it is built before SetUp runs; GoogleTest makes a new fixture for each test,
    // which gives each its own engine.
    Engine engine{test::headlessConfig()};
};

TEST_F(LightFlashTest, FlashesThenRestsAtTheLightsOwnIntensity) {
    flash().setEnabled(true);
    // Read before any frame has run: enabling alone must light the flash, and the ambient goes
    // from 0.8 to 0.8 + 0.5.
    EXPECT_FLOAT_EQ(light().intensity, 3.f);
    EXPECT_FLOAT_EQ(ambient(), 1.3f);
    engine.runFrames(9);  // 0.15 s: in the gap
    EXPECT_FLOAT_EQ(light().intensity, 0.6f);
    engine.runFrames(3);  // 0.2 s: the second flash
    EXPECT_GT(light().intensity, 2.5f);
    // Another half second, well past the end of the second flash.
    engine.runFrames(30);
    EXPECT_FLOAT_EQ(light().intensity, 0.6f);
    EXPECT_FLOAT_EQ(ambient(), 0.8f);
    EXPECT_FALSE(flash().flashing());
}

TEST_F(LightFlashTest, SwitchingOffMidFlashRestoresTheIntensityAndTheAmbient) {
    // Off at once, early and late in the first flash (4 frames are 0.067 s of its 0.1 s), and as
    // the second one begins. The rounds share one light, so an error left by one would show in the
    // next.
    for (int frames : {0, 1, 4, 12}) {
        SCOPED_TRACE(frames);
        flash().setEnabled(true);
        engine.runFrames(frames);
        flash().setEnabled(false);
        EXPECT_FLOAT_EQ(light().intensity, 0.6f);
        EXPECT_FLOAT_EQ(ambient(), 0.8f);
    }
    // Its object switched off mid-flash (the weather turning) counts the same.
    flash().setEnabled(true);
    object().setActive(false);
    EXPECT_FLOAT_EQ(light().intensity, 0.6f);
    EXPECT_FLOAT_EQ(ambient(), 0.8f);
}

// The flash has to take back only its own share, not write back a saved value: 0.8 + 0.5 + 0.2 -
// 0.5 = 1.0.
TEST_F(LightFlashTest, AnAmbientChangedMeanwhileIsKept) {
    flash().setEnabled(true);
    engine.runFrames(2);
    engine.system<RenderSettings>().ambientIntensity += 0.2f;  // another flash brightening it
    engine.runFrames(30);
    EXPECT_FLOAT_EQ(ambient(), 1.f);
    engine.system<RenderSettings>().ambientIntensity = 0.25f;  // a new weather
    // The sequence is over and its share already returned, so switching off must not subtract it a
    // second time.
    flash().setEnabled(false);
    EXPECT_FLOAT_EQ(ambient(), 0.25f);
    EXPECT_FLOAT_EQ(light().intensity, 0.6f);
}

// The same frame counts as in the unpaused test, so the gap and the second flash must fall at the
// same moments.
TEST_F(LightFlashTest, FlashesOnRealTimeWhileTheGameIsPaused) {
    engine.time().setTimeScale(0);
    flash().setEnabled(true);
    engine.runFrames(9);
    EXPECT_FLOAT_EQ(light().intensity, 0.6f);
    engine.runFrames(3);
    EXPECT_GT(light().intensity, 2.5f);
}

}  // namespace
}  // namespace hw
