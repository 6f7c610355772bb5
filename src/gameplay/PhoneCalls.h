#pragma once
// Free roam's phone: while its object is active it rings one of its call objects at random
// with the controller's ring tone, 5 seconds after it is enabled and then every 50 seconds,
// each call lasting 5 seconds.

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace hw {

class PhoneCalls : public Component {
public:
    // Empty entries are allowed and skipped.
    std::vector<Ref<GameObject>> gameObjectsToActivate;
    RoutineHandle activationRoutine;

    void onEnabled() override;
    void onDisabled() override;

private:
    Routine StartCalls();
    Routine CallLoop();
};

}  // namespace hw
