#pragma once
// Each time it is switched on, grows its object from nothing to `targetScale` at `scaleSpeed`
// (a share of the way per second of game time), then plays its sound.

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace hw {

class ScaleUpWithSound : public Component {
public:
    Vec3 targetScale{1.f};
    float scaleSpeed = 2.f;
    Ref<AudioSource> audioSource;

    void onEnabled() override;

private:
    Routine grow();
    void arrive();
};

}  // namespace hw
