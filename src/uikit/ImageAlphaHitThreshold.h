#pragma once
// Lets touches on the see-through parts of its image pass: pixels below half opacity do not
// catch clicks.

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

namespace hw {

class ImageAlphaHitThreshold : public Component {
public:
    static constexpr float kThreshold = 0.5f;

    Ref<Image> theButton;
    // Kept for the scenes that set it; the threshold applied is always kThreshold.
    float MinimumThreshold = 0.f;

    void onFirstRun() override;
};

}  // namespace hw
