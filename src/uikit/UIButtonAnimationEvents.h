#pragma once
// A view whose button plays an animation on every click; the loop starts again after it.

#include "platform/ui/Button.h"
#include "uikit/UIViewAnimationEvents.h"

namespace hw {

class UIButtonAnimationEvents : public UIViewAnimationEvents {
public:
    UIButtonAnimationEvents() {
        StartBehavior = UIViewStartBehavior::ShowOnEnable;
        DisableOnHide = true;
    }

    UIAnimationEvent OnClick;
    Ref<Button> targetButton;

    void targetButtonOnClick();
    void OnAnimationStarted_OnButtonClick();
    void OnAnimationCompleted_OnButtonClick();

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
