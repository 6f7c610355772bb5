/*
 * Keeps a scene object's own fields and the engine's records of the scene in step. Changes to an
 * object not yet adopted mostly just write its fields; once adopted_ is set they are also reported
 * to the engine, whose tag index must follow each new tag. An object is active in the hierarchy
 * when its own flag is set, it is not being destroyed and its parent is active. setActive and
 * setParent work this out again and call propagateActive only if the result changed.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace hw {

GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

GameObject::~GameObject() {
    // Components go before the object's own handle, newest first.
    while (!components_.empty()) components_.pop_back();
}

void GameObject::setName(std::string name) {
    name_ = std::move(name);
    if (adopted_) engine_->noteTreeChange();
}

void GameObject::setTag(std::string tag) {
    if (tag == tag_) return;
    // The index needs the old tag to take the object out, so tag_ is overwritten last.
    if (adopted_) {
        engine_->tags_.remove(*this, tag_);
        engine_->tags_.add(*this, tag);
        engine_->noteTreeChange();
    }
    tag_ = std::move(tag);
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (!adopted_) return;
    // Switching on a child of an inactive parent gives false here, equal to the stored state, so
    // only its own flag changes.
    const bool want = active && !pendingDestroy_ && (!parent_ || parent_->activeInHierarchy_);
    if (want != activeInHierarchy_) engine_->propagateActive(*this, want);
}

int GameObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : int(it - list.begin());
}

void GameObject::setSiblingIndex(int index) {
    auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
    if (!list) return;
    auto it = std::find(list->begin(), list->end(), this);
    if (it == list->end()) return;
    list->erase(it);
    // Clamped after the erase: in a list of four, index 9 becomes 3, the new end.
    index = std::clamp(index, 0, int(list->size()));
    list->insert(list->begin() + index, this);
    if (adopted_) engine_->noteTreeChange();
}

// Each pass resolves one part of the path and takes the first child of that name, without going
// back to try a later namesake. An empty path returns null, not the object itself.
GameObject* GameObject::findChild(std::string_view nameOrPath) const {
    const GameObject* at = this;
    while (!nameOrPath.empty() && at) {
        const size_t slash = nameOrPath.find('/');
        const std::string_view part = nameOrPath.substr(0, slash);
        const GameObject* next = nullptr;
        for (GameObject* c : at->children_)
            if (c->name_ == part) {
                next = c;
                break;
            }
        at = next;
        nameOrPath = slash == std::string_view::npos ? std::string_view{} : nameOrPath.substr(slash + 1);
    }
    return at == this ? nullptr : const_cast<GameObject*>(at);
}

bool GameObject::isChildOf(const GameObject& ancestor) const {
    for (const GameObject* p = parent_; p; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

std::string GameObject::path() const {
    std::string out = name_;
    for (const GameObject* p = parent_; p; p = p->parent_) out = p->name_ + "/" + out;
    return out;
}

void GameObject::setParent(GameObject* parent, bool keepWorld) {
    if (parent == parent_) return;
    // A cycle would make the walks up parent_ in path and isChildOf endless.
    if (parent == this || (parent && parent->isChildOf(*this))) {
        Log::error("GameObject: cannot make '{}' a child of its own subtree", path());
        return;
    }
    // Read before the detach, while the old parent still determines the world placement.
    const glm::vec3 worldPos = transform_.position();
    const glm::quat worldRot = transform_.rotation();
    const glm::vec3 worldScale = transform_.lossyScale();
    engine_->detach(*this);
    engine_->attachTo(*this, parent, parent ? parent->scene_ : scene_);
    if (keepWorld) {
        transform_.setPosition(worldPos);
        transform_.setRotation(worldRot);
        // World scale 2 under a parent of scale 4 gives local 0.5.
        const glm::vec3 ps = parent ? parent->transform_.lossyScale() : glm::vec3(1.f);
        transform_.setLocalScale(worldScale / glm::max(ps, glm::vec3(1e-6f)));
    } else {
        transform_.setLocalPosition(transform_.localPosition());  // marks the move
    }
    if (!adopted_) return;
    const bool want = activeSelf_ && !pendingDestroy_ && (!parent_ || parent_->activeInHierarchy_);
    if (want != activeInHierarchy_) engine_->propagateActive(*this, want);
}

Component& GameObject::addComponent(const ComponentType& type) {
    if (!type.create) throw std::logic_error("component type " + type.name + " cannot be created by name");
    return attach(type.create(), type);
}

// Components already destroyed but still in the list are passed over; the earliest added match
// wins.
Component* GameObject::getComponent(const ComponentType& type) const {
    for (const auto& c : components_)
        if (!c->isDestroyed() && type.matches(*c)) return c.get();
    return nullptr;
}

Component& GameObject::attach(std::unique_ptr<Component> component, const ComponentType& type) {
    // The back pointers are set before the engine is told, so it receives a component that knows
    // its object and type.
    component->object_ = this;
    component->type_ = &type;
    component->time_ = &engine_->time();
    Component& ref = *component;
    components_.push_back(std::move(component));
    if (adopted_) {
        engine_->indexComponent(ref);
        engine_->noteTreeChange();
        engine_->componentAttached(ref);
    }
    return ref;
}

}  // namespace hw
