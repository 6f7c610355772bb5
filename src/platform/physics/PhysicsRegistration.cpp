#include "platform/core/Reflection.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/RenderTypes.h"

namespace hw {

void registerVehicleTypes();

namespace {

template <typename C> ComponentTypeBuilder<C> colliderFields(ComponentTypeBuilder<C> b) {
    b.field("isTrigger", &Collider::isTrigger)
        .field("center", &Collider::center)
        .field("friction", &Collider::friction)
        .field("bounciness", &Collider::bounciness);
    return b;
}

}  // namespace

void registerPhysicsTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    registerRenderTypes();  // PrimitiveShape, used by MeshCollider
    TypeRegistry& r = TypeRegistry::instance();
    r.enumeration<CapsuleDirection>("CapsuleDirection", {{"X", CapsuleDirection::X},
                                                         {"Y", CapsuleDirection::Y},
                                                         {"Z", CapsuleDirection::Z}});
    r.component<RigidBody>("RigidBody")
        .field("mass", &RigidBody::mass)
        .field("drag", &RigidBody::drag)
        .field("angularDrag", &RigidBody::angularDrag)
        .field("useGravity", &RigidBody::useGravity)
        .field("isKinematic", &RigidBody::isKinematic)
        .field("centerOfMass", &RigidBody::centerOfMass)
        .field("freezeRotationX", &RigidBody::freezeRotationX)
        .field("freezeRotationY", &RigidBody::freezeRotationY)
        .field("freezeRotationZ", &RigidBody::freezeRotationZ)
        .field("canSleep", &RigidBody::canSleep)
        .op("WakeUp", &RigidBody::wakeUp)
        .op("Sleep", &RigidBody::sleep)
        .op("SetKinematic", &RigidBody::setKinematic);
    colliderFields(r.component<BoxCollider>("BoxCollider")).field("size", &BoxCollider::size);
    colliderFields(r.component<SphereCollider>("SphereCollider")).field("radius", &SphereCollider::radius);
    colliderFields(r.component<CapsuleCollider>("CapsuleCollider"))
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
    colliderFields(r.component<MeshCollider>("MeshCollider"))
        .field("primitive", &MeshCollider::primitive)
        .field("size", &MeshCollider::size)
        .field("vertices", &MeshCollider::vertices)
        .field("indices", &MeshCollider::indices)
        .field("convex", &MeshCollider::convex);
    colliderFields(r.component<CharacterMover>("CharacterMover"))
        .field("radius", &CharacterMover::radius)
        .field("height", &CharacterMover::height)
        .field("skinWidth", &CharacterMover::skinWidth);
    registerVehicleTypes();
}

}  // namespace hw
