#pragma once
// A plain way to finish a level from the scene: shows the completion objective, then three
// seconds later ends the level through the controller and pays the reward, without the
// animated counters of the controller's own completion.

#include "platform/core/GameObject.h"

namespace hw {

class GameComplete : public Component {
public:
    void showObjective();
    void GameCompleted();
};

}  // namespace hw
