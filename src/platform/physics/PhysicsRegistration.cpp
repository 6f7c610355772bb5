/*
 * Describes the physics components to the TypeRegistry: their names, fields and callable
 * operations. registerPhysicsTypes() is the single entry point and does its work once per process,
 * pulling in the render types first and the vehicle types last. The collider types share their
 * base fields through colliderFields(), then chain their own.
 */
#include "platform/core/Reflection.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/RenderTypes.h"
#include "platform/vehicle/VehicleRegistration.h"

namespace hw {

namespace {

// Adds the Collider base fields to the builder of a concrete type C. It returns that builder, so
// the caller can go on with fields of C itself; a field added here reaches all five collider types
// below.
template <typename C> ComponentTypeBuilder<C> colliderFields(ComponentTypeBuilder<C> b) {
    b.field(HW_MEMBER(Collider::isTrigger))
        .field(HW_MEMBER(Collider::center))
        .field(HW_MEMBER(Collider::friction))
        .field(HW_MEMBER(Collider::bounciness));
    return b;
}

}  // namespace

void registerPhysicsTypes() {
    // Set before the work starts, so a nested call made during registration returns at once
    // instead of registering twice.
    static bool done = false;
    if (done) return;
    done = true;
    registerRenderTypes();  // PrimitiveShape, used by MeshCollider
    TypeRegistry& r = TypeRegistry::instance();
    // Registered ahead of CapsuleCollider, whose direction field has this type.
    r.enumeration<CapsuleDirection>(
        "CapsuleDirection",
        {{"X", CapsuleDirection::X}, {"Y", CapsuleDirection::Y}, {"Z", CapsuleDirection::Z}});
    r.component<RigidBody>("RigidBody")
        .field(HW_MEMBER(RigidBody::mass))
        .field(HW_MEMBER(RigidBody::drag))
        .field(HW_MEMBER(RigidBody::angularDrag))
        .field(HW_MEMBER(RigidBody::useGravity))
        .field(HW_MEMBER(RigidBody::isKinematic))
        .field(HW_MEMBER(RigidBody::centerOfMass))
        .field(HW_MEMBER(RigidBody::freezeRotationX))
        .field(HW_MEMBER(RigidBody::freezeRotationY))
        .field(HW_MEMBER(RigidBody::freezeRotationZ))
        .field(HW_MEMBER(RigidBody::canSleep))
        .op("WakeUp", &RigidBody::wakeUp)
        .op("Sleep", &RigidBody::sleep)
        .op("SetKinematic", &RigidBody::setKinematic);
    colliderFields(r.component<BoxCollider>("BoxCollider")).field(HW_MEMBER(BoxCollider::size));
    colliderFields(r.component<SphereCollider>("SphereCollider")).field(HW_MEMBER(SphereCollider::radius));
    colliderFields(r.component<CapsuleCollider>("CapsuleCollider"))
        .field(HW_MEMBER(CapsuleCollider::radius))
        .field(HW_MEMBER(CapsuleCollider::height))
        .field(HW_MEMBER(CapsuleCollider::direction));
    // The private caches are left out, as shape() rebuilds them from these public fields.
    colliderFields(r.component<MeshCollider>("MeshCollider"))
        .field(HW_MEMBER(MeshCollider::primitive))
        .field(HW_MEMBER(MeshCollider::size))
        .field(HW_MEMBER(MeshCollider::vertices))
        .field(HW_MEMBER(MeshCollider::indices))
        .field(HW_MEMBER(MeshCollider::convex));
    // There is no direction field here, unlike CapsuleCollider, because the mover's shape() fixes
    // the axis to 1.
    colliderFields(r.component<CharacterMover>("CharacterMover"))
        .field(HW_MEMBER(CharacterMover::radius))
        .field(HW_MEMBER(CharacterMover::height))
        .field(HW_MEMBER(CharacterMover::skinWidth));
    registerVehicleTypes();
}

}  // namespace hw
