#pragma once
// Scrolls one material slot's main texture sideways through a per-renderer override (running
// lights). LightsOf stops the scrolling where it is; LightsOn carries on from there.

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/render/Material.h"

namespace hw {

class MeshRenderer;

class AnimateMaterialOffset : public Component {
public:
    int materialIndex = 0;
    // Texture widths per second; negative scrolls the other way.
    float speed = 1.f;
    // The renderer on the same object, taken when the component first runs.
    Ref<MeshRenderer> meshRenderer;
    MaterialPropertyBlock propertyBlock;
    // Kept within (-1, 1): the remainder after whole texture widths.
    float currentOffsetX = 0.f;
    RoutineHandle animateRoutine;

    void onFirstRun() override;
    void LightsOf();
    void LightsOn();

private:
    Routine Animate();
};

}  // namespace hw
