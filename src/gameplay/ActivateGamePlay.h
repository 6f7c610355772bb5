#pragma once
// The hand-back at the end of a cutscene: sits on the cutscene's `levelActiveObj`, which the
// cutscene's timeline (or a skip) activates. It switches the cutscene off, gives the player
// the driving camera and interface again and finishes whichever cutscene was playing.

#include <vector>

#include "platform/core/GameObject.h"

namespace hw {

class ActivateGamePlay : public Component {
public:
    Ref<GameObject> BlackOut;
    Ref<GameObject> CutSceneObj;
    std::vector<Ref<GameObject>> ObjectsToEnable;
    std::vector<Ref<GameObject>> ObjectsToDisable;

    void onEnabled() override;

    void ShowTrafficNow();

private:
    void handBack();
    // Each cutscene ends once: activating its object again (a skip after the timeline's own
    // end, an activation track switching it back on) must not pay or advertise a second time.
    bool handedBack_ = false;
};

}  // namespace hw
