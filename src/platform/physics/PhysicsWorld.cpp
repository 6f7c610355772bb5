#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/core/Log.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace hw {

namespace {

// Collision groups. Which kinds meet (and so can touch or report) is the mask table below:
// static geometry meets moving bodies only; kinematic bodies and movers meet dynamic bodies
// and triggers; triggers on a body meet everything, static triggers everything that moves.
enum Group : int {
    kStatic = 1,
    kDynamic = 2,
    kKinematic = 4,
    kTrigger = 8,      // a trigger of static geometry
    kBodyTrigger = 16  // a trigger that moves with a body
};
constexpr int kAll = kStatic | kDynamic | kKinematic | kTrigger | kBodyTrigger;
constexpr int maskOf(int group) {
    switch (group) {
        case kStatic: return kDynamic | kBodyTrigger;
        case kDynamic: return kAll;
        case kKinematic: return kDynamic | kTrigger | kBodyTrigger;
        case kTrigger: return kDynamic | kKinematic | kBodyTrigger;
        default: return kAll;
    }
}

// What a Bullet object's user pointer points at.
enum UserKind : int { kUserNone = 0, kUserBody = 1, kUserCollider = 2 };

struct ShapeKey {
    ShapeDesc::Kind kind = ShapeDesc::Kind::None;
    Vec3 half{0.f};
    float radius = 0, height = 0;
    int axis = 1;
    uint64_t meshRevision = 0;
    const void* mesh = nullptr;
    bool convex = false;
    Vec3 center{0.f};
    Vec3 scale{1.f};
    bool trigger = false;
    float friction = 0, bounciness = 0;
    bool valid = false;

    auto tie() const {
        return std::tie(kind, half.x, half.y, half.z, radius, height, axis, meshRevision, mesh, convex,
                        center.x, center.y, center.z, scale.x, scale.y, scale.z, trigger, friction,
                        bounciness, valid);
    }
    bool operator==(const ShapeKey& o) const { return tie() == o.tie(); }
};

struct BodyParams {
    float mass = 0, drag = 0, angularDrag = 0;
    bool useGravity = true, kinematic = false, canSleep = true;
    Vec3 com{0.f};
    bool fx = false, fy = false, fz = false;
    auto tie() const {
        return std::tie(mass, drag, angularDrag, useGravity, kinematic, canSleep, com.x, com.y, com.z, fx,
                        fy, fz);
    }
    bool operator==(const BodyParams& o) const { return tie() == o.tie(); }
};

BodyParams paramsOf(const RigidBody& b) {
    BodyParams p;
    p.mass = b.mass;
    p.drag = b.drag;
    p.angularDrag = b.angularDrag;
    p.useGravity = b.useGravity;
    p.kinematic = b.isKinematic;
    p.canSleep = b.canSleep;
    p.com = b.centerOfMass;
    p.fx = b.freezeRotationX;
    p.fy = b.freezeRotationY;
    p.fz = b.freezeRotationZ;
    return p;
}

// Drag, a decay rate per second (speed ~ e^(-drag t)), to Bullet's damping (lost per second).
btScalar dampingOf(float drag) {
    if (!(drag > 0.f)) return 0;
    return btScalar(std::clamp(1.0 - std::exp(-double(drag)), 0.0, 1.0));
}

bool closeEnough(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
           std::abs(std::abs(a.getRotation().dot(b.getRotation())) - 1) < 1e-7f;
}

}  // namespace

struct BodyState;

struct ColliderState {
    Ref<Collider> collider;
    uint64_t seq = 0;
    bool mover = false;
    bool removed = false;
    BodyState* owner = nullptr;  // the body it moves with
    // The owner search's answer and what it was worked out against (the engine's object tree
    // and the world's set of bodies); asked again only when one of them changed.
    BodyState* foundOwner = nullptr;
    uint64_t ownerTree = 0, ownerBodies = 0;
    // World scale of the collider's object at transform version `scaleVersion`.
    Vec3 scale{1.f};
    uint64_t scaleVersion = ~uint64_t(0);
    bool memberOfCompound = false;
    ShapeKey built;
    // Declared before the shape that points into them.
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshData;
    std::unique_ptr<btCollisionShape> shape;
    // Standalone Bullet object (static solid, trigger, mover).
    std::unique_ptr<btRigidBody> object;
    int group = 0;
    uint64_t seenVersion = ~uint64_t(0);
    btTransform localInBody = btTransform::getIdentity();  // compound member: pose in the body frame
    btTransform relToBodyObject = btTransform::getIdentity();
};

struct BodyState {
    Ref<RigidBody> body;
    // The body as of the last sync; the component outlives the step (destroys wait for the
    // end of the frame), and `removed` says whether it left meanwhile.
    RigidBody* live = nullptr;
    uint64_t seq = 0;
    int id = 0;
    bool removed = false;
    bool dirty = true;
    bool inWorld = false;
    BodyParams applied;
    std::unique_ptr<btEmptyShape> empty = std::make_unique<btEmptyShape>();
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rb;
    std::vector<ColliderState*> solids;  // compound children, in order
    uint64_t writtenVersion = ~uint64_t(0);
    bool moveTargetPending = false;
    // Velocities before the last step: contacts found in a step report the approach speed.
    btVector3 linearBefore{0, 0, 0}, angularBefore{0, 0, 0};
    // Asleep when the step began: Bullet then leaves its contacts with other resting objects
    // as they were.
    bool restingBefore = false;
    bool activeBefore = false;
    bool written = false;  // pose written back in the last step
};

// Keeps pairs of one body (its own triggers and shape) apart, then applies the group masks.
struct OwnerFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
        const int a = o0->getUserIndex2(), b = o1->getUserIndex2();
        return a == 0 || a != b;
    }
};

struct ContactRecord {
    Handle a, b;  // a < b
    Ref<Collider> ca, cb;
    bool trigger = false;
    Vec3 point{0.f};
    Vec3 normalOnB{0.f};  // from b towards a
    Vec3 velA{0.f}, velB{0.f};
    int points = 0;  // contact points of the pair in this step
    const btCollisionObject* from0 = nullptr;  // the Bullet objects the record came from
    const btCollisionObject* from1 = nullptr;

    bool operator<(const ContactRecord& o) const {
        return std::tie(a.index, a.generation, b.index, b.generation) <
               std::tie(o.a.index, o.a.generation, o.b.index, o.b.generation);
    }
    bool sameKey(const ContactRecord& o) const { return a == o.a && b == o.b; }
};

struct PhysicsWorld::Impl {
    OwnerFilter filter;  // before the world, which points at it
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<ColliderState>> colliders;
    std::vector<std::unique_ptr<BodyState>> bodies;
    uint64_t nextSeq = 1;
    int nextBodyId = 1;
    bool anyRemoved = false;
    std::vector<PhysicsStepListener*> listeners;
    std::vector<ContactRecord> previous;
    bool stepping = false;
    const Engine& engine;
    uint64_t bodySet = 1;  // goes up when a body is registered or leaves

    explicit Impl(const Engine& e) : engine(e) {
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        // Only moving objects get their bounding boxes refreshed by the step; what code moves
        // and what falls asleep is refreshed by us (sync, writeBack).
        world.setForceUpdateAllAabbs(false);
    }
    ~Impl() {
        for (auto& b : bodies)
            if (b->inWorld) world.removeRigidBody(b->rb.get());
        for (auto& c : colliders)
            if (c->object) world.removeRigidBody(c->object.get());
    }

    static ColliderState* stateOf(const Collider& c) { return static_cast<ColliderState*>(c.worldState_); }
    static BodyState* stateOf(const RigidBody& b) { return static_cast<BodyState*>(b.worldState_); }

    BodyState* findOwner(const Collider& c) const {
        for (const GameObject* o = &c.gameObject(); o; o = o->parent())
            if (RigidBody* rb = o->getComponent<RigidBody>())
                if (auto* s = stateOf(*rb); s && !s->removed) return s;
        return nullptr;
    }

    BodyState* ownerOf(ColliderState& s, const Collider& c) const {
        if (s.ownerTree != engine.treeVersion() || s.ownerBodies != bodySet) {
            s.foundOwner = findOwner(c);
            s.ownerTree = engine.treeVersion();
            s.ownerBodies = bodySet;
        }
        return s.foundOwner;
    }

    static Vec3 scaleOf(ColliderState& s, const Collider& c) {
        const uint64_t v = c.transform().worldVersion();
        if (v != s.scaleVersion) {
            s.scale = c.transform().lossyScale();
            s.scaleVersion = v;
        }
        return s.scale;
    }

    static ShapeKey keyOf(const Collider& c, const ShapeDesc& d, const Vec3& scale) {
        ShapeKey k;
        k.kind = d.kind;
        k.half = d.halfExtents;
        k.radius = d.radius;
        k.height = d.height;
        k.axis = d.axis;
        k.meshRevision = d.meshRevision;
        k.mesh = d.vertices;
        k.convex = d.convex;
        k.center = c.center;
        k.scale = scale;
        k.trigger = c.isTrigger;
        k.friction = c.friction;
        k.bounciness = c.bounciness;
        k.valid = true;
        return k;
    }

    // The Bullet shape of a collider, centred on its own origin, sizes in world units.
    std::unique_ptr<btCollisionShape> buildShape(ColliderState& s, const Collider& c, const ShapeDesc& d,
                                                 const Vec3& scaleIn, bool mustBeConvex) {
        const Vec3 scale = glm::abs(scaleIn);
        const float maxScale = std::max({scale.x, scale.y, scale.z});
        auto bad = [&](const char* what) -> std::unique_ptr<btCollisionShape> {
            Log::warning("Physics: collider on '{}' has {}; it is left out", c.gameObject().path(), what);
            return nullptr;
        };
        switch (d.kind) {
            case ShapeDesc::Kind::None: return nullptr;
            case ShapeDesc::Kind::Box: {
                const Vec3 h = d.halfExtents * scale;
                if (!(h.x > 0 && h.y > 0 && h.z > 0)) return bad("a box size that is not positive");
                auto box = std::make_unique<btBoxShape>(bt::vec(h));
                // Keep the margin inside small boxes so they do not grow rounded gaps.
                box->setMargin(std::min(btScalar(0.04), btScalar(std::min({h.x, h.y, h.z}) * 0.2f)));
                return box;
            }
            case ShapeDesc::Kind::Sphere: {
                const float r = d.radius * maxScale;
                if (!(r > 0)) return bad("a radius that is not positive");
                return std::make_unique<btSphereShape>(r);
            }
            case ShapeDesc::Kind::Capsule: {
                const int axis = std::clamp(d.axis, 0, 2);
                const float along = scale[axis];
                const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
                const float r = d.radius * across;
                const float cyl = std::max(0.f, d.height * along - 2 * r);
                if (!(r > 0)) return bad("a radius that is not positive");
                if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cyl);
                if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cyl);
                return std::make_unique<btCapsuleShape>(r, cyl);
            }
            case ShapeDesc::Kind::Mesh: {
                if (!d.vertices || d.vertices->empty()) return bad("no vertices");
                const bool hull = d.convex || mustBeConvex || !d.indices || d.indices->empty();
                if (hull) {
                    if (!d.convex && mustBeConvex)
                        Log::warning("Physics: mesh collider on '{}' moves with a body; it collides as its "
                                     "convex hull", c.gameObject().path());
                    auto h = std::make_unique<btConvexHullShape>();
                    for (const Vec3& v : *d.vertices) h->addPoint(bt::vec(v * scaleIn), false);
                    h->recalcLocalAabb();
                    return h;
                }
                s.meshVertices.clear();
                s.meshVertices.reserve(d.vertices->size() * 3);
                for (const Vec3& v : *d.vertices) {
                    const Vec3 w = v * scaleIn;
                    s.meshVertices.insert(s.meshVertices.end(), {w.x, w.y, w.z});
                }
                s.meshIndices.assign(d.indices->begin(), d.indices->end());
                if (s.meshIndices.empty()) return bad("no triangles");
                s.meshData = std::make_unique<btTriangleIndexVertexArray>(
                    int(s.meshIndices.size() / 3), s.meshIndices.data(), int(3 * sizeof(int)),
                    int(d.vertices->size()), s.meshVertices.data(), int(3 * sizeof(btScalar)));
                return std::make_unique<btBvhTriangleMeshShape>(s.meshData.get(), true);
            }
        }
        return nullptr;
    }

    // World pose of a collider's centre.
    static btTransform colliderPose(const Collider& c) {
        const Transform& t = c.transform();
        return bt::transform(t.transformPoint(c.center), t.rotation());
    }

    static btTransform bodyFrame(const RigidBody& b) {
        const Transform& t = b.transform();
        return bt::transform(t.position() + t.rotation() * b.centerOfMass, t.rotation());
    }

    void detach(ColliderState& s) {
        if (s.object) {
            world.removeRigidBody(s.object.get());
            s.object.reset();
        }
        if (s.owner && s.memberOfCompound) {
            auto& v = s.owner->solids;
            v.erase(std::remove(v.begin(), v.end(), &s), v.end());
            s.owner->dirty = true;
        }
        s.owner = nullptr;
        s.memberOfCompound = false;
        s.shape.reset();
        s.meshData.reset();
    }

    void build(ColliderState& s, Collider& c, BodyState* owner, const ShapeDesc& d, const ShapeKey& key) {
        detach(s);
        s.built = key;
        s.owner = owner;
        const bool member = owner && !c.isTrigger && !s.mover;
        auto shape = buildShape(s, c, d, key.scale, member);
        if (!shape) return;
        if (member) {
            s.shape = std::move(shape);
            s.memberOfCompound = true;
            owner->solids.push_back(&s);
            // Keep the compound's children in registration order, whatever order they came in.
            std::sort(owner->solids.begin(), owner->solids.end(),
                      [](const ColliderState* x, const ColliderState* y) { return x->seq < y->seq; });
            owner->dirty = true;
            return;
        }
        // Standalone: static geometry, a trigger, or a mover. The centre offset goes into the
        // object's pose, so the shape stays centred.
        s.shape = std::move(shape);
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, s.shape.get());
        info.m_friction = c.friction;
        info.m_restitution = c.bounciness;
        s.object = std::make_unique<btRigidBody>(info);
        btRigidBody& o = *s.object;
        o.setUserPointer(&s);
        o.setUserIndex(kUserCollider);
        o.setUserIndex2(owner ? owner->id : 0);
        int flags = o.getCollisionFlags();
        if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (s.mover) {
            s.group = kKinematic;
        } else if (c.isTrigger) {
            s.group = owner ? kBodyTrigger : kTrigger;
        } else {
            s.group = kStatic;
        }
        const bool moving = s.group != kStatic && s.group != kTrigger;
        if (moving) {
            // Moved by code every step: kinematic, so Bullet keeps checking it.
            flags &= ~btCollisionObject::CF_STATIC_OBJECT;
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        }
        o.setCollisionFlags(flags);
        const btTransform pose = colliderPose(c);
        o.setWorldTransform(pose);
        o.setInterpolationWorldTransform(pose);
        s.seenVersion = c.transform().worldVersion();
        world.addRigidBody(&o, s.group, maskOf(s.group));
        if (moving) o.setActivationState(DISABLE_DEACTIVATION);
        // Adding gives a box without the contact margin that every later refresh adds; static
        // objects are not refreshed by the step, so give them the full box now.
        world.updateSingleAabb(&o);
    }

    void rebuildBody(BodyState& b) {
        RigidBody& rb = *b.live;
        if (b.inWorld) {
            world.removeRigidBody(b.rb.get());
            b.inWorld = false;
        }
        const BodyParams p = paramsOf(rb);
        b.applied = p;
        const btTransform frame = bodyFrame(rb);
        const btTransform invFrame = frame.inverse();
        btCollisionShape* shape = b.empty.get();
        b.compound.reset();
        float friction = 0.6f, bounciness = 0.f;
        if (!b.solids.empty()) {
            b.compound = std::make_unique<btCompoundShape>(true, int(b.solids.size()));
            for (ColliderState* s : b.solids) {
                Collider& c = *s->collider;
                s->localInBody = invFrame * colliderPose(c);
                s->relToBodyObject = bt::transform(rb.transform().position(), rb.transform().rotation()).inverse() *
                                     colliderPose(c);
                s->seenVersion = c.transform().worldVersion();
                b.compound->addChildShape(s->localInBody, s->shape.get());
            }
            const Collider& first = *b.solids.front()->collider;
            friction = first.friction;
            bounciness = first.bounciness;
            shape = b.compound.get();
        }
        const bool kinematic = p.kinematic;
        const btScalar mass = kinematic ? 0 : std::max(p.mass, 1e-4f);
        if (!(p.mass > 0) && !kinematic)
            Log::warning("Physics: body on '{}' has mass {}; it simulates with a tiny mass instead",
                         rb.gameObject().path(), p.mass);
        btVector3 inertia(0, 0, 0);
        if (!kinematic) {
            if (b.compound) b.compound->calculateLocalInertia(mass, inertia);
            else inertia = btVector3(1, 1, 1) * mass * btScalar(0.4);
        }
        b.rb->setCollisionShape(shape);
        b.rb->setMassProps(mass, inertia);
        b.rb->updateInertiaTensor();
        b.rb->setDamping(dampingOf(p.drag), dampingOf(p.angularDrag));
        b.rb->setAngularFactor(btVector3(p.fx ? 0 : 1, p.fy ? 0 : 1, p.fz ? 0 : 1));
        b.rb->setFriction(friction);
        b.rb->setRestitution(bounciness);
        int flags = b.rb->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                  btCollisionObject::CF_STATIC_OBJECT);
        if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        b.rb->setCollisionFlags(flags);
        int rbFlags = b.rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
        if (!p.useGravity) rbFlags |= BT_DISABLE_WORLD_GRAVITY;
        b.rb->setFlags(rbFlags);
        if (b.writtenVersion != rb.transform().worldVersion()) {
            b.rb->setWorldTransform(frame);
            b.rb->setInterpolationWorldTransform(frame);
            b.writtenVersion = rb.transform().worldVersion();
        }
        const int group = kinematic ? kKinematic : kDynamic;
        const int mask = b.compound ? maskOf(group) : 0;
        world.addRigidBody(b.rb.get(), group, mask);
        b.rb->setGravity(p.useGravity && !kinematic ? world.getGravity() : btVector3(0, 0, 0));
        if (kinematic || !p.canSleep) b.rb->setActivationState(DISABLE_DEACTIVATION);
        else if (b.rb->getActivationState() == DISABLE_DEACTIVATION) b.rb->forceActivationState(ACTIVE_TAG);
        b.rb->activate(true);
        b.inWorld = true;
        b.dirty = false;
    }

    void dropRemoved() {
        if (!anyRemoved) return;
        anyRemoved = false;
        // Bodies first: their colliders are rebuilt below, as static geometry or on another body.
        for (auto& b : bodies) {
            if (!b->removed && b->body) continue;
            for (ColliderState* s : b->solids) {
                s->owner = nullptr;
                s->memberOfCompound = false;
                s->built.valid = false;
            }
            b->solids.clear();
            for (auto& c : colliders)
                if (c->owner == b.get()) {
                    c->owner = nullptr;
                    c->built.valid = false;
                }
            if (b->inWorld) world.removeRigidBody(b->rb.get());
            b->inWorld = false;
            b->removed = true;
        }
        std::erase_if(bodies, [](const std::unique_ptr<BodyState>& b) { return b->removed; });
        ++bodySet;
        for (auto& c : colliders)
            if (c->removed || !c->collider) {
                c->removed = true;
                detach(*c);
            }
        std::erase_if(colliders, [](const std::unique_ptr<ColliderState>& c) { return c->removed; });
    }

    void sync() {
        dropRemoved();
        for (auto& b : bodies) {
            b->live = b->body.get();
            if (!b->live) {
                anyRemoved = true;
                continue;
            }
            if (!(paramsOf(*b->live) == b->applied)) b->dirty = true;
        }
        if (anyRemoved) dropRemoved();

        for (auto& sp : colliders) {
            ColliderState& s = *sp;
            Collider* c = s.collider.get();
            if (!c) continue;
            // Scenery marked static gets no body and keeps its shape, so once built it is not
            // looked at again (clearing the flag, as a knocked prop does, brings the checks back).
            if (s.object && !s.owner && !s.mover && c->gameObject().isStatic()) continue;
            BodyState* owner = s.mover ? nullptr : ownerOf(s, *c);
            const ShapeDesc d = c->shape();
            const ShapeKey key = keyOf(*c, d, scaleOf(s, *c));
            if (owner != s.owner || !(key == s.built)) {
                build(s, *c, owner, d, key);
                continue;
            }
            // A child collider moved on its body by code: the body's shape changes.
            if (s.memberOfCompound && &c->gameObject() != &s.owner->live->gameObject()) {
                const uint64_t v = c->transform().worldVersion();
                if (v != s.seenVersion) {
                    s.seenVersion = v;
                    const Transform& bodyT = s.owner->live->transform();
                    const btTransform rel =
                        bt::transform(bodyT.position(), bodyT.rotation()).inverse() * colliderPose(*c);
                    if (!closeEnough(rel, s.relToBodyObject)) s.owner->dirty = true;
                }
            }
        }

        for (auto& b : bodies)
            if (b->dirty) rebuildBody(*b);

        // Code moves: a body whose object was moved since we last wrote it is placed there.
        for (auto& bp : bodies) {
            BodyState& b = *bp;
            RigidBody& rb = *b.live;
            const uint64_t v = rb.transform().worldVersion();
            if (rb.hasMoveTarget_ || rb.hasMoveRotation_) {
                // movePosition: kinematic bodies get there during the step, with velocity.
                const Transform& t = rb.transform();
                const Vec3 p = rb.hasMoveTarget_ ? rb.movePosition_ : t.position();
                const Quat q = rb.hasMoveRotation_ ? rb.moveRotation_ : t.rotation();
                const btTransform target = bt::transform(p + q * rb.centerOfMass, q);
                if (rb.isKinematic) {
                    if (v != b.writtenVersion) {
                        const btTransform from = bodyFrame(rb);
                        b.rb->setWorldTransform(from);
                        b.rb->setInterpolationWorldTransform(from);
                    }
                    b.rb->setWorldTransform(target);
                    b.moveTargetPending = true;
                } else {
                    b.rb->setWorldTransform(target);
                    b.rb->setInterpolationWorldTransform(target);
                    b.rb->activate(true);
                    world.updateSingleAabb(b.rb.get());
                    rb.transform().setPositionAndRotation(p, q);
                }
                rb.hasMoveTarget_ = rb.hasMoveRotation_ = false;
                b.writtenVersion = rb.transform().worldVersion();
                continue;
            }
            if (v == b.writtenVersion) continue;
            const btTransform frame = bodyFrame(rb);
            b.rb->setWorldTransform(frame);
            b.rb->setInterpolationWorldTransform(frame);
            b.rb->activate(true);
            world.updateSingleAabb(b.rb.get());
            b.writtenVersion = v;
        }
        for (auto& sp : colliders) {
            ColliderState& s = *sp;
            if (!s.object || !s.collider) continue;
            const uint64_t v = s.collider->transform().worldVersion();
            if (v == s.seenVersion) continue;
            s.seenVersion = v;
            const btTransform pose = colliderPose(*s.collider);
            s.object->setWorldTransform(pose);
            if (s.group == kStatic || s.group == kTrigger) s.object->setInterpolationWorldTransform(pose);
            world.updateSingleAabb(s.object.get());
        }
    }

    void writeBack() {
        for (auto& bp : bodies) {
            BodyState& b = *bp;
            b.written = false;
            RigidBody* rb = b.removed ? nullptr : b.live;
            if (!rb || !b.inWorld) continue;
            const bool moved = rb->isKinematic ? b.moveTargetPending : b.rb->isActive();
            b.moveTargetPending = false;
            b.written = moved;
            // Fell asleep in this step: the step will not refresh its box again, and the last
            // one was made while it moved (stretched along its motion).
            if (b.activeBefore && !b.rb->isActive()) world.updateSingleAabb(b.rb.get());
            if (!moved) continue;
            const btTransform& t = b.rb->getWorldTransform();
            const Quat q = glm::normalize(bt::quat(t.getRotation()));
            const Vec3 p = bt::vec(t.getOrigin()) - q * rb->centerOfMass;
            rb->transform().setPositionAndRotation(p, q);
        }
        // After all writes: a child body's version includes its parent's move. A root body
        // not written here keeps the version it had (a move by code since then is one).
        for (auto& bp : bodies)
            if (RigidBody* rb = bp->removed ? nullptr : bp->live; rb && (bp->written || rb->gameObject().parent()))
                bp->writtenVersion = rb->transform().worldVersion();
    }

    Collider* colliderOf(const btCollisionObject* o, int child) const {
        if (!o) return nullptr;
        if (o->getUserIndex() == kUserCollider) {
            auto* s = static_cast<ColliderState*>(o->getUserPointer());
            return s->collider.get();
        }
        if (o->getUserIndex() == kUserBody) {
            auto* b = static_cast<BodyState*>(o->getUserPointer());
            if (b->solids.empty()) return nullptr;
            const size_t i = child >= 0 && size_t(child) < b->solids.size() ? size_t(child) : 0;
            return b->solids[i]->collider.get();
        }
        return nullptr;
    }

    static Vec3 velocityAt(const btCollisionObject* o, const btVector3& p) {
        const btRigidBody* rb = btRigidBody::upcast(o);
        if (!rb || rb->isStaticObject()) return Vec3(0.f);
        const btVector3 rel = p - rb->getCenterOfMassPosition();
        if (o->getUserIndex() == kUserBody) {
            auto* b = static_cast<const BodyState*>(o->getUserPointer());
            return bt::vec(b->linearBefore + b->angularBefore.cross(rel));
        }
        return bt::vec(rb->getVelocityInLocalPoint(rel));
    }

    // Whether Bullet left the object's contacts with other resting objects alone this step.
    static bool restedThroughStep(const btCollisionObject* o) {
        if (o->getUserIndex() == kUserBody) return static_cast<const BodyState*>(o->getUserPointer())->restingBefore;
        return !o->isActive();  // static geometry sleeps for good; movers never do
    }

    using ObjectPair = std::pair<const btCollisionObject*, const btCollisionObject*>;

    // The resting manifolds' object pairs of one step: a small open-addressing set, kept for
    // its capacity from step to step.
    struct PairSet {
        std::vector<ObjectPair> slots;
        size_t mask = 0;
        static size_t hash(const ObjectPair& p) {
            const auto x = reinterpret_cast<uintptr_t>(p.first), y = reinterpret_cast<uintptr_t>(p.second);
            return size_t((x >> 4) * 0x9E3779B97F4A7C15ull ^ (y >> 4) * 0xC2B2AE3D27D4EB4Full);
        }
        void reset(size_t expected) {
            size_t n = 16;
            while (n < expected * 2) n *= 2;
            slots.assign(n, ObjectPair{nullptr, nullptr});
            mask = n - 1;
        }
        void insert(const ObjectPair& p) {
            for (size_t i = hash(p) & mask;; i = (i + 1) & mask) {
                if (slots[i] == p) return;
                if (!slots[i].first) {
                    slots[i] = p;
                    return;
                }
            }
        }
        bool contains(const ObjectPair& p) const {
            for (size_t i = hash(p) & mask;; i = (i + 1) & mask) {
                if (slots[i] == p) return true;
                if (!slots[i].first) return false;
            }
        }
    };
    std::vector<ObjectPair> restingPairs;  // scratch of gatherContacts, kept for its capacity
    PairSet restingSet;
    struct SortKey {
        uint64_t a, b;
        uint32_t seq, index;
        bool operator<(const SortKey& o) const { return std::tie(a, b, seq) < std::tie(o.a, o.b, o.seq); }
    };
    std::vector<SortKey> sortKeys;

    static uint64_t handleKey(Handle h) { return (uint64_t(h.index) << 32) | h.generation; }

    // One record per touching collider pair, with the pair's first contact point (in Bullet's
    // manifold order) standing for all of them, ordered by the pair's handles.
    std::vector<ContactRecord> gatherContacts() {
        std::vector<ContactRecord> found;
        found.reserve(previous.size() + 16);
        restingPairs.clear();
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int points = m->getNumContacts();
            if (points == 0) continue;
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            if (restedThroughStep(o0) && restedThroughStep(o1)) {
                // Two resting objects: Bullet left their manifolds as they were, so their
                // records stay as they were too (taken over from the last step below).
                restingPairs.emplace_back(o0, o1);
                continue;
            }
            const bool perPoint = (o0->getUserIndex() == kUserBody || o1->getUserIndex() == kUserBody);
            const size_t firstOfManifold = found.size();
            int lastIndex0 = -2, lastIndex1 = -2;
            Collider *a = nullptr, *b = nullptr;
            for (int j = 0; j < (perPoint ? points : 1); ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                // Points of one manifold mostly name the same compound children.
                if (pt.m_index0 != lastIndex0) a = colliderOf(o0, lastIndex0 = pt.m_index0);
                if (pt.m_index1 != lastIndex1) b = colliderOf(o1, lastIndex1 = pt.m_index1);
                if (!a || !b || a == b) continue;
                const Handle ha = a->handle(), hb = b->handle();
                const bool swapped = std::tie(hb.index, hb.generation) < std::tie(ha.index, ha.generation);
                const Handle lo = swapped ? hb : ha, hi = swapped ? ha : hb;
                bool known = false;
                for (size_t k = firstOfManifold; k < found.size() && !known; ++k)
                    if (found[k].a == lo && found[k].b == hi) {
                        ++found[k].points;
                        known = true;
                    }
                if (known) continue;
                ContactRecord r;
                r.ca = a;
                r.cb = b;
                r.trigger = a->isTrigger || b->isTrigger;
                r.point = bt::vec(pt.getPositionWorldOnB());
                r.normalOnB = bt::vec(pt.m_normalWorldOnB);
                r.velA = velocityAt(o0, pt.getPositionWorldOnA());
                r.velB = velocityAt(o1, pt.getPositionWorldOnB());
                if (swapped) {
                    std::swap(r.ca, r.cb);
                    std::swap(r.velA, r.velB);
                    r.normalOnB = -r.normalOnB;
                    r.point = bt::vec(pt.getPositionWorldOnA());
                }
                r.a = lo;
                r.b = hi;
                r.points = 1;
                r.from0 = o0;
                r.from1 = o1;
                found.push_back(std::move(r));
            }
        }
        const size_t freshCount = found.size();
        if (!restingPairs.empty()) {
            restingSet.reset(restingPairs.size());
            for (const ObjectPair& p : restingPairs) restingSet.insert(p);
            for (const ContactRecord& r : previous)  // in order already
                if (restingSet.contains({r.from0, r.from1})) found.push_back(r);
        }
        // Ordered by the pair's handles; a pair met in several manifolds (children of a
        // compound) keeps the record found first. Resting pairs never share a pair with the
        // others, so the two lists merge.
        sortKeys.clear();
        for (size_t k = 0; k < freshCount; ++k)
            sortKeys.push_back({handleKey(found[k].a), handleKey(found[k].b), uint32_t(k), uint32_t(k)});
        std::sort(sortKeys.begin(), sortKeys.end());
        std::vector<ContactRecord> out;
        out.reserve(found.size());
        size_t rest = freshCount;
        for (size_t k = 0; k < sortKeys.size(); ++k) {
            ContactRecord& r = found[sortKeys[k].index];
            for (; rest < found.size() && found[rest] < r; ++rest) out.push_back(std::move(found[rest]));
            if (!out.empty() && out.back().sameKey(r)) {
                out.back().points += r.points;
                continue;
            }
            out.push_back(std::move(r));
        }
        for (; rest < found.size(); ++rest) out.push_back(std::move(found[rest]));
        return out;
    }
};

namespace {

enum class EventKind { TriggerEnter, TriggerExit, CollisionEnter };

struct PendingEvent {
    EventKind kind;
    ContactRecord contact;
};

// Components that hear about a collider's contacts: those of its object and, for a collider
// on a child of a body, those of the body's object.
std::vector<Ref<Component>> receiversOf(Collider& c) {
    std::vector<Ref<Component>> out;
    for (const auto& comp : c.gameObject().components()) out.emplace_back(comp.get());
    if (RigidBody* rb = c.attachedRigidBody(); rb && &rb->gameObject() != &c.gameObject())
        for (const auto& comp : rb->gameObject().components()) out.emplace_back(comp.get());
    return out;
}

bool usable(const Collider* c) { return c && !c->isDestroyed() && !c->gameObject().isDestroyed(); }

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>(engine)) {
    impl_->world.setGravity(bt::vec(gravity_));
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::setGravity(const Vec3& g) {
    gravity_ = g;
    impl_->world.setGravity(bt::vec(g));
    for (auto& b : impl_->bodies)
        if (b->inWorld && b->applied.useGravity && !b->applied.kinematic) b->rb->setGravity(bt::vec(g));
}

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() { return impl_->world; }

btRigidBody* PhysicsWorld::bulletBody(const RigidBody& body) const {
    auto* s = Impl::stateOf(body);
    return s && s->inWorld ? s->rb.get() : nullptr;
}

btCollisionObject* PhysicsWorld::bulletObject(const Collider& collider) const {
    auto* s = Impl::stateOf(collider);
    return s ? s->object.get() : nullptr;
}

Collider* PhysicsWorld::colliderOf(const btCollisionObject* object, int childIndex) const {
    return impl_->colliderOf(object, childIndex);
}

void PhysicsWorld::registerCollider(Collider& c) {
    if (c.worldState_) return;
    auto s = std::make_unique<ColliderState>();
    s->collider = &c;
    s->seq = impl_->nextSeq++;
    s->mover = dynamic_cast<CharacterMover*>(&c) != nullptr;
    c.worldState_ = s.get();
    impl_->colliders.push_back(std::move(s));
}

void PhysicsWorld::unregisterCollider(Collider& c) {
    auto* s = Impl::stateOf(c);
    if (!s) return;
    s->removed = true;
    s->collider.reset();
    c.worldState_ = nullptr;
    impl_->anyRemoved = true;
}

void PhysicsWorld::registerBody(RigidBody& b) {
    if (b.worldState_) return;
    auto s = std::make_unique<BodyState>();
    s->body = &b;
    s->seq = impl_->nextSeq++;
    s->id = impl_->nextBodyId++;
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, s->empty.get());
    s->rb = std::make_unique<btRigidBody>(info);
    s->rb->setUserPointer(s.get());
    s->rb->setUserIndex(kUserBody);
    s->rb->setUserIndex2(s->id);
    b.worldState_ = s.get();
    impl_->bodies.push_back(std::move(s));
    ++impl_->bodySet;
}

void PhysicsWorld::unregisterBody(RigidBody& b) {
    auto* s = Impl::stateOf(b);
    if (!s) return;
    // Carry the motion over to a later re-enable, as the body keeps its velocity.
    if (s->inWorld && !b.velocitySet_) {
        b.velocity_ = bt::vec(s->rb->getLinearVelocity());
        b.angularVelocity_ = bt::vec(s->rb->getAngularVelocity());
    }
    s->removed = true;
    s->body.reset();
    b.worldState_ = nullptr;
    impl_->anyRemoved = true;
    ++impl_->bodySet;
}

void PhysicsWorld::addStepListener(PhysicsStepListener* l) {
    if (std::find(impl_->listeners.begin(), impl_->listeners.end(), l) == impl_->listeners.end())
        impl_->listeners.push_back(l);
}

void PhysicsWorld::removeStepListener(PhysicsStepListener* l) {
    std::erase(impl_->listeners, l);
}

void PhysicsWorld::sync() { impl_->sync(); }

void PhysicsWorld::physicsStep(double dt) {
    Impl& m = *impl_;
    m.sync();
    for (auto& b : m.bodies)
        if (b->inWorld && b->live && !b->removed) b->live->applyTo(*b->rb);
    const std::vector<PhysicsStepListener*> listeners = m.listeners;
    for (PhysicsStepListener* l : listeners)
        if (std::find(m.listeners.begin(), m.listeners.end(), l) != m.listeners.end()) l->beforePhysicsStep(dt);

    for (auto& b : m.bodies) {
        b->linearBefore = b->rb->getLinearVelocity();
        b->angularBefore = b->rb->getAngularVelocity();
        b->activeBefore = b->inWorld && b->rb->isActive();
        b->restingBefore = !b->activeBefore;
    }
    m.stepping = true;
    m.world.stepSimulation(btScalar(dt), 0);
    m.stepping = false;
    ++steps_;
    m.writeBack();
    for (PhysicsStepListener* l : listeners)
        if (std::find(m.listeners.begin(), m.listeners.end(), l) != m.listeners.end()) l->afterPhysicsStep(dt);

    // Contact events: this step's touching pairs against the last step's, copied into a list
    // first, because handlers may destroy, disable or add colliders.
    std::vector<ContactRecord> now = m.gatherContacts();
    std::vector<PendingEvent> events;
    size_t i = 0, j = 0;
    const auto& before = m.previous;
    while (i < now.size() || j < before.size()) {
        if (j == before.size() || (i < now.size() && now[i] < before[j])) {
            events.push_back({now[i].trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, now[i]});
            ++i;
        } else if (i == now.size() || before[j] < now[i]) {
            if (before[j].trigger) events.push_back({EventKind::TriggerExit, before[j]});
            ++j;
        } else {
            // Still touching. A collider switched between solid and trigger meanwhile: the old
            // kind of contact ends, the new one begins.
            if (now[i].trigger != before[j].trigger) {
                if (before[j].trigger) events.push_back({EventKind::TriggerExit, before[j]});
                events.push_back({now[i].trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, now[i]});
            }
            ++i;
            ++j;
        }
    }
    m.previous = std::move(now);

    for (const PendingEvent& e : events) {
        for (int side = 0; side < 2; ++side) {
            Collider* self = (side == 0 ? e.contact.ca : e.contact.cb).get();
            Collider* other = (side == 0 ? e.contact.cb : e.contact.ca).get();
            // A leave is still told when the other side went away this frame.
            if (e.kind == EventKind::TriggerExit ? (!self || !other) : (!usable(self) || !usable(other)))
                continue;
            for (const Ref<Component>& rc : receiversOf(*self)) {
                Component* c = rc.get();
                if (!c || !c->isActiveAndEnabled()) continue;
                if (!usable(other) && e.kind != EventKind::TriggerExit) break;
                switch (e.kind) {
                    case EventKind::TriggerEnter:
                        engine_.runHook(*c, "trigger enter", [&] { c->onTriggerEnter(*other); });
                        break;
                    case EventKind::TriggerExit:
                        engine_.runHook(*c, "trigger exit", [&] { c->onTriggerExit(*other); });
                        break;
                    case EventKind::CollisionEnter: {
                        Collision col;
                        col.collider = other;
                        col.rigidBody = other->attachedRigidBody();
                        col.point = e.contact.point;
                        col.normal = side == 0 ? e.contact.normalOnB : -e.contact.normalOnB;
                        col.relativeVelocity = side == 0 ? e.contact.velA - e.contact.velB
                                                         : e.contact.velB - e.contact.velA;
                        engine_.runHook(*c, "collision", [&] { c->onCollision(col); });
                        break;
                    }
                }
            }
        }
    }
}

std::optional<RaycastHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                bool includeTriggers) {
    const float len = glm::length(direction);
    if (!(len > 0) || !(maxDistance > 0)) return std::nullopt;
    sync();
    const Vec3 dir = direction / len;
    const float reach = std::min(maxDistance, 1e6f);
    const btVector3 from = bt::vec(origin), to = bt::vec(origin + dir * reach);
    struct Callback final : btCollisionWorld::ClosestRayResultCallback {
        Callback(const btVector3& f, const btVector3& t, const PhysicsWorld& w, bool triggers)
            : ClosestRayResultCallback(f, t), world(w), withTriggers(triggers) {}
        const PhysicsWorld& world;
        bool withTriggers;
        int child = -1;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (!withTriggers && (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
            return ClosestRayResultCallback::needsCollision(proxy);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            const btScalar f = ClosestRayResultCallback::addSingleResult(r, normalInWorld);
            child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            return f;
        }
    } cb(from, to, *this, includeTriggers);
    cb.m_collisionFilterGroup = kAll;
    cb.m_collisionFilterMask = kAll;
    impl_->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    Collider* c = colliderOf(cb.m_collisionObject, cb.child);
    if (!c) return std::nullopt;
    RaycastHit hit;
    hit.collider = c;
    hit.point = bt::vec(cb.m_hitPointWorld);
    hit.normal = glm::normalize(bt::vec(cb.m_hitNormalWorld));
    hit.distance = float(cb.m_closestHitFraction) * reach;
    return hit;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vec3& center, float radius, bool includeTriggers) {
    std::vector<Collider*> out;
    if (!(radius > 0)) return out;
    sync();
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(bt::transform(center, Quat(1, 0, 0, 0)));
    struct Callback final : btCollisionWorld::ContactResultCallback {
        const PhysicsWorld* world = nullptr;
        bool withTriggers = false;
        std::vector<std::pair<uint64_t, Collider*>> found;
        btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            const btCollisionObject* o = w1->getCollisionObject();
            if (!withTriggers && (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return 0;
            if (Collider* c = world->colliderOf(o, index1)) {
                auto* s = static_cast<ColliderState*>(c->worldState_);
                found.push_back({s ? s->seq : 0, c});
            }
            return 0;
        }
    } cb;
    cb.world = this;
    cb.withTriggers = includeTriggers;
    cb.m_collisionFilterGroup = kAll;
    cb.m_collisionFilterMask = kAll;
    impl_->world.contactTest(&probe, cb);
    std::sort(cb.found.begin(), cb.found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [seq, c] : cb.found)
        if (out.empty() || out.back() != c) out.push_back(c);
    return out;
}

}  // namespace hw
