/*
 * Looks up described types by name or C++ type and moves field values between raw memory and JSON.
 * A record is read key by key: the key finds a Field, access gives the field's address, and the
 * field's own type decodes into it, which may lead into a nested record. The decode functions take
 * Json and leave the reason for a failure in the context, while the read functions take a JsonNode
 * and answer only true or false. Writing and copying walk the record's field list instead of the
 * keys.
 */
#include "platform/core/Reflection.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonTree.h"
#include "platform/core/Log.h"

namespace hw {

// Goes by way of Json, so a type that has only decode can still be read from a tree, at the cost
// of building the whole value below this node.
bool ValueType::decodeNode(const JsonNode& j, void* out, DecodeContext& ctx) const {
    return decode(toJson(j), out, ctx);
}

const Field* RecordType::findField(std::string_view n) const {
    for (const Field& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const int* EnumType::find(std::string_view n) const {
    for (const auto& [valueName, v] : values)
        if (valueName == n) return &v;
    return nullptr;
}

// When several names share a value, the first one listed is returned.
const std::string* EnumType::nameOf(int v) const {
    for (const auto& [valueName, value] : values)
        if (value == v) return &valueName;
    return nullptr;
}

// Remembers the answer per component type in kindOf: 0 is not asked yet, 1 is a match, -1 is none.
// This holds because components sharing a ComponentType are taken to give the same isInstance
// result. With an empty cache, dispatch index 7 grows it to 8 entries and fills only the last. A
// component without a type pointer has no index, so it is tested every time.
bool ComponentType::matches(const Component& c) const {
    const ComponentType* t = c.typePtr();
    if (t == this) return true;
    if (!t) return isInstance(&c);
    const size_t i = size_t(t->dispatchIndex);
    if (i >= kindOf.size()) kindOf.resize(i + 1, 0);
    if (kindOf[i] == 0) kindOf[i] = isInstance(&c) ? 1 : -1;
    return kindOf[i] > 0;
}

const Field* ComponentType::findField(std::string_view n) const {
    for (const Field& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const Operation* ComponentType::findOperation(std::string_view n) const {
    for (const Operation& o : operations)
        if (o.name == n) return &o;
    return nullptr;
}

std::string_view toString(ArgKind kind) {
    switch (kind) {
        case ArgKind::None: return "none";
        case ArgKind::Int: return "int";
        case ArgKind::Float: return "float";
        case ArgKind::Bool: return "bool";
        case ArgKind::Text: return "text";
        case ArgKind::Object: return "object";
    }
    return "?";
}

ArgKind argKindOf(const OpArg& arg) {
    // The numbers are the positions of the alternatives in OpArg, so reordering those means
    // changing these cases too.
    switch (arg.index()) {
        case 1: return ArgKind::Int;
        case 2: return ArgKind::Float;
        case 3: return ArgKind::Bool;
        case 4: return ArgKind::Text;
        case 5: return ArgKind::Object;
        default: return ArgKind::None;
    }
}

TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry r;
    return r;
}

void TypeRegistry::renameType(ComponentType& t, std::string name) {
    if (!t.name.empty()) {
        auto it = byName_.find(t.name);
        // The old name may since have been taken by another type; that entry must stay.
        if (it != byName_.end() && it->second == &t) byName_.erase(it);
    }
    t.name = std::move(name);
    // Replaces whichever type held this name before.
    byName_[t.name] = &t;
}

const ComponentType* TypeRegistry::findComponent(std::string_view name) const {
    auto it = byName_.find(name);
    // A type can be in the map without being registered; it counts as absent here and in
    // describe().
    return it == byName_.end() || !it->second->registered ? nullptr : it->second;
}

const RecordType* TypeRegistry::findRecord(std::type_index t) const {
    auto it = records_.find(t);
    return it == records_.end() ? nullptr : it->second.get();
}

const EnumType* TypeRegistry::findEnum(std::type_index t) const {
    auto it = enums_.find(t);
    return it == enums_.end() ? nullptr : it->second.get();
}

Json TypeRegistry::describe() const {
    Json out = Json::object();
    for (const auto& [name, t] : byName_) {
        if (!t->registered) continue;
        Json fields = Json::array();
        // Defaults are read from a freshly created component; a type without a create function is
        // listed without them.
        std::unique_ptr<Component> sample = t->create ? t->create() : nullptr;
        for (const Field& f : t->fields) {
            Json fj = {{"name", f.name}, {"type", f.type->name}};
            if (sample) fj["default"] = f.type->encode(f.access(t->toDerived(sample.get())));
            fields.push_back(std::move(fj));
        }
        Json ops = Json::array();
        for (const Operation& o : t->operations)
            ops.push_back({{"name", o.name}, {"argument", toString(o.arg)}});
        out[name] = {{"fields", fields}, {"operations", ops}};
    }
    return out;
}

namespace detail {

std::string demangle(const char* name) {
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, so it must go back through free, not delete. If
    // it fails, the raw name is used.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                               std::free);
    std::string s = status == 0 && out ? out.get() : name;
    // "hw::Foo" reads as "Foo" in logs and scene files.
    if (auto pos = s.rfind("::"); pos != std::string::npos) s = s.substr(pos + 2);
    return s;
}

// Short whatever the value: a scalar as written (texts cut), a list or object by its kind and
// size, since printing a large or deeply nested value would cost more than the message is worth.
std::string describeJson(const Json& j) {
    switch (j.type()) {
        case Json::value_t::array: return "a list of " + std::to_string(j.size());
        case Json::value_t::object: return "an object of " + std::to_string(j.size()) + " keys";
        case Json::value_t::string: {
            const auto& text = j.get_ref<const std::string&>();
            if (text.size() <= 40) return j.dump();
            // The cut counts bytes and may split a UTF-8 character, on which a strict dump would
            // throw; replace puts a substitute character there.
            return Json(text.substr(0, 37)).dump(-1, ' ', false, Json::error_handler_t::replace) + "...";
        }
        default: return j.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

// Tested before narrowing, as converting a double beyond float's range is undefined. Infinities
// and NaN give false as well.
bool fitsFloat(double d) { return std::fabs(d) <= double(std::numeric_limits<float>::max()); }

// A number written with a fraction or exponent is refused even when it is whole, such as 3.0. The
// value is held in 64 bits until its range is checked, so 3000000000 is an error and does not wrap
// to a negative int.
bool IntType::decode(const Json& j, void* out, DecodeContext& ctx) const {
    if (j.is_number_integer()) {
        const auto v = j.get<int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return ctx.fail("integer " + j.dump() + " does not fit in 32 bits");
        *static_cast<int*>(out) = int(v);
        return true;
    }
    if (j.is_number_unsigned()) return ctx.fail("integer " + j.dump() + " does not fit in 32 bits");
    return ctx.fail("expected an integer, got " + describeJson(j));
}

bool decodeNumber(const Json& j, double& out, DecodeContext& ctx, const char* what) {
    if (!j.is_number()) return ctx.fail(std::string("expected ") + what + ", got " + describeJson(j));
    out = j.get<double>();
    // JSON text cannot spell infinity or NaN, but a Json value built in code can hold them.
    if (!std::isfinite(out)) return ctx.fail("number is not finite");
    return true;
}

// Needs exactly n numbers. Elements are written as they pass, so a failure at the third leaves the
// first two changed; the colour and rotation readers below therefore decode into a local array and
// set their result only on success.
bool decodeFloats(const Json& j, float* out, int n, DecodeContext& ctx, const char* what) {
    if (!j.is_array() || int(j.size()) != n)
        return ctx.fail(std::string("expected ") + what + ", got " + describeJson(j));
    for (int i = 0; i < n; ++i) {
        double d;
        if (!decodeNumber(j[size_t(i)], d, ctx, "a number")) return false;
        if (!fitsFloat(d)) return ctx.fail("number " + describeJson(j[size_t(i)]) + " does not fit a float");
        out[i] = float(d);
    }
    return true;
}

bool decodeColor(const Json& j, Color& out, DecodeContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // All digits are checked first because stoi would throw on some bad text and quietly
        // accept a sign or a space in other text.
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
            s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            // "#FF8000" gives 1, 128/255 (about 0.502) and 0, with alpha 1 since there is no
            // fourth pair.
            auto byte = [&](size_t at) { return float(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.f; };
            out = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.f};
            return true;
        }
        return ctx.fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + describeJson(j));
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Three numbers leave the last entry, alpha, at 1. Components are not clamped, so values
        // above 1 pass through.
        float f[4] = {1, 1, 1, 1};
        if (!decodeFloats(j, f, int(j.size()), ctx, "[r, g, b, a]")) return false;
        out = {f[0], f[1], f[2], f[3]};
        return true;
    }
    return ctx.fail("expected a colour [r, g, b(, a)] or \"#RRGGBB\", got " + describeJson(j));
}

bool decodeQuat(const Json& j, Quat& out, DecodeContext& ctx) {
    // The length picks the meaning: three numbers are Euler angles in degrees, anything else must
    // be a four-number quaternion.
    if (j.is_array() && j.size() == 3) {
        float e[3];
        if (!decodeFloats(j, e, 3, ctx, "[x, y, z] degrees")) return false;
        out = quatFromEuler({e[0], e[1], e[2]});
        return true;
    }
    float q[4];
    if (!decodeFloats(j, q, 4, ctx, "a rotation: [x, y, z] degrees or [x, y, z, w]")) return false;
    // The text puts w last, while the constructor takes it first.
    const Quat r(q[3], q[0], q[1], q[2]);
    // A near-zero quaternion has no direction to normalise. Other lengths are accepted: [0, 0, 0,
    // 2] becomes the identity.
    if (glm::length(r) < 1e-6f) return ctx.fail("quaternion has zero length");
    out = glm::normalize(r);
    return true;
}

bool decodeObjectPath(const Json& j, GameObject*& out, DecodeContext& ctx) {
    // Null is a valid value that clears the reference, and it needs no resolver.
    if (j.is_null()) {
        out = nullptr;
        return true;
    }
    if (!j.is_string()) return ctx.fail("expected an object path, got " + describeJson(j));
    if (!ctx.resolver) return ctx.fail("object references cannot be resolved here");
    out = ctx.resolver->resolve(j.get<std::string>());
    if (!out) return ctx.fail("reference '" + j.get<std::string>() + "' does not resolve");
    return true;
}

Component* findComponentOn(GameObject& o, bool (*isInstance)(const Component*)) {
    for (const auto& c : o.components())
        if (isInstance(c.get())) return c.get();
    return nullptr;
}

// No object becomes JSON null, which decodeObjectPath reads back as no object.
Json encodeObjectRef(const GameObject* o) { return o ? Json(o->path()) : Json(); }

// Walks the keys present, so fields the JSON leaves out keep what `out` already holds. It stops at
// the first failure, and fields decoded before that stay changed.
bool decodeRecordFields(const RecordType& rt, const Json& j, void* out, DecodeContext& ctx) {
    if (!j.is_object()) return ctx.fail("expected a " + rt.name + " record, got " + describeJson(j));
    for (const auto& [key, value] : j.items()) {
        const Field* f = rt.findField(key);
        if (!f) return ctx.fail("unknown field '" + key + "' of " + rt.name);
        if (!f->type->decode(value, f->access(out), ctx)) {
            // Each level puts its key in front, so an error deep inside reads as a path, such as
            // "outer: inner: expected a number, got null".
            ctx.error = key + ": " + ctx.error;
            return false;
        }
    }
    return true;
}

bool decodeRecordFields(const RecordType& rt, const JsonNode& j, void* out, DecodeContext& ctx) {
    // The Json overload refuses it too, and supplies the error text.
    if (!j.isObject()) return decodeRecordFields(rt, toJson(j), out, ctx);
    for (const JsonMember& m : j.members()) {
        const Field* f = rt.findField(m.key);
        if (!f) return ctx.fail("unknown field '" + std::string(m.key) + "' of " + rt.name);
        if (!f->type->decodeNode(m.value, f->access(out), ctx)) {
            ctx.error = std::string(m.key) + ": " + ctx.error;
            return false;
        }
    }
    return true;
}

// Accepts what decodeFloats accepts but gives no reason for a refusal. It too may have written
// some elements before returning false.
bool readFloats(const JsonNode& j, float* out, int n) {
    if (!j.isArray() || int(j.size()) != n) return false;
    for (int i = 0; i < n; ++i) {
        const JsonNode& e = j.elements()[size_t(i)];
        if (!e.isNumber()) return false;
        const double d = e.number();
        if (!std::isfinite(d) || !fitsFloat(d)) return false;
        out[i] = float(d);
    }
    return true;
}

// Takes only the list form. False does not mean the value is wrong: a "#RRGGBB" text is refused
// here, yet decodeColor reads it.
bool readColor(const JsonNode& j, Color& out) {
    if (!j.isArray() || (j.size() != 3 && j.size() != 4)) return false;
    float f[4] = {1, 1, 1, 1};
    if (!readFloats(j, f, int(j.size()))) return false;
    out = {f[0], f[1], f[2], f[3]};
    return true;
}

// Must keep the same two forms, w order and length limit as decodeQuat, or a rotation would depend
// on which path read it.
bool readQuat(const JsonNode& j, Quat& out) {
    if (j.isArray() && j.size() == 3) {
        float e[3];
        if (!readFloats(j, e, 3)) return false;
        out = quatFromEuler({e[0], e[1], e[2]});
        return true;
    }
    float q[4];
    if (!readFloats(j, q, 4)) return false;
    const Quat r(q[3], q[0], q[1], q[2]);
    if (glm::length(r) < 1e-6f) return false;
    out = glm::normalize(r);
    return true;
}

// False covers a value of the wrong kind, an absent resolver and a path that finds nothing. Only
// JSON null gives true with a null object.
bool readObjectPath(const JsonNode& j, GameObject*& out, const DecodeContext& ctx) {
    if (j.isNull()) {
        out = nullptr;
        return true;
    }
    if (!j.isString() || !ctx.resolver) return false;
    out = ctx.resolver->resolve(j.text());
    return out != nullptr;
}

void copyRecordFields(const RecordType& rt, void* dst, const void* src, const CopyContext& ctx) {
    // Each field's type does its own copying, with ctx passed along. The cast is there because
    // access takes a mutable pointer.
    for (const Field& f : rt.fields) f.type->copy(f.access(dst), f.access(const_cast<void*>(src)), ctx);
}

// Writes every field, including those still at their default, under the names that
// decodeRecordFields looks up.
Json encodeRecordFields(const RecordType& rt, const void* p) {
    Json out = Json::object();
    for (const Field& f : rt.fields) out[f.name] = f.type->encode(f.access(const_cast<void*>(p)));
    return out;
}

}  // namespace detail

}  // namespace hw
