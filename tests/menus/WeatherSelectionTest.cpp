// The gameplay scene's weather on a small scene of its own: five lights (rain and storm with
// their lightning flash), the six effects, poles tagged "Pole" lit and unlit (one under a
// switched-off parent), the storm burst's pieces and a disabled gameplay controller whose
// driving camera carries the shake. Each weather applied at start from the stored choice,
// and switched by its buttons with and without the advert; the lightning routine, the storm
// burst and a stored weather out of range.

#include <array>
#include <string>

#include "MenuFixture.h"
#include "cameras/CameraShake.h"
#include "gameplay/GameController.h"
#include "gameplay/SavedKeys.h"
#include "gameplay/WeatherSelection.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Light.h"
#include "platform/render/LightFlash.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderSettings.h"
#include "support/TestSupport.h"

namespace hw::test {
namespace {

// kLights and kSkies are indexed by weather number: entry 0 is the sunny day, 1 the night, 2 rain,
// 3 snow and 4 the storm. The ops array in scene() and the index of each WeatherCase follow the
// same order, so a change to one has to be made in all of them.
constexpr const char* kLights[] = {"Sun", "Moon", "RainLight", "SnowLight", "StormLight"};
constexpr const char* kSkies[] = {"Sky", "NightSky", "RainSky", "SnowSky", "StormSky"};
// Same order as WeatherCase::effects, which expectShows() walks with one shared index.
constexpr const char* kEffects[] = {"Rain", "Rain_CM", "Snow", "Snow_CM", "Storm", "Storm_CM"};

// Makes the JSON of one light. Just "Sun" starts active, which lets a test tell the scene as built
// from one where another weather has been applied. The resting intensity of 0.5 and the flash
// intensity of 3 lie far enough apart for a test to see a flash in the light's intensity.
// LightFlash starts disabled, so finding it enabled means the lightning routine has switched it
// on.
std::string light(const char* name, bool flashes) {
    std::string o =
        std::string(R"({"name": ")") + name + R"(", "active": )" +
        (std::string(name) == "Sun" ? "true" : "false") +
        R"(, "components": [{"type": "Light", "fields": {"type": "Directional", "intensity": 0.5}})";
    if (flashes) o += R"(, {"type": "LightFlash", "enabled": false, "fields": {"flashIntensity": 3}})";
    return o + "]}";
}

std::string scene() {
    std::string sky;
    // The comparisons go through std::string so that they compare text; two const char* would
    // compare addresses.
    for (const char* l : kLights)
        sky += (sky.empty() ? "" : ", ") +
               light(l, l == std::string("RainLight") || l == std::string("StormLight"));
    std::string effects;
    for (const char* e : kEffects)
        effects +=
            std::string(effects.empty() ? "" : ", ") + R"({"name": ")" + e +
            R"(", "active": false, "components": [{"type": "ParticleEmitter", "fields": {"emissionRate": 100}}]})";
    std::string button;
    // Buttons are 150 wide and placed 160 apart, so neighbours don't overlap: the free ones stand
    // at x from -800 to -160, the advert ones from 100 to 740. The op has to be a name that
    // WeatherSelection answers to.
    auto buttonFor = [](const std::string& name, const std::string& op, int x) {
        return R"({"name": ")" + name +
               R"(", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [)" +
               std::to_string(x) + R"(, 0], "sizeDelta": [150, 60]}}, {"type": "Image"},
               {"type": "Button", "fields": {"onClick": [{"object": "/Weather", "component": "WeatherSelection", "op": ")" +
               op + R"("}]}}]})";
    };
    const std::array<std::string, 5> ops = {"SunnyDay", "Night", "Rainy", "Snowy", "Stormy"};
    for (int i = 0; i < 5; ++i) {
        button += (button.empty() ? "" : ", ") +
                  buttonFor("Free " + std::to_string(i), ops[size_t(i)], -800 + 160 * i);
        // The advert variant is the plain op with a suffix, so button "Ad 1" calls
        // "Night_WatchAd".
        button += ", " + buttonFor("Ad " + std::to_string(i), ops[size_t(i)] + "_WatchAd", 100 + 160 * i);
    }
    // The generated lists are spliced in between raw strings. Lamp 2 starts on and Lamps 1 and 3
    // off, so switching all poles either way changes at least one of them. Lamp 3 hangs under the
    // inactive "Closed", which a search limited to active objects would miss.
    return R"({"name": "WeatherFixture", "objects": [
      {"name": "GC", "components": [{"type": "GameController", "enabled": false, "fields": {
          "DriveCam_Obj": "/Cam", "NoAdScreen": "/NoAd"}}]},
      {"name": "Cam", "components": [{"type": "Camera"},
          {"type": "CameraShake", "enabled": false, "fields": {"cameraTransform": "/Cam"}}]},
      {"name": "NoAd", "active": false},
      {"name": "Sky", "children": [)" +
           sky + R"(]},
      {"name": "Effects", "children": [)" +
           effects + R"(]},
      {"name": "Street", "children": [
          {"name": "Lamp 1", "tag": "Pole", "active": false},
          {"name": "Lamp 2", "tag": "Pole"},
          {"name": "Closed", "active": false, "children": [{"name": "Lamp 3", "tag": "Pole", "active": false}]}]},
      {"name": "StormObjs", "active": false},
      {"name": "StormParticles", "active": false},
      {"name": "StormSound", "components": [{"type": "AudioSource", "fields": {"clip": "Sounds/Ambience/Thunder"}}]},
      {"name": "Weather", "components": [{"type": "WeatherSelection", "fields": {
          "day_Skybox": "Sky", "night_Skybox": "NightSky", "rain_Skybox": "RainSky", "snow_Skybox": "SnowSky",
          "storm_Skybox": "StormSky",
          "directionalLight_day": "/Sky/Sun", "directionalLight_night": "/Sky/Moon",
          "directionalLight_rain": "/Sky/RainLight", "directionalLight_snow": "/Sky/SnowLight",
          "directionalLight_storm": "/Sky/StormLight",
          "Rain": "/Effects/Rain", "Rain_CM": "/Effects/Rain_CM", "Snow": "/Effects/Snow",
          "Snow_CM": "/Effects/Snow_CM", "Storm": "/Effects/Storm", "Storm_CM": "/Effects/Storm_CM",
          "StormObjs_Before": "/StormObjs", "StormParticles": "/StormParticles", "StormSound": "/StormSound",
          "ambientColors": [[0.5, 0.6, 0.8, 1], [0.1, 0.1, 0.2, 1]]}}]},
      {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [1920, 1080]}}],
       "children": [)" +
           button + R"(]}
    ]})";
}

// What a weather shows: its sky, ambient mode, light and effects, and the poles.
struct WeatherCase {
    // Both the number stored under SelectedWeather and the index into kLights and kSkies.
    int index;
    // True expects the Trilight ambient mode, false the Flat one.
    bool trilight;
    std::array<bool, 6> effects;  // Rain, Rain_CM, Snow, Snow_CM, Storm, Storm_CM
    int poles;                    // 1 on, 0 off, -1 as built (Lamp 2 on, the others off)
    // Expected value of both the LightSpark flag and lightningRunning().
    bool lightning;
};

// The storm row has -1 for the poles because that weather leaves them alone; what they show then
// depends on the weather before it, and tests that start from another one adjust the value.
const WeatherCase kCases[] = {
    {0, true, {false, false, false, false, false, false}, 0, false},
    {1, false, {false, false, false, false, false, false}, 1, false},
    {2, false, {true, true, false, false, false, false}, 1, true},
    {3, false, {false, false, true, true, false, false}, 1, false},
    {4, true, {false, false, false, false, true, true}, -1, true},
};

// googletest finds this by argument-dependent lookup and prints a failing case by its sky's name
// instead of its raw bytes.
void PrintTo(const WeatherCase& c, std::ostream* os) { *os << kSkies[c.index]; }

class WeatherFixture : public MenuFixture {
protected:
    WeatherSelection& weather() { return component<WeatherSelection>("Weather"); }
    RenderSettings& settings() { return engine->system<RenderSettings>(); }
    // Paths here have no leading slash, unlike the references inside the scene JSON: "Sky/Sun"
    // picks the root "Sky" and asks it for the child "Sun". An unknown path throws, so callers can
    // use the reference without a null check.
    GameObject& object(const std::string& path) {
        // Found whether active or not, through its parent chain from a root.
        for (GameObject* root : engine->roots()) {
            if (path == root->name()) return *root;
            // rfind with position 0 tests for a prefix. The added slash keeps a root called "Sky"
            // from claiming a path such as "Skyline/Sun".
            if (path.rfind(root->name() + "/", 0) == 0)
                if (GameObject* o = root->findChild(path.substr(root->name().size() + 1))) return *o;
        }
        throw std::logic_error("no object " + path);
    }
    // Reads the object's own switch, not its parents': Lamp 3 can count as on while "Closed" above
    // it stays off.
    bool on(const std::string& path) { return object(path).activeSelf(); }

    // The ASSERTs guard the pointers read right after them. A failing one leaves this helper but
    // not the calling test, which goes on with its next line.
    void expectShows(const WeatherCase& c) {
        ASSERT_TRUE(settings().skybox);
        EXPECT_EQ(settings().skybox->name(), kSkies[c.index]);
        EXPECT_EQ(settings().ambientMode, c.trilight ? AmbientMode::Trilight : AmbientMode::Flat);
        // Comparing with i == c.index demands that the weather's own light is on and the other
        // four are off.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(on(std::string("Sky/") + kLights[i]), i == c.index) << kLights[i];
        // The render settings have to name the same light as their sun, beyond its object being
        // active.
        ASSERT_TRUE(settings().sun);
        EXPECT_EQ(settings().sun->gameObject().name(), kLights[c.index]);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(on(std::string("Effects/") + kEffects[i]), c.effects[size_t(i)]) << kEffects[i];
        // With -1 the lamps are expected as scene() built them: Lamp 1 off, Lamp 2 on. Lamp 3 is
        // built off like Lamp 1 and shares its expected value.
        const bool lamp1 = c.poles == -1 ? false : c.poles == 1;
        const bool lamp2 = c.poles == -1 ? true : c.poles == 1;
        EXPECT_EQ(on("Street/Lamp 1"), lamp1);
        EXPECT_EQ(on("Street/Lamp 2"), lamp2);
        EXPECT_EQ(on("Street/Closed/Lamp 3"), lamp1);
        EXPECT_EQ(weather().LightSpark, c.lightning);
        EXPECT_EQ(weather().lightningRunning(), c.lightning);
        EXPECT_EQ(weather().applied(), c.index);
    }
};

class WeatherAtStart : public WeatherFixture, public ::testing::WithParamInterface<WeatherCase> {};

TEST_P(WeatherAtStart, TheStoredWeatherIsAppliedAQuarterSecondIn) {
    const WeatherCase c = GetParam();
    // Stored before the scene is loaded, so the choice is already there when the component starts.
    state().setInt(keys::SelectedWeather, c.index);
    ASSERT_NO_FATAL_FAILURE(loadText(scene()));
    // Every pole, lit or not and wherever it hangs.
    EXPECT_EQ(weather().poles.size(), 3u);
    seconds(0.2);
    // -1 means that no weather has been applied yet; the sun is lit just because the scene was
    // built that way. The checks at 0.2 s and 0.3 s enclose the quarter second.
    EXPECT_EQ(weather().applied(), -1);
    EXPECT_TRUE(on("Sky/Sun"));
    seconds(0.1);
    expectShows(c);
    // A single line in the log shows that the stored weather was applied once, not again on later
    // frames.
    EXPECT_EQ(count(std::string("weather: ")), 1);
}

INSTANTIATE_TEST_SUITE_P(Weathers, WeatherAtStart, ::testing::ValuesIn(kCases));

// Nothing is written to the saved state, so this covers the default for a missing key, which has
// to act like a stored 0.
TEST_F(WeatherFixture, WithNothingStoredItIsASunnyDayWithThePolesOff) {
    ASSERT_NO_FATAL_FAILURE(loadText(scene()));
    seconds(0.3);
    expectShows(kCases[0]);
    // Exact comparison works here because 0.5 has an exact binary form.
    EXPECT_EQ(settings().ambientSkyColor.r, 0.5f);  // the day's ambient colour
}

TEST_F(WeatherFixture, AStoredWeatherOutOfRangeKeepsTheSceneAsBuiltAndSaysSo) {
    // 5 is the first number past the last weather, -1 the first below the range and also what
    // applied() returns for "none", and 99 lies far outside.
    for (int bad : {5, -1, 99}) {
        SCOPED_TRACE(bad);
        start();
        state().setInt(keys::SelectedWeather, bad);
        ASSERT_NO_FATAL_FAILURE(loadText(scene()));
        lines.clear();
        // Twice the quarter second after which a valid choice would have been applied.
        seconds(0.5);
        EXPECT_EQ(weather().applied(), -1);
        EXPECT_TRUE(on("Sky/Sun"));
        EXPECT_FALSE(on("Effects/Rain"));
        EXPECT_TRUE(on("Street/Lamp 2"));
        EXPECT_EQ(count("is not one of 0 to 4"), 1);
    }
}

class WeatherButtons : public WeatherFixture, public ::testing::WithParamInterface<WeatherCase> {};

TEST_P(WeatherButtons, EachButtonSwitchesAtOnceTheAdvertOnesBehindAnInterstitial) {
    const WeatherCase c = GetParam();
    for (const char* kind : {"Free ", "Ad "}) {
        SCOPED_TRACE(kind);
        start();
        // From the night (poles on) for the clear weathers, from a sunny day for the others,
        // so that every switch changes something.
        state().setInt(keys::SelectedWeather, c.index == 1 ? 0 : 1);
        // The stored weather is now 0 for the night's case and 1 for the other four, so the button
        // pressed below always asks for a weather other than the one showing.
        ASSERT_NO_FATAL_FAILURE(loadText(scene()));
        seconds(0.3);
        // Drops what was logged while loading, so the count below sees just the effect of the
        // click.
        lines.clear();
        ASSERT_TRUE(click("Canvas/" + std::string(kind) + std::to_string(c.index)));
        WeatherCase expected = c;
        if (c.poles == -1) expected.poles = 1;  // the storm keeps the night's lit poles
        // No time is stepped between the click and this check, so the switch must not wait for a
        // timer, nor for an advert to finish.
        expectShows(expected);
        // No advert service in this scene: the advert button asked for one all the same.
        EXPECT_EQ(count("skipped the loading interstitial"), std::string(kind) == "Ad " ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Weathers, WeatherButtons, ::testing::ValuesIn(kCases));

TEST_F(WeatherFixture, TheStormLeavesThePolesAsTheyWere) {
    // Both starting states are needed: from the day the poles are off, from the night on, so a
    // storm that forced them either way would fail one pass.
    for (int before : {0, 1}) {
        start();
        state().setInt(keys::SelectedWeather, before);
        ASSERT_NO_FATAL_FAILURE(loadText(scene()));
        seconds(0.3);
        weather().Stormy();
        for (const char* p : {"Street/Lamp 1", "Street/Lamp 2", "Street/Closed/Lamp 3"})
            EXPECT_EQ(on(p), before == 1) << p;
    }
}

TEST_F(WeatherFixture, ASecondCallOfAWeatherStartsNoSecondLightningRoutine) {
    state().setInt(keys::SelectedWeather, 2);
    ASSERT_NO_FATAL_FAILURE(loadText(scene()));
    seconds(0.3);
    LightFlash& rain = component<LightFlash>("Sky/RainLight");
    EXPECT_TRUE(rain.enabled());  // the cycle's long flash, from 0.25 s
    // Brings the clock to about 1.35 s, after the long flash and well before the next one.
    seconds(1.05);
    EXPECT_FALSE(rain.enabled());
    // A second routine started now would flash the rain light at once.
    weather().Rainy();
    weather().Stormy();
    weather().Rainy();
    // 29 steps of 0.16 s are 4.64 s, ending near 5.99 s on the clock. The first routine began at
    // 0.25 s and flashes again near 6.25 s, so a flash seen in this loop would have to come from
    // another routine.
    for (int i = 0; i < 29; ++i) {
        seconds(0.16);
        ASSERT_FALSE(rain.enabled()) << "a second routine flashed at " << engine->time().realTime();
    }
    // The short flash 6 s into the cycle, a tenth of a second long.
    EXPECT_TRUE(stepUntil(
        *engine, [&] { return rain.enabled(); }, 30));
    const double from = engine->time().realTime();
    EXPECT_TRUE(stepUntil(
        *engine, [&] { return !rain.enabled(); }, 30));
    // The start and end are seen on whole frames, hence the tolerance of 0.02 s.
    EXPECT_NEAR(engine->time().realTime() - from, 0.1, 0.02);
}

TEST_F(WeatherFixture, SwitchingToSnowEndsTheLightningWithinACycleAndRestoresTheLight) {
    state().setInt(keys::SelectedWeather, 2);
    ASSERT_NO_FATAL_FAILURE(loadText(scene()));
    seconds(0.3);
    Light& rainLight = test::require<Light>(object("Sky/RainLight"));
    EXPECT_GT(rainLight.intensity, 1.f);  // mid-flash
    // Snow has to put the light back to 0.5 at once, though the routine still counts as running;
    // that one ends later, when its cycle is through.
    weather().Snowy();
    EXPECT_FLOAT_EQ(rainLight.intensity, 0.5f);
    EXPECT_TRUE(weather().lightningRunning());
    // Long enough for the rest of the cycle. The intensity is checked again afterwards because the
    // ending routine must not leave a flash value behind.
    seconds(12.3);
    EXPECT_FALSE(weather().lightningRunning());
    EXPECT_FLOAT_EQ(rainLight.intensity, 0.5f);
}

TEST_F(WeatherFixture, TheLightningRoutineRunsOnRealTime) {
    state().setInt(keys::SelectedWeather, 4);
    ASSERT_NO_FATAL_FAILURE(loadText(scene()));
    seconds(0.3);
    // Stopped after the weather has been applied, so what is tested is the routine's own waiting:
    // on scaled time it would stand still from here.
    engine->time().setTimeScale(0);
    // Rain light 6.1 s, then the storm light's flash.
    seconds(6.2);
    // The routine has run for about 6.25 s by now, some 0.15 s into the storm light's turn.
    EXPECT_TRUE(component<LightFlash>("Sky/StormLight").enabled());
}

TEST_F(WeatherFixture, TheStormBurstShowsItsPiecesShakesAndVibratesAndStopsAgain) {
    ASSERT_NO_FATAL_FAILURE(loadText(scene()));
    seconds(0.3);
    weather().Stormy();
    lines.clear();
    // Called directly instead of waiting for the storm's own timer, which the burst test further
    // down covers.
    weather().StartStormEffects();
    EXPECT_TRUE(on("StormObjs"));
    EXPECT_TRUE(on("StormParticles"));
    EXPECT_TRUE(component<AudioSource>("StormSound").isPlaying());
    EXPECT_EQ(count("Vibrate"), 1);
    CameraShake& shake = test::require<CameraShake>(object("Cam"));
    EXPECT_TRUE(shake.enabled());
    // Taken before any frame has run with the shake enabled, so it is the resting position to
    // compare with.
    const Vec3 rest = object("Cam").transform().localPosition();
    frames(3);
    // The threshold lies above rounding noise, so a real offset is needed to pass.
    EXPECT_GT(glm::length(object("Cam").transform().localPosition() - rest), 1e-4f);
    weather().StopStormEffects();
    EXPECT_FALSE(on("StormObjs"));
    EXPECT_FALSE(on("StormParticles"));
    EXPECT_FALSE(component<AudioSource>("StormSound").isPlaying());
    EXPECT_FALSE(shake.enabled());
}

TEST_F(WeatherFixture, TheStormBurstsComeWhileTheStormLastsAndEndWithIt) {
    ASSERT_NO_FATAL_FAILURE(loadText(scene()));
    // Short times set before Stormy() is called, so that its timer runs with them.
    weather().stormBurstEvery = 2;
    weather().stormBurstLength = 1;
    seconds(0.3);
    weather().Stormy();
    seconds(1.9);
    EXPECT_FALSE(weather().stormBurstOn());
    seconds(0.2);
    EXPECT_TRUE(weather().stormBurstOn());
    seconds(1);
    EXPECT_FALSE(weather().stormBurstOn());
    // Counted from Stormy(), the checks fall at 1.9, 2.1, 3.1 and 5.1 s. The first burst lasts
    // from 2 to 3 s and the next starts at 5, so the pause is measured from a burst's end;
    // measured from its start, the second would run from 4 to 5 and be over at this check.
    seconds(2);
    EXPECT_TRUE(weather().stormBurstOn());
    weather().SunnyDay();
    EXPECT_FALSE(weather().stormBurstOn());
    EXPECT_FALSE(on("StormParticles"));
    // More than a pause and a burst together, so a timer that survived SunnyDay() would have had
    // time to start another burst.
    seconds(5);
    EXPECT_FALSE(weather().stormBurstOn());
}

TEST_F(WeatherFixture, WithoutAGameplayControllerTheBurstSaysWhatIsMissing) {
    std::string text = scene();
    // Cuts from the start of the GC object up to the start of Cam, the comma between them
    // included, so the rest is still valid JSON. This depends on GC standing directly before Cam
    // in scene().
    const size_t from = text.find(R"({"name": "GC")"), to = text.find(R"({"name": "Cam")");
    text.erase(from, to - from);
    // The static pointer could still hold a controller from an earlier scene, and the burst would
    // then find a driving camera after all.
    GameController::Instance = nullptr;
    ASSERT_NO_FATAL_FAILURE(loadText(text));
    weather().StartStormEffects();
    EXPECT_TRUE(on("StormObjs"));
    // A missing camera costs just the shake: the pieces still appear, and the log says once why
    // nothing shakes.
    EXPECT_EQ(count("no driving camera"), 1);
    weather().StopStormEffects();
    EXPECT_FALSE(on("StormObjs"));
}

TEST_F(WeatherFixture, TheNoAdvertNoticeShowsForHalfASecond) {
    ASSERT_NO_FATAL_FAILURE(loadText(scene()));
    weather().ShowNotAdScreen();
    EXPECT_TRUE(shown("NoAd"));
    // 0.45 s and then 0.55 s enclose the half second with a margin of 0.05 s on each side.
    seconds(0.45);
    EXPECT_TRUE(shown("NoAd"));
    seconds(0.1);
    EXPECT_FALSE(shown("NoAd"));
}

}  // namespace
}  // namespace hw::test
