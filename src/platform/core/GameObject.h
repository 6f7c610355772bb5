#pragma once
// A node of the scene tree: name, tag, active flag, transform, ordered children and the
// components that give it behaviour. Objects are owned by the engine; code keeps Ref<>s.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace hw {

class Engine;
class Scene;
struct ComponentType;

class GameObject : public Object {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;

    static void* operator new(std::size_t size) { return detail::poolAllocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { detail::poolFree(block, size); }

    Engine& engine() const { return *engine_; }
    Scene* scene() const { return scene_; }

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }
    // Marks geometry that never moves (scenery); game code clears it on props it sets loose.
    // Physics builds a static object's collider once and then only follows moves of it, so
    // clear the flag before changing its shape or giving it a body.
    bool isStatic() const { return static_; }
    void setStatic(bool isStatic) { static_ = isStatic; }

    // Own flag, and whether the object and all its parents are active (and not destroyed).
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Takes effect at once for the subtree's enable and disable hooks, also inside a hook.
    void setActive(bool active);
    bool isDestroyed() const { return pendingDestroy_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    GameObject* child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    // Direct child by name, or a descendant by a path "A/B/C"; inactive ones included.
    GameObject* findChild(std::string_view nameOrPath) const;
    // Re-parents; keepWorld keeps the world placement, otherwise the local values stay.
    void setParent(GameObject* parent, bool keepWorld = true);
    bool isChildOf(const GameObject& ancestor) const;
    // "Root/Child/This".
    std::string path() const;

    // Components.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <typename T, typename... Args> T& addComponent(Args&&... args);
    Component& addComponent(const ComponentType& type);
    Component* getComponent(const ComponentType& type) const;
    template <typename T> T* getComponent() const;
    template <typename T> std::vector<T*> getComponents() const;
    template <typename T> T* getComponentInChildren(bool includeInactive = false) const;
    template <typename T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <typename T> T* getComponentInParent() const;
    // The same searches appending to one list (pre-order, each object's own components first).
    template <typename T> void appendComponents(std::vector<T*>& out) const;
    template <typename T> void appendComponentsInChildren(std::vector<T*>& out, bool includeInactive) const;

    // Survive scene loads (root objects only); set by the object or the engine.
    bool survivesSceneLoad() const { return survivesLoad_; }

private:
    friend class Engine;
    friend class Lifecycle;
    friend class SceneBuilder;
    friend class TagIndex;

    Component& attach(std::unique_ptr<Component> component, const ComponentType& type);

    Engine* engine_;
    Scene* scene_ = nullptr;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool static_ = false;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // false until the engine adopts the object
    bool pendingDestroy_ = false;
    bool survivesLoad_ = false;
    bool adopted_ = false;  // owned by the engine's object list (not a staging copy)
    size_t poolIndex_ = 0;
    size_t tagSlot_ = 0;  // where the tag index keeps it among the objects with its tag
    Transform transform_{*this};
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// ---- templates ----

namespace detail {

// Whether a component is a T (defined in Reflection.h, next to the type registry).
template <typename T> bool isKindOf(const Component& c);

template <typename T> T* asKind(Component* c) {
    if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<T*>(c);
    else
        return dynamic_cast<T*>(c);
}

}  // namespace detail

template <typename T> T* GameObject::getComponent() const {
    for (const auto& c : components_)
        if (!c->isDestroyed() && detail::isKindOf<T>(*c)) return detail::asKind<T>(c.get());
    return nullptr;
}

template <typename T> std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    appendComponents(out);
    return out;
}

template <typename T> void GameObject::appendComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
        if (!c->isDestroyed() && detail::isKindOf<T>(*c)) out.push_back(detail::asKind<T>(c.get()));
}

template <typename T> T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* p = getComponent<T>()) return p;
    for (GameObject* c : children_)
        if (T* p = c->getComponentInChildren<T>(includeInactive)) return p;
    return nullptr;
}

template <typename T> std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    appendComponentsInChildren(out, includeInactive);
    return out;
}

template <typename T>
void GameObject::appendComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    appendComponents(out);
    for (GameObject* c : children_) c->appendComponentsInChildren(out, includeInactive);
}

template <typename T> T* GameObject::getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (T* p = o->getComponent<T>()) return p;
    return nullptr;
}

template <typename T> T* Component::getComponent() const { return object_->getComponent<T>(); }
template <typename T> std::vector<T*> Component::getComponents() const { return object_->getComponents<T>(); }
template <typename T> T* Component::getComponentInChildren(bool includeInactive) const {
    return object_->getComponentInChildren<T>(includeInactive);
}
template <typename T> std::vector<T*> Component::getComponentsInChildren(bool includeInactive) const {
    return object_->getComponentsInChildren<T>(includeInactive);
}
template <typename T> T* Component::getComponentInParent() const {
    return object_->getComponentInParent<T>();
}

}  // namespace hw

// addComponent<T> is defined in Reflection.h, which needs GameObject complete.
#include "platform/core/Reflection.h"
