#pragma once
// Base of every behaviour attached to a scene object. The engine calls the hooks below in
// the order the frame loop and the lifecycle rules give; game components override the ones
// they need.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/BlockPool.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace hw {

class Engine;
class GameObject;
class Transform;
class Time;
class Collider;
struct Collision;
struct ComponentType;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    // From the shared block pool (see BlockPool.h); the sized delete gets the most derived
    // type's size through the virtual destructor.
    static void* operator new(std::size_t size) { return detail::poolAllocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { detail::poolFree(block, size); }

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    Engine& engine() const;
    // The engine's clock, kept by the component itself so that an every-frame hook reading
    // the frame time touches no other object.
    const Time& time() const { return *time_; }
    const ComponentType& type() const { return *type_; }
    // Null only before the component is attached to an object.
    const ComponentType* typePtr() const { return type_; }
    // The registered type name, e.g. "GameController".
    const std::string& typeName() const;

    bool enabled() const { return enabledSelf_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabledNotified_; }
    bool isDestroyed() const { return pendingDestroy_; }

    // Components on this object, its subtree or its parent chain (this object first).
    template <typename T> T* getComponent() const;
    template <typename T> std::vector<T*> getComponents() const;
    template <typename T> T* getComponentInChildren(bool includeInactive = false) const;
    template <typename T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <typename T> T* getComponentInParent() const;

    // Delayed calls of this component's own registered operations, by name, in game time.
    // They keep running while the component is disabled and end when it is destroyed.
    void invoke(std::string_view operation, float delaySeconds);
    void invokeRepeating(std::string_view operation, float firstDelay, float period);
    void cancelInvoke();
    void cancelInvoke(std::string_view operation);
    bool isInvoking() const;
    bool isInvoking(std::string_view operation) const;

    // Timed routines. They end when this component is destroyed or its object becomes
    // inactive; starting one on an inactive object is refused with a log line.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();
    bool isRoutineRunning(RoutineHandle handle) const;

    // Lifecycle hooks, in the order a component meets them. Called by the engine only.
    virtual void onCreated() {}
    virtual void onEnabled() {}
    virtual void onDisabled() {}
    virtual void onFirstRun() {}
    virtual void onUpdate() {}
    virtual void onLateUpdate() {}
    virtual void onPhysicsStep() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onCollision(const Collision& /*collision*/) {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onApplicationQuit() {}
    virtual void onDestroyed() {}

private:
    friend class Engine;
    friend class GameObject;
    friend class Lifecycle;
    friend class TypeRegistry;
    friend class SceneBuilder;
    friend class RoutineScheduler;

    // Kept small (49 bytes with the object's handle and the table pointer) so that a small
    // component's own fields share the cache line its hook is called through: the frame's
    // hooks walk thousands of them.
    GameObject* object_ = nullptr;
    const ComponentType* type_ = nullptr;
    const Time* time_ = nullptr;
    // Position in the engine's dispatch lists of its type, or -1. A type's lists (update,
    // late update, physics step) hold its components at the same positions.
    int dispatchSlot_ = -1;
    // Position among the live components of its type in the engine's type index, or -1.
    int typeSlot_ = -1;
    int routineCount_ = 0;
    bool enabledSelf_ : 1 = true;
    bool created_ : 1 = false;
    bool enabledNotified_ : 1 = false;  // enabled hook called and not yet matched by disabled
    bool started_ : 1 = false;
    bool inStartQueue_ : 1 = false;
    bool pendingDestroy_ : 1 = false;
    bool destroyHookDone_ : 1 = false;
};

}  // namespace hw
