// Registers the UI toolkit for scene files: the animation entries and their records, the view,
// button and toggle animations, the motion and visibility components and the UI sounds.

#include "uikit/register.h"

#include "platform/PlatformTypes.h"
#include "platform/core/Reflection.h"
#include "uikit/NotificationLog.h"
#include "uikit/UIAnimationEvent.h"
#include "uikit/UIAnimationEventsBase.h"
#include "uikit/UIButtonAnimationEvents.h"
#include "uikit/UIToggleAnimationEvents.h"
#include "uikit/UIViewAnimationEvents.h"

namespace hw {

namespace {

// A base record's member as a member of the derived record, which the builder takes.
template <typename R, typename B, typename M> M R::*of(M B::*member) { return member; }

template <typename R> void animationFields(RecordTypeBuilder<R>& b) {
    b.field("enabled", of<R>(&Animation::enabled))
        .field("foldout", of<R>(&Animation::foldout))
        .field("Type", of<R>(&Animation::Type))
        .field("Method", of<R>(&Animation::Method));
}

void registerRecords(TypeRegistry& r) {
    r.enumeration<AnimationType>("AnimationType", {{"Color", AnimationType::Color},
                                                   {"Fade", AnimationType::Fade},
                                                   {"Look", AnimationType::Look},
                                                   {"Move", AnimationType::Move},
                                                   {"Rotate", AnimationType::Rotate},
                                                   {"Scale", AnimationType::Scale},
                                                   {"Size", AnimationType::Size}});
    r.enumeration<AnimationMethod>("AnimationMethod",
                                   {{"To", AnimationMethod::To}, {"From", AnimationMethod::From}});
    r.enumeration<AnimationEffect>("AnimationEffect", {{"None", AnimationEffect::None},
                                                       {"Punch", AnimationEffect::Punch},
                                                       {"Shake", AnimationEffect::Shake}});
    r.enumeration<TimeBase>("TimeBase", {{"speed", TimeBase::speed}, {"time", TimeBase::time}});

    {
        auto b = r.record<AnimationColor>("AnimationColor");
        animationFields(b);
        b.field("Color", &AnimationColor::Color);
    }
    {
        auto b = r.record<AnimationFade>("AnimationFade");
        animationFields(b);
        b.field("Alpha", &AnimationFade::Alpha);
    }
    {
        auto b = r.record<AnimationLook>("AnimationLook");
        animationFields(b);
        b.field("Look", &AnimationLook::Look);
    }
    {
        auto b = r.record<AnimationMove>("AnimationMove");
        animationFields(b);
        b.field("Move", &AnimationMove::Move);
    }
    {
        auto b = r.record<AnimationRotate>("AnimationRotate");
        animationFields(b);
        b.field("Rotate", &AnimationRotate::Rotate).field("RotateEffect", &AnimationRotate::RotateEffect);
    }
    {
        auto b = r.record<AnimationScale>("AnimationScale");
        animationFields(b);
        b.field("Scale", &AnimationScale::Scale).field("ScaleEffect", &AnimationScale::ScaleEffect);
    }
    {
        auto b = r.record<AnimationSize>("AnimationSize");
        animationFields(b);
        b.field("Size", &AnimationSize::Size);
    }

    r.record<UIStyleEffect>("UIStyleEffect")
        .field("enabled", &UIStyleEffect::enabled)
        .field("foldOut", &UIStyleEffect::foldOut);
    r.record<UISoundEffectAudioSource>("UISoundEffectAudioSource")
        .field("enabled", of<UISoundEffectAudioSource>(&UIStyleEffect::enabled))
        .field("foldOut", of<UISoundEffectAudioSource>(&UIStyleEffect::foldOut))
        .field("Clip", &UISoundEffectAudioSource::Clip)
        .field("Mixer", &UISoundEffectAudioSource::Mixer)
        .field("Mute", &UISoundEffectAudioSource::Mute)
        .field("BypassEffects", &UISoundEffectAudioSource::BypassEffects)
        .field("BypassLinstenerEffects", &UISoundEffectAudioSource::BypassLinstenerEffects)
        .field("BypassReverbZones", &UISoundEffectAudioSource::BypassReverbZones)
        .field("PlayOnAwake", &UISoundEffectAudioSource::PlayOnAwake)
        .field("Loop", &UISoundEffectAudioSource::Loop)
        .field("Priority", &UISoundEffectAudioSource::Priority)
        .field("Volume", &UISoundEffectAudioSource::Volume)
        .field("Pitch", &UISoundEffectAudioSource::Pitch)
        .field("StereoPan", &UISoundEffectAudioSource::StereoPan)
        .field("SpatialBlend", &UISoundEffectAudioSource::SpatialBlend)
        .field("ReverbZoneMix", &UISoundEffectAudioSource::ReverbZoneMix);
    r.record<UIEvent>("UIEvent")
        .field("enabled", &UIEvent::enabled)
        .field("foldOut", &UIEvent::foldOut)
        .field("AudioSource", &UIEvent::AudioSource)
        .field("Source", &UIEvent::Source)
        .field("Event", &UIEvent::Event);
    r.record<UIAnimationEvent>("UIAnimationEvent")
        .field("enabled", &UIAnimationEvent::enabled)
        .field("foldout", &UIAnimationEvent::foldout)
        .field("Time", &UIAnimationEvent::Time)
        .field("Speed", &UIAnimationEvent::Speed)
        .field("timeBase", &UIAnimationEvent::timeBase)
        .field("StartDelay", &UIAnimationEvent::StartDelay)
        .field("LoopEndDelay", &UIAnimationEvent::LoopEndDelay)
        .field("isLocal", &UIAnimationEvent::isLocal)
        .field("LoopDelay", &UIAnimationEvent::LoopDelay)
        .field("IgnoreTimeScale", &UIAnimationEvent::IgnoreTimeScale)
        .field("easeType", &UIAnimationEvent::easeType)
        .field("isLoopEditable", &UIAnimationEvent::isLoopEditable)
        .field("loopType", &UIAnimationEvent::loopType)
        .field("Scale", &UIAnimationEvent::Scale)
        .field("Look", &UIAnimationEvent::Look)
        .field("Move", &UIAnimationEvent::Move)
        .field("sizeDelta", &UIAnimationEvent::sizeDelta)
        .field("Rotate", &UIAnimationEvent::Rotate)
        .field("Fade", &UIAnimationEvent::Fade)
        .field("ColorAnim", &UIAnimationEvent::ColorAnim)
        .field("OnCompleteEvent", &UIAnimationEvent::OnCompleteEvent)
        .field("OnStartEvent", &UIAnimationEvent::OnStartEvent);
}

void registerAnimations(TypeRegistry& r) {
    using Base = UIAnimationEventsBase;
    r.component<Base>("UIAnimationEventsBase")
        .field("_spriteRenderer", &Base::_spriteRenderer)
        .field("_uiImage", &Base::_uiImage)
        .field("_uiText", &Base::_uiText)
        .field("_uiRawImage", &Base::_uiRawImage)
        .field("_uiCanvasGroup", &Base::_uiCanvasGroup)
        .field("InitialPosition", &Base::InitialPosition)
        .field("InitialScale", &Base::InitialScale)
        .field("InitialRotation", &Base::InitialRotation)
        .field("InitialdeltaSize", &Base::InitialdeltaSize)
        .field("InitialColor", &Base::InitialColor)
        .field("CanvasGroupInitialFade", &Base::CanvasGroupInitialFade)
        .op("UpdateInitialValues", &Base::UpdateInitialValues)
        .op("ResetInitialValues", &Base::ResetInitialValues)
        .op("ResetTweens", &Base::ResetTweens)
        .op("ResetAll", &Base::ResetAll)
        .op("FadeUpdate", &Base::FadeUpdate);

    r.enumeration<UIViewStartBehavior>("UIViewStartBehavior",
                                       {{"DoNothing", UIViewStartBehavior::DoNothing},
                                        {"ShowOnStart", UIViewStartBehavior::ShowOnStart},
                                        {"ShowOnEnable", UIViewStartBehavior::ShowOnEnable}});
    using View = UIViewAnimationEvents;
    r.component<View>("UIViewAnimationEvents")
        .inherits<Base>()
        .field("StartBehavior", &View::StartBehavior)
        .field("OnShow", &View::OnShow)
        .field("Loop", &View::Loop)
        .field("OnHide", &View::OnHide)
        .field("Shown", &View::Shown)
        .field("DidHide", &View::DidHide)
        .field("DisableOnHide", &View::DisableOnHide)
        .op("Show", &View::Show)
        .op("Hide", &View::Hide)
        .op("StartLoop", &View::StartLoop)
        .op("ApplyDefaults", &View::ApplyDefaults)
        .op("OnAnimationStarted_OnShow", &View::OnAnimationStarted_OnShow)
        .op("OnAnimationCompleted_OnShow", &View::OnAnimationCompleted_OnShow)
        .op("OnAnimationStarted_Loop", &View::OnAnimationStarted_Loop)
        .op("OnAnimationCompleted_Loop", &View::OnAnimationCompleted_Loop)
        .op("OnAnimationStarted_OnHide", &View::OnAnimationStarted_OnHide)
        .op("OnAnimationCompleted_OnHide", &View::OnAnimationCompleted_OnHide);

    using ButtonView = UIButtonAnimationEvents;
    r.component<ButtonView>("UIButtonAnimationEvents")
        .inherits<View>()
        .field("OnClick", &ButtonView::OnClick)
        .field("targetButton", &ButtonView::targetButton)
        .op("targetButtonOnClick", &ButtonView::targetButtonOnClick)
        .op("OnAnimationStarted_OnButtonClick", &ButtonView::OnAnimationStarted_OnButtonClick)
        .op("OnAnimationCompleted_OnButtonClick", &ButtonView::OnAnimationCompleted_OnButtonClick);

    using ToggleView = UIToggleAnimationEvents;
    r.component<ToggleView>("UIToggleAnimationEvents")
        .inherits<View>()
        .field("OnValueChange", &ToggleView::OnValueChange)
        .field("targetToggle", &ToggleView::targetToggle)
        .op("targetToggleOnClick", &ToggleView::targetToggleOnClick)
        .op("OnAnimationStarted_OnValueChange", &ToggleView::OnAnimationStarted_OnValueChange)
        .op("OnAnimationCompleted_OnValueChange", &ToggleView::OnAnimationCompleted_OnValueChange);

    r.component<NotificationLog>("NotificationLog")
        .field("prefix", &NotificationLog::prefix)
        .op("Write", &NotificationLog::Write);
}

}  // namespace

void registerUiAnimationRecords() {
    static bool done = false;
    if (done) return;
    done = true;
    registerRecords(TypeRegistry::instance());
}

void registerUiKitTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    registerPlatformTypes();
    registerUiAnimationRecords();
    TypeRegistry& r = TypeRegistry::instance();
    registerAnimations(r);
}

}  // namespace hw
