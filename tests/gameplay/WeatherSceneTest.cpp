// The weather as the GamePlay scene wires it: each stored weather shows its sky, its one
// light, its precipitation (emitters with live particles around the camera) and its pole
// lights; the pause screen's weather buttons switch it, the advert ones behind the loading
// interstitial.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Setup.h"
#include "gameplay/GameController.h"
#include "gameplay/SavedKeys.h"
#include "gameplay/WeatherSelection.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderView.h"
#include "platform/ui/UiSystem.h"
#include "support/TestSupport.h"

namespace hw::test {
namespace {

// Runs the GamePlay scene headless with a weather index already in the saved state, compares what
// is on show with one table row, then changes the weather through clicks on the pause screen. A
// row pairs the stored index with the expected sky, directional light, emitters with live
// particles and lamp state. The fixture holds the engine, so a test starts from a fresh one;
// start() has to come before the helpers, which read the loaded scene.
struct SceneWeather {
    int index;
    const char* sky;
    const char* light;
    std::vector<const char*> falling;  // effects with live particles
    bool polesLit;
};

// GoogleTest picks this up by argument lookup, so a failing row is printed by its sky name and not
// as raw bytes.
void PrintTo(const SceneWeather& w, std::ostream* os) { *os << w.sky; }

class WeatherScene : public ::testing::TestWithParam<SceneWeather> {
protected:
    void SetUp() override { app::registerAllTypes(); }
    // The keys are written before the load so that the scene starts with them, and the 30 frames
    // give the emitters time to have live particles. A failed assertion leaves only this helper,
    // which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void start(int weather) {
        SavedState& state = engine.savedState();
        state.setInt(keys::SelectedLevel, 0);
        state.setInt(keys::TotalLevels, 5);
        state.setInt(keys::UnlockedLevelsCount, 1);
        state.setInt(keys::SelectedWeather, weather);
        app::loadBuildList(engine);
        ASSERT_TRUE(engine.scenes().load("GamePlay"));
        engine.runFrames(30);
    }
    WeatherSelection& weather() { return *engine.findObjectOfType<WeatherSelection>(); }
    int litPoles() {
        int n = 0;
        // The bool adds 0 or 1; an empty reference counts as unlit and is not followed.
        for (const Ref<GameObject>& p : weather().poles) n += p && p->activeInHierarchy();
        return n;
    }
    // Joins the names with commas, so a light left on from another weather gives something like
    // "Sun,Moon" and fails against the single name in the row. With no directional light the
    // result is empty.
    std::string activeLight() {
        std::string out;
        for (Light* l : Light::active(engine))
            if (l->lightType == LightType::Directional)
                out += (out.empty() ? "" : ",") + l->gameObject().name();
        return out;
    }
    Engine engine{headlessConfig()};
};

TEST_P(WeatherScene, TheStoredWeatherShowsItsSkyLightPrecipitationAndPoles) {
    const SceneWeather w = GetParam();
    ASSERT_NO_FATAL_FAILURE(start(w.index));
    RenderSettings& settings = engine.system<RenderSettings>();
    ASSERT_TRUE(settings.skybox);
    EXPECT_EQ(settings.skybox->name(), w.sky);
    EXPECT_EQ(activeLight(), w.light);
    // Without this lower bound an empty pole list would pass the next check for lit and unlit rows
    // alike, as both sides would be 0.
    ASSERT_GT(weather().poles.size(), 10u) << "the map's street lamps are tagged Pole";
    EXPECT_EQ(litPoles(), w.polesLit ? static_cast<int>(weather().poles.size()) : 0);
    std::vector<std::string> falling;
    for (ParticleEmitter* e : engine.findObjectsOfType<ParticleEmitter>())
        if (e->liveCount() > 0) falling.push_back(e->gameObject().name());
    // Vector equality includes the order, so "Rain" has to be found before "Rain_CM"; in clear
    // weather the list must be empty.
    EXPECT_EQ(falling, std::vector<std::string>(w.falling.begin(), w.falling.end()));
    // The precipitation is where the camera looks: in the view both renderers draw.
    const Camera* camera = shownScreenCamera(engine);
    ASSERT_NE(camera, nullptr);
    const SceneView view = readScene(engine, *camera, 16.f / 9.f);
    if (!w.falling.empty()) {
        EXPECT_GT(projectParticles(view, 1280, 720).size(), 100u);
    }
}

// Lamps and precipitation vary independently: row 1 lights the poles with nothing falling, and row
// 4 has a storm with the poles dark.
INSTANTIATE_TEST_SUITE_P(
    Weathers, WeatherScene,
    ::testing::Values(SceneWeather{0, "Sky", "Sun", {}, false}, SceneWeather{1, "NightSky", "Moon", {}, true},
                      SceneWeather{2, "RainSky", "RainLight", {"Rain", "Rain_CM"}, true},
                      SceneWeather{3, "SnowSky", "SnowLight", {"Snow", "Snow_CM"}, true},
                      SceneWeather{4, "StormSky", "StormLight", {"Storm", "Storm_CM"}, false}));

// This runs once, outside the table, so GetParam() must not be called here.
TEST_F(WeatherScene, ThePauseScreensButtonsSwitchTheWeatherTheAdvertOnesBehindAnInterstitial) {
    ASSERT_NO_FATAL_FAILURE(start(0));
    std::vector<std::string> lines;
    const Log::SinkId sink = Log::addSink([&](LogLevel, std::string_view t) { lines.emplace_back(t); });
    auto press = [&](const std::string& path) {
        GameObject* o = engine.find(path);
        const bool clicked = o && engine.system<UiSystem>().click(*o);
        engine.step();
        return clicked;
    };
    auto adverts = [&] {
        int n = 0;
        for (const std::string& l : lines) n += l.find("loading interstitial") != std::string::npos;
        return n;
    };
    // Driving, after the start cutscene: the pause screen.
    ASSERT_TRUE(stepUntil(
        engine, [&] { return engine.find("DriveCanvas/PauseButton") != nullptr; }, 60 * 30));
    ASSERT_TRUE(press("DriveCanvas/PauseButton"));
    lines.clear();  // the pause screen brings its own advert
    ASSERT_TRUE(press("MainCanvas/PauseScreen/Weather/Night"));
    EXPECT_EQ(weather().applied(), 1);
    EXPECT_EQ(adverts(), 0);
    ASSERT_TRUE(press("MainCanvas/PauseScreen/Weather/Snow"));
    EXPECT_EQ(weather().applied(), 3);
    // The count runs on from the clear above: Night left it at 0, so 1 means that Snow asked for
    // exactly one advert.
    EXPECT_EQ(adverts(), 1);
    ASSERT_TRUE(press("MainCanvas/PauseScreen/Weather/Storm"));
    EXPECT_EQ(weather().applied(), 4);
    EXPECT_EQ(activeLight(), "StormLight");
    ASSERT_TRUE(press("MainCanvas/PauseScreen/Weather/Sunny"));
    EXPECT_EQ(weather().applied(), 0);
    EXPECT_EQ(litPoles(), 0);
    Log::removeSink(sink);
}

}  // namespace
}  // namespace hw::test
