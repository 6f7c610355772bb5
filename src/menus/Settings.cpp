/*
 * Applies the player's control scheme, volumes and graphics quality to the engine, and keeps them
 * in the saved state. In the settings panel a scheme button changes only the pick and its
 * highlight; SaveSettings, also reached by closing the panel, passes the pick to the driving
 * controls and stores it. Volume changes take effect and are stored at once. The two quality
 * selectors keep separate keys but set the same engine quality level, so the one applied last
 * decides what is seen.
 */
#include "menus/Settings.h"

#include <algorithm>

#include "gameplay/GameController.h"
#include "gameplay/GameplayScreensHandler.h"
#include "menus/MenuSupport.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/QualitySettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/vehicle/DrivingControls.h"

namespace hw {

namespace {

constexpr const char* kFirst = "First";
constexpr const char* kMusic = "bgMusic";
constexpr const char* kSound = "Sound";
constexpr const char* kController = "Controller";
constexpr const char* kSwapControl = "SwapControl";
constexpr const char* kQualityLevel = "QualityLevel";

// An unset reference is skipped, so callers may pass optional scene objects without testing them.
void setActive(const Ref<GameObject>& o, bool on) {
    if (o) o->setActive(on);
}

}  // namespace

// ---- Settings ----

void Settings::onFirstRun() {
    Instance = this;
    sounds.clear();
    for (AudioSource* s : engine().findObjectsOfType<AudioSource>(true)) sounds.emplace_back(s);
    SavedState& state = engine().savedState();
    // The marker limits the starting music volume to the first run ever; later runs keep what the
    // player stored. It has to come before the read of the music volume below.
    if (state.getInt(kFirst) == 0) {
        state.setInt(kFirst, 1);
        state.setFloat(kMusic, 0.5f);
    }
    const float music = state.getFloat(kMusic);
    // Set without notifying, because the value has just come from the store and needs no writing
    // back.
    if (bgMusic) bgMusic->setValueWithoutNotify(music);
    if (bgSource) bgSource->setVolume(music);
    if (bgMusic) {
        // The listener holds a checked reference rather than a bare this, so a slider that
        // outlives the panel does not call into a destroyed component.
        Ref<Settings> self(this);
        bgMusic->onValueChanged.addListener([self](const OpArg& v) {
            if (self && std::holds_alternative<float>(v))
                self->UpdateBackgroundMusicVolume(std::get<float>(v));
        });
    }
    applyScheme(0);
    highlight(0);
}

void Settings::onDestroyed() {
    // Cleared only while it still points here: if another panel has already registered itself,
    // destroying this one must not wipe that registration.
    if (Instance == this) Instance = nullptr;
}

// Lights the entry whose index equals the scheme and darkens the rest; an index past the list
// darkens them all.
void Settings::highlight(int scheme) {
    for (size_t i = 0; i < yellowimg.size(); ++i) setActive(yellowimg[i], int(i) == scheme);
}

// Keeps the member, the driving controls and the stored value in step. The clamp comes first so
// that all three receive the same number: 5 becomes 2 everywhere.
void Settings::applyScheme(int scheme) {
    controller = std::clamp(scheme, 0, 2);
    engine().system<DrivingControls>().setControlScheme(controller);
    engine().savedState().setInt(kController, controller);
}

// Changes the pick and the highlight only. The driving controls and the store follow when
// SaveSettings runs, as is also true of Steering and Tilt.
void Settings::Touch() {
    controller = 0;
    highlight(0);
}
void Settings::Steering() {
    controller = 1;
    highlight(1);
}
void Settings::Tilt() {
    controller = 2;
    highlight(2);
}
void Settings::Touch_AfterAds() {
    Touch();
    SaveSettings();
}
void Settings::Steering_AfterAds() {
    Steering();
    SaveSettings();
}
void Settings::Tilt_AfterAds() {
    Tilt();
    SaveSettings();
}

void Settings::Arrow_WatchAd() {
    menus::showLoadingInterstitial();
    Touch_AfterAds();
}

void Settings::Steering_WatchAd() {
    menus::showLoadingInterstitial();
    Steering_AfterAds();
}

void Settings::SaveSettings() { applyScheme(controller); }

// The pick is saved before the time scale is restored, so a resumed game already runs with the
// chosen controls.
void Settings::CloseSettings() {
    setActive(settingsPanel, false);
    SaveSettings();
    // A game paused behind the panel stays paused until its own resume button.
    const auto* screens = engine().findObjectOfType<GameplayScreensHandler>();
    const bool pauseOpen = screens && screens->PauseScreen && screens->PauseScreen->activeInHierarchy();
    if (!pauseOpen) engine().time().setTimeScale(1.f);
    menus::showLoadingInterstitial();
    menus::hideBanner(2);
}

// Returns the panel to scheme 0 and full volume. Music goes to 1 here, not to the 0.5 given on the
// first run.
void Settings::ResetSettings() {
    SavedState& state = engine().savedState();
    applyScheme(0);
    state.setInt(kSwapControl, 0);
    // The picked scheme and its highlight go back with the stored one, so a later close does
    // not store the old pick again.
    highlight(0);
    if (touchBtn) touchBtn->color = Color{1, 0, 0, 1};
    if (steeringBtn)
        if (GameObject* c = steeringBtn->gameObject().child(0)) c->setActive(false);
    state.setFloat(kMusic, 1.f);
    state.setFloat(kSound, 1.f);
    // The store already holds 1, so the slider moves without calling its listener.
    if (bgMusic) bgMusic->setValueWithoutNotify(1.f);
    for (const Ref<AudioSource>& s : sounds)
        if (s) s->setVolume(1.f);
    if (bgSource) bgSource->setVolume(1.f);
    state.save();
}

void Settings::UpdateSoundVolumes(float value) {
    for (const Ref<AudioSource>& s : sounds) {
        // The list gathered at the start can include the music source; skipping it keeps the
        // effects volume from changing the music.
        if (!s || s == bgSource) continue;
        s->setVolume(value);
        Log::info("{} volume {}", s->gameObject().name(), s->volume);
    }
    engine().savedState().setFloat(kSound, value);
}

void Settings::UpdateBackgroundMusicVolume(float value) {
    if (bgSource) bgSource->setVolume(value);
    engine().savedState().setFloat(kMusic, value);
}

void Settings::OnOffVolume(float value) {
    engine().savedState().setFloat(kMusic, value);
    if (bgSource) bgSource->setVolume(value);
}

void Settings::ShowNotAdScreen() {
    if (GameController* gc = GameController::Instance; gc && gc->NoAdScreen) gc->NoAdScreen->setActive(true);
    // The call is made by method name, so renaming HideScreen means changing this text too.
    invoke("HideScreen", 0.5f);
}

void Settings::HideScreen() {
    // The controller is looked up afresh because half a second has passed and the earlier one may
    // be gone.
    if (GameController* gc = GameController::Instance; gc && gc->NoAdScreen) gc->NoAdScreen->setActive(false);
}

// ---- QualitySettingsManager ----

int QualitySettingsManager::levelCount() const {
    return static_cast<int>(engine().system<QualitySettings>().levels().size());
}

void QualitySettingsManager::onFirstRun() {
    SavedState& state = engine().savedState();
    if (!state.hasKey(QUALITY_PREF)) {
        state.setInt(QUALITY_PREF, 2);
        state.save();
    }
    // The fallback is the third preset, or the last one when there are fewer. With two presets a
    // stored 2 lies outside 0..1, so level 1 is applied and the stored 2 stays.
    ApplyQuality(menus::storedIndex(state, QUALITY_PREF, 0, levelCount(), std::min(2, levelCount() - 1),
                                    "quality level"));
    Ref<QualitySettingsManager> self(this);
    const Ref<Button>* buttons[] = {&lowButton, &mediumButton, &highButton};
    // The position in the array is the quality index: low is 0, medium 1, high 2. The lambda
    // copies i, since the loop variable is gone by the time of a click.
    for (int i = 0; i < 3; ++i)
        if (*buttons[i])
            (*buttons[i])->onClick.addListener([self, i] {
                if (self) self->SetQuality(i);
            });
}

// Clamped before storing, so the saved index names an existing preset: with two presets, the high
// button stores and applies 1.
void QualitySettingsManager::SetQuality(int qualityIndex) {
    qualityIndex = std::clamp(qualityIndex, 0, levelCount() - 1);
    engine().savedState().setInt(QUALITY_PREF, qualityIndex);
    engine().savedState().save();
    ApplyQuality(qualityIndex);
}

void QualitySettingsManager::ApplyQuality(int qualityIndex) {
    engine().system<QualitySettings>().setQualityLevel(qualityIndex, true);
    // The selectors follow the level the engine reports back, not the one asked for. A level above
    // 2 lights none of them.
    const int applied = engine().system<QualitySettings>().level();
    setActive(lowSelector, applied == 0);
    setActive(mediumSelector, applied == 1);
    setActive(highSelector, applied == 2);
}

// ---- QualitySettingsToggleGroup ----

void QualitySettingsToggleGroup::onFirstRun() {
    // Runs before the listeners are added, so switching on the stored toggle cannot call SetValue
    // through them; SetInitialValue calls it itself.
    SetInitialValue();
    // A toggle switched on by the player selects its level.
    Ref<QualitySettingsToggleGroup> self(this);
    for (const Ref<Toggle>& t : AllToggles)
        if (t)
            t->onValueChanged.addListener([self](const OpArg& v) {
                // Only a switch to on counts. The toggle going off is ignored, as the newly chosen
                // one brings its own event.
                if (self && std::holds_alternative<bool>(v) && std::get<bool>(v)) self->SetValue();
            });
}

void QualitySettingsToggleGroup::SetInitialValue() {
    SavedState& state = engine().savedState();
    if (!state.hasKey(kQualityLevel)) state.setInt(kQualityLevel, 1);
    const int count = static_cast<int>(AllToggles.size());
    // Without toggles there is no valid range for the clamp below, and the stored level stays as
    // it is.
    if (count == 0) return;
    // A stored index beyond the toggles (an older build with more levels) selects the
    // nearest one, which SetValue then stores.
    int stored = state.getInt(kQualityLevel, 1);
    if (stored < 0 || stored >= count) {
        // With three toggles, a stored 4 becomes 2 and a stored -1 becomes 0.
        const int clamped = std::clamp(stored, 0, count - 1);
        Log::warning("Quality toggles: stored quality level {} is not one of 0 to {}; showing {}", stored,
                     count - 1, clamped);
        stored = clamped;
    }
    if (AllToggles[size_t(stored)]) AllToggles[size_t(stored)]->setIsOn(true);
    SetValue();
}

void QualitySettingsToggleGroup::SetValue() {
    const int i = GetSelectedToggleIndex();
    if (i < 0) return;  // no toggle on: keep what is stored and applied
    engine().savedState().setInt(kQualityLevel, i);
    engine().system<QualitySettings>().setQualityLevel(i, true);
}

// The first toggle that is on wins. Unset entries are passed over but still take up an index, so a
// toggle's place in the list remains its quality level.
int QualitySettingsToggleGroup::GetSelectedToggleIndex() const {
    for (size_t i = 0; i < AllToggles.size(); ++i)
        if (AllToggles[i] && AllToggles[i]->isOn) return static_cast<int>(i);
    return -1;
}

// Index 1 is also the level stored when the key is absent. With fewer than two toggles, the one
// that is on is simply stored and applied again.
void QualitySettingsToggleGroup::ResetToDefault() {
    if (AllToggles.size() > 1 && AllToggles[1]) AllToggles[1]->setIsOn(true);
    SetValue();
}

}  // namespace hw
