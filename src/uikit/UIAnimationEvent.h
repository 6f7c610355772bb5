#pragma once
// One configurable animation entry of a UI element or scene object: up to seven property
// animations (scale, look-at, rotation, position, opacity, colour, rectangle size) that share
// one set of timing settings, plus start and completion notifications. Entries are plain
// records owned by the components that play them; scene files write them as nested objects.

#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Types.h"

namespace hw {

enum class AnimationType { Color, Fade, Look, Move, Rotate, Scale, Size };
// To: from the current state to the configured value. From: from the configured value back
// to the current state.
enum class AnimationMethod { To, From };
enum class AnimationEffect { None, Punch, Shake };
// speed: the tweens run at `Speed`; time: they last `Time` seconds.
enum class TimeBase { speed, time };

// Base of the seven property records.
struct Animation {
    bool enabled = false;
    bool foldout = false;  // editor display state only
    AnimationType Type = AnimationType::Color;
    AnimationMethod Method = AnimationMethod::To;

protected:
    explicit Animation(AnimationType type) : Type(type) {}
};

struct AnimationColor : Animation {
    AnimationColor() : Animation(AnimationType::Color) {}
    hw::Color Color = hw::Color::white();
};

struct AnimationFade : Animation {
    AnimationFade() : Animation(AnimationType::Fade) {}
    float Alpha = 0.f;
};

struct AnimationLook : Animation {
    AnimationLook() : Animation(AnimationType::Look) {}
    Vec3 Look{0.f};  // a world point to face
};

struct AnimationMove : Animation {
    AnimationMove() : Animation(AnimationType::Move) {}
    Vec3 Move{0.f};  // anchored position for UI elements, else a position
};

struct AnimationRotate : Animation {
    AnimationRotate() : Animation(AnimationType::Rotate) {}
    Vec3 Rotate{0.f};  // Euler degrees, or the amount of a punch or shake
    AnimationEffect RotateEffect = AnimationEffect::None;
};

struct AnimationScale : Animation {
    AnimationScale() : Animation(AnimationType::Scale) {}
    Vec3 Scale{1.f};  // the scale to reach, or the amount of a punch or shake
    AnimationEffect ScaleEffect = AnimationEffect::None;
};

struct AnimationSize : Animation {
    AnimationSize() : Animation(AnimationType::Size) {}
    Vec2 Size{0.f};  // the rectangle's size delta
};

struct UIStyleEffect {
    bool enabled = false;
    bool foldOut = false;
};

// Settings of one UI sound. Configuration only: the toolkit carries it and plays nothing
// from it.
struct UISoundEffectAudioSource : UIStyleEffect {
    AudioClipRef Clip;
    AudioMixerGroupRef Mixer;
    bool Mute = false;
    bool BypassEffects = false;
    bool BypassLinstenerEffects = false;
    bool BypassReverbZones = false;
    bool PlayOnAwake = true;
    bool Loop = false;
    int Priority = 128;
    float Volume = 1.f;
    float Pitch = 1.f;
    float StereoPan = 0.f;
    float SpatialBlend = 0.f;
    float ReverbZoneMix = 1.f;
};

// A notification of an entry: the scene's listeners in `Event`, raised only when enabled.
struct UIEvent {
    UIEvent() { AudioSource.PlayOnAwake = false; }

    bool enabled = false;
    bool foldOut = false;
    UISoundEffectAudioSource AudioSource;
    Ref<::hw::AudioSource> Source;
    ::hw::Event Event;

    void Raise() const {
        if (enabled) Event.invoke();
    }
};

struct UIAnimationEvent {
    bool enabled = true;
    bool foldout = false;
    float Time = 1.f;
    float Speed = 1.f;
    TimeBase timeBase = TimeBase::time;
    float StartDelay = 0.f;
    bool LoopEndDelay = false;
    bool isLocal = true;
    float LoopDelay = 0.f;
    bool IgnoreTimeScale = false;
    int easeType = 16;  // exponential out
    bool isLoopEditable = true;
    int loopType = 0;  // none 0, loop 1, ping-pong 2
    AnimationScale Scale;
    AnimationLook Look;
    AnimationMove Move;
    AnimationSize sizeDelta;
    AnimationRotate Rotate;
    AnimationFade Fade;
    AnimationColor ColorAnim;
    UIEvent OnCompleteEvent;
    UIEvent OnStartEvent;

    bool isAnyAnimationEnabled() const {
        return Scale.enabled || Look.enabled || Move.enabled || sizeDelta.enabled || Rotate.enabled ||
               Fade.enabled || ColorAnim.enabled;
    }
    void OnAnimationStarted() const { OnStartEvent.Raise(); }
    void OnAnimationCompleted() const { OnCompleteEvent.Raise(); }
    void SetLoopEditable(bool isEditable) { isLoopEditable = isEditable; }
};

}  // namespace hw
