#pragma once
// Destroys its object once it has run for `destroyTime` seconds of game time (counted while
// it is on; switching it off and on does not start the count again).

#include "platform/core/GameObject.h"

namespace hw {

class destroyAfter : public Component {
public:
    float destroyTime = 5.f;
    float timer = 0.f;

    void onUpdate() override;
};

}  // namespace hw
