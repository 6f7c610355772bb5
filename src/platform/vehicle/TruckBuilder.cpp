/*
 * Assembles a truck from its definition: a root object with body, chassis box and vehicle
 * controller, then a left and a right wheel mount for each axle entry. The mounts are children of
 * the root, and the controller reads each wheel's place from its mount's transform.
 */
#include <string>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/TruckDef.h"
#include "platform/vehicle/VehicleController.h"

namespace hw {

GameObject& buildTruck(Engine& engine, const TruckDef& def, GameObject* parent) {
    GameObject& truck = engine.createObject(def.name, parent);
    // Inactive while being assembled, so the body and vehicle start with all their parts.
    truck.setActive(false);
    truck.setTag(def.tag);
    truck.transform().setPositionAndRotation(def.position, quatFromEuler(Vec3(0.f, def.yawDegrees, 0.f)));

    auto& rb = truck.addComponent<RigidBody>();
    rb.mass = def.mass;
    rb.centerOfMass = def.centerOfMass;
    rb.drag = 0.02f;
    rb.angularDrag = 0.3f;
    auto& box = truck.addComponent<BoxCollider>();
    box.size = def.chassisSize;
    box.center = def.chassisCenter;

    // Added after the RigidBody, since the controller's onCreated adds a default body when it
    // finds none.
    auto& v = truck.addComponent<VehicleController>();
    v.maxSpeed = def.maxSpeed;
    v.engineForce = def.engineForce;
    v.brakeForce = def.brakeForce;
    v.canControl = def.canControl;
    int index = 0;
    for (size_t a = 0; a < def.axles.size(); ++a) {
        for (int side = 0; side < 2; ++side) {
            const float x = (side == 0 ? -0.5f : 0.5f) * def.trackWidth;
            GameObject& mount = engine.createObject("Wheel" + std::to_string(index++), &truck);
            mount.transform().setLocalPosition(Vec3(x, def.mountHeight, def.axles[a]));
            VehicleWheel w;
            w.wheel = &mount;
            w.radius = def.wheelRadius;
            w.suspensionLength = def.suspensionLength;
            // Axles count from the front of the list: with three axles and `steeredAxles` 1,
            // wheels 0 and 1 steer, while 2 to 5 drive and take the handbrake. The controller then
            // splits the engine force over those four.
            w.steered = int(a) < def.steeredAxles;
            w.powered = !w.steered;
            w.handbrake = !w.steered;
            if (def.wheelModels) {
                GameObject& model = engine.createObject("Model", &mount);
                model.transform().setLocalPosition(Vec3(0.f, -def.suspensionLength, 0.f));
                w.model = &model;
            }
            v.wheels.push_back(w);
        }
    }
    truck.setActive(true);
    return truck;
}

}  // namespace hw
