#pragma once
// A warning lamp: once a second its material's emission swaps between red and white and its
// point light goes on or off with it.

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/render/AssetRefs.h"

namespace hw {

class ToggleEmissionAndLight : public Component {
public:
    MaterialRef targetMaterial;
    Ref<GameObject> pointLight;
    bool isEmissionOn = false;

    void onEnabled() override;
    void onDisabled() override;

private:
    Routine Toggle(unsigned run);
    // Bumped when switched off: a routine of an earlier run ends at its next step.
    unsigned run_ = 0;
};

}  // namespace hw
