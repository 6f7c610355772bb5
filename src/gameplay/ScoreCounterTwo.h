#pragma once
// Counts a label up to the saved coin balance, one coin per frame, then reveals the
// level-complete screen's next button.

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace hw {

class Text;

class ScoreCounterTwo : public Component {
public:
    static inline ScoreCounterTwo* Instance = nullptr;

    int scoreCoins = 0;         // the balance to count to
    int displayScoreCoins = 0;  // the value shown so far
    Ref<Text> scoreUICoins;

    void onCreated() override;
    void onDestroyed() override;

    void StartCountingCoins();

private:
    Routine CountCoins();
    RoutineHandle counting_;
};

}  // namespace hw
