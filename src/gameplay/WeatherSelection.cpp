/*
 * Turns a weather number into scene state. Five short methods each describe their weather as a
 * Look and hand it to apply(), which writes the render settings, lights, effects and poles; the
 * saved choice and the buttons both end there. Two routines run beside it: lightning watches
 * LightSpark and the storm bursts watch applied_, so apply() sets both before it starts either
 * routine. Poles have to be collected before the first weather is applied, because apply()
 * switches only those in the list.
 */
#include "gameplay/WeatherSelection.h"

#include <algorithm>

#include "ads/AdRequests.h"
#include "cameras/CameraShake.h"
#include "gameplay/GameController.h"
#include "gameplay/SavedKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/render/Light.h"
#include "platform/render/LightFlash.h"
#include "platform/render/RenderSettings.h"

namespace hw {

namespace {

constexpr const char* kPoleTag = "Pole";
// Indexed by weather number, so the order has to match the cases in CheckWeather. Only the log
// line in apply() reads it.
constexpr const char* kNames[WeatherSelection::kWeatherCount] = {"sunny day", "night", "rain", "snow",
                                                                 "storm"};

// An unset reference is skipped, so a scene may leave out effects it does not have.
void setActive(const Ref<GameObject>& o, bool on) {
    if (o) o->setActive(on);
}

}  // namespace

// The stored number is taken unchecked here; CheckWeather sorts out values outside 0 to 4.
void WeatherSelection::onFirstRun() {
    selected_Weather = engine().savedState().getInt(keys::SelectedWeather);
    collectPoles();
    invoke("CheckWeather", 0.25f);
}

// Starts from an empty list, so pole entries that came with the scene data are replaced by what
// the search finds.
void WeatherSelection::collectPoles() {
    // Every pole, lit or not: the scene keeps the pole lights of a sunny day switched off,
    // and a search of active objects would find none of them to switch on at night.
    poles.clear();
    // A lambda cannot name itself, so it receives itself as the first argument to recurse.
    // Returning at a destroyed object also skips everything below it.
    auto walk = [&](auto& self, GameObject& o) -> void {
        if (o.isDestroyed()) return;
        if (o.tag() == kPoleTag) poles.emplace_back(&o);
        for (GameObject* c : o.children()) self(self, *c);
    };
    for (GameObject* root : engine().roots()) walk(walk, *root);
}

// With a stored 7, for example, apply() is not called: applied_ stays -1 and neither routine
// starts.
void WeatherSelection::CheckWeather() {
    switch (selected_Weather) {
        case 0: SunnyDay(); break;
        case 1: Night(); break;
        case 2: Rainy(); break;
        case 3: Snowy(); break;
        case 4: Stormy(); break;
        default:
            Log::warning("weather: the stored weather {} is not one of 0 to 4; the scene keeps the weather "
                         "it was built with",
                         selected_Weather);
    }
}

// The weather number must be 0 to 4, since it indexes kNames without a check, and the sky and
// light pointers in the Look must not be null.
void WeatherSelection::apply(int weather, const Look& look) {
    RenderSettings& settings = engine().system<RenderSettings>();
    settings.setSkybox(*look.sky);
    settings.ambientMode = look.trilight ? AmbientMode::Trilight : AmbientMode::Flat;
    // With three colours in the list, weather 3 fails the test 3 < 3 and the colour stays as it
    // is. After a switch, that means the colour the previous weather left behind.
    if (weather < static_cast<int>(ambientColors.size()))
        (look.trilight ? settings.ambientSkyColor : settings.ambientLight) = ambientColors[size_t(weather)];
    if (weather < static_cast<int>(fogColors.size())) settings.fogColor = fogColors[size_t(weather)];
    if (weather < static_cast<int>(fogEndDistances.size())) {
        // An end distance of 500 gives a start of 100.
        settings.fogEndDistance = fogEndDistances[size_t(weather)];
        // Fog thickens from a fifth of the way out.
        settings.fogStartDistance = settings.fogEndDistance * 0.2f;
    }

    // Pointers to the fields, so that the chosen light is found by comparing field addresses. The
    // five fields need different objects: with one object in two fields, the later field would
    // decide its state.
    Ref<GameObject>* lights[] = {&directionalLight_day, &directionalLight_night, &directionalLight_rain,
                                 &directionalLight_snow, &directionalLight_storm};
    for (Ref<GameObject>* l : lights) setActive(*l, l == look.light);
    // The sky follows the light that shines.
    GameObject* shining = look.light->get();
    // Without a light object, or without a Light component on it, the sun reference becomes empty
    // and does not keep pointing at the last weather's light.
    settings.sun = Ref<Light>(shining ? shining->getComponent<Light>() : nullptr);

    // Each pair is written on every change, which also switches off what the previous weather had
    // on.
    setActive(Rain, look.rain);
    setActive(Rain_CM, look.rain);
    setActive(Snow, look.snow);
    setActive(Snow_CM, look.snow);
    setActive(Storm, look.storm);
    setActive(Storm_CM, look.storm);
    // Set before CallSpark below, because the lightning routine tests it before its first flash.
    LightSpark = look.spark;
    // A storm passes -1, so the poles stay lit after a night and dark after a sunny day.
    if (look.poles >= 0) setPoles(look.poles == 1);
    // Has to be 4 before the burst routine starts, since its loop runs only while that holds.
    applied_ = weather;
    Log::info("weather: {}", kNames[weather]);
    if (look.spark) CallSpark();

    // The storm's bursts come and go with the storm.
    if (weather == 4) {
        // Choosing the storm again while the routine runs keeps its current wait and does not
        // restart it.
        if (stormBurstEvery > 0.f && !isRoutineRunning(bursts_)) bursts_ = startRoutine(stormBursts());
    } else {
        stopRoutine(bursts_);
        // A routine stopped in the middle of a burst never reaches its own StopStormEffects, so
        // the burst is ended here.
        if (burstOn_) StopStormEffects();
    }
}

void WeatherSelection::SunnyDay() {
    apply(0, {&day_Skybox, true, &directionalLight_day, false, false, false, false, 0});
}
void WeatherSelection::Night() {
    apply(1, {&night_Skybox, false, &directionalLight_night, false, false, false, false, 1});
}
// Rain and storm are the two weathers that ask for lightning.
void WeatherSelection::Rainy() {
    apply(2, {&rain_Skybox, false, &directionalLight_rain, true, false, false, true, 1});
}
void WeatherSelection::Snowy() {
    apply(3, {&snow_Skybox, false, &directionalLight_snow, false, true, false, false, 1});
}
void WeatherSelection::Stormy() {
    apply(4, {&storm_Skybox, true, &directionalLight_storm, false, false, true, true, -1});
}

// The weather is applied as soon as the ad call returns; no result of the ad is looked at. The
// other four work the same way.
void WeatherSelection::SunnyDay_WatchAd() {
    ads::showLoadingInterstitial();
    SunnyDay();
}
void WeatherSelection::Night_WatchAd() {
    ads::showLoadingInterstitial();
    Night();
}
void WeatherSelection::Rainy_WatchAd() {
    ads::showLoadingInterstitial();
    Rainy();
}
void WeatherSelection::Snowy_WatchAd() {
    ads::showLoadingInterstitial();
    Snowy();
}
void WeatherSelection::Stormy_WatchAd() {
    ads::showLoadingInterstitial();
    Stormy();
}

void WeatherSelection::setPoles(bool on) {
    for (const Ref<GameObject>& p : poles) setActive(p, on);
}
// Both bypass apply(), so the setting lasts until a weather that sets the poles itself is chosen.
void WeatherSelection::ActivatePolesLightShadows() { setPoles(true); }
void WeatherSelection::DeactivatePolesLightShadows() { setPoles(false); }

void WeatherSelection::flash(const Ref<GameObject>& light, bool on) {
    if (!light) return;
    if (auto* f = light->getComponent<LightFlash>()) f->setEnabled(on);
}

// Going from rain to sun and back within one cycle lets the same routine carry on, because it
// never sees LightSpark false.
void WeatherSelection::CallSpark() {
    // One routine flashes both lights; a second one would double every flash.
    if (isRoutineRunning(spark_)) return;
    spark_ = startRoutine(lightning());
}

Routine WeatherSelection::lightning() {
    // Looked at once a cycle: a weather without lightning ends it at most a cycle later.
    while (LightSpark) {
        // Both lights take their turn whichever weather is on. Each takes 1 + 5 + 0.1 seconds, so
        // a full cycle lasts 12.2 seconds.
        for (Ref<GameObject>* light : {&directionalLight_rain, &directionalLight_storm}) {
            flash(*light, true);
            co_await wait::realSeconds(1);
            flash(*light, false);
            co_await wait::realSeconds(5);
            flash(*light, true);
            co_await wait::realSeconds(0.1);
            flash(*light, false);
        }
    }
}

// The wait comes first, so a storm opens calm. With 20 seconds between bursts and a length of 6,
// bursts begin at 20, 46 and 72 seconds.
Routine WeatherSelection::stormBursts() {
    while (applied_ == 4) {
        co_await wait::seconds(stormBurstEvery);
        // The weather may have changed during the wait.
        if (applied_ != 4) break;
        StartStormEffects();
        co_await wait::seconds(stormBurstLength);
        StopStormEffects();
    }
}

void WeatherSelection::StartStormEffects() {
    setActive(StormObjs_Before, true);
    setActive(StormParticles, true);
    if (StormSound) StormSound->Play();
    engine().vibrate();
    // Marked before the camera is looked up, so a burst without a camera shake still counts as on
    // and gets ended by apply().
    burstOn_ = true;
    GameController* gc = GameController::Instance;
    CameraShake* shake = gc && gc->DriveCam_Obj ? gc->DriveCam_Obj->getComponent<CameraShake>() : nullptr;
    if (!shake) {
        Log::warning("weather: the storm burst has no driving camera with a CameraShake to shake");
        return;
    }
    shake->setEnabled(true);
    shake->ShakeCamera();
}

// Called by the burst routine, and by apply() when a burst is cut short. A missing camera is
// passed over without a second warning.
void WeatherSelection::StopStormEffects() {
    setActive(StormObjs_Before, false);
    setActive(StormParticles, false);
    if (StormSound) StormSound->Stop();
    burstOn_ = false;
    GameController* gc = GameController::Instance;
    if (CameraShake* shake = gc && gc->DriveCam_Obj ? gc->DriveCam_Obj->getComponent<CameraShake>() : nullptr)
        shake->setEnabled(false);
}

// The hiding call is scheduled even without a screen to show; HideScreen looks the controller up
// again and then does nothing.
void WeatherSelection::ShowNotAdScreen() {
    if (GameController* gc = GameController::Instance; gc && gc->NoAdScreen) gc->NoAdScreen->setActive(true);
    invoke("HideScreen", 0.5f);
}

void WeatherSelection::HideScreen() {
    if (GameController* gc = GameController::Instance; gc && gc->NoAdScreen) gc->NoAdScreen->setActive(false);
}

// Running state such as applied_ and burstOn_ is not registered, so it starts from the defaults in
// the header. Later calls return at once.
void registerWeatherTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    using W = WeatherSelection;
    TypeRegistry::instance()
        .component<W>("WeatherSelection")
        .field(HW_MEMBER(W::selected_Weather))
        .field(HW_MEMBER(W::poles))
        .field(HW_MEMBER(W::day_Skybox))
        .field(HW_MEMBER(W::night_Skybox))
        .field(HW_MEMBER(W::rain_Skybox))
        .field(HW_MEMBER(W::snow_Skybox))
        .field(HW_MEMBER(W::storm_Skybox))
        .field(HW_MEMBER(W::directionalLight_day))
        .field(HW_MEMBER(W::directionalLight_night))
        .field(HW_MEMBER(W::directionalLight_rain))
        .field(HW_MEMBER(W::directionalLight_snow))
        .field(HW_MEMBER(W::directionalLight_storm))
        .field(HW_MEMBER(W::Rain))
        .field(HW_MEMBER(W::Rain_CM))
        .field(HW_MEMBER(W::Snow))
        .field(HW_MEMBER(W::Snow_CM))
        .field(HW_MEMBER(W::Storm))
        .field(HW_MEMBER(W::Storm_CM))
        .field(HW_MEMBER(W::LightSpark))
        .field(HW_MEMBER(W::StormObjs_Before))
        .field(HW_MEMBER(W::StormParticles))
        .field(HW_MEMBER(W::StormSound))
        .field(HW_MEMBER(W::ambientColors))
        .field(HW_MEMBER(W::fogColors))
        .field(HW_MEMBER(W::fogEndDistances))
        .field(HW_MEMBER(W::stormBurstEvery))
        .field(HW_MEMBER(W::stormBurstLength))
        .op(HW_MEMBER(W::CheckWeather))
        .op(HW_MEMBER(W::SunnyDay))
        .op(HW_MEMBER(W::Night))
        .op(HW_MEMBER(W::Rainy))
        .op(HW_MEMBER(W::Snowy))
        .op(HW_MEMBER(W::Stormy))
        .op(HW_MEMBER(W::SunnyDay_WatchAd))
        .op(HW_MEMBER(W::Night_WatchAd))
        .op(HW_MEMBER(W::Rainy_WatchAd))
        .op(HW_MEMBER(W::Snowy_WatchAd))
        .op(HW_MEMBER(W::Stormy_WatchAd))
        .op(HW_MEMBER(W::StartStormEffects))
        .op(HW_MEMBER(W::StopStormEffects))
        .op(HW_MEMBER(W::ActivatePolesLightShadows))
        .op(HW_MEMBER(W::DeactivatePolesLightShadows))
        .op(HW_MEMBER(W::CallSpark))
        .op(HW_MEMBER(W::ShowNotAdScreen))
        .op(HW_MEMBER(W::HideScreen));
}

}  // namespace hw
