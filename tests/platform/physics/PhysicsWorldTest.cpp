// Bodies, colliders and contact events on small worlds built in code.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/core/Engine.h"
#include "platform/core/SceneFile.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

// Writes down every contact event its object hears, with the other side's name and tag.
class ContactLog : public Component {
public:
    // The strings are copied out of the other object when the event arrives, so an entry stays
    // readable after that object has been destroyed.
    struct Entry {
        std::string what, other, otherTag;
    };
    std::vector<Entry> entries;
    // Optional reactions, to check that handlers may change the world.
    bool destroyOtherOnEnter = false;
    // Like the other two reactions, this fires on collisions as well as on trigger enters, because
    // both handlers end in react(). Exits only get logged.
    bool destroySelfOnEnter = false;
    bool deactivateOtherOnEnter = false;

    void onTriggerEnter(Collider& other) override {
        // The event is logged before react() runs, so it is counted even when the reaction
        // destroys this component's own object.
        entries.push_back({"enter", other.gameObject().name(), other.gameObject().tag()});
        react(other.gameObject());
    }
    void onTriggerExit(Collider& other) override {
        entries.push_back({"exit", other.gameObject().name(), other.gameObject().tag()});
    }
    void onCollision(const Collision& c) override {
        entries.push_back({"collision", c.gameObject().name(), c.gameObject().tag()});
        react(c.gameObject());
    }
    // Counts entries whose kind matches exactly. The kinds written here are "enter", "exit" and
    // "collision"; a misspelt one simply gives 0.
    int count(const std::string& what) const {
        int n = 0;
        for (const auto& e : entries) n += e.what == what ? 1 : 0;
        return n;
    }

private:
    // The flags are independent and can be combined. The object that owns this log is destroyed
    // last, after the other side has been dealt with.
    void react(GameObject& other) {
        if (destroyOtherOnEnter) engine().destroy(other);
        if (deactivateOtherOnEnter) other.setActive(false);
        if (destroySelfOnEnter) engine().destroy(gameObject());
    }
};

// Shared by the fixture's engine and by the engines some tests build for themselves, so both kinds
// run with persistState off.
EngineConfig config() {
    EngineConfig c;
    c.persistState = false;
    return c;
}

// GoogleTest constructs a new fixture for each test and each parameter value, so no body, contact
// or clock carries over from one case to the next.
class PhysicsTest : public ::testing::Test {
protected:
    // Runs after the engine member has been constructed and before the test body adds a component
    // or loads a scene.
    void SetUp() override { registerPhysicsTypes(); }

    // Here y is the height of the top surface, not of the centre. The slab is 1 m thick, so with y
    // = 0 its centre goes to -0.5 and it spans -1 to 0; a unit box resting on it has its centre at
    // 0.5, the height many tests expect.
    GameObject& ground(float y = 0.f) {
        auto& g = engine.createObject("Ground");
        g.setTag("Ground");
        g.transform().setPosition(Vec3(0, y - 0.5f, 0));
        g.addComponent<BoxCollider>().size = Vec3(200, 1, 200);
        return g;
    }

    // The position is the centre and size is the full extent: the default cube placed at y = 2 has
    // its underside at 1.5. The object belongs to the engine, and the returned reference is good
    // only until the object is destroyed.
    GameObject& box(const std::string& name, const Vec3& at, float mass = 1.f, Vec3 size = Vec3(1.f)) {
        auto& o = engine.createObject(name);
        o.transform().setPosition(at);
        o.addComponent<BoxCollider>().size = size;
        o.addComponent<RigidBody>().mass = mass;
        return o;
    }

    // Makes a trigger without a RigidBody, so it stays where it is put and bodies pass through it.
    // Size is again the full extent: (2, 2, 2) at the origin covers -1 to 1 on each axis.
    GameObject& trigger(const std::string& name, const Vec3& at, const Vec3& size) {
        auto& o = engine.createObject(name);
        o.transform().setPosition(at);
        auto& c = o.addComponent<BoxCollider>();
        c.size = size;
        c.isTrigger = true;
        return o;
    }

    PhysicsWorld& world() { return engine.system<PhysicsWorld>(); }

    Engine engine{config()};
};

// How a thing crosses a trigger box that sits at the origin.
enum class Crossing { DynamicBody, KinematicMovedByCode, KinematicSwept, CharacterMover };

// GoogleTest finds this overload by argument-dependent lookup and uses it to show the parameter in
// its messages.
void PrintTo(Crossing c, std::ostream* os) {
    // Indexed by the enumerator's value, so the names must stay in the order of the enum; a new
    // enumerator needs an entry here too.
    constexpr const char* kNames[] = {"DynamicBody", "KinematicMovedByCode", "KinematicSwept",
                                      "CharacterMover"};
    *os << kNames[int(c)];
}

class TriggerCrossing : public PhysicsTest, public ::testing::WithParamInterface<Crossing> {};

TEST_P(TriggerCrossing, EntersAndLeavesExactlyOncePerCrossing) {
    auto& trigger = this->trigger("Gate", Vec3(0.f), Vec3(2, 2, 2));
    trigger.setTag("CheckPoint");
    // Both sides carry a log, since a crossing must be reported to the trigger and to the thing
    // that crosses it.
    auto& gateLog = trigger.addComponent<ContactLog>();

    auto& mover = engine.createObject("Mover");
    mover.setTag("Player");
    mover.transform().setPosition(Vec3(-6, 0, 0));
    auto& moverLog = mover.addComponent<ContactLog>();
    // Just one of these two pointers gets set, depending on the parameter. The switch in the frame
    // loop uses only the pointer that belongs to its own case.
    RigidBody* rb = nullptr;
    CharacterMover* cm = nullptr;
    if (GetParam() == Crossing::CharacterMover) {
        cm = &mover.addComponent<CharacterMover>();
        cm->radius = 0.4f;
        cm->height = 1.6f;
    } else {
        mover.addComponent<SphereCollider>().radius = 0.4f;
        rb = &mover.addComponent<RigidBody>();
        // Without gravity the mover stays at y = 0, level with the gate, so the path is a straight
        // line along x and there is no need for a ground.
        rb->useGravity = false;
        rb->isKinematic = GetParam() != Crossing::DynamicBody;
        if (GetParam() == Crossing::DynamicBody) rb->setVelocity(Vec3(4, 0, 0));
    }

    // Across and back again: two crossings, 6 m each way at 4 m/s.
    const float speed = 4.f;
    // Each half is 180 frames of 4/60 m, which is 12 m: the mover goes from x = -6 to +6, right
    // through the gate at -1 to 1, and then returns to -6.
    for (int frame = 0; frame < 360; ++frame) {
        const float dir = frame < 180 ? 1.f : -1.f;
        const Vec3 step(dir * speed / 60.f, 0, 0);
        switch (GetParam()) {
            case Crossing::DynamicBody:
                // The dynamic body coasts on the velocity it was given before the loop, so it
                // needs code only once, at the turning point.
                if (frame == 180) rb->setVelocity(Vec3(-speed, 0, 0));
                break;
            // Writes the transform directly and tells physics nothing; the world has to notice the
            // new position by itself when the engine steps.
            case Crossing::KinematicMovedByCode: mover.transform().translate(step, Space::World); break;
            // The target is absolute, so it is worked out anew each frame from where the mover
            // stands now.
            case Crossing::KinematicSwept: rb->movePosition(mover.transform().position() + step); break;
            case Crossing::CharacterMover: cm->move(step); break;
        }
        engine.step();
    }
    // The tolerance allows for the dynamic body, whose turn depends on when physics steps fall
    // relative to frames.
    EXPECT_NEAR(mover.transform().position().x, -6.f, 0.5f);
    for (const ContactLog* log : {&gateLog, &moverLog}) {
        EXPECT_EQ(log->count("enter"), 2) << log->gameObject().name();
        EXPECT_EQ(log->count("exit"), 2) << log->gameObject().name();
        // An ASSERT rather than an EXPECT, because the lines below index into the entries and must
        // not run on a shorter list.
        ASSERT_EQ(log->entries.size(), 4u);
        EXPECT_EQ(log->entries[0].what, "enter");
        EXPECT_EQ(log->entries[1].what, "exit");
    }
    EXPECT_EQ(gateLog.entries[0].otherTag, "Player");
    EXPECT_EQ(moverLog.entries[0].otherTag, "CheckPoint");
}

INSTANTIATE_TEST_SUITE_P(Movers, TriggerCrossing,
                         ::testing::Values(Crossing::DynamicBody, Crossing::KinematicMovedByCode,
                                           Crossing::KinematicSwept, Crossing::CharacterMover));

// A collision is reported when the touch begins, not for each step it lasts: the crate lies on the
// ground for much of the 180 frames, yet both logs must hold a single entry.
TEST_F(PhysicsTest, CollisionReachesBothSidesOnceWithTheOthersTag) {
    auto& g = ground();
    // Replaces the "Ground" tag set by the helper, so the check below shows that the tag is read
    // from the object and is not confused with its name.
    g.setTag("Hit");
    auto& groundLog = g.addComponent<ContactLog>();
    auto& b = box("Crate", Vec3(0, 2, 0));
    b.setTag("rbobject");
    auto& crateLog = b.addComponent<ContactLog>();
    engine.runFrames(180);  // falls, lands, rests

    ASSERT_EQ(crateLog.count("collision"), 1);
    EXPECT_EQ(crateLog.entries[0].otherTag, "Hit");
    EXPECT_EQ(crateLog.entries[0].other, "Ground");
    ASSERT_EQ(groundLog.count("collision"), 1);
    EXPECT_EQ(groundLog.entries[0].otherTag, "rbobject");
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, CollisionCarriesContactAndRelativeVelocity) {
    ground();
    // Keeps the first collision only. A later bounce would arrive with a much smaller velocity and
    // overwrite the values of the landing.
    struct Probe : Component {
        Collision seen;
        bool got = false;
        void onCollision(const Collision& c) override {
            // The comma expression puts both assignments under the one condition; got is set
            // together with the copy.
            if (!got) seen = c, got = true;
        }
    };
    // The underside starts at 4.5 m. At 9.81 m/s² that fall ends near 9.4 m/s, well past the 5 m/s
    // asked for below.
    auto& b = box("Ball", Vec3(0, 5, 0));
    auto& probe = b.addComponent<Probe>();
    engine.runFrames(120);
    ASSERT_TRUE(probe.got);
    EXPECT_NEAR(probe.seen.point.y, 0.f, 0.25f);
    EXPECT_GT(probe.seen.normal.y, 0.9f);            // from the ground towards the box
    EXPECT_LT(probe.seen.relativeVelocity.y, -5.f);  // the box was falling onto it
    EXPECT_EQ(probe.seen.rigidBody, nullptr);        // static ground
}

// Each force mode on a 2 kg body in empty space, for one step: the change of velocity, and
// nothing more afterwards.
struct ForceCase {
    // The modes differ in whether the body's mass and the length of the step enter into the
    // result, which is why each case carries its own expected velocity.
    ForceMode mode;
    Vec3 amount;
    // Expected velocity for a 2 kg body and a 0.02 s physics step; changing either in the test
    // means recalculating these values. Only x is compared with it, while y is expected to stay at
    // 0.
    Vec3 velocityAfter;
};

void PrintTo(const ForceCase& c, std::ostream* os) {
    *os << "mode " << int(c.mode) << ", amount (" << c.amount.x << ", " << c.amount.y << ", " << c.amount.z
        << ")";
}

class ForceModes : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, PushOnceThenCoast) {
    auto& b = box("Body", Vec3(0, 10, 0), 2.f);
    auto& rb = test::require<RigidBody>(b);
    rb.useGravity = false;
    engine.step();  // the body exists
    rb.addForce(GetParam().amount, GetParam().mode);
    // 30 frames of 1/60 s make half a second, about 25 physics steps. A force that was not cleared
    // after its first step would show clearly: 2 m/s per step would add up to about 50 instead of
    // staying at 2.
    engine.runFrames(30);
    const Vec3 v = rb.velocity();
    EXPECT_NEAR(v.x, GetParam().velocityAfter.x, 1e-3f);
    EXPECT_NEAR(v.y, 0.f, 1e-4f);
    EXPECT_GT(b.transform().position().x, 0.f);
}

// Worked out for the other modes: acceleration ignores mass, 100 × 0.02 = 2; an impulse is divided
// by mass but not scaled by time, 6 / 2 = 3; a velocity change is taken as it is.
INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModes,
    ::testing::Values(ForceCase{ForceMode::Force, {200, 0, 0}, {2, 0, 0}},  // 200 N × 0.02 s / 2 kg
                      ForceCase{ForceMode::Acceleration, {100, 0, 0}, {2, 0, 0}},
                      ForceCase{ForceMode::Impulse, {6, 0, 0}, {3, 0, 0}},
                      ForceCase{ForceMode::VelocityChange, {3, 0, 0}, {3, 0, 0}}));

TEST_F(PhysicsTest, ForceOnABodyAddedInsideATriggerHandlerPushesIt) {
    // A loose prop sits in a trigger; the handler gives it a body and pushes it, the way a
    // truck knocks props out of the way.
    struct Knock : Component {
        // The body is created, pushed and its collider made solid inside one event callback,
        // before physics has had a step with the new body. The force must be kept until that step,
        // not dropped.
        void onTriggerEnter(Collider& other) override {
            GameObject& prop = other.gameObject();
            auto& rb = prop.addComponent<RigidBody>();
            rb.useGravity = false;
            rb.addForce(Vec3(0, 0, 200));
            other.isTrigger = false;
        }
    };
    auto& prop = engine.createObject("Prop");
    prop.addComponent<BoxCollider>().isTrigger = true;
    auto& pusher = box("Truck", Vec3(0, 0, -3));
    // Being kinematic, the truck goes where code puts it and is not thrown back by the prop once
    // that turns solid.
    test::require<RigidBody>(pusher).isKinematic = true;
    pusher.addComponent<Knock>();
    // Gives physics a step with the truck still clear of the prop, so the overlap begins with the
    // move below.
    engine.step();
    // The unit truck now covers z from -1 to 0 and so reaches into the prop, which is centred on
    // the origin.
    pusher.transform().setPosition(Vec3(0, 0, -0.5f));
    engine.runFrames(30);
    // One 0.02 s step of 200 N gives 4 m/s at a mass of 1, the value expected here with the mass
    // left at its default.
    EXPECT_NEAR(test::require<RigidBody>(prop).velocity().z, 200.f * 0.02f, 0.2f);
    EXPECT_GT(prop.transform().position().z, 0.5f);
}

TEST_F(PhysicsTest, KinematicBodyIgnoresGravityAndForcesButFollowsCode) {
    ground();
    auto& k = box("Platform", Vec3(0, 3, 0));
    auto& rb = test::require<RigidBody>(k);
    rb.isKinematic = true;
    // Long enough for gravity to show if it acted on the body; the height is checked together with
    // the effect of the forces below.
    engine.runFrames(30);
    rb.addForce(Vec3(1000, 0, 0));
    rb.addForce(Vec3(0, 50, 0), ForceMode::Impulse);
    engine.runFrames(60);
    // Compared exactly: physics must leave the transform of a kinematic body alone, not merely
    // bring it back close to where it was.
    EXPECT_EQ(k.transform().position(), Vec3(0, 3, 0));

    k.transform().setPosition(Vec3(20, 3, 0));
    // The move reaches the collision world during a step, so the rays are cast only after one.
    engine.step();
    auto hit = world().raycast(Vec3(20, 10, 0), Vec3(0, -1, 0), 20.f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->gameObject(), &k);
    EXPECT_NEAR(hit->point.y, 3.5f, 1e-3f);
    // The second ray goes down through the old place. It must reach the ground, which shows that
    // no shape was left behind there.
    auto old = world().raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 20.f);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->gameObject().name(), "Ground");
}

TEST_F(PhysicsTest, SweptKinematicBodyPushesDynamicOnes) {
    ground();
    // The wall is 0.5 m thick, 2 m high and 4 m wide in z. With its centre at y = 1 it stands on
    // the ground, and it is broad enough to keep the crate from slipping round it.
    auto& wall = box("Wall", Vec3(-3, 1, 0), 1.f, Vec3(0.5f, 2, 4));
    auto& rb = test::require<RigidBody>(wall);
    rb.isKinematic = true;
    auto& crate = box("Crate", Vec3(0, 0.5f, 0), 50.f);
    engine.runFrames(30);
    // Taken after the settling frames, so the wall's path starts from x = -3 at t = 0.
    const double start = engine.time().time();
    for (int i = 0; i < 120; ++i) {
        // Where the wall should be by the end of this frame: 2 m/s from x = -3.
        const float t = float(engine.time().time() - start) + 1.f / 60.f;
        // The target comes from the engine's clock, not from adding up steps, so rounding errors
        // do not build up. Over 120 frames it covers 4 m, from -3 to 1.
        rb.movePosition(Vec3(-3.f + 2.f * t, 1, 0));
        engine.step();
    }
    EXPECT_NEAR(wall.transform().position().x, 1.f, 1e-3f);
    // The wall ends with its front face at 1.25, and the crate's centre is 0.5 m further on, at
    // about 1.75. The lower bound leaves room for contact softness and some turning.
    EXPECT_GT(crate.transform().position().x, 1.2f);
}

TEST_F(PhysicsTest, NothingMovesAtTimeScaleZero) {
    ground();
    auto& falling = box("Falling", Vec3(0, 10, 0));
    auto& sliding = box("Sliding", Vec3(5, 0.5f, 0));
    engine.runFrames(10);
    // Gives the second box a speed of its own, so the pause is tested on a body moving by velocity
    // as well as on one falling under gravity.
    test::require<RigidBody>(sliding).setVelocity(Vec3(3, 0, 0));
    // Copies, not references, since they are compared with the same transforms after the engine
    // has run on.
    const Vec3 a = falling.transform().position(), b = sliding.transform().position();
    const uint64_t steps = world().stepCount();
    engine.time().setTimeScale(0.f);
    engine.runFrames(120);
    EXPECT_EQ(falling.transform().position(), a);
    EXPECT_EQ(sliding.transform().position(), b);
    // Shows that no physics step was taken at all, which is stronger than bodies merely looking
    // still.
    EXPECT_EQ(world().stepCount(), steps);
    engine.time().setTimeScale(1.f);
    // Both bodies must carry on from where they stopped, which for the sliding one means its
    // velocity survived the pause.
    engine.runFrames(10);
    EXPECT_LT(falling.transform().position().y, a.y);
    EXPECT_GT(sliding.transform().position().x, b.x);
}

TEST_F(PhysicsTest, BodyFollowsItsObjectWhenCodeTeleportsIt) {
    ground();
    auto& truck = box("Truck", Vec3(0, 0.5f, 0), 100.f);
    auto& rb = test::require<RigidBody>(truck);
    engine.runFrames(60);
    // The truck is moving when it is teleported, so a leftover simulated position would be easy to
    // tell from the new one.
    rb.setVelocity(Vec3(0, 0, 5));
    engine.step();
    const Quat turned = quatFromEuler(Vec3(0, 90, 0));
    truck.transform().setPositionAndRotation(Vec3(50, 0.5f, -30), turned);
    // Two frames at 5 m/s drift by about 0.17 m, inside the 0.5 m tolerance of the checks below.
    engine.runFrames(2);
    const Vec3 p = truck.transform().position();
    EXPECT_NEAR(p.x, 50.f, 0.5f);
    EXPECT_NEAR(p.z, -30.f, 0.5f);
    // A yaw of 90 degrees turns the forward axis onto the x axis. The absolute value accepts
    // either direction along it.
    EXPECT_GT(std::abs(glm::dot(truck.transform().forward(), Vec3(1, 0, 0))), 0.99f);
    // The transform could be right while the shape stayed behind, so a ray confirms that the
    // collider itself has moved.
    auto hit = world().raycast(Vec3(50, 5, -30), Vec3(0, -1, 0), 10.f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->gameObject(), &truck);
}

TEST_F(PhysicsTest, ChildColliderBelongsToTheParentBodyAndBothObjectsHear) {
    ground();
    trigger("Zone", Vec3(0, 0.5f, 6), Vec3(4, 2, 2));

    auto& body = engine.createObject("Body");
    body.transform().setPosition(Vec3(0, 1, 0));
    auto& rb = body.addComponent<RigidBody>();
    rb.useGravity = false;
    auto& bodyLog = body.addComponent<ContactLog>();
    auto& child = engine.createObject("Bumper", &body);
    child.transform().setLocalPosition(Vec3(0, 0, 2));
    // The bumper covers z from 1.75 to 2.25 and the zone from 5 to 7. At 2 m/s for 2 s the body
    // moves 4 m, so the bumper ends at 5.75 to 6.25, still inside: one enter is due and no exit.
    child.addComponent<BoxCollider>().size = Vec3(1, 0.5f, 0.5f);
    auto& childLog = child.addComponent<ContactLog>();
    engine.step();
    rb.setVelocity(Vec3(0, 0, 2));
    engine.runFrames(120);  // the bumper reaches the zone; the body's own object has no collider

    EXPECT_EQ(childLog.count("enter"), 1);
    // The body's own object has no collider, but it owns the body that the child's collider is
    // part of, so it hears the event too.
    EXPECT_EQ(bodyLog.count("enter"), 1);
    EXPECT_EQ(test::require<BoxCollider>(child).attachedRigidBody(), &rb);
}

// Handlers that destroy or switch off objects in the middle of the event list.
enum class Reaction { DestroyOther, DestroySelf, DeactivateOther };

void PrintTo(Reaction r, std::ostream* os) {
    // Looked up by enumerator value, so the order must match the enum.
    constexpr const char* kNames[] = {"DestroyOther", "DestroySelf", "DeactivateOther"};
    *os << kNames[int(r)];
}

class HandlerChangesWorld : public PhysicsTest, public ::testing::WithParamInterface<Reaction> {};

TEST_P(HandlerChangesWorld, LaterEventsAndStepsStaySafe) {
    auto& g = ground();
    auto& groundLog = g.addComponent<ContactLog>();
    // Three crates land in the same step, each also passing a trigger that reacts.
    auto& zone = trigger("Zone", Vec3(0, 0.5f, 0), Vec3(20, 1, 4));
    // The zone reaches from the ground up to y = 1, and the crates start with their undersides at
    // 1.5. They therefore meet the zone after half a metre, before they can touch the ground.
    auto& zoneLog = zone.addComponent<ContactLog>();
    // A Ref tests false once its component is gone, where a raw pointer would dangle after a crate
    // is destroyed.
    std::vector<Ref<ContactLog>> crateLogs;
    for (int i = 0; i < 3; ++i) {
        auto& c = box("Crate" + std::to_string(i), Vec3(float(i) * 3 - 3, 2, 0));
        auto& log = c.addComponent<ContactLog>();
        // In this case each crate reacts for itself; in the other two it is the zone that reacts
        // to the crates.
        log.destroySelfOnEnter = GetParam() == Reaction::DestroySelf;
        crateLogs.emplace_back(&log);
    }
    zoneLog.destroyOtherOnEnter = GetParam() == Reaction::DestroyOther;
    zoneLog.deactivateOtherOnEnter = GetParam() == Reaction::DeactivateOther;
    engine.runFrames(180);

    // Every crate was taken out at its first contact with the zone: none reached the ground,
    // and no component heard anything after its object went away.
    switch (GetParam()) {
        case Reaction::DestroyOther:
            EXPECT_EQ(zoneLog.count("enter"), 3);
            // A destroyed object leaves without an exit event, unlike one that is merely switched
            // off.
            EXPECT_EQ(zoneLog.count("exit"), 0);
            break;
        case Reaction::DeactivateOther:
            EXPECT_EQ(zoneLog.count("enter"), 3);
            EXPECT_EQ(zoneLog.count("exit"), 3);  // switched-off colliders leave
            break;
        // An upper bound only: it leaves open whether the zone still hears of a crate that has
        // already destroyed itself in its own handler.
        case Reaction::DestroySelf: EXPECT_LE(zoneLog.count("enter"), 3); break;
    }
    for (const Ref<ContactLog>& log : crateLogs) {
        // Logs of destroyed crates are skipped. With DeactivateOther the crates still exist, so
        // there the check does apply.
        if (log) {
            EXPECT_EQ(log->count("collision"), 0);
        }
    }
    EXPECT_EQ(groundLog.count("collision"), 0);
    // The world goes on: a new crate still lands.
    auto& late = box("Late", Vec3(8, 2, 8));
    engine.runFrames(120);
    // The late crate falls at z = 8, outside the zone's -2 to 2, so no reaction touches it and it
    // can come to rest.
    EXPECT_NEAR(late.transform().position().y, 0.5f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Reactions, HandlerChangesWorld,
                         ::testing::Values(Reaction::DestroyOther, Reaction::DestroySelf,
                                           Reaction::DeactivateOther));

TEST_F(PhysicsTest, SameInputsGiveTheSameRun) {
    auto run = [] {
        // A new engine for each run, so both start from the same random state and an empty world.
        Engine e(config());
        auto& g = e.createObject("Ground");
        g.transform().setPosition(Vec3(0, -0.5f, 0));
        g.addComponent<BoxCollider>().size = Vec3(100, 1, 100);
        std::vector<GameObject*> crates;
        for (int i = 0; i < 30; ++i) {
            auto& c = e.createObject("Crate");
            // Drawn in two separate statements to fix their order. As arguments of one call they
            // could be evaluated in either order, and compilers could differ.
            const float x = e.random().range(-2.f, 2.f);
            const float z = e.random().range(-2.f, 2.f);
            // The crates are 0.5 m high, turned only about the vertical axis and spaced 0.6 m
            // apart, so none overlap at the start. They then fall into a pile, where small
            // differences in contact order would grow.
            c.transform().setPositionAndRotation(Vec3(x, 1.f + float(i) * 0.6f, z),
                                                 quatFromEuler(Vec3(0, float(i * 17), 0)));
            c.addComponent<BoxCollider>().size = Vec3(0.5f);
            c.addComponent<RigidBody>().mass = 5;
            crates.push_back(&c);
        }
        e.runFrames(240);
        std::vector<Vec3> out;
        // Positions are copied out while the engine is alive; the crate pointers die with it when
        // the lambda returns.
        for (GameObject* c : crates) out.push_back(c->transform().position());
        return out;
    };
    // Compared exactly, without a tolerance, because one differing bit already means the run
    // depends on something other than its inputs.
    EXPECT_EQ(run(), run());
}

TEST_F(PhysicsTest, MeshAndPrimitiveGroundsCarryBodies) {
    struct Case {
        const char* name;
        std::function<void(MeshCollider&)> shape;
    };
    const std::vector<Case> cases = {
        {"plane primitive", [](MeshCollider& m) { m.setPrimitive(PrimitiveShape::Plane, Vec3(20, 1, 20)); }},
        {"box primitive", [](MeshCollider& m) { m.setPrimitive(PrimitiveShape::Box, Vec3(20, 0.2f, 20)); }},
        {"triangles",
         [](MeshCollider& m) {
             // Two triangles make one 20 m square. The order of the indices makes both face up:
             // for 0, 2, 1 the cross product of the edges points along +y, and likewise for 0, 3,
             // 2.
             m.setMesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2});
         }},
    };
    for (const Case& c : cases) {
        // Hides the fixture's engine, so each kind of ground is tested in a world of its own.
        Engine e(config());
        auto& g = e.createObject("Ground");
        c.shape(g.addComponent<MeshCollider>());
        auto& b = e.createObject("Ball");
        // With x equal to z the ball comes down on the diagonal that the two triangles share, the
        // place where a gap between them would let it through.
        b.transform().setPosition(Vec3(1, 3, 1));
        b.addComponent<SphereCollider>().radius = 0.5f;
        b.addComponent<RigidBody>();
        e.runFrames(180);
        // Comparing with a std::string compares the text, not the pointers. The box is 0.2 m thick
        // about y = 0, so its top is at 0.1 and the ball rests at 0.6 rather than 0.5.
        const float top = c.name == std::string("box primitive") ? 0.1f : 0.f;
        EXPECT_NEAR(b.transform().position().y, top + 0.5f, 0.06f) << c.name;
    }
}

TEST_F(PhysicsTest, SceneFileBuildsBodiesAndTriggers) {
    const char* scene = R"({ "name": "T", "objects": [
        { "name": "Ground", "position": [0, -0.5, 0],
          "components": [ { "type": "BoxCollider", "fields": { "size": [50, 1, 50] } } ] },
        { "name": "Gate", "tag": "CheckPoint", "position": [0, 3, 0],
          "components": [ { "type": "BoxCollider", "fields": { "size": [4, 2, 1], "isTrigger": true } } ] },
        { "name": "Ball", "position": [0, 6, 0],
          "components": [ { "type": "SphereCollider", "fields": { "radius": 0.5 } },
                          { "type": "RigidBody", "fields": { "mass": 3, "drag": 0.1 } } ] } ] })";
    std::string error;
    ASSERT_TRUE(loadSceneText(engine, scene, error)) << error;
    GameObject* ball = engine.find("Ball");
    ASSERT_TRUE(ball);
    // Added after loading but before the first step, so the log misses none of the ball's events.
    auto& log = ball->addComponent<ContactLog>();
    engine.runFrames(180);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
    // The checks below need three entries; further ones, such as from a bounce, are allowed.
    ASSERT_GE(log.entries.size(), 3u);
    // The gate covers y from 2 to 4 and the ball has a radius of 0.5. Falling from 6, its centre
    // enters at 4.5, leaves at 1.5 and lands at 0.5, which fixes the order of the three events.
    EXPECT_EQ(log.entries[0].what, "enter");
    EXPECT_EQ(log.entries[1].what, "exit");
    EXPECT_EQ(log.entries[2].what, "collision");
}

// Static scenery is built once; moves still reach physics, and clearing the flag brings
// shape changes and new bodies back (a knocked prop).
TEST_F(PhysicsTest, StaticSceneryFollowsMovesAndComesLooseWhenTheFlagIsCleared) {
    ground();
    auto& post = engine.createObject("Post");
    post.setStatic(true);
    post.transform().setPosition(Vec3(5, 1, 0));
    auto& collider = post.addComponent<BoxCollider>();
    collider.size = Vec3(1, 2, 1);
    engine.step();
    // Casts straight down from y = 10, so it reports the topmost thing at that x: the post where
    // it stands, otherwise the ground.
    auto hitAt = [&](float x) { return world().raycast(Vec3(x, 10, 0), Vec3(0, -1, 0), 20.f); };
    ASSERT_TRUE(hitAt(5));
    EXPECT_EQ(&hitAt(5)->gameObject(), &post);

    post.transform().setPosition(Vec3(-5, 1, 0));
    engine.step();
    ASSERT_TRUE(hitAt(-5));
    EXPECT_EQ(&hitAt(-5)->gameObject(), &post);
    EXPECT_EQ(hitAt(5)->gameObject().name(), "Ground");

    // The flag is cleared before the resize and before the body is added, since both changes are
    // meant to reach physics from here on.
    post.setStatic(false);
    // The post is now 6 m high about a centre at y = 1, so it reaches 2 m into the ground and has
    // to be pushed up as a body.
    collider.size = Vec3(1, 6, 1);
    auto& body = post.addComponent<RigidBody>();
    body.mass = 5.f;
    engine.step();
    ASSERT_TRUE(hitAt(-5));
    // Measured from the post's current position, because the body may already have moved in this
    // step. Half of the new 6 m height is 3; the old size would give 1.
    EXPECT_NEAR(hitAt(-5)->point.y - post.transform().position().y, 3.f, 0.05f) << "the new size is used";
    engine.runFrames(60);
    // Standing on the ground, the 6 m post has its centre at about 3. A higher value would mean it
    // was thrown up out of the overlap.
    EXPECT_LT(post.transform().position().y, 3.1f) << "the loose post settles on the ground as a body";
}

// Which body a collider belongs to follows the tree: a body added above it, the collider
// moved under a body or away from one, the body switched off or destroyed.
struct OwnerChange {
    // Also becomes the last part of the test's name, so it must be unique in the list and made of
    // letters, digits or underscores, as GoogleTest requires.
    const char* name;
    bool childAtStart;  // the collider starts under the cart (else as a root of its own)
    bool bodyAtStart;   // the cart starts with its body
    bool memberAfter;   // the collider is part of the cart's body after the change
    // Called between two short runs of frames, so physics has settled into the starting
    // arrangement before the change and gets time to take it up afterwards.
    std::function<void(Engine&, GameObject& cart, GameObject& bumper)> change;
};

class ColliderOwner : public PhysicsTest, public ::testing::WithParamInterface<OwnerChange> {};

TEST_P(ColliderOwner, FollowsTheTreeAndTheBodies) {
    const OwnerChange& p = GetParam();
    auto& cart = engine.createObject("Cart");
    cart.transform().setPosition(Vec3(0, 5, 0));
    if (p.bodyAtStart) cart.addComponent<RigidBody>().useGravity = false;
    auto& bumper = engine.createObject("Bumper", p.childAtStart ? &cart : nullptr);
    // A world position, so the bumper starts at the same place whether or not the cart is its
    // parent.
    bumper.transform().setPosition(Vec3(0, 5, 2));
    auto& collider = bumper.addComponent<BoxCollider>();
    engine.runFrames(3);
    const bool memberBefore = p.childAtStart && p.bodyAtStart;
    // A collider that is part of a body has no Bullet object of its own, so a null result stands
    // for membership. One without a body gets a static object.
    EXPECT_EQ(world().bulletObject(collider) == nullptr, memberBefore) << "standalone objects are static";

    p.change(engine, cart, bumper);
    engine.runFrames(3);
    EXPECT_EQ(world().bulletObject(collider) == nullptr, p.memberAfter);
    EXPECT_EQ(collider.attachedRigidBody() != nullptr, p.memberAfter);
    // A member moves with the body; static geometry stays where it is.
    if (auto* rb = cart.getComponent<RigidBody>(); rb && rb->isActiveAndEnabled())
        rb->setVelocity(Vec3(4, 0, 0));
    const Vec3 at = bumper.transform().position();
    engine.runFrames(30);
    // 30 frames at 4 m/s carry a member 2 m, so a threshold of 1 m separates moving from standing
    // still.
    EXPECT_EQ(bumper.transform().position().x > at.x + 1.f, p.memberAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ColliderOwner,
    testing::Values(OwnerChange{"BodyAddedAbove", true, false, true,
                                [](Engine&, GameObject& cart, GameObject&) {
                                    cart.addComponent<RigidBody>().useGravity = false;
                                }},
                    OwnerChange{
                        "MovedUnderABody", false, true, true,
                        [](Engine&, GameObject& cart, GameObject& bumper) { bumper.setParent(&cart); }},
                    OwnerChange{"MovedAwayFromItsBody", true, true, false,
                                [](Engine&, GameObject&, GameObject& bumper) { bumper.setParent(nullptr); }},
                    OwnerChange{"BodySwitchedOff", true, true, false,
                                [](Engine&, GameObject& cart, GameObject&) {
                                    test::require<RigidBody>(cart).setEnabled(false);
                                }},
                    OwnerChange{"BodyDestroyed", true, true, false,
                                [](Engine& e, GameObject& cart, GameObject&) {
                                    e.destroy(test::require<RigidBody>(cart));
                                }},
                    OwnerChange{"BodySwitchedBackOn", true, true, true,
                                [](Engine& e, GameObject& cart, GameObject&) {
                                    test::require<RigidBody>(cart).setEnabled(false);
                                    // The step in between lets physics act on the switched-off
                                    // state. Without it the two calls could cancel out before
                                    // anything was taken apart.
                                    e.step();
                                    test::require<RigidBody>(cart).setEnabled(true);
                                }}),
    [](const ::testing::TestParamInfo<OwnerChange>& p) { return std::string(p.param.name); });

// A crate dropped on the ground inside a trigger zone, each of the two with a contact log.
class CrateInZoneTest : public PhysicsTest {
protected:
    // Holds references to things the engine owns, so copying it or unpacking it with a structured
    // binding still refers to the same objects.
    struct CrateInZone {
        GameObject& zone;
        ContactLog& zoneLog;
        ContactLog& crateLog;
        RigidBody& body;
    };
    // The zone covers y from 0 to 2 and the crate's underside starts at 0.1, so the crate is
    // inside from the start and has only a short drop. The caller must add the ground, or the
    // crate falls out of the zone.
    CrateInZone crateInZone() {
        auto& zone = trigger("Zone", Vec3(0, 1, 0), Vec3(4, 2, 4));
        auto& zoneLog = zone.addComponent<ContactLog>();
        auto& crate = box("Crate", Vec3(0, 0.6f, 0), 5.f);
        return {zone, zoneLog, crate.addComponent<ContactLog>(), test::require<RigidBody>(crate)};
    }
};

// A box that comes to rest inside a trigger and on the ground falls asleep: while it sleeps
// it stays inside and on the ground (no leave, no second touch); pushed out, it leaves once.
TEST_F(CrateInZoneTest, ContactsOfSleepingBodiesStandUntilTheyMoveAgain) {
    ground();
    auto [zone, zoneLog, crateLog, rb] = crateInZone();
    bool slept = false;
    // The limit of 600 frames, 10 s, turns a crate that does not fall asleep into a failed test
    // rather than an endless loop.
    for (int i = 0; i < 600 && !slept; ++i) {
        engine.step();
        const btRigidBody* bullet = world().bulletBody(rb);
        // The null check covers frames in which the Bullet body has not been built.
        slept = bullet && !bullet->isActive();
    }
    ASSERT_TRUE(slept) << "the crate should fall asleep at rest";
    engine.runFrames(300);
    EXPECT_FALSE(world().bulletBody(rb)->isActive());
    EXPECT_EQ(zoneLog.count("enter"), 1);
    EXPECT_EQ(zoneLog.count("exit"), 0);
    EXPECT_EQ(crateLog.count("collision"), 1) << "one touch of the ground, however many points";

    // Setting a velocity must also wake the body, or the crate would stay where it is. It has to
    // travel 2.5 m to clear the zone: 2 m to the edge and its own half width.
    rb.setVelocity(Vec3(8, 0, 0));
    engine.runFrames(90);
    EXPECT_EQ(zoneLog.count("exit"), 1);
    EXPECT_EQ(zoneLog.count("enter"), 1);
}

// What a sleeping crate rests against (inside a trigger, on the ground) goes while the crate
// sleeps on: code moves it off or switches its collider off. Bullet drops the pair's manifold
// without waking the crate, and the contact ends then, not whenever the crate moves again.
struct PartnerGoes {
    const char* name;
    bool zone;  // the trigger goes, else the ground
    // May run the engine itself, as the two ground cases do in order to put a pause between taking
    // the ground away and bringing it back.
    std::function<void(Engine&, GameObject&)> go;
};

void PrintTo(const PartnerGoes& p, std::ostream* os) { *os << p.name; }

class RestingPartner : public CrateInZoneTest, public ::testing::WithParamInterface<PartnerGoes> {};

TEST_P(RestingPartner, LeavesWhileTheCrateSleeps) {
    auto& g = ground();
    auto [zone, zoneLog, crateLog, rb] = crateInZone();
    // Looks the Bullet body up again on each call instead of holding a pointer across steps.
    auto asleep = [&] {
        const btRigidBody* bullet = world().bulletBody(rb);
        return bullet && !bullet->isActive();
    };
    for (int i = 0; i < 600 && !asleep(); ++i) engine.step();
    ASSERT_TRUE(asleep()) << "the crate should fall asleep at rest";
    // The starting counts are pinned down here, so the totals at the end can only come from what
    // happens after the partner goes.
    ASSERT_EQ(zoneLog.count("enter"), 1);
    ASSERT_EQ(crateLog.count("collision"), 1);

    GetParam().go(engine, GetParam().zone ? zone : g);
    engine.runFrames(30);
    // The crate must still be asleep, which shows that the exit was reported without it being
    // simulated again.
    EXPECT_TRUE(asleep()) << "nothing woke the crate";
    if (GetParam().zone) {
        EXPECT_EQ(zoneLog.count("exit"), 1);
        EXPECT_EQ(crateLog.count("exit"), 1);
    } else {
        // The ground back where it was, the crate touches it afresh once it moves.
        rb.wakeUp();
        engine.runFrames(30);
        // The count goes from 1 to 2 only if the first contact was really closed while the crate
        // slept. Had it been kept, the touch after waking would count as the same one.
        EXPECT_EQ(crateLog.count("collision"), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RestingPartner,
    ::testing::Values(PartnerGoes{"ZoneMovedOff", true,
                                  [](Engine&, GameObject& o) { o.transform().setPosition(Vec3(50, 1, 0)); }},
                      PartnerGoes{
                          "ZoneSwitchedOff", true,
                          [](Engine&, GameObject& o) { test::require<BoxCollider>(o).setEnabled(false); }},
                      PartnerGoes{"GroundMovedOffAndBack", false,
                                  [](Engine& e, GameObject& o) {
                                      const Vec3 at = o.transform().position();
                                      o.transform().setPosition(at + Vec3(0, -50, 0));
                                      // Leaves the ground away for half a second, so the contact
                                      // is seen to end before the ground returns to exactly the
                                      // same place.
                                      e.runFrames(30);
                                      o.transform().setPosition(at);
                                  }},
                      PartnerGoes{"GroundSwitchedOffAndOn", false,
                                  [](Engine& e, GameObject& o) {
                                      test::require<BoxCollider>(o).setEnabled(false);
                                      e.runFrames(30);
                                      test::require<BoxCollider>(o).setEnabled(true);
                                  }}),
    [](const ::testing::TestParamInfo<PartnerGoes>& p) { return std::string(p.param.name); });

// Bounding boxes the step no longer refreshes (static geometry, sleeping bodies) are still
// the ones it would have made: the object's shape where it stands, with the contact margin.
TEST_F(PhysicsTest, BoxesOfThingsAtRestAreThoseOfWhereTheyStand) {
    ground();
    auto& post = engine.createObject("Post");
    post.setStatic(true);
    post.transform().setPosition(Vec3(3, 1, 0));
    post.addComponent<BoxCollider>().size = Vec3(1, 2, 1);
    for (int i = 0; i < 4; ++i)
        box("Crate" + std::to_string(i), Vec3(float(i) * 1.5f - 6.f, 0.5f + float(i), 2));
    // Ten seconds, enough for the crates to fall and go to sleep. They start at x = -6, -4.5, -3
    // and -1.5, half a metre apart, so each lands on its own.
    engine.runFrames(600);

    btDiscreteDynamicsWorld& w = world().bulletWorld();
    int resting = 0;
    for (int i = 0; i < w.getNumCollisionObjects(); ++i) {
        btCollisionObject* o = w.getCollisionObjectArray()[i];
        // Objects still being simulated get their boxes refreshed by the step, so only those at
        // rest are of interest here.
        if (o->isActive()) continue;
        ++resting;
        btVector3 lo, hi;
        // Works the box out afresh from the shape and transform, independently of the one stored
        // in the broadphase, which is what it is compared with.
        o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
        const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold,
                               gContactBreakingThreshold);
        lo -= margin;
        hi += margin;
        const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(proxy->m_aabbMin[k], lo[k], 1e-5f) << "object " << i << " axis " << k;
            EXPECT_NEAR(proxy->m_aabbMax[k], hi[k], 1e-5f) << "object " << i << " axis " << k;
        }
    }
    // Guards the loop itself: if objects were skipped as active, the comparisons above would pass
    // without having checked them.
    EXPECT_EQ(resting, 6) << "the ground, the post and four sleeping crates";
}

}  // namespace
}  // namespace hw
