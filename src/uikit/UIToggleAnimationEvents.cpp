#include "uikit/UIToggleAnimationEvents.h"

#include "platform/core/Log.h"

namespace hw {

void UIToggleAnimationEvents::onCreated() {
    UIAnimationEventsBase::onCreated();
    targetToggle = getComponent<Toggle>();
    if (!targetToggle) {
        Log::error("UIToggleAnimationEvents on '{}': the object has no Toggle; changes are not animated",
                   gameObject().path());
        return;
    }
    const Ref<UIToggleAnimationEvents> self(this);
    listener_ = targetToggle->onValueChanged.addListener([self](const OpArg& value) {
        auto* s = self.get();
        if (!s) return;
        const bool* on = std::get_if<bool>(&value);
        s->targetToggleOnClick(on ? *on : false);
    });
}

void UIToggleAnimationEvents::onDestroyed() {
    if (Toggle* t = targetToggle.get()) t->onValueChanged.removeListener(listener_);
}

void UIToggleAnimationEvents::targetToggleOnClick(bool /*toggle*/) {
    // As for a button: a hide under way is not cut short.
    if (isHiding()) return;
    ResetAll();
    if (!OnValueChange.enabled) return;
    playEntry(OnValueChange, "OnAnimationStarted_OnValueChange", "OnAnimationCompleted_OnValueChange");
}

void UIToggleAnimationEvents::OnAnimationStarted_OnValueChange() { OnValueChange.OnAnimationStarted(); }

void UIToggleAnimationEvents::OnAnimationCompleted_OnValueChange() {
    OnValueChange.OnAnimationCompleted();
    StartLoop();
}

}  // namespace hw
