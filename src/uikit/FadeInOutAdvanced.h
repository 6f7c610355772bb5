#pragma once
// Fades its object in and out `Count` times (at least once) through the kit's fader: visible
// for `VisibleDuration` each time, `FadeDuration` between a fade-out and the next fade-in,
// the first fade-in `StartDelay` after the first run. Optionally destroys the object after
// the last fade-out.

#include "platform/core/GameObject.h"
#include "platform/kit/Fader.h"
#include "platform/ui/CanvasGroup.h"

namespace hw {

class FadeInOutAdvanced : public Component {
public:
    Ref<CanvasGroup> Canvas_Group;
    float StartDelay = 1.f;
    float VisibleDuration = 2.f;
    float FadeDuration = 1.f;
    Ref<Fader> Fade;
    bool SelfDestructAfter = false;
    int Count = 0;
    int currentCount = 0;

    void FadeInOut();
    void FadeOutIn();

    void onFirstRun() override;
};

}  // namespace hw
