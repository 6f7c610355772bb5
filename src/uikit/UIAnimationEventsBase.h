#pragma once
// Plays animation entries on its own object and keeps the state the object had when the
// component was created, so that every show, hide or click can start from it again. The
// components that decide when an entry plays derive from it.

#include <string>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/TweenRunner.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "uikit/UIAnimationEvent.h"

namespace hw {

class UIAnimationEventsBase : public Component {
public:
    Ref<SpriteRenderer> _spriteRenderer;
    Ref<Image> _uiImage;
    Ref<Text> _uiText;
    Ref<RawImage> _uiRawImage;
    Ref<CanvasGroup> _uiCanvasGroup;
    Vec3 InitialPosition{0.f};
    Vec3 InitialScale{1.f};
    Vec3 InitialRotation{0.f};
    Vec3 InitialdeltaSize{0.f};
    Color InitialColor = Color::white();
    float CanvasGroupInitialFade = 1.f;

    void UpdateInitialValues();
    void ResetInitialValues();
    // Stops every tween on this object, whoever started it.
    void ResetTweens();
    void ResetAll();

    // Plays `Anim`. The two names are operations of this component, called when the first
    // property tween of the entry starts and completes; either may be empty. Returns false
    // when no tween carries those callbacks (no property started one), so the caller can
    // raise the notifications itself instead of waiting for a completion that never comes.
    bool PlayTween(const UIAnimationEvent& Anim, std::string_view onstartCallBackMethodName,
                   std::string_view oncompleteCallBackMethodName);
    // Applies the entry's common timing settings to a tween just created.
    void GetDefaultTweenArgsWithAnim(TweenBuilder& tween, const UIAnimationEvent& Anim,
                                     std::string_view onstartCallBackMethodName,
                                     std::string_view oncompleteCallBackMethodName, bool requiresCallBack);

    Color GetUIComponentColor() const;
    // -1 when the object has none of the visual parts.
    float GetUIComponentAlpha() const;
    void ColorUpdate(Color value);
    void FadeUpdate(float value);
    void AnchoredPositionUpdate(Vec3 newPosition);
    void DeltaSizeUpdate(Vec3 newSize);

    RectTransform* GetRectTranfrom() const { return getComponent<RectTransform>(); }
    bool ifContainsRectTransform() const { return GetRectTranfrom() != nullptr; }

    void onCreated() override;
    void onEnabled() override;
    void onDisabled() override;

protected:
    // The operation `name` of this very component (not of the first component on the object
    // that happens to have one by that name), so two players on one object keep their own
    // callbacks apart. A destroyed component gets no call.
    void callOwnOperation(const std::string& name);
    // Either a play with its callbacks, or (no tween carries them) the start notification
    // and the completion callback at once.
    void playEntry(const UIAnimationEvent& entry, const std::string& onStarted,
                   const std::string& onCompleted);
    // The visual parts of this object, found again (each may be absent).
    void findVisualParts();

private:
    // Until the state is captured (the object has never been active) there is nothing to put
    // back, and writing the defaults would move the element to the middle at zero size.
    bool captured_ = false;
};

}  // namespace hw
