/*
 * Turns a controller's JSON into a checked, read-only definition that animators share. Parameters
 * and clips are read first, then states, the entry and transitions, because the later parts name
 * earlier ones and those names become indexes on the spot. The first bad value stops the reading,
 * with a message in the context that says where it is. Behaviours are built through a table of
 * registered types: reading fills a prototype, and each animator gets copies of it. The source
 * JSON is kept with the definition, so that encoding can hand it back.
 */
#include "platform/animation/AnimatorController.h"

#include <cmath>

#include "platform/core/Log.h"

namespace hw {

// Built on first use, so types can be registered from static initialisers in any order. The
// transparent comparison lets find look up a string_view without making a string.
std::map<std::string, StateBehaviourType, std::less<>>& StateBehaviours::table() {
    static std::map<std::string, StateBehaviourType, std::less<>> t;
    return t;
}

// The pointer stays good when more types are added, since a map does not move its entries.
const StateBehaviourType* StateBehaviours::find(std::string_view name) {
    auto& t = table();
    auto it = t.find(name);
    return it == t.end() ? nullptr : &it->second;
}

// The index found here is what transitions and the animator use to mean a state. Names are unique,
// as readStates refuses a second state of the same name; -1 means none.
int AnimatorControllerDef::findState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return int(i);
    return -1;
}

int AnimatorControllerDef::findParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return int(i);
    return -1;
}

// Only registered fields are copied from the prototype; other members keep what create gave them.
// The prototype itself is left unchanged, so it can serve any number of animators.
std::unique_ptr<StateBehaviour> AnimatorControllerDef::instantiate(
    const AnimatorStateDef::Behaviour& b) const {
    auto fresh = b.type->create();
    const CopyContext same;
    for (const Field& f : b.type->fields)
        f.type->copy(f.access(fresh.get()), f.access(b.prototype.get()), same);
    return fresh;
}

namespace {

// An unknown key is an error, so a misspelt one such as "exittime" is reported instead of being
// silently ignored. Callers check first that `j` is an object.
bool onlyKeys(const Json& j, std::initializer_list<const char*> keys, const std::string& where,
              DecodeContext& ctx) {
    for (const auto& [key, v] : j.items()) {
        bool ok = false;
        for (const char* k : keys) ok = ok || key == k;
        if (!ok) return ctx.fail(where + ": unknown key '" + key + "'");
    }
    return true;
}

// Refuses values that are not finite as a float. `out` may already have been written when this
// returns false, so a caller must give up then.
bool number(const Json& j, float& out) {
    if (!j.is_number()) return false;
    out = j.get<float>();
    return std::isfinite(out);
}

bool readParameters(const Json& j, AnimatorControllerDef& d, DecodeContext& ctx) {
    if (!j.is_array()) return ctx.fail("\"parameters\" must be a list");
    for (const Json& pj : j) {
        if (!pj.is_object() || !pj.contains("name") || !pj["name"].is_string() || !pj.contains("type") ||
            !pj["type"].is_string())
            return ctx.fail("each parameter needs a \"name\" and a \"type\" (bool, int, float, trigger)");
        AnimatorParameterDef p;
        p.name = pj["name"].get<std::string>();
        const std::string where = "parameter '" + p.name + "'";
        if (!onlyKeys(pj, {"name", "type", "default"}, where, ctx)) return false;
        // Conditions find a parameter by name and keep its index, so two of one name would leave
        // the second out of reach.
        if (d.findParameter(p.name) >= 0) return ctx.fail(where + " is declared twice");
        const std::string type = pj["type"].get<std::string>();
        if (type == "bool")
            p.type = ParameterType::Bool;
        else if (type == "int")
            p.type = ParameterType::Int;
        else if (type == "float")
            p.type = ParameterType::Float;
        else if (type == "trigger")
            p.type = ParameterType::Trigger;
        else
            return ctx.fail(where + ": type '" + type + "' is not bool, int, float or trigger");
        // Without a "default" the definition's own initial value stands. Values of each type end
        // up in one float, with true as 1 and false as 0. A trigger may start as true and is then
        // set until a transition consumes it.
        if (pj.contains("default")) {
            const Json& v = pj["default"];
            if (p.type == ParameterType::Bool || p.type == ParameterType::Trigger) {
                if (!v.is_boolean()) return ctx.fail(where + ": \"default\" must be true or false");
                p.defaultValue = v.get<bool>() ? 1.f : 0.f;
            } else if (p.type == ParameterType::Int) {
                // 3 is accepted and 3.0 is not, because the JSON library keeps whole numbers and
                // decimals apart.
                if (!v.is_number_integer()) return ctx.fail(where + ": \"default\" must be a whole number");
                p.defaultValue = float(v.get<int>());
            } else if (!number(v, p.defaultValue)) {
                return ctx.fail(where + ": \"default\" must be a number");
            }
        }
        d.parameters.push_back(std::move(p));
    }
    return true;
}

bool readBehaviour(const Json& bj, AnimatorStateDef::Behaviour& b, const std::string& where,
                   DecodeContext& ctx) {
    if (!bj.is_object() || !bj.contains("type") || !bj["type"].is_string())
        return ctx.fail(where + ": each behaviour needs a \"type\"");
    if (!onlyKeys(bj, {"type", "fields"}, where + " behaviour", ctx)) return false;
    const std::string type = bj["type"].get<std::string>();
    // The type must be registered before the controller is read. The pointer is kept for
    // instantiate, which needs the type's create function and field list.
    b.type = StateBehaviours::find(type);
    if (!b.type)
        return ctx.fail(where + ": unknown state behaviour '" + type +
                        "' (registered with StateBehaviours::add?)");
    // The prototype starts with the type's own defaults, and the fields given in the JSON are
    // decoded over them. Fields left out keep those defaults in each copy.
    b.prototype = b.type->create();
    if (!bj.contains("fields")) return true;
    if (!bj["fields"].is_object())
        return ctx.fail(where + " behaviour " + type + ": \"fields\" must be an object");
    for (const auto& [name, value] : bj["fields"].items()) {
        const Field* f = nullptr;
        for (const Field& x : b.type->fields)
            if (x.name == name) f = &x;
        if (!f) return ctx.fail(where + " behaviour " + type + ": unknown field '" + name + "'");
        if (!f->type->decode(value, f->access(b.prototype.get()), ctx)) {
            // The decoder's message knows only the value, so the state, behaviour and field are
            // put in front of it.
            ctx.error = where + " behaviour " + type + ": field '" + name + "': " + ctx.error;
            return false;
        }
    }
    return true;
}

bool readStates(const Json& j, AnimatorControllerDef& d, DecodeContext& ctx) {
    if (!j.is_array() || j.empty()) return ctx.fail("\"states\" must be a list of at least one state");
    for (const Json& sj : j) {
        if (!sj.is_object() || !sj.contains("name") || !sj["name"].is_string())
            return ctx.fail("each state needs a \"name\"");
        AnimatorStateDef s;
        s.name = sj["name"].get<std::string>();
        const std::string where = "state '" + s.name + "'";
        if (!onlyKeys(sj, {"name", "clip", "length", "speed", "behaviours"}, where, ctx)) return false;
        if (d.findState(s.name) >= 0) return ctx.fail(where + " is declared twice");
        // The clip's name becomes an index into d.clips, which is why the clips must be read
        // before the states. The loop runs to the end, so if two clips share a name the later one
        // is used.
        if (sj.contains("clip")) {
            if (!sj["clip"].is_string()) return ctx.fail(where + ": \"clip\" names a clip of \"clips\"");
            const std::string clip = sj["clip"].get<std::string>();
            for (size_t i = 0; i < d.clips.size(); ++i)
                if (d.clips[i].name == clip) s.clip = int(i);
            if (s.clip < 0) return ctx.fail(where + ": no clip named '" + clip + "'");
            // The state takes its clip's length unless a "length" key, read next, replaces it. A
            // clip of 2 seconds in a state of length 4 is at normalised time 0.5 when the clip has
            // played once. The clip's own length is not changed.
            s.length = d.clips[size_t(s.clip)].length;
        }
        // Zero is allowed: such a state counts as finished at once, so its exit times up to 1 are
        // met from the start.
        if (sj.contains("length") && (!number(sj["length"], s.length) || s.length < 0.f))
            return ctx.fail(where + ": \"length\" must be a number of seconds");
        // Any finite number is taken, including zero and negative ones.
        if (sj.contains("speed") && !number(sj["speed"], s.speed))
            return ctx.fail(where + ": \"speed\" must be a number");
        if (sj.contains("behaviours")) {
            if (!sj["behaviours"].is_array()) return ctx.fail(where + ": \"behaviours\" must be a list");
            for (const Json& bj : sj["behaviours"]) {
                AnimatorStateDef::Behaviour b;
                if (!readBehaviour(bj, b, where, ctx)) return false;
                s.behaviours.push_back(std::move(b));
            }
        }
        d.states.push_back(std::move(s));
    }
    return true;
}

bool readCondition(const Json& cj, const AnimatorControllerDef& d, AnimatorCondition& c,
                   const std::string& where, DecodeContext& ctx) {
    if (!cj.is_object() || !cj.contains("param") || !cj["param"].is_string())
        return ctx.fail(where + ": each condition needs a \"param\"");
    const std::string name = cj["param"].get<std::string>();
    // Stored as an index, so the parameters must already be complete; the animator uses it on its
    // own list, which has the same order.
    c.parameter = d.findParameter(name);
    if (c.parameter < 0) return ctx.fail(where + ": no parameter named '" + name + "'");
    const ParameterType type = d.parameters[size_t(c.parameter)].type;
    const std::string cw = where + " condition on '" + name + "'";
    // With "param" as its only key, the condition is a trigger test. Triggers accept no other
    // form, as the tests below demand a bool or a number.
    if (cj.size() == 1) {
        if (type != ParameterType::Trigger)
            return ctx.fail(cw + ": needs \"is\", \"greater\", \"less\", \"equals\" or \"notEquals\"");
        c.mode = AnimatorCondition::Mode::Trigger;
        return true;
    }
    // Together with the key checks below this means "param" and exactly one test. A range takes
    // two conditions on the same parameter, such as "greater" 1 and "less" 5, since a transition
    // needs all its conditions to hold.
    if (cj.size() != 2) return ctx.fail(cw + ": one test per condition");
    for (const auto& [key, v] : cj.items()) {
        if (key == "param") continue;
        if (key == "is") {
            if (type != ParameterType::Bool || !v.is_boolean())
                return ctx.fail(cw + ": \"is\" takes true/false and a bool parameter");
            c.mode = v.get<bool>() ? AnimatorCondition::Mode::IsTrue : AnimatorCondition::Mode::IsFalse;
            return true;
        }
        using M = AnimatorCondition::Mode;
        M mode;
        if (key == "greater")
            mode = M::Greater;
        else if (key == "less")
            mode = M::Less;
        else if (key == "equals")
            mode = M::Equals;
        else if (key == "notEquals")
            mode = M::NotEquals;
        else
            return ctx.fail(cw + ": unknown test '" + key + "'");
        if (type != ParameterType::Int && type != ParameterType::Float)
            return ctx.fail(cw + ": '" + key + "' compares numbers; the parameter is not an int or float");
        // Equality is tested on rounded values, so on a float parameter 2.4 would count as equal
        // to 2; hence only ints may use it.
        if ((mode == M::Equals || mode == M::NotEquals) && type != ParameterType::Int)
            return ctx.fail(cw + ": '" + key + "' is for int parameters");
        if (!number(v, c.threshold)) return ctx.fail(cw + ": '" + key + "' takes a number");
        c.mode = mode;
    }
    return true;
}

bool readTransitions(const Json& j, AnimatorControllerDef& d, DecodeContext& ctx) {
    if (!j.is_array()) return ctx.fail("\"transitions\" must be a list");
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& tj = j[i];
        const std::string where = "transition " + std::to_string(i);
        if (!tj.is_object() || !tj.contains("from") || !tj["from"].is_string() || !tj.contains("to") ||
            !tj["to"].is_string())
            return ctx.fail(where + ": needs \"from\" (a state or \"*\") and \"to\"");
        if (!onlyKeys(tj, {"from", "to", "conditions", "exitTime", "offset"}, where, ctx)) return false;
        AnimatorTransitionDef t;
        const std::string from = tj["from"].get<std::string>(), to = tj["to"].get<std::string>();
        // -1 stands for any state and is also findState's answer for an unknown name, so the next
        // line looks at the text to tell the two apart.
        t.from = from == "*" ? -1 : d.findState(from);
        if (from != "*" && t.from < 0) return ctx.fail(where + ": no state named '" + from + "'");
        t.to = d.findState(to);
        if (t.to < 0) return ctx.fail(where + ": no state named '" + to + "'");
        // Measured in lengths of the state, not seconds: 0.5 in a state of length 4 means 2
        // seconds. Values above 1 are allowed and wait for later loops. The flag is needed because
        // 0 is a valid exit time, so the number alone cannot show that none was given.
        if (tj.contains("exitTime")) {
            if (!number(tj["exitTime"], t.exitTime) || t.exitTime < 0.f)
                return ctx.fail(where + ": \"exitTime\" is a normalised time, 0 or more");
            t.hasExitTime = true;
        }
        // Also a normalised time: 0.25 starts a target state of length 4 at 1 second.
        if (tj.contains("offset") && !number(tj["offset"], t.offset))
            return ctx.fail(where + ": \"offset\" must be a number");
        if (tj.contains("conditions")) {
            if (!tj["conditions"].is_array()) return ctx.fail(where + ": \"conditions\" must be a list");
            for (const Json& cj : tj["conditions"]) {
                AnimatorCondition c;
                if (!readCondition(cj, d, c, where, ctx)) return false;
                t.conditions.push_back(c);
            }
        }
        if (t.conditions.empty() && !t.hasExitTime)
            return ctx.fail(where + " (" + from + " -> " + to +
                            "): needs conditions or an exitTime, or it would fire every frame");
        // File order is kept, and it matters: among transitions from the same source, the first
        // that passes is taken.
        d.transitions.push_back(std::move(t));
    }
    return true;
}

}  // namespace

// Returns null with the reason in ctx.error. The half-built definition is dropped then, so a
// caller sees either a complete one or none.
std::shared_ptr<const AnimatorControllerDef> AnimatorControllerDef::fromJson(const Json& j,
                                                                             DecodeContext& ctx) {
    if (!j.is_object()) {
        ctx.fail("a controller is an object with \"states\", got " + detail::describeJson(j));
        return nullptr;
    }
    if (!onlyKeys(j, {"parameters", "clips", "states", "entry", "transitions"}, "controller", ctx))
        return nullptr;
    auto d = std::make_shared<AnimatorControllerDef>();
    // Kept whole for encode, which returns it as it was read instead of rebuilding it from the
    // parsed parts.
    d->source = j;
    if (j.contains("parameters") && !readParameters(j["parameters"], *d, ctx)) return nullptr;
    if (j.contains("clips")) {
        if (!j["clips"].is_array()) {
            ctx.fail("\"clips\" must be a list");
            return nullptr;
        }
        for (const Json& cj : j["clips"]) {
            AnimationClip c;
            if (!AnimationClip::fromJson(cj, c, ctx)) return nullptr;
            d->clips.push_back(std::move(c));
        }
    }
    if (!j.contains("states")) {
        ctx.fail("a controller needs \"states\"");
        return nullptr;
    }
    if (!readStates(j["states"], *d, ctx)) return nullptr;
    if (j.contains("entry")) {
        // A value that is not text gives -1, so it ends in the same error as an unknown name.
        // Without the key, the definition's initial entry stands.
        d->entry = j["entry"].is_string() ? d->findState(j["entry"].get<std::string>()) : -1;
        if (d->entry < 0) {
            ctx.fail("\"entry\" names no state");
            return nullptr;
        }
    }
    if (j.contains("transitions") && !readTransitions(j["transitions"], *d, ctx)) return nullptr;
    return d;
}

// Never returns a half-read controller: text that is not valid JSON throws and is caught, a bad
// value gives null, and both end in one log line and an empty controller. An animator with an
// empty controller does nothing when advanced.
AnimatorController AnimatorController::parse(const std::string& jsonText) {
    DecodeContext ctx;
    try {
        auto def = AnimatorControllerDef::fromJson(Json::parse(jsonText), ctx);
        if (def) return {def};
    } catch (const std::exception& e) {
        ctx.fail(e.what());
    }
    Log::error("Animator: controller is unreadable: {}", ctx.error);
    return {};
}

namespace {

class AnimatorControllerType final : public ValueType {
public:
    AnimatorControllerType() : ValueType(ValueKind::Record, "animator controller") {}
    bool decode(const Json& j, void* out, DecodeContext& ctx) const override {
        auto& c = *static_cast<AnimatorController*>(out);
        // Null clears the controller and is not an error; it matches what encode writes for an
        // empty one.
        if (j.is_null()) {
            c = {};
            return true;
        }
        auto def = AnimatorControllerDef::fromJson(j, ctx);
        // On failure `out` keeps the controller it had, since it is changed only after the whole
        // definition was read.
        if (!def) return false;
        c.def = std::move(def);
        return true;
    }
    // The copy points at the same definition. Sharing works because the definition is const and
    // each animator holds its own parameter values and behaviours.
    void copy(void* dst, const void* src, const CopyContext&) const override {
        *static_cast<AnimatorController*>(dst) = *static_cast<const AnimatorController*>(src);
    }
    Json encode(const void* p) const override {
        const auto& c = *static_cast<const AnimatorController*>(p);
        return c.def ? c.def->source : Json();
    }
};

}  // namespace

template <> const ValueType& valueTypeOf<AnimatorController>() {
    static const AnimatorControllerType t;
    return t;
}

}  // namespace hw
