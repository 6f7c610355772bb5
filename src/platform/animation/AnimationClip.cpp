/*
 * Reads animation clips from JSON, writes them back, samples their curves and plays them on an
 * object. fromJson() sorts events and keys by time, and sample() relies on that order for its
 * binary search. In playback, dueEvents() finds which events fall in a time step, callEvent()
 * delivers one to the target's components, and applyCurves() poses the target and its children.
 * These three keep no state of their own: the caller holds the list of warnings and the object
 * cache between calls. The value type at the end gives the engine's decoding and copying code
 * access to clips.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Event.h"
#include "platform/core/Log.h"

namespace hw {

namespace {

// These are the spellings in the JSON, used for reading and for writing. Changing one makes stored
// clips that use it fail to load.
const char* propertyName(CurveProperty p) {
    switch (p) {
        case CurveProperty::Position: return "position";
        case CurveProperty::Rotation: return "rotation";
        case CurveProperty::Scale: return "scale";
        case CurveProperty::Active: return "active";
    }
    return "?";
}

// Also false when the number is not finite as a float, so times and lengths can be compared and
// sorted without special cases. The caller's value may already be overwritten when it fails.
bool readNumber(const Json& j, float& out) {
    if (!j.is_number()) return false;
    out = j.get<float>();
    return std::isfinite(out);
}

// Reads either form of a key into the same struct. The error text covers the key alone; fromJson()
// puts the clip, property and path in front of it.
bool readKey(const Json& kj, CurveProperty prop, AnimationCurve::Key& key, DecodeContext& ctx) {
    const Json* t = nullptr;
    const Json* v = nullptr;
    if (kj.is_array() && kj.size() == 2) {
        t = &kj[0];
        v = &kj[1];
    } else if (kj.is_object() && kj.contains("time") && kj.contains("value")) {
        t = &kj["time"];
        v = &kj["value"];
    } else {
        return ctx.fail("a key is [time, value] or {\"time\", \"value\"}, got " + detail::describeJson(kj));
    }
    if (!readNumber(*t, key.time))
        return ctx.fail("a key's time must be a number, got " + detail::describeJson(*t));
    // An active key is stored as 1 or 0 so that it fits the same vector as the other properties;
    // its readers test x against 0.5.
    if (prop == CurveProperty::Active) {
        if (v->is_boolean())
            key.value = Vec3(v->get<bool>() ? 1.f : 0.f);
        else
            return ctx.fail("an active key's value is true or false, got " + detail::describeJson(*v));
        return true;
    }
    float f[3];
    if (!detail::decodeFloats(*v, f, 3, ctx, "[x, y, z]")) return false;
    key.value = Vec3(f[0], f[1], f[2]);
    return true;
}

}  // namespace

Vec3 AnimationCurve::sample(float t) const {
    if (keys.empty()) return Vec3(0.f);
    // These two tests hold the end values outside the keys. They also guarantee that the search
    // below finds a key after t and that one exists before it, so hi - 1 is valid.
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Finds the first key later than t. With keys at 0, 1 and 3 and t = 2, hi is the key at 3, lo
    // the one at 1, and u becomes 0.5.
    auto hi = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Key& k) { return x < k.time; });
    auto lo = hi - 1;
    // On and off cannot be blended, so the earlier key holds until the next one: true at 0 and
    // false at 2 still gives true at 1.9.
    if (property == CurveProperty::Active) return lo->value;
    const float span = hi->time - lo->time;
    const float u = span > 0.f ? (t - lo->time) / span : 1.f;
    // Rotations are blended here as degrees per axis, before conversion. Keys of 0 and 360
    // therefore make a full turn, with 180 halfway; blending quaternions would show no turn.
    return lo->value + (hi->value - lo->value) * u;
}

// Remembers the last conversion, so a rotation that stays the same from frame to frame is
// converted once. The method is const but writes to the curve, so two threads must not call it on
// the same curve at once.
Quat AnimationCurve::rotationOf(const Vec3& degrees) const {
    // Compared bit for bit: -0 and 0 turn into quaternions of different signs.
    if (!hasLast || std::memcmp(&degrees, &lastDegrees, sizeof degrees) != 0) {
        lastDegrees = degrees;
        lastRotation = quatFromEuler(degrees);
        hasLast = true;
    }
    return lastRotation;
}

bool AnimationClip::fromJson(const Json& j, AnimationClip& out, DecodeContext& ctx) {
    if (!j.is_object())
        return ctx.fail("a clip is an object with \"name\" and \"length\", got " + detail::describeJson(j));
    // Starts from defaults so that nothing of an earlier clip survives where a key is absent.
    // After a failure further down, out holds a partly read clip.
    out = AnimationClip{};
    // Unknown keys are refused so that a misspelt "length" is reported instead of quietly leaving
    // the default.
    for (const auto& [key, v] : j.items())
        if (key != "name" && key != "length" && key != "loop" && key != "events" && key != "curves")
            return ctx.fail("clip: unknown key '" + key +
                            "' (a clip has name, length, loop, events, curves)");
    if (j.contains("name")) {
        if (!j["name"].is_string()) return ctx.fail("clip: \"name\" must be a text");
        out.name = j["name"].get<std::string>();
    }
    // Built only after the name is read, so that later messages can say which clip is wrong.
    const std::string where = "clip '" + out.name + "': ";
    // Must be read before the events, whose times are checked against it.
    if (j.contains("length") && (!readNumber(j["length"], out.length) || out.length < 0.f))
        return ctx.fail(where + "\"length\" must be a number of seconds, 0 or more");
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) return ctx.fail(where + "\"loop\" must be true or false");
        out.loop = j["loop"].get<bool>();
    }
    if (j.contains("events")) {
        if (!j["events"].is_array()) return ctx.fail(where + "\"events\" must be a list");
        for (const Json& ej : j["events"]) {
            AnimationEventDef e;
            if (!ej.is_object() || !ej.contains("function") || !ej["function"].is_string())
                return ctx.fail(where + "each event needs a \"function\" (an operation name) and a \"time\"");
            for (const auto& [key, v] : ej.items())
                if (key != "time" && key != "function" && key != "arg")
                    return ctx.fail(where + "event: unknown key '" + key + "'");
            e.function = ej["function"].get<std::string>();
            if (!ej.contains("time") || !readNumber(ej["time"], e.time))
                return ctx.fail(where + "event " + e.function + ": \"time\" must be a number");
            // The small tolerance lets through an event a rounding error past the end. In a clip
            // of 2 s, an event at 2 passes and one at 2.1 is refused.
            if (e.time < 0.f || e.time > out.length + 1e-6f)
                return ctx.fail(where + "event " + e.function + " at " + std::to_string(e.time) +
                                " s lies outside the clip (0 to " + std::to_string(out.length) + " s)");
            if (ej.contains("arg")) {
                const Json& a = ej["arg"];
                // The integer test must come before the general number test, which is also true
                // for integers. So 2 arrives as an int and 2.0 as a float. A null leaves the
                // argument as it is when "arg" is absent.
                if (a.is_boolean())
                    e.argument = a.get<bool>();
                else if (a.is_number_integer())
                    e.argument = a.get<int>();
                else if (a.is_number())
                    e.argument = a.get<float>();
                else if (a.is_string())
                    e.argument = a.get<std::string>();
                else if (!a.is_null())
                    return ctx.fail(where + "event " + e.function +
                                    ": \"arg\" is a number, true/false or a text");
            }
            out.events.push_back(std::move(e));
        }
        // Stable, so events with the same time keep their order in the file; dueEvents() breaks
        // ties by index and so fires them in that order.
        std::stable_sort(
            out.events.begin(), out.events.end(),
            [](const AnimationEventDef& a, const AnimationEventDef& b) { return a.time < b.time; });
    }
    if (j.contains("curves")) {
        if (!j["curves"].is_array()) return ctx.fail(where + "\"curves\" must be a list");
        for (const Json& cj : j["curves"]) {
            AnimationCurve c;
            if (!cj.is_object() || !cj.contains("property") || !cj["property"].is_string() ||
                !cj.contains("keys") || !cj["keys"].is_array())
                return ctx.fail(where + "each curve needs \"property\" and \"keys\" (and a \"path\", \"\" "
                                        "for the object itself)");
            for (const auto& [key, v] : cj.items())
                if (key != "path" && key != "property" && key != "keys")
                    return ctx.fail(where + "curve: unknown key '" + key + "'");
            if (cj.contains("path")) {
                if (!cj["path"].is_string()) return ctx.fail(where + "curve: \"path\" must be a text");
                c.path = cj["path"].get<std::string>();
            }
            // The property is settled before the keys because readKey() expects true or false for
            // active and three numbers for the rest.
            const std::string prop = cj["property"].get<std::string>();
            bool known = false;
            for (CurveProperty p : {CurveProperty::Position, CurveProperty::Rotation, CurveProperty::Scale,
                                    CurveProperty::Active})
                if (prop == propertyName(p)) {
                    c.property = p;
                    known = true;
                }
            if (!known)
                return ctx.fail(where + "curve property '" + prop +
                                "' is not position, rotation, scale or active");
            for (const Json& kj : cj["keys"]) {
                AnimationCurve::Key k;
                if (!readKey(kj, c.property, k, ctx)) {
                    ctx.error = where + "curve " + prop + " of '" + c.path + "': " + ctx.error;
                    return false;
                }
                c.keys.push_back(k);
            }
            // sample() needs ascending times. Being stable matters for two keys at the same time
            // within a curve: the value runs up to the first and jumps to the second, so swapping
            // them would change the motion.
            std::stable_sort(
                c.keys.begin(), c.keys.end(),
                [](const AnimationCurve::Key& a, const AnimationCurve::Key& b) { return a.time < b.time; });
            out.curves.push_back(std::move(c));
        }
    }
    return true;
}

// Writes what fromJson() accepts. Empty events and curves are left out, and keys use the short
// [time, value] form whichever form they were read from.
Json AnimationClip::toJson() const {
    Json j = {{"name", name}, {"length", length}, {"loop", loop}};
    if (!events.empty()) {
        Json ev = Json::array();
        for (const auto& e : events) {
            Json x = {{"time", e.time}, {"function", e.function}};
            std::visit(
                [&x](const auto& v) {
                    using V = std::decay_t<decltype(v)>;
                    // For other alternatives of the argument "arg" is not written, and fromJson()
                    // then leaves the default argument in place.
                    if constexpr (std::is_same_v<V, int> || std::is_same_v<V, float> ||
                                  std::is_same_v<V, bool> || std::is_same_v<V, std::string>)
                        x["arg"] = v;
                },
                e.argument);
            ev.push_back(std::move(x));
        }
        j["events"] = std::move(ev);
    }
    if (!curves.empty()) {
        Json cs = Json::array();
        for (const auto& c : curves) {
            Json keys = Json::array();
            for (const auto& k : c.keys) {
                if (c.property == CurveProperty::Active)
                    keys.push_back(Json::array({k.time, k.value.x > 0.5f}));
                else
                    keys.push_back(Json::array({k.time, Json::array({k.value.x, k.value.y, k.value.z})}));
            }
            cs.push_back(
                {{"path", c.path}, {"property", propertyName(c.property)}, {"keys", std::move(keys)}});
        }
        j["curves"] = std::move(cs);
    }
    return j;
}

// Returns event indices with their times on the running clock, which is not wrapped at the loop.
// The step excludes from and includes to, so an event on the border of two steps fires once;
// includeFrom is for a first step, where an event at 0 would otherwise be missed. A step backwards
// yields nothing.
std::vector<std::pair<size_t, double>> ClipPlayback::dueEvents(const AnimationClip& clip, double from,
                                                               double to, bool includeFrom) {
    std::vector<std::pair<size_t, double>> due;
    if (to < from) return due;
    auto inside = [&](double t) { return (t > from || (includeFrom && t == from)) && t <= to; };
    const double length = clip.length;
    // A frame that spans many loops of a short clip still fires a bounded number of events.
    constexpr size_t kMaxPerStep = 1000;
    for (size_t i = 0; i < clip.events.size(); ++i) {
        const double e = clip.events[i].time;
        // A clip of zero length takes this path even when it loops, since the code below divides
        // by the length.
        if (!clip.loop || length <= 0.0) {
            if (inside(e)) due.emplace_back(i, e);
            continue;
        }
        // Starts at the last repeat at or before from, and never before the first pass. With
        // length 2, an event at 0.5 and a step from 4.4 to 6.6, k is 1: 2.5 is rejected, 4.5 and
        // 6.5 are taken, and 8.5 ends the loop.
        double k = std::max(0.0, std::floor((from - e) / length));
        for (double t = e + k * length; t <= to && due.size() < kMaxPerStep; t = e + (++k) * length)
            if (inside(t)) due.emplace_back(i, t);
    }
    // The loop above collects event by event, not in time order. Events at 0.5 and 1.5 in a 2 s
    // loop, stepped from 0 to 4, arrive as 0.5, 2.5, 1.5, 3.5 and must fire as 0.5, 1.5, 2.5, 3.5.
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
        return a.second < b.second || (a.second == b.second && a.first < b.first);
    });
    return due;
}

void ClipPlayback::callEvent(GameObject& target, const AnimationEventDef& e, const std::string& clipName,
                             std::vector<std::string>& warned) {
    // Receivers are gathered before the first call because an operation may add or destroy
    // components, which would disturb a loop over the live list.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : target.components())
        if (!c->isDestroyed() && c->type().findOperation(e.function)) receivers.emplace_back(c.get());
    if (receivers.empty()) {
        // The caller's list limits this to one warning per function name, instead of one each time
        // the event fires.
        if (std::find(warned.begin(), warned.end(), e.function) == warned.end()) {
            warned.push_back(e.function);
            Log::warning(
                "Animation: event '{}' of clip '{}' has no receiver: no component on '{}' has that operation",
                e.function, clipName, target.path());
        }
        return;
    }
    const std::string context = "Animation event of clip '" + clipName + "'";
    for (const Ref<Component>& r : receivers) {
        Component* c = r.get();
        // An earlier receiver may have destroyed this component or the whole target, so both are
        // checked before each call.
        if (!c || c->isDestroyed() || target.isDestroyed()) continue;
        callOperation(target, &c->type(), e.function, e.argument, context);
    }
}

void ClipPlayback::applyCurves(GameObject& target, const AnimationClip& clip, double t,
                               std::vector<Ref<GameObject>>& cache) {
    if (clip.curves.empty()) return;
    // Paths are looked up once and then reused. Only the number of curves tells whether the cache
    // fits, so a caller that switches to another clip must empty it first. A path that was not
    // found stays null, which skips its curve and avoids a warning per frame.
    if (cache.size() != clip.curves.size()) {
        cache.assign(clip.curves.size(), nullptr);
        for (size_t i = 0; i < clip.curves.size(); ++i) {
            const std::string& path = clip.curves[i].path;
            GameObject* o = path.empty() ? &target : target.findChild(path);
            if (!o)
                Log::warning("Animation: clip '{}' animates '{}' under '{}', which does not exist", clip.name,
                             path, target.path());
            cache[i] = o;
        }
    }
    // A looping clip wraps: with length 2, t = 5 samples at 1, and t = 2 is back at 0. Otherwise
    // the clip holds its last pose after the end. Negative times count as 0 in both cases.
    double local = t;
    if (clip.loop && clip.length > 0.f)
        local = std::fmod(std::max(t, 0.0), double(clip.length));
    else
        local = std::clamp(t, 0.0, double(clip.length));
    // Switching an object on or off can run other code that destroys the target, so the loop
    // checks this reference and the cached one before each curve.
    const Ref<GameObject> keep(&target);
    for (size_t i = 0; i < clip.curves.size(); ++i) {
        GameObject* o = cache[i].get();
        if (!o || !keep.get()) continue;
        const AnimationCurve& c = clip.curves[i];
        const Vec3 v = c.sample(float(local));
        switch (c.property) {
            case CurveProperty::Position: o->transform().setLocalPosition(v); break;
            case CurveProperty::Rotation: o->transform().setLocalRotation(c.rotationOf(v)); break;
            case CurveProperty::Scale: o->transform().setLocalScale(v); break;
            case CurveProperty::Active:
                // Calls setActive() only on a real change, not on every frame.
                if (o->activeSelf() != (v.x > 0.5f)) o->setActive(v.x > 0.5f);
                break;
        }
    }
}

namespace {

// Adapts clips to the value type interface, which passes untyped pointers; each must point to an
// AnimationClip, as the casts do not check.
class AnimationClipType final : public ValueType {
public:
    AnimationClipType() : ValueType(ValueKind::Record, "animation clip") {}
    bool decode(const Json& j, void* out, DecodeContext& ctx) const override {
        return AnimationClip::fromJson(j, *static_cast<AnimationClip*>(out), ctx);
    }
    void copy(void* dst, const void* src, const CopyContext&) const override {
        *static_cast<AnimationClip*>(dst) = *static_cast<const AnimationClip*>(src);
    }
    Json encode(const void* p) const override { return static_cast<const AnimationClip*>(p)->toJson(); }
};

}  // namespace

template <> const ValueType& valueTypeOf<AnimationClip>() {
    // One shared instance, built on first use, so every caller gets the same object.
    static const AnimationClipType t;
    return t;
}

}  // namespace hw
