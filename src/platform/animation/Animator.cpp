/*
 * Runs a controller's state machine for one object. Setters and Play only record values or a
 * request; advance does the work: it enters a requested or the entry state, takes at most one
 * transition, moves the time on, then fires events, applies curves and updates behaviours.
 * Behaviours and event handlers can destroy the animator, switch it off or change its state, so
 * after each call out the code checks a weak reference and a serial number and stops if either
 * says the step is stale. The controller can be swapped at any time; bind notices this and
 * rebuilds the run state.
 */
#include "platform/animation/Animator.h"

#include <cmath>

#include "platform/animation/AnimationSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace hw {

namespace {

const char* parameterTypeName(ParameterType t) {
    switch (t) {
        case ParameterType::Bool: return "bool";
        case ParameterType::Int: return "int";
        case ParameterType::Float: return "float";
        case ParameterType::Trigger: return "trigger";
    }
    return "?";
}

}  // namespace

void Animator::bind() {
    // Comparing addresses is enough: keepDef_ holds the bound definition alive, so a new one
    // cannot appear at the same address.
    if (controller.def.get() == bound_) return;
    bound_ = controller.def.get();
    keepDef_ = controller.def;  // states and behaviours point into it
    params_.clear();
    behaviours_.clear();
    curveTargets_.clear();
    state_ = -1;
    pendingState_ = -1;
    if (!bound_) return;
    for (const auto& p : bound_->parameters) params_.push_back({p.type, p.defaultValue});
    behaviours_.resize(bound_->states.size());
    // Each animator gets its own behaviour objects, so values they keep are not shared with other
    // animators on the same controller.
    for (size_t i = 0; i < bound_->states.size(); ++i)
        for (const auto& b : bound_->states[i].behaviours) behaviours_[i].push_back(bound_->instantiate(b));
    // One target cache per clip, not per state: two states that play the same clip share it.
    curveTargets_.resize(bound_->clips.size());
}

void Animator::resetState(bool resetParameters) {
    bind();
    state_ = -1;
    time_ = 0;
    fresh_ = false;
    pendingState_ = -1;
    // An advance that is still running further up the stack sees the new number and stops. With
    // state_ at -1, the next advance enters the entry state.
    ++serial_;
    if (resetParameters && bound_)
        for (size_t i = 0; i < params_.size(); ++i) params_[i].value = bound_->parameters[i].defaultValue;
}

Animator::Param* Animator::param(std::string_view name, ParameterType want, const char* what) {
    // Binding first lets a parameter be set before the first advance; bound later, the value would
    // be overwritten by the default.
    bind();
    const int i = bound_ ? bound_->findParameter(name) : -1;
    if (i < 0) {
        Log::warning("Animator: {} on '{}': no parameter '{}'", what, gameObject().path(), name);
        return nullptr;
    }
    Param& p = params_[size_t(i)];
    if (p.type != want) {
        Log::warning("Animator: {} on '{}': parameter '{}' is a {}, not a {}", what, gameObject().path(),
                     name, parameterTypeName(p.type), parameterTypeName(want));
        return nullptr;
    }
    return &p;
}

// Being const, this form cannot bind. After a controller swap the getters give false or 0 until a
// setter, Play or advance has bound the new one.
const Animator::Param* Animator::param(std::string_view name, ParameterType want) const {
    if (!bound_ || bound_ != controller.def.get()) return nullptr;
    const int i = bound_->findParameter(name);
    if (i < 0 || params_[size_t(i)].type != want) return nullptr;
    return &params_[size_t(i)];
}

void Animator::SetBool(std::string_view name, bool value) {
    if (Param* p = param(name, ParameterType::Bool, "SetBool")) p->value = value ? 1.f : 0.f;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (Param* p = param(name, ParameterType::Int, "SetInteger")) p->value = float(value);
}
void Animator::SetFloat(std::string_view name, float value) {
    if (Param* p = param(name, ParameterType::Float, "SetFloat")) p->value = value;
}
void Animator::SetTrigger(const std::string& name) {
    if (Param* p = param(name, ParameterType::Trigger, "SetTrigger")) p->value = 1.f;
}
void Animator::ResetTrigger(const std::string& name) {
    if (Param* p = param(name, ParameterType::Trigger, "ResetTrigger")) p->value = 0.f;
}
bool Animator::GetBool(std::string_view name) const {
    const Param* p = param(name, ParameterType::Bool);
    // A trigger reads as true from SetTrigger until a transition takes it or ResetTrigger clears
    // it.
    if (!p) p = param(name, ParameterType::Trigger);
    return p && p->value != 0.f;
}
int Animator::GetInteger(std::string_view name) const {
    const Param* p = param(name, ParameterType::Int);
    return p ? int(std::lround(p->value)) : 0;
}
float Animator::GetFloat(std::string_view name) const {
    const Param* p = param(name, ParameterType::Float);
    return p ? p->value : 0.f;
}
// Asks the controller itself, so it answers correctly even before anything is bound.
bool Animator::hasParameter(std::string_view name) const {
    return controller && controller->findParameter(name) >= 0;
}

void Animator::Play(const std::string& stateName, float normalizedTime) {
    bind();
    const int s = bound_ ? bound_->findState(stateName) : -1;
    if (s < 0) {
        Log::warning("Animator: Play on '{}': no state '{}'", gameObject().path(), stateName);
        return;
    }
    // Only a request: a later Play before the next advance replaces it, and an unknown name above
    // leaves an earlier request standing.
    pendingState_ = s;
    pendingTime_ = std::isfinite(normalizedTime) ? normalizedTime : 0.f;
}

AnimatorStateInfo Animator::currentState() const {
    AnimatorStateInfo info;
    if (!bound_ || state_ < 0 || bound_ != controller.def.get()) return info;
    const AnimatorStateDef& s = bound_->states[size_t(state_)];
    info.name = s.name;
    info.length = s.length;
    info.speed = s.speed;
    const AnimationClip* clip = bound_->clipOf(s);
    info.loop = clip && clip->loop;
    // Not wrapped for loops: 3 seconds into a state of length 2 gives 1.5. A state of length 0
    // counts as finished, at 1.
    info.normalizedTime = s.length > 0.f ? float(time_ / s.length) : 1.f;
    return info;
}

bool Animator::alive(uint64_t serial) const { return serial == serial_ && isActiveAndEnabled(); }

bool Animator::enter(int state, float normalizedTime) {
    const Ref<Animator> self(this);
    if (state_ >= 0) {
        // A handler that resets or advances the animator raises serial_ again. Its change then
        // stands, and this entry is given up instead of overwriting it.
        const uint64_t serial = ++serial_;
        for (auto& b : behaviours_[size_t(state_)]) {
            b->exited(*this);
            if (!self.get() || serial != serial_) return false;
        }
    }
    const uint64_t serial = ++serial_;
    state_ = state;
    const AnimatorStateDef& s = bound_->states[size_t(state)];
    // A normalised start of 0.25 in a state of length 2 gives 0.5 seconds.
    time_ = double(normalizedTime) * s.length;
    fresh_ = true;
    for (auto& b : behaviours_[size_t(state)]) {
        b->entered(*this);
        if (!self.get() || serial != serial_) return false;
    }
    return true;
}

bool Animator::conditionHolds(const AnimatorCondition& c) const {
    const float v = params_[size_t(c.parameter)].value;
    using M = AnimatorCondition::Mode;
    switch (c.mode) {
        case M::IsTrue:
        case M::Trigger: return v != 0.f;
        case M::IsFalse: return v == 0.f;
        case M::Greater: return v > c.threshold;
        case M::Less: return v < c.threshold;
        // Both sides are rounded to whole numbers, since parameters are stored as float: a
        // threshold of 2.6 matches the value 3.
        case M::Equals: return std::lround(v) == std::lround(c.threshold);
        case M::NotEquals: return std::lround(v) != std::lround(c.threshold);
    }
    return false;
}

int Animator::pickTransition() const {
    // currentState()'s normalizedTime, without the copy of the state's name it makes.
    float normalizedTime = 0.f;
    if (bound_ && state_ >= 0 && bound_ == controller.def.get()) {
        const AnimatorStateDef& s = bound_->states[size_t(state_)];
        normalizedTime = s.length > 0.f ? float(time_ / s.length) : 1.f;
    }
    auto passes = [&](const AnimatorTransitionDef& t) {
        // The small margin makes up for float rounding: 0.9999995 already passes an exitTime of 1.
        // As the time is unwrapped, an exitTime of 1.5 means halfway through the second loop, and
        // once passed it stays passed while the state's time grows.
        if (t.hasExitTime && normalizedTime + 1e-6f < t.exitTime) return false;
        for (const auto& c : t.conditions)
            if (!conditionHolds(c)) return false;
        return true;
    };
    const auto& ts = bound_->transitions;
    // Any-state transitions skip the state they lead to, or they would restart it every frame.
    for (size_t i = 0; i < ts.size(); ++i)
        if (ts[i].from == -1 && ts[i].to != state_ && passes(ts[i])) return int(i);
    for (size_t i = 0; i < ts.size(); ++i)
        if (ts[i].from == state_ && passes(ts[i])) return int(i);
    return -1;
}

void Animator::advance(double dt) {
    bind();
    if (!bound_ || !isActiveAndEnabled()) return;
    const Ref<Animator> self(this);
    if (pendingState_ >= 0) {
        const int s = pendingState_;
        // Cleared before entering, so a Play called from an exited or entered handler is kept for
        // the next advance.
        pendingState_ = -1;
        if (!enter(s, pendingTime_)) return;
    }
    if (state_ < 0 && !enter(bound_->entry, 0.f)) return;
    // time_ is still the value of the last step, so a state that reaches its exitTime in one
    // advance leaves in the next, after its last events and curves were applied.
    if (const int t = pickTransition(); t >= 0) {
        const AnimatorTransitionDef& tr = bound_->transitions[size_t(t)];
        // Triggers are cleared before the handlers run, so one set again by a handler counts for a
        // later advance. Triggers of transitions not taken stay set.
        for (const auto& c : tr.conditions)
            if (c.mode == AnimatorCondition::Mode::Trigger) params_[size_t(c.parameter)].value = 0.f;
        if (!enter(tr.to, tr.offset)) return;
    }
    const AnimatorStateDef& s = bound_->states[size_t(state_)];
    const double before = time_;
    const bool first = fresh_;
    // A state just entered stays at its start time for this step. Otherwise a dt of 0.1 with speed
    // 2 and state speed 1.5 adds 0.3 seconds.
    if (!fresh_) time_ += dt * double(speed) * double(s.speed);
    fresh_ = false;
    const uint64_t serial = serial_;
    const int stateNow = state_;
    if (const AnimationClip* clip = bound_->clipOf(s)) {
        // On the first step the window is a single point, and `first` lets an event exactly there
        // fire. Later windows leave out their start, so an event on the border of two steps fires
        // once.
        ClipPlayback::fireEvents(gameObject(), *clip, before, time_, first, warned_,
                                 [&] { return self.get() && alive(serial); });
        // The weak reference is tested first, because alive reads members of this object.
        if (!self.get() || !alive(serial)) return;
        ClipPlayback::applyCurves(gameObject(), *clip, time_, curveTargets_[size_t(s.clip)]);
        if (!self.get() || !alive(serial)) return;
    }
    // Most states have no behaviours: the state's description (a copy of its name) only for those.
    auto& behaviours = behaviours_[size_t(stateNow)];
    if (behaviours.empty()) return;
    // Taken once, so the behaviours of this step are all given the same description.
    const AnimatorStateInfo info = currentState();
    for (auto& b : behaviours) {
        b->updated(*this, info);
        if (!self.get() || !alive(serial)) return;
    }
}

void Animator::onEnabled() {
    engine().system<AnimationSystem>().add(*this);
    // The first time, parameters set before the object was enabled are kept; a later restart puts
    // the defaults back.
    if (!enabledBefore_) {
        enabledBefore_ = true;
        resetState(false);
    } else if (!keepStateOnDisable) {
        resetState(true);
    }
}

void Animator::onDisabled() {
    if (auto* s = engine().findSystem<AnimationSystem>()) s->remove(*this);
}

// Repeating the removal is harmless if onDisabled already did it.
void Animator::onDestroyed() {
    if (auto* s = engine().findSystem<AnimationSystem>()) s->remove(*this);
}

}  // namespace hw
