/*
 * Ties a collider's lifetime to its registration in PhysicsWorld and finds the body it belongs to
 * by walking up the object tree.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace hw {

void Collider::onEnabled() { engine().system<PhysicsWorld>().registerCollider(*this); }

void Collider::onDisabled() {
    if (auto* w = engine().findSystem<PhysicsWorld>()) w->unregisterCollider(*this);
}

// Harmless after onDisabled(): unregistering clears worldState_, and a collider without it is
// ignored.
void Collider::onDestroyed() {
    if (auto* w = engine().findSystem<PhysicsWorld>()) w->unregisterCollider(*this);
}

RigidBody* Collider::attachedRigidBody() const {
    // A mover never joins a body, even under a parent that has one.
    if (dynamic_cast<const CharacterMover*>(this)) return nullptr;
    // The nearest active body wins; a disabled one is passed over and the walk continues upwards.
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        if (RigidBody* rb = o->getComponent<RigidBody>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

GameObject& Collision::gameObject() const { return collider->gameObject(); }
Transform& Collision::transform() const { return collider->transform(); }

RigidBody* RaycastHit::rigidBody() const { return collider ? collider->attachedRigidBody() : nullptr; }
GameObject& RaycastHit::gameObject() const { return collider->gameObject(); }

}  // namespace hw
