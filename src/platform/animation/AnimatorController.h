#pragma once
// The data of an animation state machine, written inline in a scene file:
//
//   "controller": {
//     "parameters": [ {"name": "isRopeDown", "type": "bool"},
//                     {"name": "BoredAnimation", "type": "float", "default": 0},
//                     {"name": "Hit", "type": "trigger"} ],
//     "clips": [ { "name": "Idle", "length": 2, "loop": true }, ... ],
//     "states": [ {"name": "Idle", "clip": "Idle", "speed": 1,
//                  "behaviours": [ {"type": "RandomIdleAnimations", "fields": {"timeUntilBored": 5}} ]},
//                 {"name": "RopeDown", "clip": "RopeDown"} ],
//     "entry": "Idle",
//     "transitions": [
//       {"from": "Idle", "to": "RopeDown", "conditions": [ {"param": "isRopeDown", "is": true} ]},
//       {"from": "RopeDown", "to": "Hold", "exitTime": 1.0},
//       {"from": "*", "to": "Hurt", "conditions": [ {"param": "Hit"} ]} ] }
//
// Conditions: {"param", "is": true|false} for bools; {"param", "greater"|"less"|"equals"|
// "notEquals": n} for ints and floats (equals/notEquals for ints only); {"param"} for a
// trigger. A transition with "exitTime" (normalised: 1 is the clip's end) waits until the
// state has played that far, and then also needs its conditions. "from": "*" is any state.
// A state without a clip plays for its "length" (default 1 s). "offset" on a transition
// starts the next state at that normalised time.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/AnimationClip.h"

namespace hw {

class Animator;

struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0.f;  // keeps growing past 1; the fraction is the loop's position
    float length = 0.f;          // seconds of one pass
    float speed = 1.f;
    bool loop = false;
    bool isName(std::string_view n) const { return name == n; }
};

// A C++ behaviour attached to a state by type name. The animator calls the hooks on the
// frames the state is entered, updated (every frame it plays, after its time advanced) and
// left. Each animator has its own instances.
class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;
    virtual void entered(Animator& /*animator*/) {}
    virtual void updated(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
    virtual void exited(Animator& /*animator*/) {}
};

struct StateBehaviourType {
    std::string name;
    std::function<std::unique_ptr<StateBehaviour>()> create;
    std::vector<Field> fields;
};

template <typename B> class StateBehaviourBuilder {
public:
    explicit StateBehaviourBuilder(StateBehaviourType& t) : type_(t) {}
    template <typename M> StateBehaviourBuilder& field(std::string_view name, M B::*member) {
        type_.fields.push_back({std::string(name), &valueTypeOf<M>(), [member](void* owner) -> void* {
                                    return &(static_cast<B*>(static_cast<StateBehaviour*>(owner))->*member);
                                }});
        return *this;
    }

private:
    StateBehaviourType& type_;
};

// The factory table of state behaviours. Register before loading scenes that use them:
//   StateBehaviours::add<RandomIdleAnimations>("RandomIdleAnimations").field("timeUntilBored", ...);
class StateBehaviours {
public:
    template <typename B> static StateBehaviourBuilder<B> add(std::string name) {
        static_assert(std::is_base_of_v<StateBehaviour, B> && std::is_default_constructible_v<B>);
        StateBehaviourType& t = table()[name];
        t.name = std::move(name);
        t.create = [] { return std::unique_ptr<StateBehaviour>(std::make_unique<B>()); };
        t.fields.clear();
        return StateBehaviourBuilder<B>(t);
    }
    static const StateBehaviourType* find(std::string_view name);

private:
    static std::map<std::string, StateBehaviourType, std::less<>>& table();
};

enum class ParameterType { Bool, Int, Float, Trigger };

struct AnimatorParameterDef {
    std::string name;
    ParameterType type = ParameterType::Bool;
    float defaultValue = 0.f;  // bools and triggers: 0 or 1
};

struct AnimatorCondition {
    enum class Mode { IsTrue, IsFalse, Greater, Less, Equals, NotEquals, Trigger };
    int parameter = 0;  // index into the parameters
    Mode mode = Mode::IsTrue;
    float threshold = 0.f;
};

struct AnimatorTransitionDef {
    int from = -1;  // -1: any state
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.f;
    float offset = 0.f;
};

struct AnimatorStateDef {
    std::string name;
    int clip = -1;  // index into the clips, or -1
    float length = 1.f;
    float speed = 1.f;
    struct Behaviour {
        const StateBehaviourType* type = nullptr;
        std::shared_ptr<StateBehaviour> prototype;  // carries the scene's field values
    };
    std::vector<Behaviour> behaviours;
};

struct AnimatorControllerDef {
    std::vector<AnimatorParameterDef> parameters;
    std::vector<AnimationClip> clips;
    std::vector<AnimatorStateDef> states;
    std::vector<AnimatorTransitionDef> transitions;
    int entry = 0;
    Json source;  // the JSON it was read from, written back as is

    int findState(std::string_view name) const;
    int findParameter(std::string_view name) const;
    const AnimationClip* clipOf(const AnimatorStateDef& s) const {
        return s.clip >= 0 ? &clips[size_t(s.clip)] : nullptr;
    }
    std::unique_ptr<StateBehaviour> instantiate(const AnimatorStateDef::Behaviour& b) const;

    static std::shared_ptr<const AnimatorControllerDef> fromJson(const Json& j, DecodeContext& ctx);
};

// The controller field of an animator: shared, read-only data.
struct AnimatorController {
    std::shared_ptr<const AnimatorControllerDef> def;
    explicit operator bool() const { return def != nullptr; }
    const AnimatorControllerDef* operator->() const { return def.get(); }
    // Reads a controller from JSON text (code and tests); null with a log line when bad.
    static AnimatorController parse(const std::string& jsonText);
};

template <> const ValueType& valueTypeOf<AnimatorController>();

}  // namespace hw
