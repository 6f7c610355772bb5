// One physics step of our layer against the same bodies stepped by bare Bullet: a truck drives
// laps of a closed loop on the ground, through 200 loose props. The bare world is built here
// from the very objects our world made (shapes, margins, masses, damping, friction, groups,
// sleep settings), its truck on a raycast vehicle tuned as ours, driven by the same pilot, so
// the ratio is the cost of our layer (syncing, listeners, write-back, contact events) on top
// of Bullet's own step.

#include <benchmark/benchmark.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/TruckDef.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/WheelRaycaster.h"

namespace {

using namespace hw;

// The count is also spelled out in the run names in kGoals, so change both together.
constexpr int kSteps = 6000;  // 100 s of game time: about three and a half laps
constexpr int kProps = 200;
constexpr float kLoopRadius = 35.f;
constexpr float kCruiseKmh = 30.f;
// Turns metres per second into km/h: the cruise speed of 30 km/h is 8.33 m/s.
constexpr float kKmh = 3.6f;
constexpr double kPi = 3.14159265358979323846;

// Steers round the loop (anticlockwise seen from above), aiming a little ahead on the circle.
struct Pilot {
    float steer = 0.f, throttle = 0.f;
    void look(const Vec3& pos, const Vec3& fwd, const Vec3& right, float kmh) {
        // The aim point lies 0.35 rad ahead, about 12 m along the circle. From the start at (35,
        // 0, 0) it is near (32.9, 0, 12.0).
        const double at = std::atan2(double(pos.z), double(pos.x)) + 0.35;
        const Vec3 aim(kLoopRadius * float(std::cos(at)), 0.f, kLoopRadius * float(std::sin(at)));
        const float dx = aim.x - pos.x, dz = aim.z - pos.z;
        // Measures the bearing to the aim point in the truck's own axes: zero is dead ahead,
        // positive is to the right.
        const double err = std::atan2(double(dx * right.x + dz * right.z), double(dx * fwd.x + dz * fwd.z));
        // Full lock comes at 25 degrees of error; 10 degrees gives a steer of 0.4.
        steer = float(std::clamp(err / (25.0 * kPi / 180.0), -1.0, 1.0));
        throttle = kmh < kCruiseKmh ? 1.f : 0.f;
    }
};

// On the ground and near the loop: what "the truck stays on the ground" means here.
bool onTheLoop(const Vec3& p) {
    // Accepts distances from the centre between 23 and 47, which leaves room for being pushed
    // about by the props.
    const float r = std::hypot(p.x, p.z);
    return p.y > -0.5f && p.y < 2.f && std::abs(r - kLoopRadius) < 12.f;
}

// Our world: the ground, the truck on the loop, 200 props in twenty heaps across its lane.
struct OurWorld {
    // Owns everything in this world. The pointers below refer to objects inside it and own
    // nothing.
    Engine engine{bench::engineConfig()};
    VehicleController* truck = nullptr;
    PhysicsWorld* world = nullptr;
    TruckDef def;

    OurWorld() {
        registerPhysicsTypes();
        auto& g = engine.createObject("Ground");
        g.setStatic(true);
        // The box is 1 thick and centred at -0.5, so its top is at height 0.
        g.transform().setPosition(Vec3(0, -0.5f, 0));
        g.addComponent<BoxCollider>().size = Vec3(400, 1, 400);
        def.canControl = false;
        def.position = Vec3(kLoopRadius, 0.f, 0.f);
        truck = buildTruck(engine, def).getComponent<VehicleController>();
        Random& rng = engine.random();
        for (int i = 0; i < kProps; ++i) {
            // Ten props share a heap, and the heaps are 18 degrees apart, about 11 m along the
            // loop. The first is at 0.4 rad, some 14 m ahead of the truck's start. Prop 37 belongs
            // to heap 3, at about 1.34 rad.
            const int heap = i / 10;
            const double at = 0.4 + 2 * kPi * heap / 20.0;
            const float across = rng.range(-3.f, 3.f), along = rng.range(-1.5f, 1.5f);
            const Vec3 radial(float(std::cos(at)), 0.f, float(std::sin(at)));
            const Vec3 tangent(-radial.z, 0.f, radial.x);
            const Vec3 p = radial * (kLoopRadius + across) + tangent * along;
            auto& o = engine.createObject("Prop");
            o.setTag("rbobject");
            // Three layers at heights 0.3, 0.9 and 1.5. With boxes of 0.5 this leaves small gaps,
            // so props drop into place instead of starting inside the ground or the layer below.
            o.transform().setPosition(Vec3(p.x, 0.3f + float(i % 3) * 0.6f, p.z));
            o.addComponent<BoxCollider>().size = Vec3(0.5f);
            o.addComponent<RigidBody>().mass = 20.f;
        }
        world = &engine.system<PhysicsWorld>();
        // Must come before BareWorld copies the bodies, so that both sides start from the same
        // settled heaps.
        engine.runFrames(120);  // the heaps settle, most props fall asleep
    }

    Vec3 truckPosition() const { return truck->transform().position(); }

    void step(Pilot& pilot) {
        const Transform& t = truck->transform();
        pilot.look(t.position(), t.forward(), t.right(), truck->speed());
        truck->setInputs(pilot.steer, pilot.throttle, 0.f, false);
        // Steps the physics world alone and not the whole engine, so the rest of the frame loop
        // stays out of the comparison.
        world->physicsStep(Time::kFixedStep);
    }
};

// The same bodies in a world of Bullet's own, copied from ours after the settling frames.
struct BareWorld {
    // The order of these members matters. The world uses the four objects above it, and the
    // vehicle and raycaster use the world and the chassis, so each is destroyed before what it
    // depends on.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    btRigidBody* chassis = nullptr;
    std::unique_ptr<hw::WheelRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    // A reference into OurWorld, read at every step, so that world must outlive this one.
    const VehicleController& tune;
    Vec3 com;
    float steerState = 0.f;

    explicit BareWorld(OurWorld& ours) : tune(*ours.truck), com(ours.def.centerOfMass) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);  // as ours: only moving things get new boxes
        btDiscreteDynamicsWorld& src = ours.world->bulletWorld();
        const btRigidBody* ourChassis = ours.world->bulletBody(*ours.truck->getComponent<RigidBody>());
        for (int i = 0; i < src.getNumCollisionObjects(); ++i) {
            // upcast gives null for collision objects that aren't rigid bodies; those are left
            // out.
            const btRigidBody* o = btRigidBody::upcast(src.getCollisionObjectArray()[i]);
            if (!o) continue;
            // Bullet stores the inverse mass: 0.05 gives back a 20 kg prop, and 0 marks a body of
            // no mass, which stays 0.
            const btScalar mass = o->getInvMass() > 0 ? 1 / o->getInvMass() : 0;
            // The collision shape is shared and not copied, hence the const_cast; it stays in use
            // by both worlds. There is no motion state, so the pose comes from
            // m_startWorldTransform.
            btRigidBody::btRigidBodyConstructionInfo info(
                mass, nullptr, const_cast<btCollisionShape*>(o->getCollisionShape()), o->getLocalInertia());
            info.m_startWorldTransform = o->getWorldTransform();
            info.m_friction = o->getFriction();
            info.m_restitution = o->getRestitution();
            info.m_linearDamping = o->getLinearDamping();
            info.m_angularDamping = o->getAngularDamping();
            info.m_linearSleepingThreshold = o->getLinearSleepingThreshold();
            info.m_angularSleepingThreshold = o->getAngularSleepingThreshold();
            auto b = std::make_unique<btRigidBody>(info);
            b->setCollisionFlags(o->getCollisionFlags());
            b->setFlags(o->getFlags());
            b->setAngularFactor(o->getAngularFactor());
            b->setLinearVelocity(o->getLinearVelocity());
            b->setAngularVelocity(o->getAngularVelocity());
            b->setInterpolationWorldTransform(o->getInterpolationWorldTransform());
            const btBroadphaseProxy* h = o->getBroadphaseHandle();
            // The filter group and mask are taken from the source body's broadphase proxy, so the
            // same pairs of bodies are considered for contact.
            world.addRigidBody(b.get(), h->m_collisionFilterGroup, h->m_collisionFilterMask);
            // These follow addRigidBody on purpose: adding a body can overwrite its gravity with
            // the world's and changes the activation state of static ones. forceActivationState is
            // used because setActivationState ignores changes to bodies whose deactivation is
            // disabled.
            b->setGravity(o->getGravity());
            b->forceActivationState(o->getActivationState());
            b->setDeactivationTime(o->getDeactivationTime());
            if (o == ourChassis) chassis = b.get();
            bodies.push_back(std::move(b));
        }
        // Needs the chassis found in the loop above, so it can't run earlier.
        buildVehicle(ours);
    }

    ~BareWorld() {
        // The bodies are members declared after the world and are destroyed before it. Removing
        // them first keeps the world from reaching freed bodies in its own destructor.
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }

    void buildVehicle(const OurWorld& ours) {
        raycaster = std::make_unique<hw::WheelRaycaster>(world, *chassis);
        btRaycastVehicle::btVehicleTuning tuning;
        vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis, raycaster.get());
        // Axis indices for right, up and forward: x, y and z.
        vehicle->setCoordinateSystem(0, 1, 2);
        const float mass = std::max(tune.getComponent<RigidBody>()->mass, 1.f);
        const TruckDef& d = ours.def;
        for (size_t a = 0; a < d.axles.size(); ++a)
            for (int side = 0; side < 2; ++side) {
                // Side 0 is the wheel at negative x. The mount is given from the truck's origin,
                // while Bullet wants it from the body's origin at the centre of mass, so com is
                // subtracted when the wheel is added.
                const Vec3 mount((side == 0 ? -0.5f : 0.5f) * d.trackWidth, d.mountHeight, d.axles[a]);
                btWheelInfo& w =
                    vehicle->addWheel(bt::vec(mount - com), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                      d.suspensionLength, d.wheelRadius, tuning, int(a) < d.steeredAxles);
                w.m_suspensionStiffness = tune.suspensionStiffness;
                w.m_wheelsDampingCompression = tune.suspensionCompression;
                w.m_wheelsDampingRelaxation = tune.suspensionDamping;
                w.m_frictionSlip = tune.frictionSlip;
                w.m_rollInfluence = tune.rollInfluence;
                // Lets one wheel carry up to four times the truck's weight.
                w.m_maxSuspensionForce = mass * 9.81f * 4.f;
                // Bullet takes this limit in centimetres: a suspension length of 0.3 m gives 30,
                // and the smallest value is 5.
                w.m_maxSuspensionTravelCm = std::max(d.suspensionLength, 0.05f) * 100.f;
            }
        vehicle->resetSuspension();
    }

    Vec3 truckPosition() const {
        const btTransform& t = chassis->getWorldTransform();
        // Undoes the centre-of-mass offset, turned with the body, so the pilot and the loop check
        // get the truck's origin and not its centre of mass.
        return bt::vec(t.getOrigin()) - bt::quat(t.getRotation()) * com;
    }

    // The driving our vehicle does for a throttle and a steer, in plain Bullet calls.
    void step(Pilot& pilot) {
        const float dt = float(Time::kFixedStep);
        const btTransform& t = chassis->getWorldTransform();
        const Quat q = bt::quat(t.getRotation());
        const Vec3 fwdDir = q * Vec3(0, 0, 1), right = q * Vec3(1, 0, 0);
        const Vec3 vel = bt::vec(chassis->getLinearVelocity());
        pilot.look(truckPosition(), fwdDir, right, glm::length(vel) * kKmh);
        const float fwd = glm::dot(vel, fwdDir);
        const float top = tune.maxSpeed;
        const float stepMax = tune.steerSpeed * dt;
        // Moves the steering towards the pilot's wish by a limited amount per step. With a
        // steerSpeed of 3 and a step of 1/60 s that is 0.05, so going from straight to full lock
        // takes 20 steps.
        steerState += std::clamp(pilot.steer - steerState, -stepMax, stepMax);
        const float share = std::clamp(std::abs(fwd) * kKmh / top, 0.f, 1.f);
        const float angle =
            steerState * (tune.maxSteerAngle + (tune.highSpeedSteerAngle - tune.maxSteerAngle) * share);
        float drive = pilot.throttle;
        // Drive fades out over the last 5% below top speed: with a top of 80 km/h it is full up to
        // 76, half at 78 and zero from 80. The lower bound of 0.1 keeps the divisor above zero.
        if (drive > 0.f) drive *= std::clamp((top - fwd * kKmh) / std::max(top * 0.05f, 0.1f), 0.f, 1.f);
        // With no drive, a light brake of 4% stands in for rolling resistance, so the truck slows
        // between bursts of throttle.
        const float braking = drive == 0.f ? 0.04f : 0.f;
        const int wheels = vehicle->getNumWheels();
        // Counts two wheels as steered and unpowered, which fits one steered axle. Six wheels
        // leave four, each with a quarter of the force.
        const int powered = wheels - 2;
        for (int n = 0; n < wheels; ++n) {
            const bool steered = vehicle->getWheelInfo(n).m_bIsFrontWheel;
            vehicle->setSteeringValue(steered ? glm::radians(angle) : 0.f, n);
            vehicle->applyEngineForce(steered ? 0.f : tune.engineForce * drive / float(powered), n);
            // Bullet's brake value is an impulse per step, so the force is multiplied by dt; the
            // engine force above is not.
            vehicle->setBrake(braking * tune.brakeForce / float(wheels) * dt, n);
        }
        // The vehicle isn't registered with the world, so it is updated by hand. It goes first, so
        // that its suspension and tyre impulses are part of the step that follows.
        vehicle->updateVehicle(dt);
        // Zero substeps makes Bullet advance once by exactly dt, with no time carried over to the
        // next call.
        world.stepSimulation(dt, 0);
        const btVector3 v = chassis->getLinearVelocity();
        const float flat = std::sqrt(float(v.x() * v.x() + v.z() * v.z())), cap = top / kKmh;
        // Scales only the horizontal velocity back to top speed and keep the vertical part, so
        // falling isn't slowed.
        if (flat > cap) chassis->setLinearVelocity(btVector3(v.x() * cap / flat, v.y(), v.z() * cap / flat));
    }
};

// Works for both worlds through their step() and truckPosition(), so the timed loop, with its
// position check, is the same on each side.
template <typename World> void driveLaps(benchmark::State& state, World& w) {
    Pilot pilot;
    bool left = false;
    int steps = 0;
    for (auto _ : state) {
        w.step(pilot);
        // Once set it stays set, so a truck that strays and comes back still fails the run.
        if (!onTheLoop(w.truckPosition())) left = true;
        ++steps;
    }
    const Vec3 end = w.truckPosition();
    // A nominal figure from cruise speed, not from the path driven: 100 s at 8.33 m/s over a 219.9
    // m circle is about 3.8.
    state.counters["laps"] = double(steps) * Time::kFixedStep * kCruiseKmh / kKmh / (2 * kPi * kLoopRadius);
    state.counters["end_x"] = end.x;
    state.counters["end_z"] = end.z;
    // Reported after the loop, so the run keeps its full step count. RecordingReporter passes over
    // runs marked with an error, which keeps their times out of its lists.
    if (left) state.SkipWithError("the truck left the loop or the ground");
}

void BM_PhysicsStepOurs(benchmark::State& state) {
    // Built before the timed loop, so creating and settling the world isn't measured.
    OurWorld ours;
    driveLaps(state, ours);
}

void BM_PhysicsStepBareBullet(benchmark::State& state) {
    OurWorld ours;  // only to copy from
    // Declared after ours and so destroyed first, since it uses that world's shapes and tuning to
    // the end.
    BareWorld bare(ours);
    driveLaps(state, bare);
}

// Each side several times, in a shuffled order: the machine's speed drifts over seconds.
constexpr int kRepeats = 7;
// A fixed step count makes both sides drive for the same game time. With aggregates only, the
// reporter takes the median it is given.
BENCHMARK(BM_PhysicsStepOurs)->Iterations(kSteps)->Repetitions(kRepeats)->ReportAggregatesOnly(true);
BENCHMARK(BM_PhysicsStepBareBullet)->Iterations(kSteps)->Repetitions(kRepeats)->ReportAggregatesOnly(true);

const bool kGoals = [] {
    bench::interleaveRepetitions();
    // The names repeat the iteration and repetition counts, so they must follow kSteps and
    // kRepeats or the ratio prints as n/a.
    bench::addRatio("physics_step_vs_bare_bullet", "BM_PhysicsStepOurs/iterations:6000/repeats:7",
                    "BM_PhysicsStepBareBullet/iterations:6000/repeats:7");
    return true;
}();

}  // namespace

HW_BENCH_MAIN()
