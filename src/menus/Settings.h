#pragma once
// The settings panel (driving control scheme, music and effect volumes, reset, close) and the
// two graphics quality selectors: three buttons stored under "GameQuality" and a toggle group
// stored under "QualityLevel". Quality levels are indices into the engine's presets.

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace hw {

class AudioSource;
class Button;
class Image;
class Slider;
class Toggle;
class ToggleGroup;

class Settings : public Component {
public:
    static inline Settings* Instance = nullptr;

    Ref<GameObject> settingsPanel;
    Ref<Slider> bgMusic;
    Ref<Image> touchBtn, steeringBtn, tiltBtn;
    int controller = 0;
    Ref<AudioSource> bgSource;
    std::vector<Ref<AudioSource>> sounds;
    Ref<GameObject> controlsPanel;
    std::vector<Ref<GameObject>> yellowimg;

    void onFirstRun() override;
    void onDestroyed() override;

    void Touch();
    void Steering();
    void Tilt();
    void Touch_AfterAds();
    void Steering_AfterAds();
    void Tilt_AfterAds();
    void Arrow_WatchAd();
    void Steering_WatchAd();
    void SaveSettings();
    void CloseSettings();
    void ResetSettings();
    void UpdateSoundVolumes(float value);
    void UpdateBackgroundMusicVolume(float value);
    void OnOffVolume(float value);
    void ShowNotAdScreen();
    void HideScreen();

private:
    void highlight(int scheme);
    void applyScheme(int scheme);
};

class QualitySettingsManager : public Component {
public:
    Ref<Button> lowButton, mediumButton, highButton;
    Ref<GameObject> lowSelector, mediumSelector, highSelector;
    static constexpr const char* QUALITY_PREF = "GameQuality";

    void onFirstRun() override;
    void SetQuality(int qualityIndex);
    void ApplyQuality(int qualityIndex);

private:
    int levelCount() const;
};

class QualitySettingsToggleGroup : public Component {
public:
    std::vector<Ref<Toggle>> AllToggles;
    Ref<ToggleGroup> toggleGroup;

    void onFirstRun() override;
    void SetInitialValue();
    void SetValue();
    int GetSelectedToggleIndex() const;
    void ResetToDefault();
};

}  // namespace hw
