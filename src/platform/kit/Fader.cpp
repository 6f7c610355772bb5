/*
 * Moves an opacity toward the end of the running fade, one step per update. follow() turns the two
 * public switches into a direction by comparing them with the values it saw last time, and
 * onUpdate() then steps and reports the end once. The switches may be set directly or through
 * FadeIn() and FadeOut(); either way they take effect at the next update or enable.
 */
#include "platform/kit/Fader.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace hw {

void Fader::FadeIn() {
    fadeIn = true;
    fadeOut = false;
}

void Fader::FadeOut() {
    fadeIn = false;
    fadeOut = true;
}

float Fader::alpha() const {
    if (auto* group = getComponent<CanvasGroup>()) return group->alpha;
    if (auto* graphic = getComponent<Graphic>()) return graphic->color.a;
    return 1.f;
}

void Fader::setAlpha(float a) {
    a = std::clamp(a, 0.f, 1.f);
    if (auto* group = getComponent<CanvasGroup>())
        group->alpha = a;
    else if (auto* graphic = getComponent<Graphic>())
        graphic->color.a = a;
}

bool Fader::isFading() const {
    if (direction_ == Direction::None) return false;
    return alpha() != (direction_ == Direction::In ? fadeInEnd() : fadeInStart());
}

// Works out which fade runs from the switches: one just switched on takes over; one switched
// off hands over to the other if that is on.
void Fader::follow() {
    if (fadeIn && !seenIn_) {
        direction_ = Direction::In;
        reported_ = false;
    }
    // Checked after the fade-in switch, so fade-out wins when both came on since the last call.
    if (fadeOut && !seenOut_) {
        direction_ = Direction::Out;
        reported_ = false;
    }
    if (direction_ == Direction::In && !fadeIn) {
        direction_ = fadeOut ? Direction::Out : Direction::None;
        reported_ = false;
    }
    if (direction_ == Direction::Out && !fadeOut) {
        direction_ = fadeIn ? Direction::In : Direction::None;
        reported_ = false;
    }
    seenIn_ = fadeIn;
    seenOut_ = fadeOut;
}

void Fader::onEnabled() {
    // Forgetting the seen values makes a switch that is already on count as just switched on.
    seenIn_ = seenOut_ = false;
    direction_ = Direction::None;
    follow();
    if (restartOnEnable && direction_ != Direction::None)
        setAlpha(direction_ == Direction::In ? fadeInStart() : fadeInEnd());
}

void Fader::onUpdate() {
    follow();
    if (direction_ == Direction::None) return;
    const bool in = direction_ == Direction::In;
    const float target = in ? fadeInEnd() : fadeInStart();
    const float dt = unscaledTime ? time().unscaledDeltaTime() : time().deltaTime();
    // With a duration of 2, a frame of 0.5 s moves the opacity by 0.25; a duration of 0 or less
    // finishes in one step.
    const float step = duration > 0.f ? dt / duration : 1.f;
    const float now = alpha();
    const float next = now < target ? std::min(target, now + step) : std::max(target, now - step);
    setAlpha(next);
    // std::min and std::max return the target itself at the end, so the exact comparison is
    // enough.
    if (next == target && !reported_) {
        reported_ = true;
        Event& done = in ? onFadedIn : onFadedOut;
        engine().runNamedHook(*this, in ? "faded in" : "faded out", [&done] { done.invoke(); });
    }
}

}  // namespace hw
