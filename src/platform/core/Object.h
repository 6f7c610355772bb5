#pragma once
// Every scene object and component is an Object with a generational handle. Code that keeps
// a reference across frames keeps a Ref<T>: once the target is destroyed the reference reads
// as empty instead of dangling.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace hw {

struct Handle {
    uint32_t index = 0;  // 0 is never a live slot
    uint32_t generation = 0;

    bool isNull() const { return index == 0; }
    friend bool operator==(Handle, Handle) = default;
};

class Object;

// Process-wide table of live objects, indexed by handle. Main thread only.
class ObjectTable {
public:
    static Handle add(Object* object);
    static void remove(Handle handle);
    static Object* lookup(Handle handle) {
        auto& slots = table().slots_;
        if (handle.index == 0 || handle.index >= slots.size()) return nullptr;
        const Slot& s = slots[handle.index];
        return s.generation == handle.generation ? s.object : nullptr;
    }
    static size_t liveCount();

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    static ObjectTable& table() {
        static ObjectTable t;
        return t;
    }
    std::vector<Slot> slots_{Slot{}};
    std::vector<uint32_t> free_;
    size_t live_ = 0;
};

class Object {
public:
    Object() : handle_(ObjectTable::add(this)) {}
    virtual ~Object() { ObjectTable::remove(handle_); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle handle() const { return handle_; }

private:
    Handle handle_;
};

// Thrown when code goes through an empty or stale reference. The frame loop catches it around
// each hook, logs it with the component's name and carries on with the next component.
class NullReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <typename T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : handle_(object ? object->handle() : Handle{}) {}
    template <typename U, typename = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    // Null when unset or when the target has been destroyed.
    T* get() const { return static_cast<T*>(ObjectTable::lookup(handle_)); }
    T* operator->() const { return &require(); }
    T& operator*() const { return require(); }
    explicit operator bool() const { return get() != nullptr; }

    Handle handle() const { return handle_; }
    void reset() { handle_ = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T& require() const {
        T* p = get();
        if (!p)
            throw NullReferenceError(handle_.isNull() ? "reference is not set"
                                                      : "reference to a destroyed object");
        return *p;
    }
    Handle handle_;
};

}  // namespace hw
