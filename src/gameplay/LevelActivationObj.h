#pragma once
// Sits on each cutscene object of a level. Activating `levelActiveObj` ends the cutscene and
// hands control back to the player; `CutSceneObj` holds the cutscene's timeline player.

#include "platform/core/GameObject.h"

namespace hw {

class LevelActivationObj : public Component {
public:
    Ref<GameObject> levelActiveObj;
    Ref<GameObject> CutSceneObj;
};

}  // namespace hw
