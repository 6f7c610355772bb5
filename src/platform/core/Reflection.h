#pragma once
// Reflection: every component type registers its fields (name, type, default) and its
// operations by name. Scene files, button clicks, scene events, animation events, timeline
// signals and delayed calls all reach game code through this one table.
//
//     registry.component<Horn>("Horn")
//         .field(HW_MEMBER(Horn::volume))
//         .op(HW_MEMBER(Horn::PlayHorn))
//         .op("Honk", &Horn::honk);  // a name other than the member's is written out

#include <cxxabi.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Types.h"

namespace hw {

using Json = nlohmann::json;

class GameObject;
class Event;
class JsonNode;

enum class ValueKind {
    Bool,
    Int,
    Float,
    Double,
    String,
    Vector2,
    Vector3,
    Quaternion,
    Colour,
    Enum,
    ObjectRef,
    ComponentRef,
    Array,
    Map,
    Record,
    EventList
};

// ---- decoding and copying contexts ----

// Turns a path written in a scene file into an object of the scene being built.
class ReferenceResolver {
public:
    virtual ~ReferenceResolver() = default;
    // Null when the path names nothing.
    virtual GameObject* resolve(std::string_view path) = 0;
};

struct DecodeContext {
    ReferenceResolver* resolver = nullptr;
    std::string error;  // first error; decoding stops at it

    bool fail(std::string message) {
        if (error.empty()) error = std::move(message);
        return false;
    }
};

// Maps references inside a copied subtree to their copies; others stay as they are.
class CopyContext {
public:
    virtual ~CopyContext() = default;
    virtual GameObject* remap(GameObject* original) const { return original; }
    virtual Component* remap(Component* original) const { return original; }
};

class ValueType {
public:
    ValueType(ValueKind k, std::string n) : kind(k), name(std::move(n)) {}
    virtual ~ValueType() = default;

    // `out` points at a value of this type. Returns false (with ctx.error set) on a bad value.
    virtual bool decode(const Json& j, void* out, DecodeContext& ctx) const = 0;
    // The same from a scene file's parsed text. By default through the value's JSON form; the
    // common types read the tree directly and leave a bad value to decode(), which words
    // the error, so both accept the same values and fail with the same message.
    virtual bool decodeNode(const JsonNode& j, void* out, DecodeContext& ctx) const;
    virtual void copy(void* dst, const void* src, const CopyContext& ctx) const = 0;
    virtual Json encode(const void* value) const = 0;

    const ValueKind kind;
    const std::string name;
};

template <typename T> const ValueType& valueTypeOf();

struct Field {
    std::string name;
    const ValueType* type = nullptr;
    std::function<void*(void*)> access;  // owner (the registered class) -> field
};

// A plain data record used as a field type (LevelInfo, ad unit records, ...).
struct RecordType {
    std::string name;
    std::type_index cppType = typeid(void);
    std::vector<Field> fields;
    const Field* findField(std::string_view n) const;
};

struct EnumType {
    std::string name;
    std::vector<std::pair<std::string, int>> values;
    const int* find(std::string_view n) const;
    const std::string* nameOf(int v) const;
};

// ---- operations ----

enum class ArgKind { None, Int, Float, Bool, Text, Object };
std::string_view toString(ArgKind kind);

using OpArg = std::variant<std::monostate, int, float, bool, std::string, Ref<GameObject>>;
ArgKind argKindOf(const OpArg& arg);

struct Operation {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const OpArg&)> call;
};

// Which per-frame hooks a type overrides, so the frame loop only visits those that need it.
enum HookBits : uint32_t {
    kHookUpdate = 1u << 0,
    kHookLateUpdate = 1u << 1,
    kHookPhysicsStep = 1u << 2,
};

struct ComponentType {
    std::string name;
    std::type_index cppType = typeid(void);
    int dispatchIndex = 0;  // dense id for the frame loop's per-type lists
    uint32_t hooks = 0;
    bool registered = false;  // false for types only seen through addComponent<T>()
    std::function<std::unique_ptr<Component>()> create;  // empty when not default-constructible
    void* (*toDerived)(Component*) = nullptr;
    bool (*isInstance)(const Component*) = nullptr;
    std::vector<Field> fields;
    std::vector<Operation> operations;
    // For a type with one live instance at a time (a service that destroys its duplicates):
    // that instance, or null. Scene calls to the type go to it whatever object they were
    // bound to, so a scene holding a duplicate still reaches the survivor.
    Component* (*liveInstance)() = nullptr;
    mutable std::vector<signed char> kindOf;  // by dispatch index: 0 not yet, 1 yes, -1 no

    const Field* findField(std::string_view n) const;
    const Operation* findOperation(std::string_view n) const;
    // Whether the component is of this type or one derived from it; each concrete type is
    // checked once, then looked up by its dispatch index.
    bool matches(const Component& c) const;
    void* fieldPtr(Component& c, const Field& f) const { return f.access(toDerived(&c)); }
};

namespace detail {

// A component's registered type has a dense id; whether that concrete type is a T is worked
// out once (with one dynamic_cast) and then looked up, so searches compare ids, not names.
template <typename T> bool isKindOf(const Component& c) {
    if constexpr (std::is_same_v<T, Component>) {
        return true;
    } else {
        const ComponentType* type = c.typePtr();
        if (!type) return dynamic_cast<const T*>(&c) != nullptr;
        static std::vector<signed char> known;  // by dispatch index: 0 not yet, 1 yes, -1 no
        const size_t i = size_t(type->dispatchIndex);
        if (i >= known.size()) known.resize(i + 1, 0);
        signed char& k = known[i];
        if (k == 0) k = dynamic_cast<const T*>(&c) ? 1 : -1;
        return k > 0;
    }
}

std::string demangle(const char* name);

// "Horn::volume" -> "volume", worked out by the compiler: the name HW_MEMBER registers.
consteval std::string_view unqualifiedName(std::string_view qualified) {
    const size_t colons = qualified.rfind("::");
    return colons == std::string_view::npos ? qualified : qualified.substr(colons + 2);
}

template <typename T, typename M> void* memberAccess(void* owner, M T::*member) {
    return &(static_cast<T*>(owner)->*member);
}

template <typename A> constexpr ArgKind argKindFor() {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>)
        return ArgKind::Bool;
    else if constexpr (std::is_same_v<D, int>)
        return ArgKind::Int;
    else if constexpr (std::is_same_v<D, float>)
        return ArgKind::Float;
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>)
        return ArgKind::Text;
    else if constexpr (std::is_same_v<D, GameObject*> || std::is_same_v<D, Ref<GameObject>>)
        return ArgKind::Object;
    else
        static_assert(sizeof(A) == 0, "operations take no argument or one int/float/bool/text/object");
}

template <typename A> decltype(auto) argFrom(const OpArg& arg) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, GameObject*>)
        return std::get<Ref<GameObject>>(arg).get();
    else if constexpr (std::is_same_v<D, std::string_view>)
        return std::string_view(std::get<std::string>(arg));
    else
        return std::get<D>(arg);
}

}  // namespace detail

// A field or operation registered under its member's own name: .field(HW_MEMBER(Horn::volume))
// is .field(HW_MEMBER(Horn::volume)), without the name written twice.
#define HW_MEMBER(member) ::hw::detail::unqualifiedName(#member), &member

class TypeRegistry;

template <typename C> class ComponentTypeBuilder {
public:
    ComponentTypeBuilder(TypeRegistry& r, ComponentType& t) : registry_(r), type_(t) {}

    template <typename B, typename M> ComponentTypeBuilder& field(std::string_view name, M B::*member) {
        static_assert(std::is_base_of_v<B, C>);
        type_.fields.push_back({std::string(name), &valueTypeOf<M>(), [member](void* owner) -> void* {
                                    return &(static_cast<B*>(static_cast<C*>(owner))->*member);
                                }});
        return *this;
    }

    template <typename B, typename R, typename... A>
    ComponentTypeBuilder& op(std::string_view name, R (B::*method)(A...)) {
        static_assert(std::is_base_of_v<B, C>);
        static_assert(sizeof...(A) <= 1, "operations take at most one argument");
        Operation o;
        o.name = std::string(name);
        if constexpr (sizeof...(A) == 1) {
            o.arg = detail::argKindFor<A...>();
            o.call = [method](Component& c, const OpArg& a) {
                (static_cast<C&>(c).*method)(detail::argFrom<A...>(a));
            };
        } else {
            o.call = [method](Component& c, const OpArg&) { (static_cast<C&>(c).*method)(); };
        }
        type_.operations.push_back(std::move(o));
        return *this;
    }

    // Takes over the fields and operations registered for a base component type.
    template <typename B> ComponentTypeBuilder& inherits();

    // Names the one live instance of the type (see ComponentType::liveInstance).
    ComponentTypeBuilder& liveInstance(Component* (*instance)()) {
        type_.liveInstance = instance;
        return *this;
    }

    ComponentType& type() { return type_; }

private:
    TypeRegistry& registry_;
    ComponentType& type_;
};

template <typename R> class RecordTypeBuilder {
public:
    explicit RecordTypeBuilder(RecordType& t) : type_(t) {}
    template <typename M> RecordTypeBuilder& field(std::string_view name, M R::*member) {
        type_.fields.push_back({std::string(name), &valueTypeOf<M>(), [member](void* owner) -> void* {
                                    return &(static_cast<R*>(owner)->*member);
                                }});
        return *this;
    }

private:
    RecordType& type_;
};

namespace detail {
// A member-function pointer of C names C's own override when C declares one; otherwise it
// still has Component's type.
template <typename C> constexpr uint32_t hookBitsOf() {
    uint32_t bits = 0;
    if constexpr (!std::is_same_v<decltype(&C::onUpdate), void (Component::*)()>) bits |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&C::onLateUpdate), void (Component::*)()>) bits |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&C::onPhysicsStep), void (Component::*)()>)
        bits |= kHookPhysicsStep;
    return bits;
}
}  // namespace detail

class TypeRegistry {
public:
    // The one registry of the process; types register once at start-up.
    static TypeRegistry& instance();

    template <typename C> ComponentTypeBuilder<C> component(std::string name) {
        static_assert(std::is_base_of_v<Component, C>);
        ComponentType& t = entryFor<C>();
        if (t.registered && t.name != name)
            throw std::logic_error("component type registered under two names: " + t.name + ", " + name);
        if (!t.registered) {
            t.registered = true;
            t.fields.clear();
            t.operations.clear();
            renameType(t, std::move(name));
        } else {
            // Registering again (a second test fixture, say) starts the lists afresh.
            t.fields.clear();
            t.operations.clear();
        }
        return ComponentTypeBuilder<C>(*this, t);
    }

    template <typename R> RecordTypeBuilder<R> record(std::string name) {
        auto& slot = records_[std::type_index(typeid(R))];
        if (!slot) slot = std::make_unique<RecordType>();
        slot->name = std::move(name);
        slot->cppType = typeid(R);
        slot->fields.clear();
        recordsByName_[slot->name] = slot.get();
        return RecordTypeBuilder<R>(*slot);
    }

    template <typename E> void enumeration(std::string name, std::vector<std::pair<std::string, E>> values) {
        auto& slot = enums_[std::type_index(typeid(E))];
        if (!slot) slot = std::make_unique<EnumType>();
        slot->name = std::move(name);
        slot->values.clear();
        for (auto& [n, v] : values) slot->values.push_back({n, static_cast<int>(v)});
    }

    // The type entry of C, created unregistered (no fields, no operations) when needed.
    template <typename C> const ComponentType& typeOf() { return entryFor<C>(); }

    const ComponentType* findComponent(std::string_view name) const;
    const RecordType* findRecord(std::type_index t) const;
    const EnumType* findEnum(std::type_index t) const;
    const std::vector<std::unique_ptr<ComponentType>>& componentTypes() const { return types_; }

    // Names, field types and defaults (from a freshly created instance) of every registered
    // component type; for tools and the `haulway types` listing.
    Json describe() const;

private:
    template <typename C> ComponentType& entryFor() {
        const std::type_index key(typeid(C));
        if (auto it = byCpp_.find(key); it != byCpp_.end()) return *it->second;
        auto t = std::make_unique<ComponentType>();
        t->cppType = key;
        t->dispatchIndex = static_cast<int>(types_.size());
        t->hooks = detail::hookBitsOf<C>();
        if constexpr (std::is_default_constructible_v<C>)
            t->create = [] { return std::unique_ptr<Component>(std::make_unique<C>()); };
        t->toDerived = [](Component* c) -> void* { return static_cast<C*>(c); };
        t->isInstance = [](const Component* c) { return dynamic_cast<const C*>(c) != nullptr; };
        ComponentType& ref = *t;
        byCpp_.emplace(key, t.get());
        types_.push_back(std::move(t));
        renameType(ref, detail::demangle(typeid(C).name()));
        return ref;
    }
    void renameType(ComponentType& t, std::string name);

    std::vector<std::unique_ptr<ComponentType>> types_;
    std::unordered_map<std::type_index, ComponentType*> byCpp_;
    std::map<std::string, ComponentType*, std::less<>> byName_;
    std::unordered_map<std::type_index, std::unique_ptr<RecordType>> records_;
    std::map<std::string, RecordType*, std::less<>> recordsByName_;
    std::unordered_map<std::type_index, std::unique_ptr<EnumType>> enums_;
};

template <typename C> template <typename B> ComponentTypeBuilder<C>& ComponentTypeBuilder<C>::inherits() {
    static_assert(std::is_base_of_v<B, C>);
    const ComponentType& base = registry_.template typeOf<B>();
    for (const Field& f : base.fields) {
        auto baseAccess = f.access;
        type_.fields.push_back({f.name, f.type, [baseAccess](void* owner) -> void* {
                                    return baseAccess(static_cast<B*>(static_cast<C*>(owner)));
                                }});
    }
    for (const Operation& o : base.operations) type_.operations.push_back(o);
    return *this;
}

template <typename T, typename... Args> T& GameObject::addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "addComponent needs a Component type");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    attach(std::move(component), TypeRegistry::instance().typeOf<T>());
    return ref;
}

}  // namespace hw

#include "platform/core/ValueTypes.h"
