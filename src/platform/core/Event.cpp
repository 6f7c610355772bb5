/*
 * Stores and fires events: lists of calls to named operations on scene objects, plus listeners
 * added from code. decodeEvent builds the call list from JSON and checks each call against the
 * objects and component types present at that time, encodeEvent writes it back, and copyEvent
 * retargets it for a copied object tree. When fired, the calls go through callOperation, which
 * looks the operation up by name and fits the argument; the listeners run after them. A call that
 * cannot be carried out is logged and the rest still run.
 */
#include "platform/core/Event.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace hw {

// decodeEvent accepts operations on the object itself from this table, but callOperation handles
// them in its own branch. A new entry needs a matching case there, or the call would load and then
// fail when fired.
const std::vector<std::pair<std::string, ArgKind>>& gameObjectOperations() {
    static const std::vector<std::pair<std::string, ArgKind>> ops = {{"SetActive", ArgKind::Bool}};
    return ops;
}

Event::ListenerId Event::addListener(std::function<void()> listener) {
    return addListener(Listener([l = std::move(listener)](const OpArg&) { l(); }));
}

Event::ListenerId Event::addListener(Listener listener) {
    const ListenerId id = nextId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

// An unknown id matches nothing and is ignored. The ids of the remaining listeners stay valid,
// since they are stored with the entries rather than taken from positions.
void Event::removeListener(ListenerId id) {
    std::erase_if(listeners_, [id](const auto& p) { return p.first == id; });
}

void Event::invoke(const OpArg& value) const {
    // Copies: a call may change this event (a handler removing itself, say).
    const std::vector<Call> calls = calls_;
    for (const Call& call : calls) {
        GameObject* target = call.target.get();
        // Where the component type supplies a live instance, that instance's object replaces the
        // stored target. This comes before the null check, so such a call still works after its
        // stored target is gone.
        if (call.component && call.component->liveInstance) {
            if (Component* live = call.component->liveInstance()) target = &live->gameObject();
        }
        if (!target) {
            Log::warning("Event: target of {} is gone; call skipped", call.operation);
            continue;
        }
        // Index 0 is the empty argument, which decodeEvent leaves when "arg" is missing; the call
        // then receives the value given to invoke. With invoke(true), a SetActive call without
        // "arg" gets true, while one stored with false still gets false.
        const OpArg& arg = call.argument.index() == 0 ? value : call.argument;
        callOperation(*target, call.component, call.operation, arg, "Event");
    }
    // Copied only after the calls have run, so a listener added by a call is already heard this
    // time. One added by another listener waits for the next invoke, and one removed by another
    // listener still runs in this round.
    const auto listeners = listeners_;
    for (const auto& [id, l] : listeners) {
        try {
            l(value);
        } catch (const std::exception& e) {
            Log::error("Event: listener failed: {}", e.what());
        }
    }
}

namespace {

// Converts what the caller passed to what the operation takes, where that is lossless.
bool fitArgument(ArgKind want, const OpArg& given, OpArg& out) {
    const ArgKind have = argKindOf(given);
    // An operation without an argument can be hooked to an event that passes a value; the value is
    // dropped.
    if (want == ArgKind::None) {
        out = {};
        return true;
    }
    if (have == want) {
        out = given;
        return true;
    }
    // An int 3 arrives as 3.0f. The reverse is refused, as are all other mixed kinds.
    if (want == ArgKind::Float && have == ArgKind::Int) {
        out = float(std::get<int>(given));
        return true;
    }
    return false;
}

}  // namespace

// A null `type` means the operation belongs to the object itself. Each false return is preceded by
// a logged error that starts with `context`, so callers may ignore the result, as invoke does.
bool callOperation(GameObject& target, const ComponentType* type, std::string_view operation,
                   const OpArg& argument, std::string_view context) {
    if (!type) {
        if (operation == "SetActive") {
            if (argKindOf(argument) != ArgKind::Bool) {
                Log::error("{}: SetActive on '{}' needs a bool argument", context, target.path());
                return false;
            }
            target.setActive(std::get<bool>(argument));
            return true;
        }
        Log::error("{}: objects have no operation '{}' (on '{}')", context, operation, target.path());
        return false;
    }
    Component* c = target.getComponent(*type);
    if (!c) {
        Log::error("{}: '{}' has no {} component for {}", context, target.path(), type->name, operation);
        return false;
    }
    // The component's own type may add operations to the type named in the call.
    const Operation* op = c->type().findOperation(operation);
    if (!op) op = type->findOperation(operation);
    if (!op) {
        Log::error("{}: {} has no operation '{}' (on '{}')", context, type->name, operation, target.path());
        return false;
    }
    OpArg arg;
    if (!fitArgument(op->arg, argument, arg)) {
        Log::error("{}: {}.{} takes {} but was given {} (on '{}')", context, type->name, operation,
                   toString(op->arg), toString(argKindOf(argument)), target.path());
        return false;
    }
    try {
        op->call(*c, arg);
    } catch (const std::exception& e) {
        Log::error("{}: {}.{} on '{}' failed: {}", context, type->name, operation, target.path(), e.what());
        return false;
    }
    return true;
}

namespace detail {

// The old calls are cleared first and new ones added as they pass, so a failure at call 2 leaves
// calls 0 and 1 in `out`. Target objects and their components must exist before this runs.
bool decodeEvent(const Json& j, Event& out, DecodeContext& ctx) {
    if (!j.is_array()) return ctx.fail("expected a list of calls, got " + describeJson(j));
    out.calls().clear();
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& cj = j[i];
        auto fail = [&](const std::string& m) { return ctx.fail("call " + std::to_string(i) + ": " + m); };
        // For failures inside decodeObjectPath, which has already put its message in ctx.error:
        // the call's index goes in front and the message is kept.
        auto prefixed = [&] {
            ctx.error = "call " + std::to_string(i) + ": " + ctx.error;
            return false;
        };
        if (!cj.is_object()) return fail("expected {\"object\", \"component\", \"op\", \"arg\"}");
        for (const auto& [key, v] : cj.items())
            if (key != "object" && key != "component" && key != "op" && key != "arg")
                return fail("unknown key '" + key + "'");
        if (!cj.contains("object") || !cj.contains("op") || !cj["op"].is_string())
            return fail("needs \"object\" and \"op\"");
        GameObject* target = nullptr;
        if (!decodeObjectPath(cj["object"], target, ctx)) return prefixed();
        // The path can decode successfully to no object, which is an error for a target but is
        // accepted for an object argument below.
        if (!target) return fail("needs an object");
        Event::Call call;
        call.target = target;
        call.operation = cj["op"].get<std::string>();
        if (cj.contains("component") && !cj["component"].is_string())
            return fail("\"component\" must be a type name");
        const std::string typeName = cj.value("component", std::string("GameObject"));
        ArgKind want = ArgKind::None;
        // Here call.component stays null, the form callOperation reads as an operation on the
        // object itself.
        if (typeName == "GameObject") {
            bool found = false;
            for (const auto& [name, kind] : gameObjectOperations())
                if (name == call.operation) {
                    found = true;
                    want = kind;
                }
            if (!found) return fail("objects have no operation '" + call.operation + "'");
        } else {
            const ComponentType* t = TypeRegistry::instance().findComponent(typeName);
            if (!t) return fail("unknown component type '" + typeName + "'");
            Component* c = target->getComponent(*t);
            if (!c)
                return fail("'" + cj["object"].get<std::string>() + "' has no " + typeName + " component");
            // The same lookup order as in callOperation, so that both settle on the same
            // operation.
            const Operation* op = c->type().findOperation(call.operation);
            if (!op) op = t->findOperation(call.operation);
            if (!op) return fail(typeName + " has no operation '" + call.operation + "'");
            call.component = t;
            want = op->arg;
        }
        // A missing "arg" is accepted even when the operation takes one, because invoke's value
        // fills it in.
        if (cj.contains("arg")) {
            const Json& a = cj["arg"];
            switch (want) {
                case ArgKind::None: return fail(call.operation + " takes no argument");
                case ArgKind::Bool:
                    if (!a.is_boolean()) return fail(call.operation + " takes a bool");
                    call.argument = a.get<bool>();
                    break;
                case ArgKind::Int:
                    if (!a.is_number_integer()) return fail(call.operation + " takes an integer");
                    // Unsigned values are compared as unsigned. Read as int64_t,
                    // 18446744073709551615 would turn into -1 and pass the range check.
                    if (a.is_number_unsigned() ? a.get<uint64_t>() > uint64_t(INT32_MAX)
                                               : a.get<int64_t>() < INT32_MIN || a.get<int64_t>() > INT32_MAX)
                        return fail(call.operation + ": " + describeJson(a) + " does not fit in 32 bits");
                    call.argument = a.get<int>();
                    break;
                case ArgKind::Float:
                    if (!a.is_number()) return fail(call.operation + " takes a number");
                    // The range is checked on the double, before narrowing, because converting a
                    // value outside float's range is undefined.
                    if (!fitsFloat(a.get<double>()))
                        return fail(call.operation + ": " + describeJson(a) + " does not fit a float");
                    call.argument = a.get<float>();
                    break;
                case ArgKind::Text:
                    if (!a.is_string()) return fail(call.operation + " takes a text");
                    call.argument = a.get<std::string>();
                    break;
                case ArgKind::Object: {
                    GameObject* o = nullptr;
                    if (!decodeObjectPath(a, o, ctx)) return prefixed();
                    call.argument = Ref<GameObject>(o);
                    break;
                }
            }
        }
        out.addCall(std::move(call));
    }
    return true;
}

Json encodeEvent(const Event& e) {
    Json out = Json::array();
    for (const auto& c : e.calls()) {
        Json cj = {{"object", encodeObjectRef(c.target.get())},
                   {"component", c.component ? c.component->name : "GameObject"},
                   {"op", c.operation}};
        // An empty argument writes no "arg" key, so on reading back the call again takes invoke's
        // value. Object references need encodeObjectRef; the other kinds convert to JSON directly.
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, Ref<GameObject>>)
                    cj["arg"] = encodeObjectRef(v.get());
                else if constexpr (!std::is_same_v<V, std::monostate>)
                    cj["arg"] = v;
            },
            c.argument);
        out.push_back(std::move(cj));
    }
    return out;
}

// Only the calls are copied; listeners stay with the event they were added to. The target and an
// object argument both pass through ctx.remap, so that a copied tree's calls can act on the copies
// instead of the originals.
void copyEvent(Event& dst, const Event& src, const CopyContext& ctx) {
    dst.calls().clear();
    for (const auto& c : src.calls()) {
        Event::Call copy = c;
        copy.target = ctx.remap(c.target.get());
        if (auto* o = std::get_if<Ref<GameObject>>(&copy.argument)) *o = ctx.remap(o->get());
        dst.addCall(std::move(copy));
    }
}

}  // namespace detail

}  // namespace hw
