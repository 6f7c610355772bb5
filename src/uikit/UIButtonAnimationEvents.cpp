#include "uikit/UIButtonAnimationEvents.h"

#include "platform/core/Log.h"

namespace hw {

void UIButtonAnimationEvents::onCreated() {
    UIAnimationEventsBase::onCreated();
    targetButton = getComponent<Button>();
    if (!targetButton) {
        Log::error("UIButtonAnimationEvents on '{}': the object has no Button; clicks are not animated",
                   gameObject().path());
        return;
    }
    const Ref<UIButtonAnimationEvents> self(this);
    listener_ = targetButton->onClick.addListener([self] {
        if (auto* s = self.get()) s->targetButtonOnClick();
    });
}

void UIButtonAnimationEvents::onDestroyed() {
    if (Button* b = targetButton.get()) b->onClick.removeListener(listener_);
}

void UIButtonAnimationEvents::targetButtonOnClick() {
    // Stopping a hide half-way would leave the view on and looping, with its hide flag set:
    // it would then refuse both Show and Hide. The hide goes on instead.
    if (isHiding()) return;
    ResetAll();
    if (!OnClick.enabled) return;
    playEntry(OnClick, "OnAnimationStarted_OnButtonClick", "OnAnimationCompleted_OnButtonClick");
}

void UIButtonAnimationEvents::OnAnimationStarted_OnButtonClick() { OnClick.OnAnimationStarted(); }

void UIButtonAnimationEvents::OnAnimationCompleted_OnButtonClick() {
    OnClick.OnAnimationCompleted();
    StartLoop();
}

}  // namespace hw
