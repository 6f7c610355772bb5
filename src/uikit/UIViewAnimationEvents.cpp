#include "uikit/UIViewAnimationEvents.h"

#include "platform/core/Log.h"

namespace hw {

void UIViewAnimationEvents::ApplyDefaults() {
    Loop.loopType = 2;
    OnShow.loopType = 0;
    OnHide.loopType = 0;
    OnShow.SetLoopEditable(false);
    OnHide.SetLoopEditable(false);
}

void UIViewAnimationEvents::Show() {
    if (Shown) return;
    Shown = true;
    DidHide = false;
    // Switching an inactive object on runs the enable steps here and now.
    gameObject().setActive(true);
    ResetAll();
    if (!OnShow.enabled) {
        StartLoop();
        return;
    }
    playEntry(OnShow, "OnAnimationStarted_OnShow", "OnAnimationCompleted_OnShow");
}

void UIViewAnimationEvents::StartLoop() {
    if (!Loop.enabled) return;
    playEntry(Loop, "OnAnimationStarted_Loop", "OnAnimationCompleted_Loop");
}

void UIViewAnimationEvents::Hide() {
    if (DidHide || !gameObject().activeSelf()) return;
    DidHide = true;
    if (OnHide.enabled) {
        playEntry(OnHide, "OnAnimationStarted_OnHide", "OnAnimationCompleted_OnHide");
        return;
    }
    Log::info("No Animation Enabled");
    gameObject().setActive(false);
}

void UIViewAnimationEvents::OnAnimationStarted_OnShow() { OnShow.OnAnimationStarted(); }

void UIViewAnimationEvents::OnAnimationCompleted_OnShow() {
    OnShow.OnAnimationCompleted();
    StartLoop();
}

void UIViewAnimationEvents::OnAnimationStarted_Loop() { Loop.OnAnimationStarted(); }
void UIViewAnimationEvents::OnAnimationCompleted_Loop() { Loop.OnAnimationCompleted(); }
void UIViewAnimationEvents::OnAnimationStarted_OnHide() { OnHide.OnAnimationStarted(); }

void UIViewAnimationEvents::OnAnimationCompleted_OnHide() {
    OnHide.OnAnimationCompleted();
    if (DisableOnHide) gameObject().setActive(false);
    Shown = false;
    ResetAll();
}

void UIViewAnimationEvents::onFirstRun() {
    if (StartBehavior == UIViewStartBehavior::ShowOnStart) {
        Shown = false;
        Show();
    }
}

void UIViewAnimationEvents::viewEnabled() {
    ResetAll();
    if (StartBehavior == UIViewStartBehavior::ShowOnEnable) {
        Shown = false;
        Show();
    }
}

void UIViewAnimationEvents::viewDisabled() {
    ResetAll();
    Shown = false;
}

void UIViewAnimationEvents::onEnabled() { viewEnabled(); }
void UIViewAnimationEvents::onDisabled() { viewDisabled(); }

}  // namespace hw
