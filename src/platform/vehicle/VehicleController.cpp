#include "platform/vehicle/VehicleController.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/ChangeableWheels.h"
#include "platform/vehicle/DrivingControls.h"
#include "platform/vehicle/WheelRaycaster.h"

namespace hw {

namespace {

constexpr float kKmh = 3.6f;
// Below this speed (m/s) with no throttle the vehicle holds itself with the brakes, so a
// parked truck does not creep.
constexpr float kHoldSpeed = 0.6f;
// The engine force fades out over this last share of the top speed.
constexpr float kFadeShare = 0.05f;

struct WheelKey {
    Vec3 mount;
    float radius, length;
    bool steered;
};

// Mount points come from transforms, so they wobble in the last bits as the truck turns.
constexpr float kMountWobble = 1e-3f;

}  // namespace

// When a wheel's mount point was last found equal to its key's: the mount object, the
// engine's object tree and the sum of the transform versions between the mount and the
// vehicle. While none of them changed the mount point has not either, and the matrices that
// work it out are skipped.
struct MountSeen {
    const GameObject* mount = nullptr;
    uint64_t tree = 0, chain = 0;
};

struct VehicleController::Built {
    btRigidBody* chassis = nullptr;
    std::unique_ptr<WheelRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    std::vector<WheelKey> keys;
    std::vector<MountSeen> seen;
    Vec3 com{0.f};
};

RigidBody* VehicleController::rigidBody() const { return getComponent<RigidBody>(); }

void VehicleController::setInputs(float steer, float throttle, float brake, bool handbrake) {
    steerInput = std::clamp(steer, -1.f, 1.f);
    throttleInput = std::clamp(throttle, 0.f, 1.f);
    brakeInput = std::clamp(brake, 0.f, 1.f);
    handbrakeInput = handbrake;
}

float VehicleController::speed() const {
    RigidBody* rb = rigidBody();
    return rb ? glm::length(rb->velocity()) * kKmh : 0.f;
}

float VehicleController::forwardSpeed() const {
    RigidBody* rb = rigidBody();
    return rb ? glm::dot(rb->velocity(), transform().forward()) : 0.f;
}

void VehicleController::setSpeed(float kmh) {
    RigidBody* rb = rigidBody();
    if (!rb) return;
    if (kmh == 0.f) {
        rb->setVelocity(Vec3(0.f));
        rb->setAngularVelocity(Vec3(0.f));
        return;
    }
    rb->setVelocity(transform().forward() * (kmh / kKmh));
}

void VehicleController::onCreated() {
    if (!rigidBody()) {
        auto& rb = gameObject().addComponent<RigidBody>();
        rb.mass = 6000.f;
        rb.centerOfMass = Vec3(0.f, 0.6f, 0.f);
    }
}

void VehicleController::onEnabled() {
    engine().system<PhysicsWorld>().addStepListener(this);
    listening_ = true;
    DrivingControls::of(engine()).vehicleEnabled(*this);
}

void VehicleController::onDisabled() {
    release();
    if (listening_)
        if (auto* w = engine().findSystem<PhysicsWorld>()) w->removeStepListener(this);
    listening_ = false;
    if (auto* c = engine().findSystem<DrivingControls>()) c->vehicleDisabled(*this);
}

void VehicleController::onDestroyed() { onDisabled(); }

VehicleController* VehicleController::current(Engine& engine) {
    return DrivingControls::of(engine).currentVehicle();
}

void VehicleController::setCurrent(Engine& engine, VehicleController* vehicle) {
    DrivingControls::of(engine).setCurrentVehicle(vehicle);
}

Vec3 VehicleController::mountPoint(const VehicleWheel& w) const {
    if (GameObject* o = w.wheel.get()) return transform().inverseTransformPoint(o->transform().position());
    return w.position;
}

void VehicleController::release() { built_.reset(); }

// Whether wheel `i` is still as built (a vehicle has several, looked at every step).
bool VehicleController::sameWheel(size_t i) const {
    const VehicleWheel& w = wheels[i];
    const WheelKey& k = built_->keys[i];
    if (k.radius != w.radius || k.length != w.suspensionLength || k.steered != w.steered) return false;
    const GameObject* mount = w.wheel.get();
    if (!mount) return glm::length(w.position - k.mount) < kMountWobble;
    // Only a mount inside the vehicle keeps its point while the vehicle moves.
    const GameObject* up = mount->parent();
    while (up && up != &gameObject()) up = up->parent();
    MountSeen& seen = built_->seen[i];
    const uint64_t tree = engine().treeVersion();
    const uint64_t chain = mount->transform().worldVersion() - transform().worldVersion();
    if (up && seen.mount == mount && seen.tree == tree && seen.chain == chain) return true;
    if (glm::length(mountPoint(w) - k.mount) >= kMountWobble) return false;
    seen = up ? MountSeen{mount, tree, chain} : MountSeen{};
    return true;
}

void VehicleController::build(btRigidBody& chassis) {
    auto b = std::make_shared<Built>();
    b->chassis = &chassis;
    auto& world = engine().system<PhysicsWorld>().bulletWorld();
    b->raycaster = std::make_unique<WheelRaycaster>(world, chassis);
    btRaycastVehicle::btVehicleTuning tuning;
    b->vehicle = std::make_unique<btRaycastVehicle>(tuning, &chassis, b->raycaster.get());
    b->vehicle->setCoordinateSystem(0, 1, 2);
    RigidBody* rb = rigidBody();
    b->com = rb ? rb->centerOfMass : Vec3(0.f);
    const float mass = rb ? std::max(rb->mass, 1.f) : 1.f;
    for (const VehicleWheel& w : wheels) {
        const Vec3 mount = mountPoint(w);
        b->keys.push_back({mount, w.radius, w.suspensionLength, w.steered});
        b->seen.emplace_back();
        const float radius = w.radius > 0 ? w.radius : 0.5f;
        const float length = std::max(0.f, w.suspensionLength);
        btWheelInfo& info = b->vehicle->addWheel(bt::vec(mount - b->com), btVector3(0, -1, 0),
                                                 btVector3(-1, 0, 0), length, radius, tuning, w.steered);
        info.m_suspensionStiffness = suspensionStiffness;
        info.m_wheelsDampingCompression = suspensionCompression;
        info.m_wheelsDampingRelaxation = suspensionDamping;
        info.m_frictionSlip = frictionSlip;
        info.m_rollInfluence = rollInfluence;
        // Bullet's force limit is in newtons: allow a few times the static load of a wheel.
        info.m_maxSuspensionForce = mass * 9.81f * 4.f;
        info.m_maxSuspensionTravelCm = std::max(length, 0.05f) * 100.f;
    }
    b->vehicle->resetSuspension();
    built_ = std::move(b);
}

void VehicleController::beforePhysicsStep(double dtd) {
    const float dt = float(dtd);
    RigidBody* rb = rigidBody();
    btRigidBody* chassis = rb && rb->isActiveAndEnabled() ? rb->bulletBody() : nullptr;
    if (!chassis || wheels.empty()) {
        release();
        return;
    }
    bool stale = !built_ || built_->chassis != chassis || built_->keys.size() != wheels.size() ||
                 built_->com != rb->centerOfMass;
    for (size_t i = 0; !stale && i < wheels.size(); ++i) stale = !sameWheel(i);
    if (stale) build(*chassis);
    if (rb->isKinematic) return;

    btRaycastVehicle& v = *built_->vehicle;
    if (!chassis->isActive()) {
        // Asleep at rest: wake for input, otherwise leave it be (suspension impulses on a
        // sleeping body would pile up unintegrated).
        const bool wanted = (engineRunning && throttleInput > 0.f) || brakeInput > 0.f;
        if (!wanted) return;
        chassis->activate(true);
    }
    const float fwd = forwardSpeed();
    const float kmh = std::abs(fwd) * kKmh;
    const float top = std::max(maxSpeed, 0.f);

    // Steering eases towards the input and narrows with speed.
    const float target = std::clamp(steerInput, -1.f, 1.f);
    const float stepMax = steerSpeed * dt;
    steerState_ += std::clamp(target - steerState_, -stepMax, stepMax);
    const float speedShare = top > 0 ? std::clamp(kmh / top, 0.f, 1.f) : 0.f;
    steerAngle_ = steerState_ * (maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * speedShare);

    float throttle = engineRunning ? std::clamp(throttleInput, 0.f, 1.f) : 0.f;
    float brake = std::clamp(brakeInput, 0.f, 1.f);
    float drive = 0.f;  // -1..1, share of the engine force
    float braking = 0.f;
    if (throttle > 0.f) {
        if (fwd < -kHoldSpeed)
            braking = throttle;  // rolling back: brake first
        else
            drive = throttle;
        reversing_ = false;
    }
    if (brake > 0.f) {
        if (fwd > kHoldSpeed && !reversing_) {
            braking = std::max(braking, brake);
        } else if (engineRunning && throttle == 0.f) {
            drive = -brake;
            reversing_ = true;
        }
    } else if (throttle == 0.f && fwd > -kHoldSpeed) {
        reversing_ = false;
    }
    // Fade the engine out near the top speed, in either direction.
    if (drive > 0.f) {
        const float room = top - fwd * kKmh;
        drive *= std::clamp(room / std::max(top * kFadeShare, 0.1f), 0.f, 1.f);
    } else if (drive < 0.f) {
        const float rtop = std::max(std::min(reverseMaxSpeed, top), 0.f);
        const float room = rtop + fwd * kKmh;
        drive *= std::clamp(room / std::max(rtop * kFadeShare * 4.f, 0.1f), 0.f, 1.f);
    }
    // Off the throttle at speed the engine drags a little, as a diesel does.
    if (drive == 0.f && braking == 0.f && std::abs(fwd) >= kHoldSpeed) braking = 0.04f;
    // Nothing asked and nearly stopped (or the engine is off): hold still.
    const bool hold = drive == 0.f && braking <= 0.04f && std::abs(fwd) < kHoldSpeed;
    const bool parked = !engineRunning && drive == 0.f;

    int powered = 0;
    for (const VehicleWheel& w : wheels) powered += w.powered ? 1 : 0;
    const float wheelCount = float(wheels.size());
    for (size_t i = 0; i < wheels.size(); ++i) {
        const VehicleWheel& w = wheels[i];
        const int n = int(i);
        v.setSteeringValue(w.steered ? glm::radians(steerAngle_) : 0.f, n);
        v.applyEngineForce(w.powered && powered ? engineForce * drive / float(powered) : 0.f, n);
        // Bullet's brake is the largest impulse per step the wheel may take.
        float brakeN = braking * brakeForce / wheelCount;
        if (hold || parked) brakeN = std::max(brakeN, brakeForce * 0.5f / wheelCount);
        if (handbrakeInput && w.handbrake) brakeN = std::max(brakeN, handbrakeForce / wheelCount);
        v.setBrake(brakeN * dt, n);
    }
    if (hold && !handbrakeInput && std::abs(fwd) < 0.05f) {
        // At rest on the brakes: settle the last creep so a parked vehicle stays put.
        const btVector3 vel = chassis->getLinearVelocity();
        chassis->setLinearVelocity(btVector3(vel.x() * 0.5f, vel.y(), vel.z() * 0.5f));
    }
    v.updateVehicle(dt);
}

void VehicleController::afterPhysicsStep(double) {
    if (!built_) return;
    RigidBody* rb = rigidBody();
    btRigidBody* chassis = built_->chassis;
    if (rb && !rb->isKinematic && rb->bulletBody() == chassis) {
        // Hard cap on the ground speed: take off whatever got past the engine fade.
        const float cap = (reversing_ ? std::min(reverseMaxSpeed, maxSpeed) : maxSpeed) / kKmh;
        btVector3 vel = chassis->getLinearVelocity();
        const float flat = std::sqrt(float(vel.x() * vel.x() + vel.z() * vel.z()));
        if (cap >= 0 && flat > cap && flat > 0) {
            const float k = cap / flat;
            chassis->setLinearVelocity(btVector3(vel.x() * k, vel.y(), vel.z() * k));
        }
    }
    placeModels();
}

void VehicleController::placeModels() {
    if (!built_ || built_->chassis != (rigidBody() ? rigidBody()->bulletBody() : nullptr)) return;
    btRaycastVehicle& v = *built_->vehicle;
    const Quat vehicleRot = transform().rotation();
    // The wheel centres as btRaycastVehicle::updateWheelTransform works them out (the same
    // sums, so the same bits), without the wheel bases it builds and nothing here reads.
    const btTransform& chassis = built_->chassis->getCenterOfMassTransform();
    models_.resize(wheels.size());
    restRotations_.resize(wheels.size(), Quat(1.f, 0.f, 0.f, 0.f));
    for (size_t i = 0; i < wheels.size() && int(i) < v.getNumWheels(); ++i) {
        GameObject* model = wheels[i].model.get();
        if (!model) continue;
        if (models_[i] != model) {
            // A new model (first run or swapped wheels): keep its own turn relative to the vehicle.
            models_[i] = model;
            restRotations_[i] = glm::inverse(vehicleRot) * model->transform().rotation();
        }
        const btWheelInfo& info = v.getWheelInfo(int(i));
        const btVector3 mount = chassis(info.m_chassisConnectionPointCS);
        const btVector3 down = chassis.getBasis() * info.m_wheelDirectionCS;
        const Vec3 centre = bt::vec(mount + down * info.m_raycastInfo.m_suspensionLength);
        const Quat steer = glm::angleAxis(info.m_steering, Vec3(0, 1, 0));
        const Quat spin = glm::angleAxis(float(info.m_rotation), Vec3(1, 0, 0));
        model->transform().setPositionAndRotation(centre, vehicleRot * steer * spin * restRotations_[i]);
    }
}

void VehicleController::changeWheels(GameObject* wheelTemplate) {
    if (!wheelTemplate) {
        Log::error("Vehicle: '{}' was asked to change its wheels to a missing template", gameObject().path());
        return;
    }
    for (VehicleWheel& w : wheels) {
        if (GameObject* old = w.model.get()) engine().destroy(*old);
        GameObject* mount = w.wheel.get() ? w.wheel.get() : &gameObject();
        const Vec3 pos =
            w.wheel.get() ? mount->transform().position() : transform().transformPoint(w.position);
        GameObject& copy = engine().instantiate(*wheelTemplate, pos, mount->transform().rotation(), mount);
        if (mountPoint(w).x > 0) {
            Vec3 s = copy.transform().localScale();
            s.x = -s.x;
            copy.transform().setLocalScale(s);
        }
        w.model = &copy;
    }
    for (auto& m : models_) m.reset();
}

void VehicleController::changeWheelsByIndex(int index) {
    ChangeableWheels* list = changableWheels.get();
    if (!list) {
        Log::error("Vehicle: '{}' has no changeable wheel list", gameObject().path());
        return;
    }
    GameObject* t = list->wheelTemplate(index);
    if (!t) {
        Log::error("Vehicle: wheel index {} is invalid or its template is missing ({} entries)", index,
                   list->wheels.size());
        return;
    }
    changeWheels(t);
}

}  // namespace hw
