#pragma once
// Animation clips: a length, a loop flag, events at clip times and optional keyframe curves
// that move the animated object or its children. Written in scene files as
//
//   { "name": "RopeDown", "length": 2.0, "loop": false,
//     "events": [ {"time": 2.0, "function": "ShowCraneRotateBtn"},
//                 {"time": 0.5, "function": "PlaySound", "arg": "Lever"} ],
//     "curves": [ {"path": "Arm/Hook", "property": "position",
//                  "keys": [[0, [0, 6, 0]], [2, [0, 1, 0]]]},
//                 {"path": "", "property": "rotation", "keys": [[0, [0, 0, 0]], [2, [0, 90, 0]]]},
//                 {"path": "Lamp", "property": "active", "keys": [[0, false], [1, true]]} ] }
//
// Curve properties: "position", "rotation" (Euler degrees, blended per angle so a turn may
// pass 180), "scale" — local values, linear between keys, held before the first and after
// the last — and "active" (steps). A path is relative to the animated object; "" is itself.

#include <string>
#include <vector>

#include "platform/core/GameObject.h"

namespace hw {

struct AnimationEventDef {
    float time = 0.f;
    std::string function;  // operation name on the animated object's components
    OpArg argument;        // none, int, float, bool or text
};

enum class CurveProperty { Position, Rotation, Scale, Active };

struct AnimationCurve {
    std::string path;
    CurveProperty property = CurveProperty::Position;
    struct Key {
        float time = 0.f;
        Vec3 value{0.f};  // Active: x is 0 or 1
    };
    std::vector<Key> keys;  // sorted by time

    Vec3 sample(float t) const;
    // The rotation of a rotation curve's Euler angles. A clip that has ended, or one holding
    // a key, gives the same angles frame after frame, so the last ones are kept with theirs.
    Quat rotationOf(const Vec3& degrees) const;

    mutable Vec3 lastDegrees{0.f};
    mutable Quat lastRotation{1.f, 0.f, 0.f, 0.f};
    mutable bool hasLast = false;
};

struct AnimationClip {
    std::string name;
    float length = 1.f;
    bool loop = false;
    std::vector<AnimationEventDef> events;  // sorted by time
    std::vector<AnimationCurve> curves;

    // Reads one clip from its JSON form; false and ctx.error set on a bad value.
    static bool fromJson(const Json& j, AnimationClip& out, DecodeContext& ctx);
    Json toJson() const;
};

// Plays a clip's events and curves on an object: the shared part of the animator, the legacy
// clip player and timeline animation tracks.
class ClipPlayback {
public:
    // Fires the events of `clip` whose times fall in [from, to] of the clip's own time,
    // unwrapped (a looping clip's time keeps growing past its length; each loop fires again).
    // `includeFrom` makes an event exactly at `from` fire (the first step of a play).
    // `stillValid` is asked after each event; when it says no, the rest are dropped (a
    // handler switched the state or destroyed the object).
    template <typename F>
    static void fireEvents(GameObject& target, const AnimationClip& clip, double from, double to,
                           bool includeFrom, std::vector<std::string>& warned, F&& stillValid);
    // Sets the curves' values at clip time `t` (unwrapped; wrapped or held here).
    static void applyCurves(GameObject& target, const AnimationClip& clip, double t,
                            std::vector<Ref<GameObject>>& cache);

    // Calls `function` on every component of `target` that has it; a warning the first time
    // no component does.
    static void callEvent(GameObject& target, const AnimationEventDef& e, const std::string& clipName,
                          std::vector<std::string>& warned);
    // The times of the events due in the window, in order, as (event index, absolute time).
    static std::vector<std::pair<size_t, double>> dueEvents(const AnimationClip& clip, double from, double to,
                                                            bool includeFrom);
};

template <typename F>
void ClipPlayback::fireEvents(GameObject& target, const AnimationClip& clip, double from, double to,
                              bool includeFrom, std::vector<std::string>& warned, F&& stillValid) {
    if (clip.events.empty()) return;
    const Ref<GameObject> keep(&target);
    for (const auto& [index, when] : dueEvents(clip, from, to, includeFrom)) {
        (void)when;
        if (!keep.get()) return;
        callEvent(target, clip.events[index], clip.name, warned);
        if (!stillValid()) return;
    }
}

template <> const ValueType& valueTypeOf<AnimationClip>();

}  // namespace hw
