#pragma once
// When it is switched off, switches the objects of `ToDisable` on (on, whatever its name
// says: scenes use it to bring back what this object covered).

#include <vector>

#include "platform/core/GameObject.h"

namespace hw {

class DisableOnDisable : public Component {
public:
    std::vector<Ref<GameObject>> ToDisable;

    void onDisabled() override;
};

}  // namespace hw
