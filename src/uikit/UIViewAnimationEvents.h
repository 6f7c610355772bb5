#pragma once
// A panel or any UI element with a show animation, an idle loop that follows it and a hide
// animation that ends with the element switched off. Show and Hide are wired in scenes.
//
//   hidden --Show / enable with ShowOnEnable--> showing, shown, looping --Hide--> hiding
//   hiding --hide completes--> hidden (object off when DisableOnHide)

#include <string>

#include "uikit/UIAnimationEventsBase.h"

namespace hw {

enum class UIViewStartBehavior { DoNothing, ShowOnStart, ShowOnEnable };

class UIViewAnimationEvents : public UIAnimationEventsBase {
public:
    UIViewAnimationEvents() { ApplyDefaults(); }

    UIViewStartBehavior StartBehavior = UIViewStartBehavior::ShowOnEnable;
    UIAnimationEvent OnShow;
    UIAnimationEvent Loop;
    UIAnimationEvent OnHide;
    // Shown or showing: blocks a second Show.
    bool Shown = false;
    // A hide was started: blocks a second Hide.
    bool DidHide = false;
    bool DisableOnHide = true;

    void Show();
    void Hide();
    void StartLoop();
    // Loop ping-pongs; show and hide play once and their loop type is not for editing.
    void ApplyDefaults();

    void OnAnimationStarted_OnShow();
    void OnAnimationCompleted_OnShow();
    void OnAnimationStarted_Loop();
    void OnAnimationCompleted_Loop();
    void OnAnimationStarted_OnHide();
    void OnAnimationCompleted_OnHide();

    // A hide animation is under way.
    bool isHiding() const { return Shown && DidHide; }

    void onFirstRun() override;
    void onEnabled() override;
    void onDisabled() override;

protected:
    // The enable and disable steps of a view, shared with the button and toggle variants.
    void viewEnabled();
    void viewDisabled();
};

}  // namespace hw
