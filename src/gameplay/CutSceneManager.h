#pragma once
// The paid cutscene skip of the gameplay scene: the skip button waits half a second, shows
// the loading interstitial and hands the cutscene back two seconds of game time later, so the
// hand-back does not show a second advert. Also the "no advert" notice of the skip.

#include <vector>

#include "platform/core/GameObject.h"

namespace hw {

class Text;

class CutSceneManager : public Component {
public:
    static inline CutSceneManager* Instance = nullptr;

    Ref<Text> TimelineText;
    // A paid skip is under way: the hand-back leaves the interstitial out.
    bool isSkipPressed = false;

    // Per level (L1..L5) and cutscene (SCS start, MCS mid, ECS end); kept for the scenes,
    // nothing switches them.
    std::vector<Ref<GameObject>> objectsToEnableForL1_SCS, objectsToDisableForL1_SCS;
    std::vector<Ref<GameObject>> objectsToEnableForL1_MCS, objectsToDisableForL1_MCS;
    std::vector<Ref<GameObject>> objectsToEnableForL1_ECS, objectsToDisableForL1_ECS;
    std::vector<Ref<GameObject>> objectsToEnableForL2_SCS, objectsToDisableForL2_SCS;
    std::vector<Ref<GameObject>> objectsToEnableForL2_MCS, objectsToDisableForL2_MCS;
    std::vector<Ref<GameObject>> objectsToEnableForL2_ECS, objectsToDisableForL2_ECS;
    std::vector<Ref<GameObject>> objectsToEnableForL3_SCS, objectsToDisableForL3_SCS;
    std::vector<Ref<GameObject>> objectsToEnableForL3_MCS, objectsToDisableForL3_MCS;
    std::vector<Ref<GameObject>> objectsToEnableForL3_ECS, objectsToDisableForL3_ECS;
    std::vector<Ref<GameObject>> objectsToEnableForL4_SCS, objectsToDisableForL4_SCS;
    std::vector<Ref<GameObject>> objectsToEnableForL4_MCS, objectsToDisableForL4_MCS;
    std::vector<Ref<GameObject>> objectsToEnableForL4_ECS, objectsToDisableForL4_ECS;
    std::vector<Ref<GameObject>> objectsToEnableForL5_SCS, objectsToDisableForL5_SCS;
    std::vector<Ref<GameObject>> objectsToEnableForL5_MCS, objectsToDisableForL5_MCS;
    std::vector<Ref<GameObject>> objectsToEnableForL5_ECS, objectsToDisableForL5_ECS;

    void onFirstRun() override;
    void onDestroyed() override;

    void SkipCSButtonPressed();
    void SkipCutscene_WatchAd();
    void SkipCutscene_AfterDelay();
    void SkipCutscene();
    void ShowNotAdScreen();
    void HideScreen();
    void ShowNotAdScreen_OkClicked();
};

}  // namespace hw
