#pragma once
// Building a truck in code: a body, a chassis box and a wheel per axle side. The defaults
// make a six-wheel truck of 6 t with a low centre of mass: one steered front axle and two
// driven rear axles. The truck's origin is on the ground between its wheels.

#include <string>
#include <vector>

#include "platform/core/Types.h"

namespace hw {

class Engine;
class GameObject;

struct TruckDef {
    std::string name = "Truck";
    std::string tag = "Player";
    Vec3 position{0.f};
    float yawDegrees = 0.f;
    float mass = 6000.f;
    Vec3 chassisSize{2.5f, 1.4f, 7.5f};
    Vec3 chassisCenter{0.f, 1.4f, 0.f};
    Vec3 centerOfMass{0.f, 0.6f, 0.f};
    float wheelRadius = 0.5f;
    float suspensionLength = 0.35f;
    float mountHeight = 0.95f;  // suspension top above the origin
    float trackWidth = 2.1f;    // between left and right wheel centres
    // Axle positions along the truck (+z forward); the first `steeredAxles` steer, the rest drive.
    std::vector<float> axles{2.6f, -1.6f, -2.9f};
    int steeredAxles = 1;
    float maxSpeed = 75.f;  // km/h
    float engineForce = 26000.f;
    float brakeForce = 80000.f;
    // A plain child object per wheel as its visible model.
    bool wheelModels = true;
    bool canControl = true;
};

// The truck's root object (RigidBody, BoxCollider, VehicleController), at def.position.
GameObject& buildTruck(Engine& engine, const TruckDef& def = {}, GameObject* parent = nullptr);

}  // namespace hw
