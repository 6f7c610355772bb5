/*
 * Gives each supported C++ field type an immutable ValueType object that works on the field
 * through a void pointer, so that reflection can handle fields without knowing their types.
 * valueTypeOf<T>() picks the object at compile time and hands out a shared instance; arrays and
 * maps use it to reach their elements, while records go through the registry. A scene value enters
 * by decodeNode, which stores plainly good input directly and passes the rest to
 * ValueType::decodeNode. Copying carries a CopyContext so that references can be redirected, and
 * encode turns the field back into JSON.
 */
#pragma once
// The field types that reflection knows, and how each reads from a scene file, copies into a
// template's copy and writes back to JSON. Included by Reflection.h.

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/JsonTree.h"
#include "platform/core/Reflection.h"

namespace hw {

namespace detail {

std::string describeJson(const Json& j);  // short text of a value for error messages
bool fitsFloat(double d);                 // finite and within float's range

// `what` words the expected form for the error text, such as "a number" from RealType.
bool decodeNumber(const Json& j, double& out, DecodeContext& ctx, const char* what);
// out must have room for n floats; VecType passes a local array of N and copies it on only after
// success.
bool decodeFloats(const Json& j, float* out, int n, DecodeContext& ctx, const char* what);
bool decodeColor(const Json& j, Color& out, DecodeContext& ctx);
bool decodeQuat(const Json& j, Quat& out, DecodeContext& ctx);
// Success with out left null is an empty reference, which the callers store as null rather than
// treat as an error.
bool decodeObjectPath(const Json& j, GameObject*& out, DecodeContext& ctx);
bool decodeEvent(const Json& j, Event& out, DecodeContext& ctx);
Json encodeEvent(const Event& e);
void copyEvent(Event& dst, const Event& src, const CopyContext& ctx);
// ObjectRefType hands over the result of get() without a check, so null has to be accepted here.
Json encodeObjectRef(const GameObject* o);
// Takes a plain function pointer, so the search itself need not be a template. The callers expect
// null when no component passes the test.
Component* findComponentOn(GameObject& o, bool (*isInstance)(const Component*));

// Scene-file values read straight from the parsed tree: true when the value is plainly good
// (and then written); false leaves it to the JSON path, which takes it or words the error.
bool readFloats(const JsonNode& j, float* out, int n);
bool readColor(const JsonNode& j, Color& out);
bool readQuat(const JsonNode& j, Quat& out);
bool readObjectPath(const JsonNode& j, GameObject*& out, const DecodeContext& ctx);

// Base for types whose value can be copied by plain assignment, because it holds no reference to a
// scene object. Types that are such a reference, or may contain one, derive from ValueType
// directly and write their own copy.
template <typename T> class Simple : public ValueType {
public:
    using ValueType::ValueType;
    // Both pointers must point to live objects of exactly type T, since the casts are unchecked.
    void copy(void* dst, const void* src, const CopyContext&) const override {
        *static_cast<T*>(dst) = *static_cast<const T*>(src);
    }
};

// Takes only a real JSON boolean; 0, 1 or "true" in quotes end in an error.
class BoolType final : public Simple<bool> {
public:
    BoolType() : Simple(ValueKind::Bool, "bool") {}
    bool decode(const Json& j, void* out, DecodeContext& ctx) const override {
        if (!j.is_boolean()) return ctx.fail("expected true or false, got " + describeJson(j));
        *static_cast<bool*>(out) = j.get<bool>();
        return true;
    }
    bool decodeNode(const JsonNode& j, void* out, DecodeContext& ctx) const override {
        // Anything but a boolean goes to the base class, so that the error is worded in one place,
        // in decode.
        if (!j.isBoolean()) return ValueType::decodeNode(j, out, ctx);
        *static_cast<bool*>(out) = j.boolean();
        return true;
    }
    Json encode(const void* v) const override { return *static_cast<const bool*>(v); }
};

class IntType final : public Simple<int> {
public:
    IntType() : Simple(ValueKind::Int, "int") {}
    bool decode(const Json& j, void* out, DecodeContext& ctx) const override;
    bool decodeNode(const JsonNode& j, void* out, DecodeContext& ctx) const override {
        // An unsigned value is compared as uint64_t before it is read as signed, so a huge number
        // cannot wrap into range. 3000000000 is above 2147483647 and is left to the base class,
        // while -5 takes the signed test and is stored.
        const bool fits = j.isUnsigned()
                              ? j.unsignedInteger() <= uint64_t(INT32_MAX)
                              : j.isInteger() && j.integer() >= INT32_MIN && j.integer() <= INT32_MAX;
        if (!fits) return ValueType::decodeNode(j, out, ctx);
        *static_cast<int*>(out) = int(j.integer());
        return true;
    }
    Json encode(const void* v) const override { return *static_cast<const int*>(v); }
};

// One template serves float and double: is_same_v picks the kind and the name, and the range test
// applies to float alone.
template <typename F> class RealType final : public Simple<F> {
public:
    RealType()
        : Simple<F>(std::is_same_v<F, float> ? ValueKind::Float : ValueKind::Double,
                    std::is_same_v<F, float> ? "float" : "double") {}
    bool decode(const Json& j, void* out, DecodeContext& ctx) const override {
        double d;
        if (!decodeNumber(j, d, ctx, "a number")) return false;
        // Converting a double outside float's range is undefined, so it is refused first. 1e39
        // fails for a float field, whose largest value is about 3.4e38, but is stored in a double
        // field.
        if (std::is_same_v<F, float> && !fitsFloat(d))
            return ctx.fail("number " + describeJson(j) + " does not fit a float");
        *static_cast<F*>(out) = static_cast<F>(d);
        return true;
    }
    bool decodeNode(const JsonNode& j, void* out, DecodeContext& ctx) const override {
        const double d = j.number();
        // NaN, infinity and numbers too large for a float field are left to the base class along
        // with values that are not numbers, so none of them is stored by the fast path.
        if (!j.isNumber() || !std::isfinite(d) || (std::is_same_v<F, float> && !fitsFloat(d)))
            return ValueType::decodeNode(j, out, ctx);
        *static_cast<F*>(out) = static_cast<F>(d);
        return true;
    }
    Json encode(const void* v) const override { return *static_cast<const F*>(v); }
};

class StringType final : public Simple<std::string> {
public:
    StringType() : Simple(ValueKind::String, "text") {}
    bool decode(const Json& j, void* out, DecodeContext& ctx) const override {
        if (!j.is_string()) return ctx.fail("expected a text, got " + describeJson(j));
        *static_cast<std::string*>(out) = j.get<std::string>();
        return true;
    }
    bool decodeNode(const JsonNode& j, void* out, DecodeContext& ctx) const override {
        if (!j.isString()) return ValueType::decodeNode(j, out, ctx);
        *static_cast<std::string*>(out) = j.text();
        return true;
    }
    Json encode(const void* v) const override { return *static_cast<const std::string*>(v); }
};

// N has to be 2 or 3, because the names and error texts treat an N other than 2 as three
// components.
template <typename V, int N, ValueKind K> class VecType final : public Simple<V> {
public:
    VecType() : Simple<V>(K, N == 2 ? "vector2" : "vector3") {}
    bool decode(const Json& j, void* out, DecodeContext& ctx) const override {
        // Decoding fills a local array first, so the vector keeps its old value when the input is
        // bad.
        float f[N];
        if (!decodeFloats(j, f, N, ctx, N == 2 ? "[x, y]" : "[x, y, z]")) return false;
        V& v = *static_cast<V*>(out);
        for (int i = 0; i < N; ++i) v[i] = f[i];
        return true;
    }
    bool decodeNode(const JsonNode& j, void* out, DecodeContext& ctx) const override {
        float f[N];
        if (!readFloats(j, f, N)) return ValueType::decodeNode(j, out, ctx);
        V& v = *static_cast<V*>(out);
        for (int i = 0; i < N; ++i) v[i] = f[i];
        return true;
    }
    // Writes the components in index order, the order in which decode assigns them, so each number
    // returns to its own component.
    Json encode(const void* p) const override {
        const V& v = *static_cast<const V*>(p);
        Json a = Json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
};

class QuatType final : public Simple<Quat> {
public:
    QuatType() : Simple(ValueKind::Quaternion, "quaternion") {}
    bool decode(const Json& j, void* out, DecodeContext& ctx) const override {
        return decodeQuat(j, *static_cast<Quat*>(out), ctx);
    }
    bool decodeNode(const JsonNode& j, void* out, DecodeContext& ctx) const override {
        // The base class is called only when readQuat returns false, so a good value never takes
        // the JSON path.
        return readQuat(j, *static_cast<Quat*>(out)) || ValueType::decodeNode(j, out, ctx);
    }
    Json encode(const void* p) const override {
        const Quat& q = *static_cast<const Quat*>(p);
        // Names the members explicitly, with w last. glm's usual constructor takes w first, so
        // code that rebuilds a Quat from this array must reorder them.
        return Json::array({q.x, q.y, q.z, q.w});
    }
};

class ColorType final : public Simple<Color> {
public:
    ColorType() : Simple(ValueKind::Colour, "colour") {}
    bool decode(const Json& j, void* out, DecodeContext& ctx) const override {
        return decodeColor(j, *static_cast<Color*>(out), ctx);
    }
    bool decodeNode(const JsonNode& j, void* out, DecodeContext& ctx) const override {
        return readColor(j, *static_cast<Color*>(out)) || ValueType::decodeNode(j, out, ctx);
    }
    Json encode(const void* p) const override {
        const Color& c = *static_cast<const Color*>(p);
        // Alpha is written even when it is 1, so the array always has four numbers.
        return Json::array({c.r, c.g, c.b, c.a});
    }
};

// Stores an enumeration by name where a registered EnumType knows it and by number otherwise. The
// registry is asked on each call rather than in the constructor, so this object may be created
// before the enumeration is registered.
template <typename E> class EnumValueType final : public Simple<E> {
public:
    EnumValueType() : Simple<E>(ValueKind::Enum, demangle(typeid(E).name())) {}
    bool decode(const Json& j, void* out, DecodeContext& ctx) const override {
        const EnumType* et = TypeRegistry::instance().findEnum(typeid(E));
        if (j.is_number_integer()) {
            // A number must be one of the enumeration's values, as a name must be.
            const bool fits = j.is_number_unsigned()
                                  ? j.get<uint64_t>() <= uint64_t(INT32_MAX)
                                  : j.get<int64_t>() >= INT32_MIN && j.get<int64_t>() <= INT32_MAX;
            // The 0 is only a placeholder for a number outside int's range; !fits refuses it
            // before v is used. Without a registered EnumType, a number that fits int is accepted,
            // as there is no list to check it against.
            const int v = fits ? int(j.get<int64_t>()) : 0;
            if (!fits || (et && !et->nameOf(v)))
                return ctx.fail(describeJson(j) + " is not a value of " + this->name);
            *static_cast<E*>(out) = static_cast<E>(v);
            return true;
        }
        // Names can only be resolved by a registered EnumType, so without one a text is refused
        // although a number is taken.
        if (!j.is_string() || !et)
            return ctx.fail("expected a name of " + this->name + ", got " + describeJson(j));
        // find returns a pointer so that a name standing for 0 can be told from an unknown name.
        const int* v = et->find(j.get<std::string>());
        if (!v) return ctx.fail("'" + j.get<std::string>() + "' is not a value of " + et->name);
        *static_cast<E*>(out) = static_cast<E>(*v);
        return true;
    }
    bool decodeNode(const JsonNode& j, void* out, DecodeContext& ctx) const override {
        const EnumType* et = TypeRegistry::instance().findEnum(typeid(E));
        if (j.isInteger()) {
            const bool fits = j.isUnsigned() ? j.unsignedInteger() <= uint64_t(INT32_MAX)
                                             : j.integer() >= INT32_MIN && j.integer() <= INT32_MAX;
            // An integer that is out of range or not a listed value falls through to the base
            // class, as an unknown name does below, so that decode words the error.
            if (fits && (!et || et->nameOf(int(j.integer())))) {
                *static_cast<E*>(out) = static_cast<E>(int(j.integer()));
                return true;
            }
        } else if (j.isString() && et) {
            if (const int* v = et->find(j.text())) {
                *static_cast<E*>(out) = static_cast<E>(*v);
                return true;
            }
        }
        return ValueType::decodeNode(j, out, ctx);
    }
    Json encode(const void* p) const override {
        const int v = static_cast<int>(*static_cast<const E*>(p));
        const EnumType* et = TypeRegistry::instance().findEnum(typeid(E));
        // An enumeration that is not registered is written as its number, which decode accepts
        // under the same condition.
        if (const std::string* n = et ? et->nameOf(v) : nullptr) return *n;
        return v;
    }
};

// Handles a Ref<GameObject>, read from an object path. It does not derive from Simple, because a
// copy must ask the context which object to point to.
class ObjectRefType final : public ValueType {
public:
    ObjectRefType() : ValueType(ValueKind::ObjectRef, "object") {}
    bool decode(const Json& j, void* out, DecodeContext& ctx) const override {
        GameObject* o = nullptr;
        if (!decodeObjectPath(j, o, ctx)) return false;
        *static_cast<Ref<GameObject>*>(out) = o;
        return true;
    }
    bool decodeNode(const JsonNode& j, void* out, DecodeContext& ctx) const override {
        GameObject* o = nullptr;
        if (!readObjectPath(j, o, ctx)) return ValueType::decodeNode(j, out, ctx);
        *static_cast<Ref<GameObject>*>(out) = o;
        return true;
    }
    // The pointer goes through ctx.remap, so that a copy can refer to its own objects; plain
    // assignment would keep pointing at the source's.
    void copy(void* dst, const void* src, const CopyContext& ctx) const override {
        *static_cast<Ref<GameObject>*>(dst) = ctx.remap(static_cast<const Ref<GameObject>*>(src)->get());
    }
    Json encode(const void* p) const override {
        return encodeObjectRef(static_cast<const Ref<GameObject>*>(p)->get());
    }
};

// C must derive from Component. The scene file names only the owning object, and the component is
// then found on it by type.
template <typename C> class ComponentRefType final : public ValueType {
public:
    ComponentRefType() : ValueType(ValueKind::ComponentRef, demangle(typeid(C).name())) {}
    bool decode(const Json& j, void* out, DecodeContext& ctx) const override {
        GameObject* o = nullptr;
        if (!decodeObjectPath(j, o, ctx)) return false;
        C* c = nullptr;
        // A null object skips the search and stores an empty reference, whereas an object without
        // a C is an error.
        if (o) {
            // The static_cast is valid because the lambda's dynamic_cast has already confirmed
            // that the component is a C. The lambda captures nothing, which lets it convert to the
            // function pointer that findComponentOn takes.
            c = static_cast<C*>(
                findComponentOn(*o, [](const Component* x) { return dynamic_cast<const C*>(x) != nullptr; }));
            if (!c)
                return ctx.fail("object '" + j.get<std::string>() + "' has no " +
                                TypeRegistry::instance().typeOf<C>().name + " component");
        }
        *static_cast<Ref<C>*>(out) = c;
        return true;
    }
    bool decodeNode(const JsonNode& j, void* out, DecodeContext& ctx) const override {
        GameObject* o = nullptr;
        if (!readObjectPath(j, o, ctx)) return ValueType::decodeNode(j, out, ctx);
        C* c = nullptr;
        if (o) {
            c = static_cast<C*>(
                findComponentOn(*o, [](const Component* x) { return dynamic_cast<const C*>(x) != nullptr; }));
            // Left to the JSON path, where decode repeats the search and names the missing
            // component in its error.
            if (!c) return ValueType::decodeNode(j, out, ctx);
        }
        *static_cast<Ref<C>*>(out) = c;
        return true;
    }
    void copy(void* dst, const void* src, const CopyContext& ctx) const override {
        // The cast to Component* selects the component form of remap, and the cast back relies on
        // remap returning a component of the same type. Null stays null without asking the
        // context.
        C* original = static_cast<const Ref<C>*>(src)->get();
        *static_cast<Ref<C>*>(dst) =
            original ? static_cast<C*>(ctx.remap(static_cast<Component*>(original))) : nullptr;
    }
    Json encode(const void* p) const override {
        // Only the owning object is written, as decode finds the component again by its type. An
        // empty reference becomes JSON null.
        const C* c = static_cast<const Ref<C>*>(p)->get();
        return c ? encodeObjectRef(&c->gameObject()) : Json();
    }
};

template <typename T> class ArrayType final : public ValueType {
public:
    // Asking for the element's name creates the element's type object first. A record's type
    // object does not look at its fields when it is created, so a record that holds an array of
    // itself does not recurse endlessly here.
    ArrayType() : ValueType(ValueKind::Array, "array of " + valueTypeOf<T>().name) {}
    bool decode(const Json& j, void* out, DecodeContext& ctx) const override {
        if (!j.is_array()) return ctx.fail("expected an array, got " + describeJson(j));
        auto& v = *static_cast<std::vector<T>*>(out);
        // Clearing before resizing makes each element start from its default instead of keeping an
        // old value. The vector has its final size before &v[i] is taken, so the loop itself never
        // moves the elements.
        v.clear();
        v.resize(j.size());
        const ValueType& et = valueTypeOf<T>();
        for (size_t i = 0; i < j.size(); ++i) {
            if (!et.decode(j[i], &v[i], ctx)) {
                // The index goes in front of the message from below, so nested errors read from
                // the outside in. For an array of text arrays, [["a"], [5]] gives "[1]: [0]:
                // expected a text, got" and then the description of 5.
                ctx.error = "[" + std::to_string(i) + "]: " + ctx.error;
                // Elements decoded before the bad one stay in the vector, so after false the field
                // is only partly filled.
                return false;
            }
        }
        return true;
    }
    bool decodeNode(const JsonNode& j, void* out, DecodeContext& ctx) const override {
        if (!j.isArray()) return ValueType::decodeNode(j, out, ctx);
        auto& v = *static_cast<std::vector<T>*>(out);
        const auto elements = j.elements();
        v.clear();
        v.resize(elements.size());
        const ValueType& et = valueTypeOf<T>();
        for (size_t i = 0; i < elements.size(); ++i) {
            // Each element decides for itself between direct reading and the JSON path, so one
            // unusual element does not send the whole array down the slower route of conversion.
            if (!et.decodeNode(elements[i], &v[i], ctx)) {
                ctx.error = "[" + std::to_string(i) + "]: " + ctx.error;
                return false;
            }
        }
        return true;
    }
    void copy(void* dst, const void* src, const CopyContext& ctx) const override {
        auto& d = *static_cast<std::vector<T>*>(dst);
        const auto& s = *static_cast<const std::vector<T>*>(src);
        // dst and src have to be different vectors, since clearing dst would otherwise empty src
        // before it is read.
        d.clear();
        d.resize(s.size());
        const ValueType& et = valueTypeOf<T>();
        // Elements are copied through their own type instead of by vector assignment, so that
        // references inside them are remapped as well.
        for (size_t i = 0; i < s.size(); ++i) et.copy(&d[i], &s[i], ctx);
    }
    Json encode(const void* p) const override {
        const auto& s = *static_cast<const std::vector<T>*>(p);
        Json a = Json::array();
        const ValueType& et = valueTypeOf<T>();
        for (const auto& x : s) a.push_back(et.encode(&x));
        return a;
    }
};

// A map keyed by text reads from a JSON object whose members are its entries.
template <typename T> class MapType final : public ValueType {
public:
    MapType() : ValueType(ValueKind::Map, "map of text to " + valueTypeOf<T>().name) {}
    bool decode(const Json& j, void* out, DecodeContext& ctx) const override {
        if (!j.is_object()) return ctx.fail("expected an object, got " + describeJson(j));
        auto& m = *static_cast<std::map<std::string, T>*>(out);
        // Old entries are dropped, so the result holds the entries of the JSON object alone and is
        // not merged with defaults.
        m.clear();
        const ValueType& et = valueTypeOf<T>();
        for (const auto& [key, value] : j.items()) {
            // m[key] creates the entry before it is decoded, so after a failure the map still
            // holds the bad key with a default or partly read value.
            if (!et.decode(value, &m[key], ctx)) {
                ctx.error = "[\"" + key + "\"]: " + ctx.error;
                return false;
            }
        }
        return true;
    }
    bool decodeNode(const JsonNode& j, void* out, DecodeContext& ctx) const override {
        if (!j.isObject()) return ValueType::decodeNode(j, out, ctx);
        auto& m = *static_cast<std::map<std::string, T>*>(out);
        m.clear();
        const ValueType& et = valueTypeOf<T>();
        for (const JsonMember& member : j.members()) {
            const std::string key(member.key);
            // If two members share a key, the later one is decoded into the entry that the earlier
            // one filled.
            if (!et.decodeNode(member.value, &m[key], ctx)) {
                ctx.error = "[\"" + key + "\"]: " + ctx.error;
                return false;
            }
        }
        return true;
    }
    void copy(void* dst, const void* src, const CopyContext& ctx) const override {
        auto& d = *static_cast<std::map<std::string, T>*>(dst);
        // As with arrays, dst and src must be different maps, because src is read only after this.
        d.clear();
        const ValueType& et = valueTypeOf<T>();
        for (const auto& [key, value] : *static_cast<const std::map<std::string, T>*>(src))
            et.copy(&d[key], &value, ctx);
    }
    Json encode(const void* p) const override {
        Json o = Json::object();
        const ValueType& et = valueTypeOf<T>();
        for (const auto& [key, value] : *static_cast<const std::map<std::string, T>*>(p))
            o[key] = et.encode(&value);
        return o;
    }
};

// Records decode field by field from a JSON object; unknown field names are errors.
bool decodeRecordFields(const RecordType& rt, const Json& j, void* out, DecodeContext& ctx);
bool decodeRecordFields(const RecordType& rt, const JsonNode& j, void* out, DecodeContext& ctx);
void copyRecordFields(const RecordType& rt, void* dst, const void* src, const CopyContext& ctx);
Json encodeRecordFields(const RecordType& rt, const void* p);

// Holds no field list of its own: each operation fetches R's RecordType and hands it to the shared
// functions above, which keeps the code generated for each record small.
template <typename R> class RecordValueType final : public ValueType {
public:
    RecordValueType() : ValueType(ValueKind::Record, demangle(typeid(R).name())) {}
    bool decode(const Json& j, void* out, DecodeContext& ctx) const override {
        return decodeRecordFields(record(), j, out, ctx);
    }
    bool decodeNode(const JsonNode& j, void* out, DecodeContext& ctx) const override {
        return decodeRecordFields(record(), j, out, ctx);
    }
    void copy(void* dst, const void* src, const CopyContext& ctx) const override {
        copyRecordFields(record(), dst, src, ctx);
    }
    Json encode(const void* p) const override { return encodeRecordFields(record(), p); }

private:
    const RecordType& record() const {
        // Looked up at each use and not in the constructor, so valueTypeOf<R>() may run before R
        // is registered. A type that is never registered still compiles, and throws here when a
        // field of it is first read, copied or written.
        const RecordType* rt = TypeRegistry::instance().findRecord(typeid(R));
        if (!rt) throw std::logic_error("record type " + name + " used as a field but never registered");
        return *rt;
    }
};

// Does not override decodeNode, so an event in a scene file reaches decodeEvent by way of the base
// class.
class EventType final : public ValueType {
public:
    EventType() : ValueType(ValueKind::EventList, "event") {}
    bool decode(const Json& j, void* out, DecodeContext& ctx) const override {
        return decodeEvent(j, *static_cast<Event*>(out), ctx);
    }
    void copy(void* dst, const void* src, const CopyContext& ctx) const override {
        copyEvent(*static_cast<Event*>(dst), *static_cast<const Event*>(src), ctx);
    }
    Json encode(const void* p) const override { return encodeEvent(*static_cast<const Event*>(p)); }
};

// These traits recognise a template by partial specialization and expose its inner type, which
// valueTypeOf needs to name the matching ValueType.
template <typename T> struct IsVector : std::false_type {};
template <typename T> struct IsVector<std::vector<T>> : std::true_type { using Element = T; };
template <typename T> struct IsTextMap : std::false_type {};
// Matches only maps keyed by std::string with the default ordering and allocator.
template <typename T> struct IsTextMap<std::map<std::string, T>> : std::true_type { using Element = T; };
template <typename T> struct IsRef : std::false_type {};
template <typename T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };

}  // namespace detail

// Each branch owns a function-local static, created on the first request and shared by later ones,
// so callers may keep the reference. Nested types resolve in steps: for
// std::vector<Ref<GameObject>>, IsVector picks ArrayType, whose constructor asks for
// valueTypeOf<Ref<GameObject>>() and gets ObjectRefType.
template <typename T> const ValueType& valueTypeOf() {
    using namespace detail;
    if constexpr (std::is_same_v<T, bool>) {
        static const BoolType t;
        return t;
    } else if constexpr (std::is_same_v<T, int>) {
        static const IntType t;
        return t;
    } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
        static const RealType<T> t;
        return t;
    } else if constexpr (std::is_same_v<T, std::string>) {
        static const StringType t;
        return t;
    } else if constexpr (std::is_same_v<T, Vec2>) {
        static const VecType<Vec2, 2, ValueKind::Vector2> t;
        return t;
    } else if constexpr (std::is_same_v<T, Vec3>) {
        static const VecType<Vec3, 3, ValueKind::Vector3> t;
        return t;
    } else if constexpr (std::is_same_v<T, Quat>) {
        static const QuatType t;
        return t;
    } else if constexpr (std::is_same_v<T, Color>) {
        static const ColorType t;
        return t;
    } else if constexpr (std::is_enum_v<T>) {
        static const EnumValueType<T> t;
        return t;
    } else if constexpr (std::is_same_v<T, Event>) {
        static const EventType t;
        return t;
    } else if constexpr (IsRef<T>::value) {
        using Target = typename IsRef<T>::Target;
        // A reference to GameObject needs only the object from the path; another target has to be
        // a Component, because ComponentRefType searches the object for it.
        if constexpr (std::is_same_v<Target, GameObject>) {
            static const ObjectRefType t;
            return t;
        } else {
            static_assert(std::is_base_of_v<Component, Target>);
            static const ComponentRefType<Target> t;
            return t;
        }
    } else if constexpr (IsVector<T>::value) {
        static const ArrayType<typename IsVector<T>::Element> t;
        return t;
    } else if constexpr (IsTextMap<T>::value) {
        static const MapType<typename IsTextMap<T>::Element> t;
        return t;
    } else if constexpr (std::is_class_v<T> && std::is_default_constructible_v<T>) {
        // This branch must stay after the others: std::string, Vec3, Event, Ref and the containers
        // are classes too, and an earlier class test would claim them. The static_assert below
        // depends on T, so it fires only for a type that reaches it.
        static const RecordValueType<T> t;
        return t;
    } else
        static_assert(sizeof(T) == 0, "this field type is not supported by reflection");
}

}  // namespace hw
