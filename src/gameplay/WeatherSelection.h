#pragma once
// The gameplay scene's weather. A quarter second after the scene starts it applies the
// weather chosen in the main menu ("SelectedWeather": 0 sunny day, 1 night, 2 rain, 3 snow,
// 4 storm): the sky, the ambient lighting mode, the one active sun or moon light, the rain,
// snow and storm effects, the street-pole lights tagged "Pole" and, for rain and storm, a
// lightning routine that flashes the rain and storm lights (their LightFlash components) on
// real time. Buttons switch the weather directly, with or without an interstitial in front.
// The storm burst (storm objects and particles, the storm sound, one vibration and a shake
// of the driving camera) comes every `stormBurstEvery` seconds while the storm lasts and
// ends with the storm.

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/render/AssetRefs.h"

namespace hw {

class AudioSource;

class WeatherSelection : public Component {
public:
    static constexpr int kWeatherCount = 5;

    int selected_Weather = 0;
    std::vector<Ref<GameObject>> poles;
    MaterialRef day_Skybox, night_Skybox, rain_Skybox, snow_Skybox, storm_Skybox;
    Ref<GameObject> directionalLight_day, directionalLight_night, directionalLight_rain,
        directionalLight_snow, directionalLight_storm;
    Ref<GameObject> Rain, Rain_CM;
    Ref<GameObject> Snow, Snow_CM;
    Ref<GameObject> Storm, Storm_CM;
    bool LightSpark = true;
    Ref<GameObject> StormObjs_Before;
    Ref<GameObject> StormParticles;
    Ref<AudioSource> StormSound;
    // The look of each weather beyond its sky and light, by weather index; a weather past
    // the end of a list leaves that setting as the scene has it. The ambient colour goes to
    // the mode the weather uses (the sky colour in trilight, the single colour in flat).
    std::vector<Color> ambientColors;
    std::vector<Color> fogColors;
    // Where the fog closes in (it starts a fifth of the way there).
    std::vector<float> fogEndDistances;
    // Seconds of storm before each burst (0: no burst of its own), and how long one lasts.
    float stormBurstEvery = 0.f;
    float stormBurstLength = 6.f;

    void onFirstRun() override;

    void CheckWeather();
    void SunnyDay();
    void Night();
    void Rainy();
    void Snowy();
    void Stormy();
    void SunnyDay_WatchAd();
    void Night_WatchAd();
    void Rainy_WatchAd();
    void Snowy_WatchAd();
    void Stormy_WatchAd();
    void StartStormEffects();
    void StopStormEffects();
    void ActivatePolesLightShadows();
    void DeactivatePolesLightShadows();
    // Starts the lightning routine unless one is running already.
    void CallSpark();
    void ShowNotAdScreen();
    void HideScreen();

    // The weather applied last (-1 before the first).
    int applied() const { return applied_; }
    bool lightningRunning() const { return isRoutineRunning(spark_); }
    bool stormBurstOn() const { return burstOn_; }

private:
    struct Look {
        const MaterialRef* sky;
        bool trilight;
        Ref<GameObject>* light;
        bool rain, snow, storm, spark;
        int poles;  // 1 on, 0 off, -1 left as they are
    };
    void apply(int weather, const Look& look);
    void collectPoles();
    void setPoles(bool on);
    void flash(const Ref<GameObject>& light, bool on);
    Routine lightning();
    Routine stormBursts();

    int applied_ = -1;
    RoutineHandle spark_;
    RoutineHandle bursts_;
    bool burstOn_ = false;
};

void registerWeatherTypes();

}  // namespace hw
