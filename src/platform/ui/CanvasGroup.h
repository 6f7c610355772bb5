#pragma once
// Group settings for everything under an object: opacity, whether its controls take clicks
// and whether its graphics catch clicks at all.

#include "platform/core/GameObject.h"

namespace hw {

class CanvasGroup : public Component {
public:
    float alpha = 1.f;
    // Off: every control below is treated as not interactable.
    bool interactable = true;
    // Off: clicks pass through the graphics below to whatever lies under them.
    bool blocksRaycasts = true;
    // The groups above this one have no say below it.
    bool ignoreParentGroups = false;
};

// The combined effect of the enabled groups on an object and its parents.
struct CanvasGroupState {
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
};
CanvasGroupState canvasGroupStateOf(const GameObject& object);

}  // namespace hw
