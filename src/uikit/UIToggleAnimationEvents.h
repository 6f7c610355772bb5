#pragma once
// A view whose toggle plays an animation on every change of value; the loop starts again
// after it.

#include "platform/ui/Toggle.h"
#include "uikit/UIViewAnimationEvents.h"

namespace hw {

class UIToggleAnimationEvents : public UIViewAnimationEvents {
public:
    UIToggleAnimationEvents() {
        StartBehavior = UIViewStartBehavior::ShowOnEnable;
        DisableOnHide = true;
    }

    UIAnimationEvent OnValueChange;
    Ref<Toggle> targetToggle;

    // The new value is not used: every change plays the same animation.
    void targetToggleOnClick(bool toggle);
    void OnAnimationStarted_OnValueChange();
    void OnAnimationCompleted_OnValueChange();

    void onCreated() override;
    // Unlike a plain view, ShowOnStart does nothing here.
    void onFirstRun() override {}
    void onEnabled() override { viewEnabled(); }
    void onDisabled() override { viewDisabled(); }
    void onDestroyed() override;

private:
    Event::ListenerId listener_ = 0;
};

}  // namespace hw
