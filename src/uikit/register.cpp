// Registers the UI toolkit for scene files: the animation entries and their records, the view,
// button and toggle animations, the motion and visibility components and the UI sounds.

#include "uikit/register.h"

#include "platform/PlatformTypes.h"
#include "platform/core/Reflection.h"
#include "uikit/AnimObjsDelay.h"
#include "uikit/ArrangeChildrenInLine.h"
#include "uikit/BlackOut.h"
#include "uikit/ButtonClickSound.h"
#include "uikit/CameraEffects_ReadSettings.h"
#include "uikit/DisableOnDisable.h"
#include "uikit/EnableWhenAllEnable.h"
#include "uikit/FadeInOutAdvanced.h"
#include "uikit/ImageAlphaHitThreshold.h"
#include "uikit/NotificationLog.h"
#include "uikit/OnEnableFalse.h"
#include "uikit/RotateLoop.h"
#include "uikit/RotationToandFro.h"
#include "uikit/SafeArea.h"
#include "uikit/ScaleUpDown.h"
#include "uikit/ScaleUpWithSound.h"
#include "uikit/SoundOnEnable.h"
#include "uikit/SoundPlayer.h"
#include "uikit/TextBackdrop.h"
#include "uikit/TogleHandler.h"
#include "uikit/UIAnimationEvent.h"
#include "uikit/UIAnimationEventsBase.h"
#include "uikit/UIButtonAnimationEvents.h"
#include "uikit/UIToggleAnimationEvents.h"
#include "uikit/UIViewAnimationEvents.h"
#include "uikit/UI_SlideIn.h"
#include "uikit/destroyAfter.h"

namespace hw {

namespace {

// A base record's member as a member of the derived record, which the builder takes.
template <typename R, typename B, typename M>
M R::*of(M B::*member) {
    return member;
}

template <typename R>
void animationFields(RecordTypeBuilder<R>& b) {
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
        b.field("Rotate", &AnimationRotate::Rotate)
            .field("RotateEffect", &AnimationRotate::RotateEffect);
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

void registerMotion(TypeRegistry& r) {
    r.component<RotateLoop>("RotateLoop")
        .field("Speed", &RotateLoop::Speed)
        .field("RotateX", &RotateLoop::RotateX)
        .field("RotateY", &RotateLoop::RotateY)
        .field("RotateZ", &RotateLoop::RotateZ);
    r.component<SafeArea>("SafeArea").field("margin", &SafeArea::margin);
    r.component<TextBackdrop>("TextBackdrop").field("label", &TextBackdrop::label);
    r.component<RotationToandFro>("RotationToandFro")
        .field("Rotation", &RotationToandFro::Rotation)
        .field("AnimationTime", &RotationToandFro::AnimationTime);
    r.component<ScaleUpDown>("ScaleUpDown")
        .field("scalingTime", &ScaleUpDown::scalingTime)
        .field("length", &ScaleUpDown::length)
        .field("scalingSpeed", &ScaleUpDown::scalingSpeed)
        .field("targetScale", &ScaleUpDown::targetScale);
    r.component<ScaleUpWithSound>("ScaleUpWithSound")
        .field("targetScale", &ScaleUpWithSound::targetScale)
        .field("scaleSpeed", &ScaleUpWithSound::scaleSpeed)
        .field("audioSource", &ScaleUpWithSound::audioSource);
    r.component<FadeInOutAdvanced>("FadeInOutAdvanced")
        .field("Canvas_Group", &FadeInOutAdvanced::Canvas_Group)
        .field("StartDelay", &FadeInOutAdvanced::StartDelay)
        .field("VisibleDuration", &FadeInOutAdvanced::VisibleDuration)
        .field("FadeDuration", &FadeInOutAdvanced::FadeDuration)
        .field("Fade", &FadeInOutAdvanced::Fade)
        .field("SelfDestructAfter", &FadeInOutAdvanced::SelfDestructAfter)
        .field("Count", &FadeInOutAdvanced::Count)
        .field("currentCount", &FadeInOutAdvanced::currentCount)
        .op("FadeInOut", &FadeInOutAdvanced::FadeInOut)
        .op("FadeOutIn", &FadeInOutAdvanced::FadeOutIn);
    r.enumeration<SlideType>("SlideType", {{"FromBottom", SlideType::FromBottom},
                                           {"FromTop", SlideType::FromTop},
                                           {"FromLeft", SlideType::FromLeft},
                                           {"FromRight", SlideType::FromRight}});
    r.component<UI_SlideIn>("UI_SlideIn")
        .field("slideType", &UI_SlideIn::slideType)
        .field("rectObject", &UI_SlideIn::rectObject)
        .field("anchoredPosition", &UI_SlideIn::anchoredPosition)
        .field("startingPosition", &UI_SlideIn::startingPosition)
        .field("smooth", &UI_SlideIn::smooth)
        .field("duration", &UI_SlideIn::duration)
        .op("OpenWindow", &UI_SlideIn::OpenWindow);
    r.component<ArrangeChildrenInLine>("ArrangeChildrenInLine")
        .field("spacing", &ArrangeChildrenInLine::spacing)
        .field("startPosition", &ArrangeChildrenInLine::startPosition)
        .op("ArrangeChildren", &ArrangeChildrenInLine::ArrangeChildren);
    r.component<AnimObjsDelay>("AnimObjsDelay")
        .field("TrucksObj", &AnimObjsDelay::TrucksObj)
        .field("CamObj", &AnimObjsDelay::CamObj)
        .field("ReverseSound", &AnimObjsDelay::ReverseSound)
        .field("TrailerAttachSound", &AnimObjsDelay::TrailerAttachSound)
        .field("BrakeSound", &AnimObjsDelay::BrakeSound)
        .op("StartAnimNow", &AnimObjsDelay::StartAnimNow)
        .op("PlayBrakeSound", &AnimObjsDelay::PlayBrakeSound)
        .op("PlayTrailerAttachSound", &AnimObjsDelay::PlayTrailerAttachSound);
    r.component<DisableOnDisable>("DisableOnDisable")
        .field("ToDisable", &DisableOnDisable::ToDisable);
    r.component<EnableWhenAllEnable>("EnableWhenAllEnable")
        .field("ToCheck", &EnableWhenAllEnable::ToCheck)
        .field("ToEnable", &EnableWhenAllEnable::ToEnable)
        .field("SelfDestructAfter", &EnableWhenAllEnable::SelfDestructAfter);
    r.component<OnEnableFalse>("OnEnableFalse").op("SetToFalseNow", &OnEnableFalse::SetToFalseNow);
    r.component<destroyAfter>("destroyAfter")
        .field("destroyTime", &destroyAfter::destroyTime)
        .field("timer", &destroyAfter::timer);
    r.component<BlackOut>("BlackOut").op("HideBO", &BlackOut::HideBO);
    r.component<ImageAlphaHitThreshold>("ImageAlphaHitThreshold")
        .field("theButton", &ImageAlphaHitThreshold::theButton)
        .field("MinimumThreshold", &ImageAlphaHitThreshold::MinimumThreshold);
    r.component<CameraEffects_ReadSettings>("CameraEffects_ReadSettings")
        .field("CameraEffects", &CameraEffects_ReadSettings::CameraEffects);
}

void registerSounds(TypeRegistry& r) {
    // A no-argument operation also takes the value a slider or drop-down passes, so this one
    // entry serves every control's binding.
    r.component<ButtonClickSound>("ButtonClickSound")
        .field("Clip", &ButtonClickSound::Clip)
        .field("Mixer", &ButtonClickSound::Mixer)
        .field("Audio", &ButtonClickSound::Audio)
        .op("ProduceSound",
            static_cast<void (ButtonClickSound::*)()>(&ButtonClickSound::ProduceSound));
    r.component<SelectableSoundHandler>("SelectableSoundHandler").inherits<ButtonClickSound>();
    r.component<SoundOnEnable>("SoundOnEnable")
        .field("enableSound", &SoundOnEnable::enableSound)
        .field("clickSound", &SoundOnEnable::clickSound)
        .field("button", &SoundOnEnable::button)
        .field("toggle", &SoundOnEnable::toggle)
        .op("PlayClickSound", &SoundOnEnable::PlayClickSound)
        .op("PlayClickSoundOnToggle", &SoundOnEnable::PlayClickSoundOnToggle);
    r.component<SoundPlayer>("SoundPlayer")
        .field("audioSource", &SoundPlayer::audioSource)
        .field("initialDelay", &SoundPlayer::initialDelay)
        .field("repeatInterval", &SoundPlayer::repeatInterval);
    r.component<TogleHandler>("TogleHandler")
        .field("OnOn", &TogleHandler::OnOn)
        .field("OnOff", &TogleHandler::OnOff)
        .field("Tog", &TogleHandler::Tog);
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
    registerMotion(r);
    registerSounds(r);
}

}  // namespace hw
