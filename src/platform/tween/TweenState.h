#pragma once
// The state of one tween and the helpers that the tween runner's files share: the builder
// (TweenBuilder.cpp), the factories that make each kind (TweenFactories.cpp) and the runner
// core that starts, advances and ends them (TweenRunner.cpp). Nothing outside them includes it.

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Transform.h"
#include "platform/tween/FadeTargets.h"
#include "platform/tween/TweenRunner.h"

namespace hw {

namespace tween_detail {

enum class Kind : uint8_t {
    Float,
    Vector2,
    Vector3,
    Colour,
    Integer,
    Move,
    Rotate,
    Scale,
    Look,
    Fade,
    Tint,
    PunchPosition,
    PunchRotation,
    PunchScale,
    ShakePosition,
    ShakeRotation,
    ShakeScale,
};

enum class Phase : uint8_t { Free, Waiting, Running, Ended };

inline bool isPunch(Kind k) { return k >= Kind::PunchPosition && k <= Kind::PunchScale; }
inline bool isShake(Kind k) { return k >= Kind::ShakePosition && k <= Kind::ShakeScale; }

struct Callback {
    std::function<void()> fn;
    Ref<GameObject> object;
    std::string operation;
    OpArg argument;
};

struct ChannelTarget {
    const ColorChannel* channel = nullptr;
    Ref<Component> component;
    Color start, end;
};

using Setter = std::variant<std::monostate, std::function<void(float)>, std::function<void(Vec2)>,
                            std::function<void(Vec3)>, std::function<void(Color)>, std::function<void(int)>>;

// The short way from one angle to another, in (-180, 180].
inline float shortestDelta(float from, float to) {
    float d = std::fmod(to - from, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d <= -180.f) d += 360.f;
    return d;
}

inline glm::vec4 asVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }
inline Color asColor(const glm::vec4& v) { return {v.x, v.y, v.z, v.w}; }

inline Vec3 positionOf(const Transform& tr, TweenSpace s) {
    return s == TweenSpace::Local ? tr.localPosition() : tr.position();
}
inline void setPosition(Transform& tr, TweenSpace s, const Vec3& p) {
    if (s == TweenSpace::Local)
        tr.setLocalPosition(p);
    else
        tr.setPosition(p);
}
inline Vec3 eulerOf(const Transform& tr, TweenSpace s) {
    return s == TweenSpace::Local ? tr.localEulerAngles() : tr.eulerAngles();
}
inline void setEuler(Transform& tr, TweenSpace s, const Vec3& e) {
    if (s == TweenSpace::Local)
        tr.setLocalEulerAngles(e);
    else
        tr.setEulerAngles(e);
}

// The colour channels a fade or tint of `o` drives (TweenFactories.cpp).
void collectChannels(GameObject& o, bool children, bool colourOnly, std::vector<ChannelTarget>& out);

// Runs a start, update, loop or completion callback; one that throws is logged (TweenRunner.cpp).
void fire(const Callback& cb, const char* what);

}  // namespace tween_detail

struct Tween {
    uint32_t generation = 1;
    tween_detail::Kind kind = tween_detail::Kind::Float;
    tween_detail::Phase phase = tween_detail::Phase::Free;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::None;
    TweenSpace space = TweenSpace::World;
    bool realTime = false;
    bool loopDelayAtEnd = false;
    bool useSpeed = false;
    bool hasTarget = false;
    bool from = false;      // From tween: the start state was set at the call
    bool relative = false;  // rotateBy
    bool includeChildren = false;
    bool fadeOut = true;
    bool finishing = false;  // inside finish(): its own callbacks cannot finish it again
    int loops = 1;           // -1: for ever
    int cyclesDone = 0;
    float duration = 0.f;
    float speed = 0.f;
    float delayLeft = 0.f;
    float loopDelay = 0.f;
    double elapsed = 0.0;  // since the start, delay excluded
    double local = 0.0;    // since the start of the current cycle
    double period = 0.0;   // duration + loop delay
    double total = 0.0;    // start to completion, when the loop count is finite
    float invDuration = 0.f;
    int cycle = 0;
    uint64_t createdFrame = 0;
    Ref<GameObject> target;
    glm::vec4 a{0.f}, b{0.f};  // from and to of the vector kinds; the amount of punch and shake
    tween_detail::Setter setter;
    // Above: what every frame reads. Below: what some kinds need.
    int vibrato = 10;
    float elasticity = 1.f;   // punch
    float randomness = 90.f;  // shake
    uint64_t seed = 0;
    double ia = 0, ib = 0;  // whole-number tweens, exact beyond float precision
    Quat qa{1, 0, 0, 0}, qb{1, 0, 0, 0};
    Vec3 offset{0.f};          // what a punch or shake has added so far
    std::vector<Vec3> points;  // shake path, zero at both ends
    std::vector<tween_detail::ChannelTarget> channels;
    // Most tweens have a callback or two at most; kept apart so the advance loop stays small.
    struct Callbacks {
        tween_detail::Callback started, updated, looped, completed;
    };
    std::unique_ptr<Callbacks> callbacks;

    Callbacks& hooks() {
        if (!callbacks) callbacks = std::make_unique<Callbacks>();
        return *callbacks;
    }
    bool has(tween_detail::Callback Callbacks::*which) const {
        if (!callbacks) return false;
        const tween_detail::Callback& c = callbacks.get()->*which;
        return c.fn || !c.operation.empty();
    }
    void fire(tween_detail::Callback Callbacks::*which, const char* what) const {
        if (callbacks) tween_detail::fire(callbacks.get()->*which, what);
    }
};

}  // namespace hw
