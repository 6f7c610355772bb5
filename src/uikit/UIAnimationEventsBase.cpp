/*
 * Turns an animation entry into tweens on the object and can bring the object back to its captured
 * start state. onCreated() finds the visual parts and captures the state; ResetAll() stops the
 * tweens and writes that state back. playEntry() hands an entry to PlayTween(), which makes the
 * tweens for the enabled properties, and GetDefaultTweenArgsWithAnim() gives them their shared
 * timing. The names of the operations to call back travel with the first tween and return through
 * callOwnOperation().
 */
#include "uikit/UIAnimationEventsBase.h"

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace hw {

namespace {

std::string vectorText(const Vec3& v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); }

Color withAlpha(Color c, float a) {
    c.a = a;
    return c;
}

}  // namespace

void UIAnimationEventsBase::findVisualParts() {
    _spriteRenderer = getComponent<SpriteRenderer>();
    _uiImage = getComponent<Image>();
    _uiText = getComponent<Text>();
    _uiRawImage = getComponent<RawImage>();
    _uiCanvasGroup = getComponent<CanvasGroup>();
}

void UIAnimationEventsBase::onCreated() {
    // The parts come first, because UpdateInitialValues() reads the colour and the group's alpha
    // through them; with empty references it would capture white.
    findVisualParts();
    UpdateInitialValues();
}

// Resetting on both sides keeps a half-played tween from leaving its mark on the next showing.
void UIAnimationEventsBase::onEnabled() { ResetAll(); }
void UIAnimationEventsBase::onDisabled() { ResetAll(); }

// ---- initial state ------------------------------------------------------------------------

void UIAnimationEventsBase::UpdateInitialValues() {
    // A later call replaces the start state with whatever the object shows then, so values caught
    // in mid-tween would become the ones reset to.
    captured_ = true;
    Transform& t = transform();
    InitialScale = t.localScale();
    InitialRotation = t.localEulerAngles();
    if (RectTransform* rect = GetRectTranfrom()) {
        InitialPosition = Vec3(rect->anchoredPosition, 0.f);
        InitialdeltaSize = Vec3(rect->sizeDelta, 0.f);
        InitialColor = GetUIComponentColor();
        if (CanvasGroup* group = _uiCanvasGroup.get()) CanvasGroupInitialFade = group->alpha;
    } else {
        // Colour, alpha and size are captured in the branch above alone, and ResetInitialValues()
        // follows the same split.
        InitialPosition = t.localPosition();
    }
}

void UIAnimationEventsBase::ResetInitialValues() {
    // Before the first capture the Initial fields hold nothing read from the object, and writing
    // them would overwrite its real state.
    if (!captured_) return;
    Transform& t = transform();
    if (RectTransform* rect = GetRectTranfrom()) {
        rect->anchoredPosition = Vec2(InitialPosition);
        t.setLocalScale(InitialScale);
        t.setLocalEulerAngles(InitialRotation);
        rect->sizeDelta = Vec2(InitialdeltaSize);
        // The colour includes its alpha, so this undoes a fade on the part itself; the group's
        // alpha is separate and follows.
        ColorUpdate(InitialColor);
        if (CanvasGroup* group = _uiCanvasGroup.get()) group->alpha = CanvasGroupInitialFade;
    } else {
        t.setLocalPosition(InitialPosition);
        t.setLocalScale(InitialScale);
        t.setLocalEulerAngles(InitialRotation);
    }
}

void UIAnimationEventsBase::ResetTweens() { engine().system<TweenRunner>().stopAll(gameObject()); }

void UIAnimationEventsBase::ResetAll() {
    // The tweens must stop before the values are written, or one still running could write over
    // the restored state.
    ResetTweens();
    ResetInitialValues();
}

// ---- visual parts -------------------------------------------------------------------------

Color UIAnimationEventsBase::GetUIComponentColor() const {
    if (auto* s = _spriteRenderer.get()) return s->color;
    if (auto* i = _uiImage.get()) return i->color;
    if (auto* r = _uiRawImage.get()) return r->color;
    if (auto* t = _uiText.get()) return t->color;
    // White stands for no part found; ColorUpdate() then has nothing to write to either.
    return Color::white();
}

float UIAnimationEventsBase::GetUIComponentAlpha() const {
    // The group is asked first because FadeUpdate() also writes to it first, so a fade starts from
    // the value it is going to change.
    if (auto* g = _uiCanvasGroup.get()) return g->alpha;
    if (auto* s = _spriteRenderer.get()) return s->color.a;
    if (auto* i = _uiImage.get()) return i->color.a;
    if (auto* r = _uiRawImage.get()) return r->color.a;
    if (auto* t = _uiText.get()) return t->color.a;
    // Lies outside the alpha range to mark that no part was found; PlayTween() asks only when
    // there is at least one.
    return -1.f;
}

void UIAnimationEventsBase::ColorUpdate(Color value) {
    if (auto* s = _spriteRenderer.get())
        s->color = value;
    else if (auto* i = _uiImage.get())
        i->color = value;
    else if (auto* t = _uiText.get())
        t->color = value;
    else if (auto* r = _uiRawImage.get())
        r->color = value;
}

// With a CanvasGroup just the group changes and the part's own colour stays as it is; otherwise
// red, green and blue are kept and the alpha is replaced.
void UIAnimationEventsBase::FadeUpdate(float value) {
    if (auto* g = _uiCanvasGroup.get())
        g->alpha = value;
    else if (auto* s = _spriteRenderer.get())
        s->color = withAlpha(s->color, value);
    else if (auto* t = _uiText.get())
        t->color = withAlpha(t->color, value);
    else if (auto* i = _uiImage.get())
        i->color = withAlpha(i->color, value);
    else if (auto* r = _uiRawImage.get())
        r->color = withAlpha(r->color, value);
}

// The z is dropped; the value tweens in PlayTween() run on Vec3 for both position and size.
void UIAnimationEventsBase::AnchoredPositionUpdate(Vec3 newPosition) {
    if (RectTransform* rect = GetRectTranfrom()) rect->anchoredPosition = Vec2(newPosition);
}

void UIAnimationEventsBase::DeltaSizeUpdate(Vec3 newSize) {
    if (RectTransform* rect = GetRectTranfrom()) rect->sizeDelta = Vec2(newSize);
}

// ---- playing ------------------------------------------------------------------------------

void UIAnimationEventsBase::callOwnOperation(const std::string& name) {
    if (isDestroyed()) return;
    // The name is resolved at the moment of the call, so a wrong one shows up in the log when the
    // tween reports, not when it is made.
    const Operation* op = type().findOperation(name);
    if (!op) {
        Log::error("{} on '{}': no operation '{}' to call back", typeName(), gameObject().path(), name);
        return;
    }
    engine().runNamedHook(*this, name.c_str(), [&] { op->call(*this, {}); });
}

// Applies the settings that all tweens of an entry share. With requiresCallBack false a tween gets
// its timing, curve and looping but reports nothing.
void UIAnimationEventsBase::GetDefaultTweenArgsWithAnim(TweenBuilder& tween, const UIAnimationEvent& Anim,
                                                        std::string_view onstartCallBackMethodName,
                                                        std::string_view oncompleteCallBackMethodName,
                                                        bool requiresCallBack) {
    if (Anim.timeBase == TimeBase::time)
        tween.duration(Anim.Time);
    else
        tween.speed(Anim.Speed);
    tween.loopDelay(Anim.LoopDelay).delay(Anim.StartDelay).loopDelayAtEnd(Anim.LoopEndDelay);
    Ease ease = Ease::OutExpo;
    // easeType is a plain int, so it is checked before the cast: 0 to kEaseCount - 1 pass, while
    // -1 or kEaseCount itself falls back to exponential out.
    if (Anim.easeType >= 0 && Anim.easeType < kEaseCount)
        ease = static_cast<Ease>(Anim.easeType);
    else
        Log::warning("{} on '{}': ease {} is not a curve; exponential out is used", typeName(),
                     gameObject().path(), Anim.easeType);
    tween.ease(ease).realTime(Anim.IgnoreTimeScale);
    if (requiresCallBack) {
        // The callbacks run after this method has returned. They therefore hold a Ref, tested on
        // each call, and their own copy of the name, since the text behind the string_view may be
        // gone by then.
        const Ref<UIAnimationEventsBase> self(this);
        if (!oncompleteCallBackMethodName.empty())
            tween.onComplete([self, name = std::string(oncompleteCallBackMethodName)] {
                if (auto* s = self.get()) s->callOwnOperation(name);
            });
        if (!onstartCallBackMethodName.empty())
            tween.onStart([self, name = std::string(onstartCallBackMethodName)] {
                if (auto* s = self.get()) s->callOwnOperation(name);
            });
    }
    // A count of -1 repeats for ever. For 0 and for unknown numbers the builder's loop setting is
    // left alone.
    switch (Anim.loopType) {
        case 0: break;
        case 1: tween.loops(-1, LoopType::Restart); break;
        case 2: tween.loops(-1, LoopType::PingPong); break;
        default:
            Log::warning("{} on '{}': loop type {} is not one of 0, 1, 2; the entry plays once", typeName(),
                         gameObject().path(), Anim.loopType);
    }
}

// Makes the tweens for all enabled records in one go, so they run side by side. Returns whether at
// least one was made, which tells playEntry() if a tween carries the callbacks. An enabled record
// does not ensure that: a size record on an object without a RectTransform makes none.
bool UIAnimationEventsBase::PlayTween(const UIAnimationEvent& Anim, std::string_view onstart,
                                      std::string_view oncomplete) {
    TweenRunner& tweens = engine().system<TweenRunner>();
    GameObject& go = gameObject();
    // Matters for plain rotations and for moves without a RectTransform; anchored moves, punches
    // and shakes do not look at isLocal.
    const TweenSpace space = Anim.isLocal ? TweenSpace::Local : TweenSpace::World;
    // Speed-based tweens get their duration from their speed when they start.
    const float seconds = Anim.timeBase == TimeBase::time ? Anim.Time : 0.f;
    const Ref<UIAnimationEventsBase> self(this);
    // The callbacks belong to the first tween made and to no other.
    bool pending = true;
    // Passes pending on before clearing it. With scale, move and fade enabled, the scale tween
    // gets the callbacks and the other two get none; given to all three, they would run the
    // completion operation three times.
    auto settle = [&](TweenBuilder tween) {
        GetDefaultTweenArgsWithAnim(tween, Anim, onstart, oncomplete, pending);
        pending = false;
    };
    // A value tween is made from numbers and a write function and knows no object. Naming the
    // target ties it to this one, by which ResetTweens() stops tweens.
    auto tied = [&](TweenBuilder tween) -> TweenBuilder {
        tween.target(go);
        return tween;
    };
    // Where a part exists, fades and colours are written through FadeUpdate() and ColorUpdate();
    // without one they are left to the runner's own fade and colour tweens.
    const bool visual = _spriteRenderer || _uiImage || _uiRawImage || _uiCanvasGroup || _uiText;

    if (const AnimationScale& a = Anim.Scale; a.enabled) {
        // Method counts only without an effect; a punch or a shake has no To or From.
        switch (a.ScaleEffect) {
            case AnimationEffect::Punch: settle(tweens.punchScale(go, a.Scale, seconds)); break;
            case AnimationEffect::Shake: settle(tweens.shakeScale(go, seconds, a.Scale)); break;
            case AnimationEffect::None:
                settle(a.Method == AnimationMethod::To ? tweens.scaleTo(go, a.Scale, seconds)
                                                       : tweens.scaleFrom(go, a.Scale, seconds));
                break;
        }
    }
    if (const AnimationLook& a = Anim.Look; a.enabled)
        settle(a.Method == AnimationMethod::To ? tweens.lookAt(go, a.Look, seconds)
                                               : tweens.lookFrom(go, a.Look, seconds));
    if (const AnimationRotate& a = Anim.Rotate; a.enabled) {
        switch (a.RotateEffect) {
            case AnimationEffect::None:
                settle(a.Method == AnimationMethod::To ? tweens.rotateTo(go, a.Rotate, seconds, space)
                                                       : tweens.rotateFrom(go, a.Rotate, seconds, space));
                break;
            case AnimationEffect::Punch: settle(tweens.punchRotation(go, a.Rotate, seconds)); break;
            case AnimationEffect::Shake: settle(tweens.shakeRotation(go, seconds, a.Rotate)); break;
        }
    }
    if (const AnimationMove& a = Anim.Move; a.enabled) {
        if (RectTransform* rect = GetRectTranfrom()) {
            // Read before anything is written, because a From tween needs it as its end value.
            const Vec3 current(rect->anchoredPosition, 0.f);
            const Vec3 configured = a.Move;
            auto write = [self](Vec3 v) {
                if (auto* s = self.get()) s->AnchoredPositionUpdate(v);
            };
            if (a.Method == AnimationMethod::To) {
                settle(tied(tweens.value(current, configured, seconds, write)));
            } else {
                // Puts the element at its starting value now, without relying on the tween to do
                // so before StartDelay has passed.
                AnchoredPositionUpdate(configured);
                settle(tied(tweens.value(configured, current, seconds, write)));
            }
            Log::info(" Current {}", vectorText(current));
            Log::info(" Target {}", vectorText(configured));
        } else {
            Log::info(" Position {}", vectorText(a.Move));
            settle(a.Method == AnimationMethod::To ? tweens.moveTo(go, a.Move, seconds, space)
                                                   : tweens.moveFrom(go, a.Move, seconds, space));
        }
    }
    if (const AnimationFade& a = Anim.Fade; a.enabled) {
        if (!visual) {
            settle(a.Method == AnimationMethod::To ? tweens.fadeTo(go, a.Alpha, seconds, true)
                                                   : tweens.fadeFrom(go, a.Alpha, seconds, true));
        } else {
            const float current = GetUIComponentAlpha();
            auto write = [self](float v) {
                if (auto* s = self.get()) s->FadeUpdate(v);
            };
            if (a.Method == AnimationMethod::To) {
                settle(tied(tweens.value(current, a.Alpha, seconds, write)));
            } else {
                // With Alpha 0 on a part at 0.8, the part drops to 0 here and the tween brings it
                // back to 0.8.
                FadeUpdate(a.Alpha);
                settle(tied(tweens.value(a.Alpha, current, seconds, write)));
            }
        }
    }
    if (const AnimationColor& a = Anim.ColorAnim; a.enabled) {
        if (!visual) {
            settle(a.Method == AnimationMethod::To ? tweens.colorTo(go, a.Color, seconds, true)
                                                   : tweens.colorFrom(go, a.Color, seconds, true));
        } else {
            // With a CanvasGroup as the sole part there is no colour to change: current is white
            // and ColorUpdate() writes nothing, yet the tween still runs its time and can carry
            // the callbacks.
            const Color current = GetUIComponentColor();
            auto write = [self](Color v) {
                if (auto* s = self.get()) s->ColorUpdate(v);
            };
            if (a.Method == AnimationMethod::To) {
                settle(tied(tweens.value(current, a.Color, seconds, write)));
            } else {
                ColorUpdate(a.Color);
                settle(tied(tweens.value(a.Color, current, seconds, write)));
            }
        }
    }
    if (const AnimationSize& a = Anim.sizeDelta; a.enabled) {
        // Only a UI element has a rectangle to size; elsewhere the record is ignored.
        if (RectTransform* rect = GetRectTranfrom()) {
            const Vec3 current(rect->sizeDelta, 0.f);
            const Vec3 configured(a.Size, 0.f);
            auto write = [self](Vec3 v) {
                if (auto* s = self.get()) s->DeltaSizeUpdate(v);
            };
            if (a.Method == AnimationMethod::To) {
                settle(tied(tweens.value(current, configured, seconds, write)));
            } else {
                // As with position, current was read above, so this write does not disturb the end
                // value.
                DeltaSizeUpdate(configured);
                settle(tied(tweens.value(configured, current, seconds, write)));
            }
        }
    }
    // Still pending means settle() never ran, so no tween exists to call anything back.
    return !pending;
}

// Plays an entry, or passes straight through start and completion when it yields no tween, so that
// whatever waits for the onCompleted operation is not left hanging.
void UIAnimationEventsBase::playEntry(const UIAnimationEvent& entry, const std::string& onStarted,
                                      const std::string& onCompleted) {
    if (entry.isAnyAnimationEnabled() && PlayTween(entry, onStarted, onCompleted)) return;
    // Here the start event is raised directly and the operation named in onStarted is not called;
    // the completion operation runs before this method returns.
    entry.OnAnimationStarted();
    callOwnOperation(onCompleted);
}

}  // namespace hw
