#pragma once
// One chain of checkpoints: the children of its object, reached strictly in order. Only the
// checkpoint to reach next is active; touching the last one ends the level.

#include <vector>

#include "platform/core/GameObject.h"

namespace hw {

class AudioSource;

class CheckpointManager : public Component {
public:
    std::vector<Ref<GameObject>> checkpoints;
    int currentCheckpointIndex = 0;
    Ref<AudioSource> CP_ClearSound;

    void onFirstRun() override;

    // Called by the vehicle with the checkpoint object it drove into.
    void OnPlayerCollidedWithCheckpoint(GameObject* checkpoint);
    void GameComplete();
};

}  // namespace hw
