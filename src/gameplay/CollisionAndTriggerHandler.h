#pragma once
// Relays a trigger entry or a collision by an object with the given tag to the operations
// wired in the scene, at most once every 3 seconds per kind.

#include <string>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"

namespace hw {

class CollisionAndTriggerHandler : public Component {
public:
    std::string comparingTag = "Player";
    bool isCollisionToBeCalled = false;
    bool isDestroyAfterCollision = false;
    Event collisionCallBack;
    bool isTriggerToBeCalled = false;
    bool isDestroyAfterTrigger = false;
    Event triggerCallBack;

    void onTriggerEnter(Collider& other) override;
    void onCollision(const Collision& collision) override;

    void resetTriggerBool();
    void resetColliderBool();
};

}  // namespace hw
