#pragma once
// An animation state machine on a scene object, run from its controller data (see
// AnimatorController.h). Each frame, in the frame's tween step (7), after game code set its
// parameters: the first transition whose conditions hold is taken (any-state transitions
// first, then the current state's, in file order; a taken transition consumes its
// triggers), then the current state's time advances by frame time x speed x state speed,
// the clip's events in the passed time fire on the object's components, its curves are
// applied and the state's behaviours are updated. A state entered in a frame starts at its
// start (or the transition's offset) in that frame; events at time 0 fire then.
// Transitions are instant (no blending).
//
// Switched off, the animator does not advance. Switched on again it restarts from the entry
// state with default parameters, or, with `keepStateOnDisable`, goes on where it was.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorController.h"

namespace hw {

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator : public Component {
public:
    AnimatorController controller;
    float speed = 1.f;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    bool keepStateOnDisable = false;

    // Parameters by name; an unknown name or a name of another type is logged and ignored.
    void SetBool(std::string_view name, bool value);
    void SetInteger(std::string_view name, int value);
    void SetFloat(std::string_view name, float value);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool GetBool(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    bool hasParameter(std::string_view name) const;

    // Switches to a state at the next advance (this frame's, when called before it).
    void Play(const std::string& stateName) { Play(stateName, 0.f); }
    void Play(const std::string& stateName, float normalizedTime);

    // The state playing now; empty name before the first advance or without a controller.
    AnimatorStateInfo currentState() const;
    bool isInState(std::string_view name) const { return currentState().name == name; }

    // Advances by `dt` seconds (of the animator's own time) now. The animation system calls
    // it every frame; tests may call it for exact steps.
    void advance(double dt);

    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

private:
    struct Param {
        ParameterType type;
        float value;
    };
    Param* param(std::string_view name, ParameterType want, const char* what);
    const Param* param(std::string_view name, ParameterType want) const;
    void bind();
    void resetState(bool resetParameters);
    // Leaves the current state and enters `state`; false when the animator went away.
    bool enter(int state, float normalizedTime);
    int pickTransition() const;
    bool conditionHolds(const AnimatorCondition& c) const;
    bool alive(uint64_t serial) const;

    const AnimatorControllerDef* bound_ = nullptr;
    std::shared_ptr<const AnimatorControllerDef> keepDef_;
    std::vector<Param> params_;
    std::vector<std::vector<std::unique_ptr<StateBehaviour>>> behaviours_;  // per state
    std::vector<std::vector<Ref<GameObject>>> curveTargets_;                // per clip
    std::vector<std::string> warned_;
    int state_ = -1;
    double time_ = 0;  // seconds in the state, unwrapped
    bool fresh_ = false;
    uint64_t serial_ = 0;  // bumped on every state change
    int pendingState_ = -1;
    float pendingTime_ = 0.f;
    bool enabledBefore_ = false;
};

}  // namespace hw
