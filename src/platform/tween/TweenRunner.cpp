#include "platform/tween/TweenRunner.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <variant>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/tween/FadeTargets.h"
#include "platform/ui/Text.h"

namespace hw {

namespace {

// The shortest cycle a looping tween runs; shorter durations and loop delays count as this.
constexpr float kMinLoopSeconds = 0.001f;

enum class Kind : uint8_t {
    Float, Vector2, Vector3, Colour, Integer,
    Move, Rotate, Scale, Look, Fade, Tint,
    PunchPosition, PunchRotation, PunchScale,
    ShakePosition, ShakeRotation, ShakeScale,
};

enum class Phase : uint8_t { Free, Waiting, Running, Ended };

bool isPunch(Kind k) { return k >= Kind::PunchPosition && k <= Kind::PunchScale; }
bool isShake(Kind k) { return k >= Kind::ShakePosition && k <= Kind::ShakeScale; }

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
                            std::function<void(Vec3)>, std::function<void(Color)>,
                            std::function<void(int)>>;

// The short way from one angle to another, in (-180, 180].
float shortestDelta(float from, float to) {
    float d = std::fmod(to - from, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d <= -180.f) d += 360.f;
    return d;
}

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

float colorDistance(const Color& a, const Color& b) {
    return glm::length(glm::vec4(b.r - a.r, b.g - a.g, b.b - a.b, b.a - a.a));
}

glm::vec4 asVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }
Color asColor(const glm::vec4& v) { return {v.x, v.y, v.z, v.w}; }

// World rotation that points +Z at `dir` (the same frame Transform::lookAt builds).
Quat facing(const Vec3& dir, const Quat& fallback) {
    if (glm::length(dir) < 1e-6f) return fallback;
    const Vec3 f = glm::normalize(dir);
    Vec3 r = glm::cross(Vec3(0, 1, 0), f);
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);
    r = glm::normalize(r);
    return glm::quat_cast(glm::mat3(r, glm::cross(f, r), f));
}

Vec3 randomDirection(Random& rng, const Vec3& mask) {
    for (int tries = 0; tries < 64; ++tries) {
        const Vec3 v = rng.insideUnitSphere() * mask;
        if (glm::length(v) > 1e-3f) return glm::normalize(v);
    }
    return glm::normalize(mask + Vec3(1e-6f));
}

// `back` turned by a random angle of at most maxDegrees about a random axis across it.
Vec3 turnedDirection(Random& rng, const Vec3& back, float maxDegrees, const Vec3& mask) {
    if (maxDegrees >= 180.f) return randomDirection(rng, mask);
    for (int tries = 0; tries < 64; ++tries) {
        const Vec3 axis = glm::cross(back, rng.insideUnitSphere());
        if (glm::length(axis) < 1e-3f) continue;
        const float angle = glm::radians(rng.range(-maxDegrees, maxDegrees));
        const Vec3 v = (glm::angleAxis(angle, glm::normalize(axis)) * back) * mask;
        if (glm::length(v) > 1e-3f) return glm::normalize(v);
    }
    return back;
}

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
    for (const auto& c : o->components()) {
        if (c->isDestroyed() || !c->type().findOperation(cb.operation)) continue;
        callOperation(*o, &c->type(), cb.operation, cb.argument, "Tween");
        return;
    }
    if (cb.operation == "SetActive") {
        callOperation(*o, nullptr, cb.operation, cb.argument, "Tween");
        return;
    }
    Log::error("Tween: '{}' has no component with an operation '{}' ({} callback)", o->path(),
               cb.operation, what);
}

}  // namespace

struct Tween {
    uint32_t generation = 1;
    Kind kind = Kind::Float;
    Phase phase = Phase::Free;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::None;
    TweenSpace space = TweenSpace::World;
    bool realTime = false;
    bool loopDelayAtEnd = false;
    bool useSpeed = false;
    bool hasTarget = false;
    bool from = false;         // From tween: the start state was set at the call
    bool relative = false;     // rotateBy
    bool includeChildren = false;
    bool fadeOut = true;
    bool finishing = false;    // inside finish(): its own callbacks cannot finish it again
    int loops = 1;             // -1: for ever
    int cyclesDone = 0;
    float duration = 0.f;
    float speed = 0.f;
    float delayLeft = 0.f;
    float loopDelay = 0.f;
    double elapsed = 0.0;      // since the start, delay excluded
    double local = 0.0;        // since the start of the current cycle
    double period = 0.0;       // duration + loop delay
    double total = 0.0;        // start to completion, when the loop count is finite
    float invDuration = 0.f;
    int cycle = 0;
    uint64_t createdFrame = 0;
    Ref<GameObject> target;
    glm::vec4 a{0.f}, b{0.f};  // from and to of the vector kinds; the amount of punch and shake
    Setter setter;
    // Above: what every frame reads. Below: what some kinds need.
    int vibrato = 10;
    float elasticity = 1.f;    // punch
    float randomness = 90.f;   // shake
    uint64_t seed = 0;
    double ia = 0, ib = 0;     // whole-number tweens, exact beyond float precision
    Quat qa{1, 0, 0, 0}, qb{1, 0, 0, 0};
    Vec3 offset{0.f};          // what a punch or shake has added so far
    std::vector<Vec3> points;  // shake path, zero at both ends
    std::vector<ChannelTarget> channels;
    // Most tweens have a callback or two at most; kept apart so the advance loop stays small.
    struct Callbacks {
        Callback started, updated, looped, completed;
    };
    std::unique_ptr<Callbacks> callbacks;

    Callbacks& hooks() {
        if (!callbacks) callbacks = std::make_unique<Callbacks>();
        return *callbacks;
    }
    bool has(Callback Callbacks::*which) const {
        if (!callbacks) return false;
        const Callback& c = callbacks.get()->*which;
        return c.fn || !c.operation.empty();
    }
    void fire(Callback Callbacks::*which, const char* what) const {
        if (callbacks) hw::fire(callbacks.get()->*which, what);
    }
};

// ---- builder -----------------------------------------------------------------------------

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
    if (!(seconds >= 0.f)) {
        Log::warning("Tween: delay {} is not a time; no delay", seconds);
        seconds = 0.f;
    }
    Tween& t = tween();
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
    t.useSpeed = false;
    return *this;
}

TweenBuilder& TweenBuilder::speed(float perSecond) {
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
TweenBuilder& TweenBuilder::onComplete(GameObject& object, std::string operation, OpArg argument) {
    tween().hooks().completed = {{}, &object, std::move(operation), std::move(argument)};
    return *this;
}

// ---- runner: pool ------------------------------------------------------------------------

TweenRunner::TweenRunner(Engine& engine) : engine_(engine) {}
TweenRunner::~TweenRunner() = default;

Tween& TweenRunner::slot(uint32_t index) const { return chunks_[index / kChunk][index % kChunk]; }

Tween* TweenRunner::find(TweenHandle handle) const {
    if (handle.index == 0 || handle.index >= slotCount_) return nullptr;
    Tween& t = slot(handle.index);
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
        if (index / kChunk >= chunks_.size()) chunks_.push_back(std::make_unique<Tween[]>(kChunk));
    }
    Tween& t = slot(index);
    t.kind = static_cast<Kind>(kind);
    t.phase = Phase::Waiting;
    t.createdFrame = engine_.time().frameCount();
    if (object) {
        t.target = object;
        t.hasTarget = true;
    }
    if (isPunch(t.kind) || isShake(t.kind)) t.ease = Ease::Linear;
    if (!(seconds >= 0.f)) {
        Log::warning("Tween: duration {} is not a time; the tween ends at once", seconds);
        seconds = 0.f;
    }
    t.duration = seconds;
    active_.push_back(index);
    ++alive_;
    return TweenBuilder(*this, {index, t.generation});
}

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

// ---- runner: value tweens ------------------------------------------------------------------

TweenBuilder TweenRunner::value(float from, float to, float seconds, std::function<void(float)> setter) {
    TweenBuilder b = create(int(Kind::Float), nullptr, seconds);
    Tween& t = slot(b.handle().index);
    t.a.x = from;
    t.b.x = to;
    t.setter = std::move(setter);
    return b;
}

TweenBuilder TweenRunner::value(Vec2 from, Vec2 to, float seconds, std::function<void(Vec2)> setter) {
    TweenBuilder b = create(int(Kind::Vector2), nullptr, seconds);
    Tween& t = slot(b.handle().index);
    t.a = glm::vec4(from, 0, 0);
    t.b = glm::vec4(to, 0, 0);
    t.setter = std::move(setter);
    return b;
}

TweenBuilder TweenRunner::value(Vec3 from, Vec3 to, float seconds, std::function<void(Vec3)> setter) {
    TweenBuilder b = create(int(Kind::Vector3), nullptr, seconds);
    Tween& t = slot(b.handle().index);
    t.a = glm::vec4(from, 0);
    t.b = glm::vec4(to, 0);
    t.setter = std::move(setter);
    return b;
}

TweenBuilder TweenRunner::value(Color from, Color to, float seconds, std::function<void(Color)> setter) {
    TweenBuilder b = create(int(Kind::Colour), nullptr, seconds);
    Tween& t = slot(b.handle().index);
    t.a = asVec4(from);
    t.b = asVec4(to);
    t.setter = std::move(setter);
    return b;
}

TweenBuilder TweenRunner::value(int from, int to, float seconds, std::function<void(int)> setter) {
    TweenBuilder b = create(int(Kind::Integer), nullptr, seconds);
    Tween& t = slot(b.handle().index);
    t.ia = from;
    t.ib = to;
    t.setter = std::move(setter);
    return b;
}

TweenBuilder TweenRunner::counter(int from, int to, float seconds,
                                  std::function<void(const std::string&)> write) {
    // Writes only when the shown number changes: labels re-lay out their text on each write.
    auto last = std::make_shared<long long>(static_cast<long long>(from) - 1);
    return value(from, to, seconds, [write = std::move(write), last](int v) {
        if (v == *last || !write) return;
        *last = v;
        write(formatThousands(v));
    });
}

TweenBuilder TweenRunner::counter(Text& label, int from, int to, float seconds) {
    Ref<Text> ref(&label);
    return counter(from, to, seconds, [ref](const std::string& s) {
               if (Text* t = ref.get()) t->text = s;
           })
        .target(label.gameObject());
}

// ---- runner: object tweens -----------------------------------------------------------------

namespace {

Vec3 positionOf(const Transform& tr, TweenSpace s) {
    return s == TweenSpace::Local ? tr.localPosition() : tr.position();
}
void setPosition(Transform& tr, TweenSpace s, const Vec3& p) {
    if (s == TweenSpace::Local)
        tr.setLocalPosition(p);
    else
        tr.setPosition(p);
}
Vec3 eulerOf(const Transform& tr, TweenSpace s) {
    return s == TweenSpace::Local ? tr.localEulerAngles() : tr.eulerAngles();
}
void setEuler(Transform& tr, TweenSpace s, const Vec3& e) {
    if (s == TweenSpace::Local)
        tr.setLocalEulerAngles(e);
    else
        tr.setEulerAngles(e);
}

// Fades (colourOnly false) take the object's group opacity alone when it has one: fading its
// graphics as well would fade them twice over.
void collectChannels(GameObject& o, bool children, bool colourOnly, std::vector<ChannelTarget>& out) {
    bool hasOpacity = false;
    if (!colourOnly)
        for (const auto& c : o.components())
            if (const ColorChannel* ch = c->isDestroyed() ? nullptr : findColorChannel(*c); ch && ch->alphaOnly)
                hasOpacity = true;
    for (const auto& c : o.components()) {
        if (c->isDestroyed()) continue;
        const ColorChannel* ch = findColorChannel(*c);
        if (!ch || (colourOnly && ch->alphaOnly) || (hasOpacity && !ch->alphaOnly)) continue;
        ChannelTarget t;
        t.channel = ch;
        t.component = c.get();
        t.start = t.end = ch->get(*c);
        out.push_back(t);
    }
    if (children)
        for (GameObject* child : o.children()) collectChannels(*child, true, colourOnly, out);
}

}  // namespace

TweenBuilder TweenRunner::moveTo(GameObject& object, Vec3 to, float seconds, TweenSpace space) {
    TweenBuilder b = create(int(Kind::Move), &object, seconds);
    Tween& t = slot(b.handle().index);
    t.space = space;
    t.b = glm::vec4(to, 0);
    return b;
}

TweenBuilder TweenRunner::moveFrom(GameObject& object, Vec3 from, float seconds, TweenSpace space) {
    TweenBuilder b = moveTo(object, positionOf(object.transform(), space), seconds, space);
    Tween& t = slot(b.handle().index);
    t.from = true;
    t.a = glm::vec4(from, 0);
    setPosition(object.transform(), space, from);
    return b;
}

TweenBuilder TweenRunner::rotateTo(GameObject& object, Vec3 euler, float seconds, TweenSpace space) {
    TweenBuilder b = create(int(Kind::Rotate), &object, seconds);
    Tween& t = slot(b.handle().index);
    t.space = space;
    t.b = glm::vec4(euler, 0);
    return b;
}

TweenBuilder TweenRunner::rotateFrom(GameObject& object, Vec3 euler, float seconds, TweenSpace space) {
    const Vec3 now = eulerOf(object.transform(), space);
    TweenBuilder b = rotateTo(object, now, seconds, space);
    Tween& t = slot(b.handle().index);
    t.from = true;
    t.a = glm::vec4(euler, 0);
    for (int i = 0; i < 3; ++i) t.b[i] = euler[i] + shortestDelta(euler[i], now[i]);
    setEuler(object.transform(), space, euler);
    return b;
}

TweenBuilder TweenRunner::rotateBy(GameObject& object, Vec3 euler, float seconds, TweenSpace space) {
    TweenBuilder b = rotateTo(object, euler, seconds, space);
    slot(b.handle().index).relative = true;
    return b;
}

TweenBuilder TweenRunner::scaleTo(GameObject& object, Vec3 to, float seconds) {
    TweenBuilder b = create(int(Kind::Scale), &object, seconds);
    slot(b.handle().index).b = glm::vec4(to, 0);
    return b;
}

TweenBuilder TweenRunner::scaleFrom(GameObject& object, Vec3 from, float seconds) {
    TweenBuilder b = scaleTo(object, object.transform().localScale(), seconds);
    Tween& t = slot(b.handle().index);
    t.from = true;
    t.a = glm::vec4(from, 0);
    object.transform().setLocalScale(from);
    return b;
}

TweenBuilder TweenRunner::lookAt(GameObject& object, Vec3 worldPoint, float seconds) {
    TweenBuilder b = create(int(Kind::Look), &object, seconds);
    slot(b.handle().index).b = glm::vec4(worldPoint, 0);
    return b;
}

TweenBuilder TweenRunner::lookFrom(GameObject& object, Vec3 worldPoint, float seconds) {
    TweenBuilder b = lookAt(object, worldPoint, seconds);
    Tween& t = slot(b.handle().index);
    Transform& tr = object.transform();
    t.from = true;
    t.qb = tr.rotation();
    t.qa = facing(worldPoint - tr.position(), t.qb);
    tr.setRotation(t.qa);
    return b;
}

TweenBuilder TweenRunner::fadeTo(GameObject& object, float alpha, float seconds, bool includeChildren) {
    TweenBuilder b = create(int(Kind::Fade), &object, seconds);
    Tween& t = slot(b.handle().index);
    t.b.w = alpha;
    t.includeChildren = includeChildren;
    return b;
}

TweenBuilder TweenRunner::fadeFrom(GameObject& object, float alpha, float seconds, bool includeChildren) {
    TweenBuilder b = fadeTo(object, alpha, seconds, includeChildren);
    Tween& t = slot(b.handle().index);
    t.from = true;
    collectChannels(object, includeChildren, false, t.channels);
    for (ChannelTarget& c : t.channels) {
        c.start.a = alpha;
        c.channel->set(*c.component.get(), c.start);
    }
    return b;
}

TweenBuilder TweenRunner::colorTo(GameObject& object, Color to, float seconds, bool includeChildren) {
    TweenBuilder b = create(int(Kind::Tint), &object, seconds);
    Tween& t = slot(b.handle().index);
    t.b = asVec4(to);
    t.includeChildren = includeChildren;
    return b;
}

TweenBuilder TweenRunner::colorFrom(GameObject& object, Color from, float seconds, bool includeChildren) {
    TweenBuilder b = colorTo(object, from, seconds, includeChildren);
    Tween& t = slot(b.handle().index);
    t.from = true;
    collectChannels(object, includeChildren, true, t.channels);
    for (ChannelTarget& c : t.channels) {
        c.start = from;
        c.channel->set(*c.component.get(), from);
    }
    return b;
}

TweenBuilder TweenRunner::punchPosition(GameObject& object, Vec3 amount, float seconds, int vibrato,
                                        float elasticity, TweenSpace space) {
    TweenBuilder b = create(int(Kind::PunchPosition), &object, seconds);
    Tween& t = slot(b.handle().index);
    t.a = glm::vec4(amount, 0);
    t.vibrato = std::max(vibrato, 1);
    t.elasticity = std::clamp(elasticity, 0.f, 1.f);
    t.space = space;
    return b;
}

TweenBuilder TweenRunner::punchRotation(GameObject& object, Vec3 degrees, float seconds, int vibrato,
                                        float elasticity) {
    TweenBuilder b = punchPosition(object, degrees, seconds, vibrato, elasticity);
    slot(b.handle().index).kind = Kind::PunchRotation;
    return b;
}

TweenBuilder TweenRunner::punchScale(GameObject& object, Vec3 amount, float seconds, int vibrato,
                                     float elasticity) {
    TweenBuilder b = punchPosition(object, amount, seconds, vibrato, elasticity);
    slot(b.handle().index).kind = Kind::PunchScale;
    return b;
}

TweenBuilder TweenRunner::shakePosition(GameObject& object, float seconds, Vec3 strength, int vibrato,
                                        float randomness, bool fadeOut, TweenSpace space) {
    TweenBuilder b = create(int(Kind::ShakePosition), &object, seconds);
    Tween& t = slot(b.handle().index);
    t.a = glm::vec4(strength, 0);
    t.vibrato = std::max(vibrato, 1);
    t.randomness = std::max(randomness, 0.f);
    t.fadeOut = fadeOut;
    t.space = space;
    // Drawn now, so a shake's path depends only on the order tweens are created in.
    t.seed = engine_.random().nextBits();
    return b;
}

TweenBuilder TweenRunner::shakePosition(GameObject& object, float seconds, float strength, int vibrato,
                                        float randomness, bool fadeOut, TweenSpace space) {
    return shakePosition(object, seconds, Vec3(strength), vibrato, randomness, fadeOut, space);
}

TweenBuilder TweenRunner::shakeRotation(GameObject& object, float seconds, Vec3 degrees, int vibrato,
                                        float randomness, bool fadeOut) {
    TweenBuilder b = shakePosition(object, seconds, degrees, vibrato, randomness, fadeOut);
    slot(b.handle().index).kind = Kind::ShakeRotation;
    return b;
}

TweenBuilder TweenRunner::shakeScale(GameObject& object, float seconds, Vec3 strength, int vibrato,
                                     float randomness, bool fadeOut) {
    TweenBuilder b = shakePosition(object, seconds, strength, vibrato, randomness, fadeOut);
    slot(b.handle().index).kind = Kind::ShakeScale;
    return b;
}

// ---- runner: running -----------------------------------------------------------------------

bool TweenRunner::start(Tween& t) {
    GameObject* o = t.hasTarget ? t.target.get() : nullptr;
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
                t.qb = facing(Vec3(t.b) - tr.position(), t.qa);
            }
            distance = glm::degrees(glm::angle(glm::normalize(glm::inverse(t.qa) * t.qb)));
            if (distance > 180.f) distance = 360.f - distance;
            break;
        case Kind::Fade:
        case Kind::Tint:
            if (!t.from) {
                collectChannels(*o, t.includeChildren, t.kind == Kind::Tint, t.channels);
                for (ChannelTarget& c : t.channels) {
                    if (t.kind == Kind::Fade)
                        c.end.a = t.b.w;
                    else
                        c.end = asColor(t.b);
                }
            }
            if (t.channels.empty())
                Log::warning("Tween: '{}' has nothing to {}", o->path(),
                             t.kind == Kind::Fade ? "fade" : "colour");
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
    if (t.useSpeed) t.duration = distance / t.speed;
    if (t.loops != 1) {
        // A cycle far shorter than any frame is a mistake (or a division by a tiny number), and
        // an endless tween with one would report a loop some billions of times a frame.
        const bool tinyDuration = t.duration > 0.f && t.duration < kMinLoopSeconds;
        const bool tinyDelay = t.loopDelay > 0.f && t.loopDelay < kMinLoopSeconds;
        if (tinyDuration || tinyDelay) {
            Log::warning("Tween: a looping {} of {} s{} runs as {} s", tinyDuration ? "duration" : "loop delay",
                         tinyDuration ? t.duration : t.loopDelay,
                         t.target.get() ? " on '" + t.target->path() + "'" : std::string(), kMinLoopSeconds);
            if (tinyDuration) t.duration = kMinLoopSeconds;
            if (tinyDelay) t.loopDelay = kMinLoopSeconds;
        }
    }
    const double loopDelay = t.loops == 1 ? 0.0 : double(t.loopDelay);
    t.period = double(t.duration) + loopDelay;
    t.invDuration = t.duration > 0.f ? 1.f / t.duration : 0.f;
    if (t.loops > 0)
        t.total = t.loopDelayAtEnd ? t.loops * t.period : t.loops * t.period - loopDelay;

    if (isShake(t.kind)) {
        // Jolt points, zero at both ends; each jolt heads roughly back the way the last came.
        const int jolts = std::max(2, int(std::lround(float(t.vibrato) * t.duration)));
        const Vec3 strength(t.a);
        const Vec3 mask(strength.x != 0.f, strength.y != 0.f, strength.z != 0.f);
        t.points.assign(size_t(jolts) + 1, Vec3(0.f));
        if (mask != Vec3(0.f)) {
            Random rng(t.seed);
            Vec3 dir = randomDirection(rng, mask);
            for (int i = 1; i < jolts; ++i) {
                if (i > 1) dir = turnedDirection(rng, -dir, t.randomness, mask);
                const float size = t.fadeOut ? 1.f - float(i) / float(jolts) : 1.f;
                t.points[size_t(i)] = dir * strength * size;
            }
        }
    }

    t.phase = Phase::Running;
    t.fire(&Tween::Callbacks::started, "start");
    return t.phase == Phase::Running && !targetGone(t);
}

void TweenRunner::apply(Tween& t, float e) {
    if (t.kind <= Kind::Integer) {
        switch (t.kind) {
            case Kind::Float:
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
        case Kind::Look:
            tr.setRotation(e == 0.f ? t.qa : e == 1.f ? t.qb : glm::slerp(t.qa, t.qb, e));
            break;
        case Kind::Fade:
        case Kind::Tint:
            for (const ChannelTarget& c : t.channels)
                if (Component* comp = c.component.get(); comp && !comp->isDestroyed())
                    c.channel->set(*comp, mixExact(c.start, c.end, e));
            break;
        default: {
            // Punch and shake: e is the eased progress; the offset dies away to zero.
            Vec3 off(0.f);
            if (e < 1.f) {
                if (isPunch(t.kind)) {
                    float s = std::sin(float(t.vibrato) * 3.14159265f * e);
                    if (s < 0.f) s *= t.elasticity;
                    off = Vec3(t.a) * ((1.f - e) * s);
                } else if (!t.points.empty()) {
                    const float pos = std::max(e, 0.f) * float(t.points.size() - 1);
                    const size_t i = std::min(size_t(pos), t.points.size() - 2);
                    float f = std::clamp(pos - float(i), 0.f, 1.f);
                    f = f * f * (3.f - 2.f * f);
                    off = t.points[i] + (t.points[i + 1] - t.points[i]) * f;
                }
            }
            const Vec3 delta = off - t.offset;
            t.offset = off;
            switch (t.kind) {
                case Kind::PunchPosition:
                case Kind::ShakePosition: setPosition(tr, t.space, positionOf(tr, t.space) + delta); break;
                case Kind::PunchRotation:
                case Kind::ShakeRotation:
                    tr.setLocalRotation(glm::normalize(tr.localRotation() *
                                                       glm::inverse(quatFromEuler(off - delta)) *
                                                       quatFromEuler(off)));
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
    if (t.loops > 0 && t.elapsed >= t.total - 1e-9) {
        finish(t);
        return;
    }
    // Cycle i runs from i * period for one duration; the rest of its period is the loop delay.
    t.local += dt;
    if (t.period > 0.0 && t.local >= t.period) {
        // Every whole cycle passed at once, so a long frame costs no more than a short one.
        const double rest = std::fmod(t.local, t.period);
        const double passed = std::round((t.local - rest) / t.period);
        t.local = rest;
        t.cycle = int(std::min(double(t.cycle) + passed, double(std::numeric_limits<int>::max() - 1)));
    }
    int cycle = t.cycle;
    float p = 1.f;
    if (t.local < t.duration)
        p = float(t.local) * t.invDuration;
    else if (!t.loopDelayAtEnd && t.period > 0.0) {
        // In the pause before the next cycle, on that cycle's start.
        ++cycle;
        p = 0.f;
    }
    if (t.loopType == LoopType::PingPong && (cycle & 1)) p = 1.f - p;
    apply(t, evaluateEase(t.ease, p));
    t.fire(&Tween::Callbacks::updated, "update");
    if (!t.has(&Tween::Callbacks::looped) || t.period <= 0.0) return;
    // A zero-length endless cycle reports nothing rather than without end.
    const int ended = t.cycle + (t.local >= t.duration ? 1 : 0);
    while (t.cyclesDone < ended && t.phase == Phase::Running) {
        ++t.cyclesDone;
        t.fire(&Tween::Callbacks::looped, "loop");
    }
}

void TweenRunner::finish(Tween& t) {
    if (t.finishing) return;
    t.finishing = true;
    if (t.phase == Phase::Waiting && !start(t)) {
        end(t);
        return;
    }
    if (t.phase != Phase::Running) return;
    // The last cycle's end; an endless tween ends on its forward end.
    const int last = t.loops > 0 ? t.loops - 1 : 0;
    const float e = t.loopType == LoopType::PingPong && (last & 1) ? 0.f : 1.f;
    if (!targetGone(t)) apply(t, e);
    t.fire(&Tween::Callbacks::updated, "update");
    const int cycles = t.loops > 0 ? t.loops : t.cyclesDone + 1;
    while (t.has(&Tween::Callbacks::looped) && t.cyclesDone < cycles && t.phase == Phase::Running) {
        ++t.cyclesDone;
        t.fire(&Tween::Callbacks::looped, "loop");
    }
    if (t.phase != Phase::Running) return;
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
        Tween& t = slot(active_[i]);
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
            const uint32_t generation = t.generation;
            t = Tween();
            t.generation = generation;
            free_.push_back(index);
        } else {
            active_[kept++] = index;
        }
    }
    active_.resize(kept);
}

// ---- runner: control -----------------------------------------------------------------------

void TweenRunner::kill(TweenHandle handle, bool complete) {
    Tween* t = find(handle);
    if (!t) return;
    if (complete && !targetGone(*t))
        finish(*t);
    else
        end(*t);
}

int TweenRunner::stopAll(GameObject& object, bool complete) {
    const Handle h = object.handle();
    const std::vector<uint32_t> snapshot = active_;
    int stopped = 0;
    for (uint32_t index : snapshot) {
        Tween& t = slot(index);
        if (!t.hasTarget || t.target.handle() != h) continue;
        if (t.phase != Phase::Waiting && t.phase != Phase::Running) continue;
        ++stopped;
        kill({index, t.generation}, complete);
    }
    return stopped;
}

int TweenRunner::stopAll(bool complete) {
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

// ---- text ----------------------------------------------------------------------------------

std::string formatThousands(long long value) {
    const bool negative = value < 0;
    unsigned long long u = negative ? 0ull - static_cast<unsigned long long>(value)
                                    : static_cast<unsigned long long>(value);
    std::string digits = std::to_string(u);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (negative) out.push_back('-');
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

}  // namespace hw
