#include "gameplay/CheckpointManager.h"

#include "gameplay/GameController.h"
#include "platform/core/Log.h"

namespace hw {

void CheckpointManager::onFirstRun() {
    GameObject& root = gameObject();
    checkpoints.assign(root.childCount(), Ref<GameObject>());
    for (size_t i = 0; i < root.childCount(); ++i) {
        GameObject* child = root.child(i);
        if (child->compareTag("CheckPoint"))
            checkpoints[i] = child;
        else
            Log::warning("CheckpointManager on {}: child {} '{}' is not tagged CheckPoint; that "
                         "step of the chain cannot be switched",
                         root.path(), i, child->name());
    }
    for (size_t i = 0; i < checkpoints.size(); ++i)
        if (GameObject* cp = checkpoints[i].get()) cp->setActive(i == 0);
}

void CheckpointManager::OnPlayerCollidedWithCheckpoint(GameObject* checkpoint) {
    int index = -1;
    for (size_t i = 0; checkpoint && i < checkpoints.size(); ++i)
        if (checkpoints[i].get() == checkpoint) {
            index = static_cast<int>(i);
            break;
        }
    // A checkpoint that is not in this chain (or a touch before the chain was built) is
    // ignored; otherwise an empty chain would count it as its last one.
    if (index < 0) return;
    const int count = static_cast<int>(checkpoints.size());
    // The last checkpoint completes the chain whenever it is touched.
    if (index + 1 == count) {
        GameComplete();
        return;
    }
    if (index != currentCheckpointIndex) return;
    if (GameObject* cp = checkpoints[size_t(index)].get()) cp->setActive(false);
    ++currentCheckpointIndex;
    if (GameObject* next = checkpoints[size_t(currentCheckpointIndex)].get()) next->setActive(true);
}

void CheckpointManager::GameComplete() {
    Log::info("Game Complete!");
    GameController* gc = GameController::Instance;
    if (!gc) {
        Log::warning("CheckpointManager on {}: no GameController in this scene; the end cutscene "
                     "cannot start",
                     gameObject().path());
        return;
    }
    gc->isGameCompleted = true;
    gc->EnableEndCutScene();
}

}  // namespace hw
