#pragma once
// A dog that plays one of its clips at random every `interval` seconds.

#include <string>
#include <vector>

#include "platform/core/GameObject.h"

namespace hw {

class LegacyAnimation;

class RandomDogAnimation : public Component {
public:
    // The clip player on the same object, taken when the component first runs.
    Ref<LegacyAnimation> animationComponent;
    float timer = 0.f;
    float interval = 10.f;
    std::vector<std::string> animationNames;

    void onFirstRun() override;
    void onUpdate() override;

private:
    bool warnedEmpty_ = false;
};

}  // namespace hw
