// The tween runner's core: its pool, starting, advancing and ending tweens, and the controls
// that stop them. The tweens of each kind are made in TweenFactories.cpp.

#include "platform/tween/TweenRunner.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <variant>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenState.h"

namespace hw {

namespace {

// The shortest cycle a looping tween runs; shorter durations and loop delays count as this.
constexpr float kMinLoopSeconds = 0.001f;

// The ends are returned as they are because the formula can miss b: with floats, a = 1e8 and b = 1
// give b - a = -1e8 after rounding, and e = 1 would yield 0. An e outside 0 to 1 extrapolates.
template <typename V> V mixExact(const V& a, const V& b, float e) {
    if (e == 0.f) return a;
    if (e == 1.f) return b;
    return a + (b - a) * e;
}

Color mixExact(const Color& a, const Color& b, float e) {
    if (e == 0.f) return a;
    if (e == 1.f) return b;
    return lerp(a, b, e);
}

// Alpha counts like the other components, so a fade from 1 to 0 has distance 1 and takes half a
// second at speed 2.
float colorDistance(const Color& a, const Color& b) {
    return glm::length(glm::vec4(b.r - a.r, b.g - a.g, b.b - a.b, b.a - a.a));
}

// Draws again when the masked vector is too short to give a usable direction. After 64 failures it
// falls back on the mask's own diagonal; the small term keeps normalize from dividing by zero on
// an empty mask.
Vec3 randomDirection(Random& rng, const Vec3& mask) {
    for (int tries = 0; tries < 64; ++tries) {
        const Vec3 v = rng.insideUnitSphere() * mask;
        if (glm::length(v) > 1e-3f) return glm::normalize(v);
    }
    return glm::normalize(mask + Vec3(1e-6f));
}

// `back` turned by a random angle of at most maxDegrees about a random axis across it.
Vec3 turnedDirection(Random& rng, const Vec3& back, float maxDegrees, const Vec3& mask) {
    // With half a turn either way every direction is in reach, so `back` no longer matters.
    if (maxDegrees >= 180.f) return randomDirection(rng, mask);
    for (int tries = 0; tries < 64; ++tries) {
        // The cross product is at right angles to `back`. It is nearly zero when the random vector
        // lies along `back`, which gives no axis, hence the retry.
        const Vec3 axis = glm::cross(back, rng.insideUnitSphere());
        if (glm::length(axis) < 1e-3f) continue;
        const float angle = glm::radians(rng.range(-maxDegrees, maxDegrees));
        // The mask holds the shake on its axes. With x alone and at most 90 degrees, the turned
        // vector falls back onto the x axis on the same side as `back`, so the jolts alternate
        // strictly.
        const Vec3 v = (glm::angleAxis(angle, glm::normalize(axis)) * back) * mask;
        if (glm::length(v) > 1e-3f) return glm::normalize(v);
    }
    return back;
}

}  // namespace

namespace tween_detail {

// A callback is either a function or an operation named on an object. The function wins if both
// are set, and with neither the call does nothing.
void fire(const Callback& cb, const char* what) {
    if (cb.fn) {
        try {
            cb.fn();
        } catch (const std::exception& e) {
            Log::error("Tween: {} callback failed: {}", what, e.what());
        }
        return;
    }
    if (cb.operation.empty()) return;
    GameObject* o = cb.object.get();
    if (!o) {
        Log::warning("Tween: the object of {} callback {} is gone; call skipped", what, cb.operation);
        return;
    }
    // Only the first live component that has the operation runs it, even if others have it too.
    for (const auto& c : o->components()) {
        if (c->isDestroyed() || !c->type().findOperation(cb.operation)) continue;
        callOperation(*o, &c->type(), cb.operation, cb.argument, "Tween");
        return;
    }
    // Tried after the components, so a component with its own SetActive operation takes the call
    // before the object does.
    if (cb.operation == "SetActive") {
        callOperation(*o, nullptr, cb.operation, cb.argument, "Tween");
        return;
    }
    Log::error("Tween: '{}' has no component with an operation '{}' ({} callback)", o->path(), cb.operation,
               what);
}

}  // namespace tween_detail

using namespace tween_detail;

// ---- runner: pool ------------------------------------------------------------------------

TweenRunner::TweenRunner(Engine& engine) : engine_(engine) {}
TweenRunner::~TweenRunner() = default;

// Index 300 is entry 44 of chunk 1. There is no range check, so the index must come from create,
// from active_ or from a handle already checked by find.
Tween& TweenRunner::slot(uint32_t index) const { return chunks_[index / kChunk][index % kChunk]; }

Tween* TweenRunner::find(TweenHandle handle) const {
    if (handle.index == 0 || handle.index >= slotCount_) return nullptr;
    Tween& t = slot(handle.index);
    // The generation tells this tween from earlier ones in the same slot. An ended tween still
    // sits in its slot until the sweep, so its phase is checked as well.
    if (t.generation != handle.generation || t.phase == Phase::Free || t.phase == Phase::Ended)
        return nullptr;
    return &t;
}

bool TweenRunner::isAlive(TweenHandle handle) const { return find(handle) != nullptr; }

TweenBuilder TweenRunner::create(int kind, GameObject* object, float seconds) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = slotCount_++;
        // Growing adds a chunk and leaves the existing ones where they are, so a Tween& held by a
        // running callback's caller stays valid when that callback creates tweens.
        if (index / kChunk >= chunks_.size()) chunks_.push_back(std::make_unique<Tween[]>(kChunk));
    }
    Tween& t = slot(index);
    t.kind = static_cast<Kind>(kind);
    t.phase = Phase::Waiting;
    // advanceTweens compares this with the current frame to keep a new tween from moving in the
    // frame that made it.
    t.createdFrame = engine_.time().frameCount();
    if (object) {
        t.target = object;
        // Kept apart from the reference, so that a tween whose object has gone can still be told
        // from one that never had an object.
        t.hasTarget = true;
    }
    if (isPunch(t.kind) || isShake(t.kind)) t.ease = Ease::Linear;
    // Written as a negated test so that NaN is caught along with negative durations; `seconds < 0`
    // would let NaN through.
    if (!(seconds >= 0.f)) {
        Log::warning("Tween: duration {} is not a time; the tween ends at once", seconds);
        seconds = 0.f;
    }
    t.duration = seconds;
    active_.push_back(index);
    ++alive_;
    return TweenBuilder(*this, {index, t.generation});
}

// Ending twice does nothing, so the live count drops once per tween. The slot's contents stay
// until the sweep, which lets finish still call the completion callback and lets a callback end
// its own tween.
void TweenRunner::end(Tween& t) {
    if (t.phase == Phase::Ended || t.phase == Phase::Free) return;
    t.phase = Phase::Ended;
    ++t.generation;  // every handle to it is stale from now on
    --alive_;
    ++endedSinceSweep_;
}

bool TweenRunner::targetGone(const Tween& t) const {
    if (!t.hasTarget) return false;
    const GameObject* o = t.target.get();
    return !o || o->isDestroyed();
}

// ---- runner: running -----------------------------------------------------------------------

bool TweenRunner::start(Tween& t) {
    // Object kinds use `o` unchecked below. That holds because advanceTweens and kill both test
    // targetGone before a waiting tween can get here.
    GameObject* o = t.hasTarget ? t.target.get() : nullptr;
    // The distance matters only for speed-based timing, but it is worked out in the unit of each
    // kind: lengths, degrees or colour steps.
    float distance = 0.f;
    switch (t.kind) {
        case Kind::Float: distance = std::abs(t.b.x - t.a.x); break;
        case Kind::Vector2:
        case Kind::Vector3:
        case Kind::Colour: distance = glm::length(t.b - t.a); break;
        case Kind::Integer: distance = float(std::abs(t.ib - t.ia)); break;
        case Kind::Move:
            if (!t.from) t.a = glm::vec4(positionOf(o->transform(), t.space), 0);
            distance = glm::length(t.b - t.a);
            break;
        case Kind::Rotate:
            if (!t.from) {
                const Vec3 now = eulerOf(o->transform(), t.space);
                t.a = glm::vec4(now, 0);
                // Plain goals are moved to the nearest equal angle: from 350 to a goal of 10, b
                // becomes 370. Relative ones are added as they are, so 90 plus 360 gives 450 and a
                // whole spin.
                for (int i = 0; i < 3; ++i)
                    t.b[i] = t.relative ? now[i] + t.b[i] : now[i] + shortestDelta(now[i], t.b[i]);
            }
            distance = glm::length(t.b - t.a);
            break;
        case Kind::Scale:
            if (!t.from) t.a = glm::vec4(o->transform().localScale(), 0);
            distance = glm::length(t.b - t.a);
            break;
        case Kind::Look:
            if (!t.from) {
                const Transform& tr = o->transform();
                t.qa = tr.rotation();
                // The aim is worked out once, from the object's position at this moment; it does
                // not follow later moves.
                t.qb = lookRotation(Vec3(t.b) - tr.position(), Vec3(0, 1, 0), t.qa);
            }
            distance = glm::degrees(glm::angle(glm::normalize(glm::inverse(t.qa) * t.qb)));
            // A quaternion and its negative are the same rotation, so the angle can come out the
            // long way round: 270 degrees counts as 90.
            if (distance > 180.f) distance = 360.f - distance;
            break;
        case Kind::Fade:
        case Kind::Tint:
            // From tweens collected their channels at the call. Collecting again would read the
            // from state as the goal.
            if (!t.from) {
                collectChannels(*o, t.includeChildren, t.kind == Kind::Tint, t.channels);
                for (ChannelTarget& c : t.channels) {
                    if (t.kind == Kind::Fade)
                        c.end.a = t.b.w;
                    else
                        c.end = asColor(t.b);
                }
            }
            // Only a warning: the tween still runs its course and calls its callbacks, with
            // nothing to write to.
            if (t.channels.empty())
                Log::warning("Tween: '{}' has nothing to {}", o->path(),
                             t.kind == Kind::Fade ? "fade" : "colour");
            // The channel with the farthest to go sets the time, so under speed() all of them
            // arrive together and the others move more slowly.
            for (const ChannelTarget& c : t.channels)
                distance = std::max(distance, colorDistance(c.start, c.end));
            break;
        case Kind::PunchPosition:
        case Kind::PunchRotation:
        case Kind::PunchScale:
        case Kind::ShakePosition:
        case Kind::ShakeRotation:
        case Kind::ShakeScale: distance = glm::length(Vec3(t.a)); break;
    }
    // Comes before the loop check and the jolt count below, as both need the final duration:
    // distance 10 at speed 4 gives 2.5 s.
    if (t.useSpeed) t.duration = distance / t.speed;
    if (t.loops != 1) {
        // A cycle far shorter than any frame is a mistake (or a division by a tiny number), and
        // an endless tween with one would report a loop some billions of times a frame.
        const bool tinyDuration = t.duration > 0.f && t.duration < kMinLoopSeconds;
        const bool tinyDelay = t.loopDelay > 0.f && t.loopDelay < kMinLoopSeconds;
        if (tinyDuration || tinyDelay) {
            Log::warning("Tween: a looping {} of {} s{} runs as {} s",
                         tinyDuration ? "duration" : "loop delay", tinyDuration ? t.duration : t.loopDelay,
                         t.target.get() ? " on '" + t.target->path() + "'" : std::string(), kMinLoopSeconds);
            if (tinyDuration) t.duration = kMinLoopSeconds;
            if (tinyDelay) t.loopDelay = kMinLoopSeconds;
        }
    }
    const double loopDelay = t.loops == 1 ? 0.0 : double(t.loopDelay);
    t.period = double(t.duration) + loopDelay;
    // Zero for an instant tween avoids the division; advance then takes the cycle as already over
    // and does not use it.
    t.invDuration = t.duration > 0.f ? 1.f / t.duration : 0.f;
    // Three cycles of 1 s with a 0.5 s delay have a period of 1.5 s. They last 4 s in all, or 4.5
    // s when the delay also follows the last cycle. An endless tween gets no total.
    if (t.loops > 0) t.total = t.loopDelayAtEnd ? t.loops * t.period : t.loops * t.period - loopDelay;

    if (isShake(t.kind)) {
        // Jolt points, zero at both ends; each jolt heads roughly back the way the last came.
        const int jolts = std::max(2, int(std::lround(float(t.vibrato) * t.duration)));
        const Vec3 strength(t.a);
        // One for each axis with strength, else zero: strength (2, 0, 0) gives (1, 0, 0), which
        // confines the jolts to x.
        const Vec3 mask(strength.x != 0.f, strength.y != 0.f, strength.z != 0.f);
        // At vibrato 10 and 0.5 s there are 5 jolts and 6 points. Points 1 to 4 are filled below,
        // with sizes 0.8, 0.6, 0.4 and 0.2 when fading out; points 0 and 5 stay zero, so the shake
        // begins and ends at rest.
        t.points.assign(size_t(jolts) + 1, Vec3(0.f));
        if (mask != Vec3(0.f)) {
            // A generator of its own, seeded at creation, leaves the engine's random sequence
            // untouched however late the tween starts.
            Random rng(t.seed);
            Vec3 dir = randomDirection(rng, mask);
            for (int i = 1; i < jolts; ++i) {
                if (i > 1) dir = turnedDirection(rng, -dir, t.randomness, mask);
                const float size = t.fadeOut ? 1.f - float(i) / float(jolts) : 1.f;
                t.points[size_t(i)] = dir * strength * size;
            }
        }
    }

    // Set before the callback, so that a kill with `complete` from inside it finishes this tween
    // instead of starting it a second time.
    t.phase = Phase::Running;
    t.fire(&Tween::Callbacks::started, "start");
    return t.phase == Phase::Running && !targetGone(t);
}

void TweenRunner::apply(Tween& t, float e) {
    // Relies on the order of Kind: the value kinds come first and Integer is the last of them.
    // They write through the setter and need no object.
    if (t.kind <= Kind::Integer) {
        switch (t.kind) {
            case Kind::Float:
                // A missing or empty setter is skipped, so such a tween works as a plain timer
                // with callbacks.
                if (auto* f = std::get_if<std::function<void(float)>>(&t.setter); f && *f)
                    (*f)(mixExact(t.a.x, t.b.x, e));
                break;
            case Kind::Vector2:
                if (auto* f = std::get_if<std::function<void(Vec2)>>(&t.setter); f && *f)
                    (*f)(mixExact(Vec2(t.a), Vec2(t.b), e));
                break;
            case Kind::Vector3:
                if (auto* f = std::get_if<std::function<void(Vec3)>>(&t.setter); f && *f)
                    (*f)(mixExact(Vec3(t.a), Vec3(t.b), e));
                break;
            case Kind::Colour:
                if (auto* f = std::get_if<std::function<void(Color)>>(&t.setter); f && *f)
                    (*f)(mixExact(asColor(t.a), asColor(t.b), e));
                break;
            case Kind::Integer:
                // Worked out in double and rounded to the nearest, halves away from zero: 0 to 5
                // at e = 0.5 gives 3. The end is returned directly so that it is exact.
                if (auto* f = std::get_if<std::function<void(int)>>(&t.setter); f && *f)
                    (*f)(e == 1.f ? int(t.ib) : int(std::llround(t.ia + (t.ib - t.ia) * double(e))));
                break;
            default: break;
        }
        return;
    }

    GameObject* o = t.target.get();
    if (!o) return;
    Transform& tr = o->transform();
    switch (t.kind) {
        case Kind::Move: setPosition(tr, t.space, mixExact(Vec3(t.a), Vec3(t.b), e)); break;
        case Kind::Rotate: setEuler(tr, t.space, mixExact(Vec3(t.a), Vec3(t.b), e)); break;
        case Kind::Scale: tr.setLocalScale(mixExact(Vec3(t.a), Vec3(t.b), e)); break;
        case Kind::Look: tr.setRotation(e == 0.f ? t.qa : e == 1.f ? t.qb : glm::slerp(t.qa, t.qb, e)); break;
        case Kind::Fade:
        case Kind::Tint:
            // Components can be destroyed one by one while their object lives on; those are passed
            // over and the rest keep fading.
            for (const ChannelTarget& c : t.channels)
                if (Component* comp = c.component.get(); comp && !comp->isDestroyed())
                    c.channel->set(*comp, mixExact(c.start, c.end, e));
            break;
        default: {
            // Punch and shake: e is the eased progress; the offset dies away to zero.
            Vec3 off(0.f);
            // From e = 1 on the offset stays zero, so the delta below takes away whatever this
            // tween had added.
            if (e < 1.f) {
                if (isPunch(t.kind)) {
                    // `vibrato` half-waves fit into e from 0 to 1. At vibrato 10 the first peak is
                    // at e = 0.05, with 0.95 of the amount. The negative halves are the swings
                    // past the start, which elasticity 0 removes.
                    float s = std::sin(float(t.vibrato) * 3.14159265f * e);
                    if (s < 0.f) s *= t.elasticity;
                    off = Vec3(t.a) * ((1.f - e) * s);
                } else if (!t.points.empty()) {
                    // With 6 points, e = 0.5 gives 2.5: halfway between points 2 and 3. The limit
                    // on `i` below keeps i + 1 inside the array, and negative progress counts as
                    // 0.
                    const float pos = std::max(e, 0.f) * float(t.points.size() - 1);
                    const size_t i = std::min(size_t(pos), t.points.size() - 2);
                    float f = std::clamp(pos - float(i), 0.f, 1.f);
                    // Smooths the path so that it slows into each point instead of turning sharply
                    // there.
                    f = f * f * (3.f - 2.f * f);
                    off = t.points[i] + (t.points[i + 1] - t.points[i]) * f;
                }
            }
            // Only the change since the last call is added, so other movement is kept. Going from
            // an offset of 0.3 to 0.5 adds 0.2.
            const Vec3 delta = off - t.offset;
            t.offset = off;
            switch (t.kind) {
                case Kind::PunchPosition:
                case Kind::ShakePosition: setPosition(tr, t.space, positionOf(tr, t.space) + delta); break;
                case Kind::PunchRotation:
                case Kind::ShakeRotation:
                    // Euler offsets cannot simply be added to a rotation, so the previous one (off
                    // - delta) is undone and the new one applied. Normalizing keeps rounding
                    // errors from building up over many frames.
                    tr.setLocalRotation(glm::normalize(
                        tr.localRotation() * glm::inverse(quatFromEuler(off - delta)) * quatFromEuler(off)));
                    break;
                default: tr.setLocalScale(tr.localScale() + delta); break;
            }
        }
    }
}

void TweenRunner::advance(Tween& t, float dt) {
    if (t.phase == Phase::Waiting) {
        t.delayLeft -= dt;
        if (t.delayLeft > 0.f) return;
        // Time left over from the delay goes into the first step: 0.1 s of delay in a frame of
        // 0.25 s leaves 0.15 s. Without a delay, the whole frame counts.
        dt = -t.delayLeft;
        t.delayLeft = 0.f;
        if (!start(t)) {
            end(t);  // killed, or its object destroyed, by its start callback
            return;
        }
    } else if (dt <= 0.f) {
        return;
    }
    t.elapsed += dt;
    // The small tolerance lets summed frame times that land just short of the total finish now and
    // not a frame later.
    if (t.loops > 0 && t.elapsed >= t.total - 1e-9) {
        finish(t);
        return;
    }
    // Cycle i runs from i * period for one duration; the rest of its period is the loop delay.
    t.local += dt;
    if (t.period > 0.0 && t.local >= t.period) {
        // Every whole cycle passed at once, so a long frame costs no more than a short one.
        const double rest = std::fmod(t.local, t.period);
        // Rounded because the division may land just beside a whole number. With a period of 1.5,
        // a local time of 3.2 leaves 0.2 and counts 2 cycles.
        const double passed = std::round((t.local - rest) / t.period);
        t.local = rest;
        // Stops one short of the largest int, because one more is added to the cycle further down.
        t.cycle = int(std::min(double(t.cycle) + passed, double(std::numeric_limits<int>::max() - 1)));
    }
    int cycle = t.cycle;
    float p = 1.f;
    // Past the duration, p stays 1 and holds the cycle's end value, unless the pause belongs to
    // the next cycle. A zero duration also ends up here.
    if (t.local < t.duration)
        p = float(t.local) * t.invDuration;
    else if (!t.loopDelayAtEnd && t.period > 0.0) {
        // In the pause before the next cycle, on that cycle's start.
        ++cycle;
        p = 0.f;
    }
    // Odd cycles run backwards. Progress is mirrored before the ease is applied, so the way back
    // retraces the same curve.
    if (t.loopType == LoopType::PingPong && (cycle & 1)) p = 1.f - p;
    apply(t, evaluateEase(t.ease, p));
    t.fire(&Tween::Callbacks::updated, "update");
    if (!t.has(&Tween::Callbacks::looped) || t.period <= 0.0) return;
    // A zero-length endless cycle reports nothing rather than without end.
    const int ended = t.cycle + (t.local >= t.duration ? 1 : 0);
    // A long frame that passed three cycles reports three loops, one after the other. The phase is
    // tested each time because a callback may end the tween.
    while (t.cyclesDone < ended && t.phase == Phase::Running) {
        ++t.cyclesDone;
        t.fire(&Tween::Callbacks::looped, "loop");
    }
}

void TweenRunner::finish(Tween& t) {
    // A callback below may call kill with `complete` on this same tween; without the flag that
    // would come back in here without end.
    if (t.finishing) return;
    t.finishing = true;
    // A tween completed during its delay has not read its start values yet, so it has to start
    // before its end value can be applied.
    if (t.phase == Phase::Waiting && !start(t)) {
        end(t);
        return;
    }
    if (t.phase != Phase::Running) return;
    // The last cycle's end; an endless tween ends on its forward end.
    const int last = t.loops > 0 ? t.loops - 1 : 0;
    // Two ping-pong cycles end backwards, on the start value; three end on the goal. The ease is
    // bypassed, so apply gets exactly 0 or 1.
    const float e = t.loopType == LoopType::PingPong && (last & 1) ? 0.f : 1.f;
    if (!targetGone(t)) apply(t, e);
    t.fire(&Tween::Callbacks::updated, "update");
    // An endless tween has no last cycle, so the one under way is reported as finished.
    const int cycles = t.loops > 0 ? t.loops : t.cyclesDone + 1;
    while (t.has(&Tween::Callbacks::looped) && t.cyclesDone < cycles && t.phase == Phase::Running) {
        ++t.cyclesDone;
        t.fire(&Tween::Callbacks::looped, "loop");
    }
    if (t.phase != Phase::Running) return;
    // Ended before the completion callback, so inside it the handle is already stale and killing
    // it again does nothing. A tween that a callback killed above never gets this far.
    end(t);
    t.fire(&Tween::Callbacks::completed, "complete");
}

void TweenRunner::advanceTweens() {
    const Time& time = engine_.time();
    const uint64_t frame = time.frameCount();
    const float scaled = time.deltaTime();
    const float unscaled = time.unscaledDeltaTime();
    // Tweens added by callbacks go to the back and wait for the next frame anyway.
    const size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        // The index is read from active_ afresh each time, as a callback that creates a tween may
        // make the vector reallocate.
        Tween& t = slot(active_[i]);
        // An earlier tween's callback may have ended this one during the same pass.
        if (t.phase != Phase::Waiting && t.phase != Phase::Running) continue;
        if (t.createdFrame == frame) continue;
        if (targetGone(t)) {
            end(t);
            continue;
        }
        advance(t, t.realTime ? unscaled : scaled);
    }
    // Sweep: ended tweens free their slots (and their callbacks) only now, outside any callback.
    if (endedSinceSweep_ == 0) return;
    endedSinceSweep_ = 0;
    size_t kept = 0;
    for (size_t i = 0; i < active_.size(); ++i) {
        const uint32_t index = active_[i];
        Tween& t = slot(index);
        if (t.phase == Phase::Ended) {
            // The generation has to outlive the reset. If it started over, an old handle could
            // match a later tween in this slot.
            const uint32_t generation = t.generation;
            t = Tween();
            t.generation = generation;
            free_.push_back(index);
        } else {
            // Closes the gaps in place without changing the order, which decides the last word
            // between tweens on one property.
            active_[kept++] = index;
        }
    }
    active_.resize(kept);
}

// ---- runner: control -----------------------------------------------------------------------

void TweenRunner::kill(TweenHandle handle, bool complete) {
    Tween* t = find(handle);
    if (!t) return;
    // With the object gone there is nothing to bring to its end value, so the tween just ends,
    // without its callbacks.
    if (complete && !targetGone(*t))
        finish(*t);
    else
        end(*t);
}

int TweenRunner::stopAll(GameObject& object, bool complete) {
    const Handle h = object.handle();
    // Completing tweens runs callbacks that may add to active_, which would upset a loop over it.
    // Tweens created that way are not in the copy and so are not stopped.
    const std::vector<uint32_t> snapshot = active_;
    int stopped = 0;
    for (uint32_t index : snapshot) {
        Tween& t = slot(index);
        if (!t.hasTarget || t.target.handle() != h) continue;
        // Skips tweens that have already ended, also those ended by a callback earlier in this
        // loop, so each is counted once.
        if (t.phase != Phase::Waiting && t.phase != Phase::Running) continue;
        ++stopped;
        kill({index, t.generation}, complete);
    }
    return stopped;
}

int TweenRunner::stopAll(bool complete) {
    // The same copy as in the version for one object: tweens that completion callbacks create here
    // outlive the call.
    const std::vector<uint32_t> snapshot = active_;
    int stopped = 0;
    for (uint32_t index : snapshot) {
        Tween& t = slot(index);
        if (t.phase != Phase::Waiting && t.phase != Phase::Running) continue;
        ++stopped;
        kill({index, t.generation}, complete);
    }
    return stopped;
}

}  // namespace hw
