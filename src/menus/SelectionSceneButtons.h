#pragma once
// The level choice panel: five level buttons locked or unlocked by the stored count, the one
// watch-advert button that sits on the next locked level, the pick, and Next into the
// gameplay scene.

#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace hw {

class AsyncSceneLoad;

class SelectionSceneButtons : public Component {
public:
    int sLevelNo = 0;
    int TotalLevels = 10;
    Ref<GameObject> LevelButtonsParent;
    std::vector<Ref<GameObject>> LevelButtons;
    // Entry k unlocks level k + 2 (the second to the fifth level).
    std::vector<Ref<GameObject>> LevelButtons_WatchAds;
    int UnlockedLevelsCount = 0;
    std::vector<Ref<GameObject>> LevelButtonStyleParents;
    int SelectedLevelButtonStyle = 0;
    bool NotUsed = true;

    static constexpr int kLevels = 5;

    void onFirstRun() override;

    void LevelDidSelected(int no);
    void NextButtonPressed();
    void BackButtonPress();
    void Unlock2ndLevel_WatchAd();
    void Unlock3rdLevel_WatchAd();
    void Unlock4thLevel_WatchAd();
    void Unlock5thLevel_WatchAd();
    void Unlock2ndLevel() { unlockLevel(2); }
    void Unlock3rdLevel() { unlockLevel(3); }
    void Unlock4thLevel() { unlockLevel(4); }
    void Unlock5thLevel() { unlockLevel(5); }
    void CheckWatchAds();
    void ShowNotAdScreen();

private:
    void unlockLevel(int n);
    void showWatchAdsFor(int count);
    void setButtonLocked(int index, bool locked);
    std::shared_ptr<AsyncSceneLoad> loading_;
};

}  // namespace hw
