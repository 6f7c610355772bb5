#pragma once
// After every frame's updates: once every object of `ToCheck` is switched on (its own flag),
// switches every object of `ToEnable` on, and destroys its own object if `SelfDestructAfter`.
// Empty slots are skipped; an empty `ToCheck` counts as all on.

#include <vector>

#include "platform/core/GameObject.h"

namespace hw {

class EnableWhenAllEnable : public Component {
public:
    std::vector<Ref<GameObject>> ToCheck;
    std::vector<Ref<GameObject>> ToEnable;
    bool SelfDestructAfter = false;

    void onLateUpdate() override;
};

}  // namespace hw
