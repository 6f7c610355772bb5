#pragma once
// Eases its object to a place behind and above a target and turns it to look at the target.
// Runs after every frame update, so it sees where the target ended up this frame.

#include "platform/core/GameObject.h"

namespace hw {

class FollowCamera : public Component {
public:
    // What to follow; the camera stays where it is while this is unset.
    Ref<GameObject> target;
    float distance = 5.f;
    float height = 2.f;
    // Blend rates per second.
    float rotationDamping = 5.f;
    float positionDamping = 5.f;

    void onLateUpdate() override;
};

}  // namespace hw
