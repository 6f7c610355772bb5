// The fluent settings of a tween just created.

#include <stdexcept>
#include <utility>

#include "platform/core/Log.h"
#include "platform/tween/TweenRunner.h"
#include "platform/tween/TweenState.h"

namespace hw {

using namespace tween_detail;

// Looks the tween up by its handle for each setting instead of holding a pointer, so a setting
// made after the tween has ended throws rather than reaching a tween that is gone.
Tween& TweenBuilder::tween() const {
    Tween* t = runner_->find(handle_);
    if (!t)
        throw std::logic_error(
            "TweenBuilder: this tween has already ended; were its options set long after creating it?");
    return *t;
}

TweenBuilder& TweenBuilder::ease(Ease e) {
    tween().ease = e;
    return *this;
}

TweenBuilder& TweenBuilder::delay(float seconds) {
    // Negated so that NaN, which fails every comparison, is refused along with negative values.
    // Infinity passes.
    if (!(seconds >= 0.f)) {
        Log::warning("Tween: delay {} is not a time; no delay", seconds);
        seconds = 0.f;
    }
    Tween& t = tween();
    // Once the tween has left the waiting phase, a new delay is dropped without a message.
    if (t.phase == Phase::Waiting) t.delayLeft = seconds;
    return *this;
}

TweenBuilder& TweenBuilder::duration(float seconds) {
    if (!(seconds >= 0.f)) {
        Log::warning("Tween: duration {} is not a time; the tween ends at once", seconds);
        seconds = 0.f;
    }
    Tween& t = tween();
    t.duration = seconds;
    // Duration and speed exclude each other through this flag: whichever is set last decides.
    t.useSpeed = false;
    return *this;
}

TweenBuilder& TweenBuilder::speed(float perSecond) {
    // Stricter than the time settings: 0 and infinity are refused too. It returns before the
    // lookup, so a bad speed on an ended tween warns but does not throw.
    if (!(perSecond > 0.f) || !std::isfinite(perSecond)) {
        Log::warning("Tween: speed {} is not above 0; the duration stays", perSecond);
        return *this;
    }
    Tween& t = tween();
    t.speed = perSecond;
    t.useSpeed = true;
    return *this;
}

TweenBuilder& TweenBuilder::loops(int count, LoopType type) {
    Tween& t = tween();
    if (count == 0) {
        Log::warning("Tween: a loop count of 0 plays once");
        count = 1;
    }
    t.loopType = type;
    // LoopType::None forces a single play whatever the count, so a count of 5 is stored as 1. With
    // another type, all negative counts become -1: -3 is stored as -1.
    t.loops = type == LoopType::None ? 1 : (count < 0 ? -1 : count);
    return *this;
}

TweenBuilder& TweenBuilder::loopDelay(float seconds) {
    if (!(seconds >= 0.f)) {
        Log::warning("Tween: loop delay {} is not a time; no loop delay", seconds);
        seconds = 0.f;
    }
    tween().loopDelay = seconds;
    return *this;
}

TweenBuilder& TweenBuilder::loopDelayAtEnd(bool atEnd) {
    tween().loopDelayAtEnd = atEnd;
    return *this;
}

TweenBuilder& TweenBuilder::realTime(bool on) {
    tween().realTime = on;
    return *this;
}

TweenBuilder& TweenBuilder::target(GameObject& object) {
    Tween& t = tween();
    t.target = &object;
    t.hasTarget = true;
    return *this;
}

// A hook is one slot that holds either a function or an object with an operation and its argument.
// Setting it replaces the whole slot, so a second onStart(), in either form, drops the first.
TweenBuilder& TweenBuilder::onStart(std::function<void()> fn) {
    tween().hooks().started = {std::move(fn), {}, {}, {}};
    return *this;
}
TweenBuilder& TweenBuilder::onUpdate(std::function<void()> fn) {
    tween().hooks().updated = {std::move(fn), {}, {}, {}};
    return *this;
}
TweenBuilder& TweenBuilder::onLoop(std::function<void()> fn) {
    tween().hooks().looped = {std::move(fn), {}, {}, {}};
    return *this;
}
TweenBuilder& TweenBuilder::onComplete(std::function<void()> fn) {
    tween().hooks().completed = {std::move(fn), {}, {}, {}};
    return *this;
}
TweenBuilder& TweenBuilder::onStart(GameObject& object, std::string operation, OpArg argument) {
    tween().hooks().started = {{}, &object, std::move(operation), std::move(argument)};
    return *this;
}
// Fills the same slot as the function form, leaving the function empty; a callback set earlier by
// onComplete() no longer runs.
TweenBuilder& TweenBuilder::onComplete(GameObject& object, std::string operation, OpArg argument) {
    tween().hooks().completed = {{}, &object, std::move(operation), std::move(argument)};
    return *this;
}

}  // namespace hw
