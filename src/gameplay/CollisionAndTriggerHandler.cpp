/*
 * Each contact kind has its own armed flag. A contact with the right tag clears the flag,
 * schedules its named re-arm and fires the event. Both flags default to false, so a kind stays
 * silent until the scene or a reset arms it.
 */
#include "gameplay/CollisionAndTriggerHandler.h"

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"

namespace hw {

void CollisionAndTriggerHandler::onTriggerEnter(Collider& other) {
    if (!isTriggerToBeCalled) return;
    if (!other.gameObject().compareTag(comparingTag)) return;
    // Cleared before the callback runs, so an entry caused by the callback's own work is dropped.
    isTriggerToBeCalled = false;
    invoke("resetTriggerBool", 3.f);
    triggerCallBack.invoke();
    // Removing the component also drops its pending re-arm.
    if (isDestroyAfterTrigger) engine().destroy(*this);
}

void CollisionAndTriggerHandler::onCollision(const Collision& collision) {
    if (!isCollisionToBeCalled) return;
    if (!collision.gameObject().compareTag(comparingTag)) return;
    isCollisionToBeCalled = false;
    collisionCallBack.invoke();
    invoke("resetColliderBool", 3.f);
    if (isDestroyAfterCollision) engine().destroy(*this);
}

void CollisionAndTriggerHandler::resetTriggerBool() { isTriggerToBeCalled = true; }

void CollisionAndTriggerHandler::resetColliderBool() { isCollisionToBeCalled = true; }

}  // namespace hw
