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
        b.field(HW_MEMBER(AnimationColor::Color));
    }
    {
        auto b = r.record<AnimationFade>("AnimationFade");
        animationFields(b);
        b.field(HW_MEMBER(AnimationFade::Alpha));
    }
    {
        auto b = r.record<AnimationLook>("AnimationLook");
        animationFields(b);
        b.field(HW_MEMBER(AnimationLook::Look));
    }
    {
        auto b = r.record<AnimationMove>("AnimationMove");
        animationFields(b);
        b.field(HW_MEMBER(AnimationMove::Move));
    }
    {
        auto b = r.record<AnimationRotate>("AnimationRotate");
        animationFields(b);
        b.field(HW_MEMBER(AnimationRotate::Rotate)).field(HW_MEMBER(AnimationRotate::RotateEffect));
    }
    {
        auto b = r.record<AnimationScale>("AnimationScale");
        animationFields(b);
        b.field(HW_MEMBER(AnimationScale::Scale)).field(HW_MEMBER(AnimationScale::ScaleEffect));
    }
    {
        auto b = r.record<AnimationSize>("AnimationSize");
        animationFields(b);
        b.field(HW_MEMBER(AnimationSize::Size));
    }

    r.record<UIStyleEffect>("UIStyleEffect")
        .field(HW_MEMBER(UIStyleEffect::enabled))
        .field(HW_MEMBER(UIStyleEffect::foldOut));
    r.record<UISoundEffectAudioSource>("UISoundEffectAudioSource")
        .field("enabled", of<UISoundEffectAudioSource>(&UIStyleEffect::enabled))
        .field("foldOut", of<UISoundEffectAudioSource>(&UIStyleEffect::foldOut))
        .field(HW_MEMBER(UISoundEffectAudioSource::Clip))
        .field(HW_MEMBER(UISoundEffectAudioSource::Mixer))
        .field(HW_MEMBER(UISoundEffectAudioSource::Mute))
        .field(HW_MEMBER(UISoundEffectAudioSource::BypassEffects))
        .field(HW_MEMBER(UISoundEffectAudioSource::BypassLinstenerEffects))
        .field(HW_MEMBER(UISoundEffectAudioSource::BypassReverbZones))
        .field(HW_MEMBER(UISoundEffectAudioSource::PlayOnAwake))
        .field(HW_MEMBER(UISoundEffectAudioSource::Loop))
        .field(HW_MEMBER(UISoundEffectAudioSource::Priority))
        .field(HW_MEMBER(UISoundEffectAudioSource::Volume))
        .field(HW_MEMBER(UISoundEffectAudioSource::Pitch))
        .field(HW_MEMBER(UISoundEffectAudioSource::StereoPan))
        .field(HW_MEMBER(UISoundEffectAudioSource::SpatialBlend))
        .field(HW_MEMBER(UISoundEffectAudioSource::ReverbZoneMix));
    r.record<UIEvent>("UIEvent")
        .field(HW_MEMBER(UIEvent::enabled))
        .field(HW_MEMBER(UIEvent::foldOut))
        .field(HW_MEMBER(UIEvent::AudioSource))
        .field(HW_MEMBER(UIEvent::Source))
        .field(HW_MEMBER(UIEvent::Event));
    r.record<UIAnimationEvent>("UIAnimationEvent")
        .field(HW_MEMBER(UIAnimationEvent::enabled))
        .field(HW_MEMBER(UIAnimationEvent::foldout))
        .field(HW_MEMBER(UIAnimationEvent::Time))
        .field(HW_MEMBER(UIAnimationEvent::Speed))
        .field(HW_MEMBER(UIAnimationEvent::timeBase))
        .field(HW_MEMBER(UIAnimationEvent::StartDelay))
        .field(HW_MEMBER(UIAnimationEvent::LoopEndDelay))
        .field(HW_MEMBER(UIAnimationEvent::isLocal))
        .field(HW_MEMBER(UIAnimationEvent::LoopDelay))
        .field(HW_MEMBER(UIAnimationEvent::IgnoreTimeScale))
        .field(HW_MEMBER(UIAnimationEvent::easeType))
        .field(HW_MEMBER(UIAnimationEvent::isLoopEditable))
        .field(HW_MEMBER(UIAnimationEvent::loopType))
        .field(HW_MEMBER(UIAnimationEvent::Scale))
        .field(HW_MEMBER(UIAnimationEvent::Look))
        .field(HW_MEMBER(UIAnimationEvent::Move))
        .field(HW_MEMBER(UIAnimationEvent::sizeDelta))
        .field(HW_MEMBER(UIAnimationEvent::Rotate))
        .field(HW_MEMBER(UIAnimationEvent::Fade))
        .field(HW_MEMBER(UIAnimationEvent::ColorAnim))
        .field(HW_MEMBER(UIAnimationEvent::OnCompleteEvent))
        .field(HW_MEMBER(UIAnimationEvent::OnStartEvent));
}

void registerAnimations(TypeRegistry& r) {
    using Base = UIAnimationEventsBase;
    r.component<Base>("UIAnimationEventsBase")
        .field(HW_MEMBER(Base::_spriteRenderer))
        .field(HW_MEMBER(Base::_uiImage))
        .field(HW_MEMBER(Base::_uiText))
        .field(HW_MEMBER(Base::_uiRawImage))
        .field(HW_MEMBER(Base::_uiCanvasGroup))
        .field(HW_MEMBER(Base::InitialPosition))
        .field(HW_MEMBER(Base::InitialScale))
        .field(HW_MEMBER(Base::InitialRotation))
        .field(HW_MEMBER(Base::InitialdeltaSize))
        .field(HW_MEMBER(Base::InitialColor))
        .field(HW_MEMBER(Base::CanvasGroupInitialFade))
        .op(HW_MEMBER(Base::UpdateInitialValues))
        .op(HW_MEMBER(Base::ResetInitialValues))
        .op(HW_MEMBER(Base::ResetTweens))
        .op(HW_MEMBER(Base::ResetAll))
        .op(HW_MEMBER(Base::FadeUpdate));

    r.enumeration<UIViewStartBehavior>("UIViewStartBehavior",
                                       {{"DoNothing", UIViewStartBehavior::DoNothing},
                                        {"ShowOnStart", UIViewStartBehavior::ShowOnStart},
                                        {"ShowOnEnable", UIViewStartBehavior::ShowOnEnable}});
    using View = UIViewAnimationEvents;
    r.component<View>("UIViewAnimationEvents")
        .inherits<Base>()
        .field(HW_MEMBER(View::StartBehavior))
        .field(HW_MEMBER(View::OnShow))
        .field(HW_MEMBER(View::Loop))
        .field(HW_MEMBER(View::OnHide))
        .field(HW_MEMBER(View::Shown))
        .field(HW_MEMBER(View::DidHide))
        .field(HW_MEMBER(View::DisableOnHide))
        .op(HW_MEMBER(View::Show))
        .op(HW_MEMBER(View::Hide))
        .op(HW_MEMBER(View::StartLoop))
        .op(HW_MEMBER(View::ApplyDefaults))
        .op(HW_MEMBER(View::OnAnimationStarted_OnShow))
        .op(HW_MEMBER(View::OnAnimationCompleted_OnShow))
        .op(HW_MEMBER(View::OnAnimationStarted_Loop))
        .op(HW_MEMBER(View::OnAnimationCompleted_Loop))
        .op(HW_MEMBER(View::OnAnimationStarted_OnHide))
        .op(HW_MEMBER(View::OnAnimationCompleted_OnHide));

    using ButtonView = UIButtonAnimationEvents;
    r.component<ButtonView>("UIButtonAnimationEvents")
        .inherits<View>()
        .field(HW_MEMBER(ButtonView::OnClick))
        .field(HW_MEMBER(ButtonView::targetButton))
        .op(HW_MEMBER(ButtonView::targetButtonOnClick))
        .op(HW_MEMBER(ButtonView::OnAnimationStarted_OnButtonClick))
        .op(HW_MEMBER(ButtonView::OnAnimationCompleted_OnButtonClick));

    using ToggleView = UIToggleAnimationEvents;
    r.component<ToggleView>("UIToggleAnimationEvents")
        .inherits<View>()
        .field(HW_MEMBER(ToggleView::OnValueChange))
        .field(HW_MEMBER(ToggleView::targetToggle))
        .op(HW_MEMBER(ToggleView::targetToggleOnClick))
        .op(HW_MEMBER(ToggleView::OnAnimationStarted_OnValueChange))
        .op(HW_MEMBER(ToggleView::OnAnimationCompleted_OnValueChange));

    r.component<NotificationLog>("NotificationLog")
        .field(HW_MEMBER(NotificationLog::prefix))
        .op(HW_MEMBER(NotificationLog::Write));
}

void registerMotion(TypeRegistry& r) {
    r.component<RotateLoop>("RotateLoop")
        .field(HW_MEMBER(RotateLoop::Speed))
        .field(HW_MEMBER(RotateLoop::RotateX))
        .field(HW_MEMBER(RotateLoop::RotateY))
        .field(HW_MEMBER(RotateLoop::RotateZ));
    r.component<SafeArea>("SafeArea").field(HW_MEMBER(SafeArea::margin));
    r.component<TextBackdrop>("TextBackdrop").field(HW_MEMBER(TextBackdrop::label));
    r.component<RotationToandFro>("RotationToandFro")
        .field(HW_MEMBER(RotationToandFro::Rotation))
        .field(HW_MEMBER(RotationToandFro::AnimationTime));
    r.component<ScaleUpDown>("ScaleUpDown")
        .field(HW_MEMBER(ScaleUpDown::scalingTime))
        .field(HW_MEMBER(ScaleUpDown::length))
        .field(HW_MEMBER(ScaleUpDown::scalingSpeed))
        .field(HW_MEMBER(ScaleUpDown::targetScale));
    r.component<ScaleUpWithSound>("ScaleUpWithSound")
        .field(HW_MEMBER(ScaleUpWithSound::targetScale))
        .field(HW_MEMBER(ScaleUpWithSound::scaleSpeed))
        .field(HW_MEMBER(ScaleUpWithSound::audioSource));
    r.component<FadeInOutAdvanced>("FadeInOutAdvanced")
        .field(HW_MEMBER(FadeInOutAdvanced::Canvas_Group))
        .field(HW_MEMBER(FadeInOutAdvanced::StartDelay))
        .field(HW_MEMBER(FadeInOutAdvanced::VisibleDuration))
        .field(HW_MEMBER(FadeInOutAdvanced::FadeDuration))
        .field(HW_MEMBER(FadeInOutAdvanced::Fade))
        .field(HW_MEMBER(FadeInOutAdvanced::SelfDestructAfter))
        .field(HW_MEMBER(FadeInOutAdvanced::Count))
        .field(HW_MEMBER(FadeInOutAdvanced::currentCount))
        .op(HW_MEMBER(FadeInOutAdvanced::FadeInOut))
        .op(HW_MEMBER(FadeInOutAdvanced::FadeOutIn));
    r.enumeration<SlideType>("SlideType", {{"FromBottom", SlideType::FromBottom},
                                           {"FromTop", SlideType::FromTop},
                                           {"FromLeft", SlideType::FromLeft},
                                           {"FromRight", SlideType::FromRight}});
    r.component<UI_SlideIn>("UI_SlideIn")
        .field(HW_MEMBER(UI_SlideIn::slideType))
        .field(HW_MEMBER(UI_SlideIn::rectObject))
        .field(HW_MEMBER(UI_SlideIn::anchoredPosition))
        .field(HW_MEMBER(UI_SlideIn::startingPosition))
        .field(HW_MEMBER(UI_SlideIn::smooth))
        .field(HW_MEMBER(UI_SlideIn::duration))
        .op(HW_MEMBER(UI_SlideIn::OpenWindow));
    r.component<ArrangeChildrenInLine>("ArrangeChildrenInLine")
        .field(HW_MEMBER(ArrangeChildrenInLine::spacing))
        .field(HW_MEMBER(ArrangeChildrenInLine::startPosition))
        .op(HW_MEMBER(ArrangeChildrenInLine::ArrangeChildren));
    r.component<AnimObjsDelay>("AnimObjsDelay")
        .field(HW_MEMBER(AnimObjsDelay::TrucksObj))
        .field(HW_MEMBER(AnimObjsDelay::CamObj))
        .field(HW_MEMBER(AnimObjsDelay::ReverseSound))
        .field(HW_MEMBER(AnimObjsDelay::TrailerAttachSound))
        .field(HW_MEMBER(AnimObjsDelay::BrakeSound))
        .op(HW_MEMBER(AnimObjsDelay::StartAnimNow))
        .op(HW_MEMBER(AnimObjsDelay::PlayBrakeSound))
        .op(HW_MEMBER(AnimObjsDelay::PlayTrailerAttachSound));
    r.component<DisableOnDisable>("DisableOnDisable").field(HW_MEMBER(DisableOnDisable::ToDisable));
    r.component<EnableWhenAllEnable>("EnableWhenAllEnable")
        .field(HW_MEMBER(EnableWhenAllEnable::ToCheck))
        .field(HW_MEMBER(EnableWhenAllEnable::ToEnable))
        .field(HW_MEMBER(EnableWhenAllEnable::SelfDestructAfter));
    r.component<OnEnableFalse>("OnEnableFalse").op(HW_MEMBER(OnEnableFalse::SetToFalseNow));
    r.component<destroyAfter>("destroyAfter")
        .field(HW_MEMBER(destroyAfter::destroyTime))
        .field(HW_MEMBER(destroyAfter::timer));
    r.component<BlackOut>("BlackOut").op(HW_MEMBER(BlackOut::HideBO));
    r.component<ImageAlphaHitThreshold>("ImageAlphaHitThreshold")
        .field(HW_MEMBER(ImageAlphaHitThreshold::theButton))
        .field(HW_MEMBER(ImageAlphaHitThreshold::MinimumThreshold));
    r.component<CameraEffects_ReadSettings>("CameraEffects_ReadSettings")
        .field(HW_MEMBER(CameraEffects_ReadSettings::CameraEffects));
}

void registerSounds(TypeRegistry& r) {
    // A no-argument operation also takes the value a slider or drop-down passes, so this one
    // entry serves every control's binding.
    r.component<ButtonClickSound>("ButtonClickSound")
        .field(HW_MEMBER(ButtonClickSound::Clip))
        .field(HW_MEMBER(ButtonClickSound::Mixer))
        .field(HW_MEMBER(ButtonClickSound::Audio))
        .op("ProduceSound", static_cast<void (ButtonClickSound::*)()>(&ButtonClickSound::ProduceSound));
    r.component<SelectableSoundHandler>("SelectableSoundHandler").inherits<ButtonClickSound>();
    r.component<SoundOnEnable>("SoundOnEnable")
        .field(HW_MEMBER(SoundOnEnable::enableSound))
        .field(HW_MEMBER(SoundOnEnable::clickSound))
        .field(HW_MEMBER(SoundOnEnable::button))
        .field(HW_MEMBER(SoundOnEnable::toggle))
        .op(HW_MEMBER(SoundOnEnable::PlayClickSound))
        .op(HW_MEMBER(SoundOnEnable::PlayClickSoundOnToggle));
    r.component<SoundPlayer>("SoundPlayer")
        .field(HW_MEMBER(SoundPlayer::audioSource))
        .field(HW_MEMBER(SoundPlayer::initialDelay))
        .field(HW_MEMBER(SoundPlayer::repeatInterval));
    r.component<TogleHandler>("TogleHandler")
        .field(HW_MEMBER(TogleHandler::OnOn))
        .field(HW_MEMBER(TogleHandler::OnOff))
        .field(HW_MEMBER(TogleHandler::Tog));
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
