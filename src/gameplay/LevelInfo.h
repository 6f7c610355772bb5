#pragma once
// One story level of the gameplay scene: where the vehicle goes at each stage, the cutscene
// objects, the reward and the checkpoint root. All of it is set in the scene.

#include <string>

#include "platform/core/GameObject.h"

namespace hw {

struct LevelInfo {
    Ref<GameObject> playerPos;
    Ref<GameObject> playerPos_aftertrailerattach;
    Ref<GameObject> playerPos_afterloading;
    Ref<GameObject> playerPos_mid;
    Ref<GameObject> playerPos_end;
    std::string levelObjText;
    Ref<GameObject> levelCutScene_Text;
    int levelTime = 0;
    int LevelRewards = 0;
    Ref<GameObject> levelStartCutScene;
    Ref<GameObject> levelMidCutScene;
    Ref<GameObject> levelEndCutScene;
    Ref<GameObject> levelObject;
    Ref<GameObject> trailerAttachmentObjs;
    Ref<GameObject> levelArrows;
    Ref<GameObject> CheckPoints;
    Ref<GameObject> CheckPointParticles;
    Ref<GameObject> EndParticles;
    Ref<GameObject> FinalCol;
    bool isStartCSOn = false;
    bool isMidCSOn = false;
    bool isEndCSOn = false;
};

}  // namespace hw
