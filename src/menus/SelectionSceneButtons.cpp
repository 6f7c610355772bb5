/*
 * Sets up the level choice panel and carries the pick into the gameplay scene. The first run
 * chooses one button layout, collects its children as level buttons, and locks them by the
 * unlocked count kept in the saved state. Unlocks go through unlockLevel, which updates the
 * button, the advert offers, the member count and the stored count together. A pick stays in
 * sLevelNo until Next stores it and starts the load.
 */
#include "menus/SelectionSceneButtons.h"

#include <algorithm>

#include "gameplay/SavedKeys.h"
#include "menus/MainMenuScript.h"
#include "menus/MenuSupport.h"
#include "menus/SceneFlow.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/kit/LevelButton.h"
#include "platform/ui/Toggle.h"

namespace hw {

void SelectionSceneButtons::onFirstRun() {
    SavedState& state = engine().savedState();
    state.setInt(keys::TotalLevels, kLevels);
    // True for an empty list as well as for one whose entries are all unset. The early return then
    // leaves LevelButtons unfilled, and later calls to setButtonLocked do nothing.
    NotUsed = std::none_of(LevelButtonStyleParents.begin(), LevelButtonStyleParents.end(),
                           [](const Ref<GameObject>& p) { return static_cast<bool>(p); });
    if (NotUsed) return;
    for (auto& p : LevelButtonStyleParents)
        if (p) p->setActive(false);
    const int styles = static_cast<int>(LevelButtonStyleParents.size());
    int style = SelectedLevelButtonStyle;
    if (style < 0 || style >= styles || !LevelButtonStyleParents[size_t(style)]) {
        Log::warning("SelectionSceneButtons: there is no button layout {}; using the first one", style);
        // The search is sure to find an entry, because NotUsed has already ruled out a list with
        // nothing set.
        style = static_cast<int>(std::find_if(LevelButtonStyleParents.begin(), LevelButtonStyleParents.end(),
                                              [](const Ref<GameObject>& p) { return static_cast<bool>(p); }) -
                                 LevelButtonStyleParents.begin());
    }
    LevelButtonsParent = LevelButtonStyleParents[size_t(style)];
    LevelButtonsParent->setActive(true);
    TotalLevels = state.getInt(keys::TotalLevels);

    // Zero stands for both an absent key and a value of another type; the branches below tell them
    // apart, so that only the absent one is written over.
    const int stored =
        menus::holdsInt(state, keys::UnlockedLevelsCount) ? state.getInt(keys::UnlockedLevelsCount) : 0;
    if (state.hasKey(keys::UnlockedLevelsCount) && !menus::holdsInt(state, keys::UnlockedLevelsCount)) {
        // Left as it is: the level-complete screen reads and raises it, and an unlock writes a
        // whole number over it.
        Log::warning("Saved \"UnlockedLevelsCount\" is not a whole number; showing level 1 unlocked");
        UnlockedLevelsCount = 1;
    } else if (stored <= 0) {
        if (stored < 0)
            Log::warning("Saved \"UnlockedLevelsCount\" is {}; counting 1 level unlocked", stored);
        UnlockedLevelsCount = 1;
        state.setInt(keys::UnlockedLevelsCount, 1);
    } else {
        UnlockedLevelsCount = stored;
    }

    LevelButtons.assign(size_t(std::max(TotalLevels, 0)), Ref<GameObject>());
    const size_t children = LevelButtonsParent->childCount();
    if (children < LevelButtons.size())
        Log::warning("SelectionSceneButtons: layout '{}' has {} level buttons for {} levels",
                     LevelButtonsParent->name(), children, TotalLevels);
    // The shorter of the two lists sets the limit. Levels without a child keep an empty reference,
    // which setButtonLocked skips, and surplus children are left as they are.
    for (size_t j = 0; j < LevelButtons.size() && j < children; ++j)
        LevelButtons[j] = LevelButtonsParent->child(j);
    // Index j is level j + 1: with a count of 2, indices 0 and 1 open and 2 to 4 lock. A count
    // above the number of levels locks none.
    for (int j = 0; j < TotalLevels; ++j) setButtonLocked(j, j >= UnlockedLevelsCount);
    CheckWatchAds();
}

void SelectionSceneButtons::setButtonLocked(int index, bool locked) {
    if (index < 0 || index >= static_cast<int>(LevelButtons.size()) || !LevelButtons[size_t(index)]) return;
    GameObject& b = *LevelButtons[size_t(index)];
    if (auto* lb = b.getComponent<LevelButton>()) {
        if (locked)
            lb->Lock();
        else
            lb->Unlock();
    }
    if (auto* t = b.getComponent<Toggle>(); t && !locked) t->interactable = true;
}

// With a count of 2, entry 1 is shown, which offers level 3, and the others are hidden.
void SelectionSceneButtons::showWatchAdsFor(int count) {
    // Counts 1 to 4 offer the next level; once every level is unlocked none is offered.
    if (count < 1) return;
    for (size_t k = 0; k < LevelButtons_WatchAds.size(); ++k)
        if (auto& b = LevelButtons_WatchAds[k])
            b->setActive(static_cast<int>(k) == count - 1 && count < kLevels);
}

void SelectionSceneButtons::CheckWatchAds() { showWatchAdsFor(UnlockedLevelsCount); }

// Here n counts from 1, while button indices count from 0. With 4 levels open, n = 2 leaves the
// count at 4 and the offer on level 5.
void SelectionSceneButtons::unlockLevel(int n) {
    setButtonLocked(n - 1, false);
    // An unlock never takes back a level: pressing an older offer keeps the higher count.
    const int count = std::max(UnlockedLevelsCount, n);
    showWatchAdsFor(count);
    UnlockedLevelsCount = count;
    engine().savedState().setInt(keys::UnlockedLevelsCount, count);
}

void SelectionSceneButtons::LevelDidSelected(int no) {
    sLevelNo = no;
    menus::showLoadingInterstitial();
}

void SelectionSceneButtons::NextButtonPressed() {
    // The kept handle makes a second press harmless while the scene loads; the level stored by the
    // first press also stays.
    if (loading_ && !loading_->isDone()) {
        Log::info("SelectionSceneButtons: {} is already loading; Next ignored", scenes::GamePlay);
        return;
    }
    // Stored before the load begins, since the saved state is how the next scene learns the level.
    engine().savedState().setInt(keys::SelectedLevel, sLevelNo);
    loading_ = engine().scenes().loadAsync(scenes::GamePlay);
}

void SelectionSceneButtons::BackButtonPress() { engine().scenes().load(scenes::MainMenu); }

void SelectionSceneButtons::Unlock2ndLevel_WatchAd() {
    menus::showLoadingInterstitial();
    Unlock2ndLevel();
}

void SelectionSceneButtons::Unlock3rdLevel_WatchAd() {
    menus::showLoadingInterstitial();
    Unlock3rdLevel();
}

void SelectionSceneButtons::Unlock4thLevel_WatchAd() {
    menus::showLoadingInterstitial();
    Unlock4thLevel();
}

void SelectionSceneButtons::Unlock5thLevel_WatchAd() { Unlock5thLevel(); }

void SelectionSceneButtons::ShowNotAdScreen() {
    if (MainMenuScript::instance && MainMenuScript::instance->NoAdScreen)
        MainMenuScript::instance->NoAdScreen->setActive(true);
}

}  // namespace hw
