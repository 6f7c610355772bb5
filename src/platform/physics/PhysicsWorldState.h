#pragma once
// What the physics world keeps beside Bullet's own objects: the state of each registered
// collider and body and the world's Bullet pieces. Shared by the world's two halves, the
// step with its contacts and queries (PhysicsWorld.cpp) and the synchronisation of Bullet
// with the scene (BulletSync.cpp); nothing else includes it.

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace hw {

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

    // Whether this is the key of the collider as it is now. Asked of every collider in every
    // step, so it reads the collider's fields where they are instead of building a key.
    bool matches(const Collider& c, const ShapeDesc& d, const Vec3& s) const {
        return valid && kind == d.kind && half == d.halfExtents && scale == s && center == c.center &&
               radius == d.radius && height == d.height && axis == d.axis && trigger == c.isTrigger &&
               friction == c.friction && bounciness == c.bounciness && convex == d.convex &&
               mesh == static_cast<const void*>(d.vertices) && meshRevision == d.meshRevision;
    }
};

struct BodyParams {
    float mass = 0, drag = 0, angularDrag = 0;
    bool useGravity = true, kinematic = false, canSleep = true;
    Vec3 com{0.f};
    bool fx = false, fy = false, fz = false;
    // Whether these are the body's settings now (read in place, as for ShapeKey::matches).
    bool matches(const RigidBody& b) const {
        return mass == b.mass && drag == b.drag && angularDrag == b.angularDrag && com == b.centerOfMass &&
               useGravity == b.useGravity && kinematic == b.isKinematic && canSleep == b.canSleep &&
               fx == b.freezeRotationX && fy == b.freezeRotationY && fz == b.freezeRotationZ;
    }
};

struct BodyState;

// Storage for the records the step walks through, and for the bodies' Bullet objects, which
// Bullet walks through in every step too (damping, the predicted poses, islands, sleep), in
// the order they were added. One by one from the heap they lie among the scene's objects,
// pages apart, and each pass waits on memory at every item; here they lie side by side in
// the order they were made, each on cache lines of its own.
template <typename T> class Pool {
public:
    struct Release {
        Pool* pool = nullptr;
        void operator()(T* item) const { pool->release(item); }
    };
    using Ptr = std::unique_ptr<T, Release>;

    Pool() = default;
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    template <typename... Args> Ptr make(Args&&... args) {
        Slot* slot = take();
        return Ptr(new (slot->bytes) T(std::forward<Args>(args)...), Release{this});
    }

private:
    struct alignas(64) Slot {
        alignas(T) unsigned char bytes[sizeof(T)];
    };
    static constexpr size_t kPerBlock = 64;

    Slot* take() {
        if (!freed_.empty()) {
            Slot* s = freed_.back();
            freed_.pop_back();
            return s;
        }
        if (blocks_.empty() || usedInLast_ == kPerBlock) {
            blocks_.push_back(std::make_unique<Slot[]>(kPerBlock));
            usedInLast_ = 0;
        }
        return &blocks_.back()[usedInLast_++];
    }
    void release(T* item) {
        item->~T();
        freed_.push_back(reinterpret_cast<Slot*>(item));
    }

    std::vector<std::unique_ptr<Slot[]>> blocks_;
    std::vector<Slot*> freed_;
    size_t usedInLast_ = 0;
};

// On a line of its own: what every sync reads comes first, so that a step's passes over the
// colliders touch one line of each record.
struct alignas(64) ColliderState {
    // The collider while it is registered; its disable and destroy hooks unregister it (null
    // from then on) before the component goes, as for a body's `body` below.
    Collider* collider = nullptr;
    // The collider's object, which it keeps for life: the passes read it without a stop at the
    // component on the way.
    const GameObject* gameObject = nullptr;
    BodyState* owner = nullptr;               // the body it moves with
    const GameObject* ownerObject = nullptr;  // the owner's object, while there is an owner
    // Standalone Bullet object (static solid, trigger, mover).
    std::unique_ptr<btRigidBody> object;
    bool mover = false;
    bool removed = false;
    bool memberOfCompound = false;
    // Whether the collider's object has a parent, as of tree version `parentTree`.
    bool parented = false;
    int group = 0;
    uint64_t parentTree = 0;
    // The world version of the object's transform last placed in Bullet.
    uint64_t seenVersion = ~uint64_t(0);
    // The owner search's answer and what it was worked out against (the engine's object tree
    // and the world's set of bodies); asked again only when one of them changed.
    BodyState* foundOwner = nullptr;
    uint64_t ownerTree = 0, ownerBodies = 0;
    // World scale of the collider's object at transform version `scaleVersion`.
    uint64_t scaleVersion = ~uint64_t(0);
    Vec3 scale{1.f};
    ShapeKey built;
    uint64_t seq = 0;
    // Declared before the shape that points into them.
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshData;
    std::unique_ptr<btCollisionShape> shape;
    btTransform localInBody = btTransform::getIdentity();  // compound member: pose in the body frame
    btTransform relToBodyObject = btTransform::getIdentity();

    bool isParented(uint64_t tree) {
        if (parentTree != tree) {
            parented = gameObject->parent() != nullptr;
            parentTree = tree;
        }
        return parented;
    }
};

struct BodyState {
    // The body while it is registered: its disable and destroy hooks unregister it (null from
    // then on, and `removed` set) before the component goes.
    RigidBody* body = nullptr;
    Pool<btRigidBody>::Ptr rb;
    bool removed = false;
    bool dirty = true;
    bool inWorld = false;
    bool moveTargetPending = false;
    // Awake when the step began. If not, Bullet leaves its contacts with other resting objects
    // as they were; the contact pass reads that from the Bullet body's third user index (1 for
    // resting), which sits by the fields it reads anyway.
    bool activeBefore = false;
    bool written = false;  // pose written back in the last step
    // Whether the body's object has a parent, as of tree version `parentTree`.
    bool parented = false;
    uint64_t parentTree = 0;
    uint64_t writtenVersion = ~uint64_t(0);
    BodyParams applied;
    // Velocities before the last step: contacts found in a step report the approach speed.
    btVector3 linearBefore{0, 0, 0}, angularBefore{0, 0, 0};
    uint64_t seq = 0;
    int id = 0;
    std::unique_ptr<btEmptyShape> empty = std::make_unique<btEmptyShape>();
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderState*> solids;  // compound children, in order

    // Of `body`, which must be set.
    bool isParented(uint64_t tree) {
        if (parentTree != tree) {
            parented = body->gameObject().parent() != nullptr;
            parentTree = tree;
        }
        return parented;
    }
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
    int points = 0;                            // contact points of the pair in this step
    const btCollisionObject* from0 = nullptr;  // the Bullet objects the record came from
    const btCollisionObject* from1 = nullptr;

    // By (a.index, a.generation, b.index, b.generation), compared as two words.
    static uint64_t word(Handle h) { return (uint64_t(h.index) << 32) | h.generation; }
    bool operator<(const ContactRecord& o) const {
        const uint64_t x = word(a), y = word(o.a);
        return x < y || (x == y && word(b) < word(o.b));
    }
    bool sameKey(const ContactRecord& o) const { return a == o.a && b == o.b; }
};

// The passes over the colliders and bodies go from the record (side by side in its pool) out
// to the Bullet body, the component and its object, which lie anywhere in memory: a wait at
// each of them unless their lines are asked for some items ahead, the records furthest, as
// the parts' addresses are read from them.
constexpr size_t kRecordsAhead = 16, kPartsAhead = 8, kObjectsAhead = 4;

inline void fetchAhead(const void* p, int firstLine, int lines) {
    const char* c = static_cast<const char*>(p);
    for (int i = firstLine; i < firstLine + lines; ++i) __builtin_prefetch(c + 64 * i);
}

template <typename T> constexpr int linesOf() { return int((sizeof(T) + 63) / 64); }

// For the passes around the step: what they read and write of a Bullet body (the activation
// state, the user indices, the velocities) lies in its fourth to eighth lines.
inline void aheadOfBulletBody(const std::vector<Pool<BodyState>::Ptr>& v, size_t i) {
    if (i + kRecordsAhead < v.size()) fetchAhead(v[i + kRecordsAhead].get(), 0, linesOf<BodyState>());
    if (i + kPartsAhead < v.size()) fetchAhead(v[i + kPartsAhead]->rb.get(), 3, 5);
}

// Bullet's dispatcher, noting the object pairs whose manifolds it let go of since the
// contacts were last gathered. A manifold goes only with its broadphase pair (an object left
// the world, or boxes came apart), and between two objects that rest through a step Bullet
// neither makes nor changes one: so a pair that rested through the step and lost none still
// touches as it did.
struct ReleaseNotingDispatcher final : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    void releaseManifold(btPersistentManifold* m) override {
        const btCollisionObject *a = m->getBody0(), *b = m->getBody1();
        released.emplace_back(std::min(a, b, std::less<>()), std::max(a, b, std::less<>()));
        btCollisionDispatcher::releaseManifold(m);
    }
    std::vector<std::pair<const btCollisionObject*, const btCollisionObject*>> released;
};

struct PhysicsWorld::Impl {
    OwnerFilter filter;  // before the world, which points at it
    btDefaultCollisionConfiguration config;
    ReleaseNotingDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    // Before the records and the bodies that live in them.
    Pool<btRigidBody> bulletBodies;
    Pool<ColliderState> colliderStates;
    Pool<BodyState> bodyStates;
    std::vector<Pool<ColliderState>::Ptr> colliders;
    std::vector<Pool<BodyState>::Ptr> bodies;
    uint64_t nextSeq = 1;
    int nextBodyId = 1;
    bool anyRemoved = false;
    std::vector<PhysicsStepListener*> listeners;
    std::vector<ContactRecord> previous;
    // Scratch of each step, kept for their capacity: this step's fresh records, gatherContacts'
    // unsorted ones (then the list merged from both when a pair came or went, swapped with
    // `previous`), and the listeners called.
    std::vector<ContactRecord> current, contactScratch;
    std::vector<PhysicsStepListener*> listenersNow;
    std::vector<BodyState*> childBodies;  // writeBack's scratch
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
        for (auto& b : bodies) {
            if (b->inWorld) world.removeRigidBody(b->rb.get());
            if (b->body) {
                b->body->worldState_ = nullptr;
                b->body->bullet_ = nullptr;
            }
        }
        for (auto& c : colliders) {
            if (c->object) world.removeRigidBody(c->object.get());
            if (c->collider) c->collider->worldState_ = nullptr;
        }
    }

    static ColliderState* stateOf(const Collider& c) { return static_cast<ColliderState*>(c.worldState_); }
    static BodyState* stateOf(const RigidBody& b) { return static_cast<BodyState*>(b.worldState_); }

    // ---- synchronisation with the scene (BulletSync.cpp) ----
    // Applies pending additions, removals, parameter changes and code moves; before a step
    // (`forStep`) also the bodies' pending forces and velocity changes.
    void sync(bool forStep = false);
    void placeMoved(BodyState& b, RigidBody& rb, uint64_t treeNow);
    // After a step: the poses of the bodies that moved go back to their objects.
    void writeBack();
    void dropRemoved();
    BodyState* findOwner(const Collider& c) const;
    BodyState* ownerOf(ColliderState& s, const Collider& c) const;
    // `version`: the world version of the collider's transform.
    static Vec3 scaleOf(ColliderState& s, const Collider& c, uint64_t version);
    static ShapeKey keyOf(const Collider& c, const ShapeDesc& d, const Vec3& scale);

    // The Bullet shape of a collider, centred on its own origin, sizes in world units.
    std::unique_ptr<btCollisionShape> buildShape(ColliderState& s, const Collider& c, const ShapeDesc& d,
                                                 const Vec3& scaleIn, bool mustBeConvex);

    // World pose of a collider's centre.
    static btTransform colliderPose(const Collider& c);

    static btTransform bodyFrame(const RigidBody& b);
    void detach(ColliderState& s);
    void build(ColliderState& s, Collider& c, BodyState* owner, const ShapeDesc& d, const ShapeKey& key);
    void rebuildBody(BodyState& b);

    // ---- contacts (PhysicsWorld.cpp) ----
    Collider* colliderOf(const btCollisionObject* o, int child) const;
    static Vec3 velocityAt(const btCollisionObject* o, const btVector3& p);

    // Whether Bullet left the object's contacts with other resting objects alone this step.
    static bool restedThroughStep(const btCollisionObject* o);

    using ObjectPair = std::pair<const btCollisionObject*, const btCollisionObject*>;

    // Object pairs (the lower address first) of one step: a small open-addressing set, kept
    // for its capacity from step to step.
    struct PairSet {
        std::vector<ObjectPair> slots;
        size_t mask = 0;
        size_t count = 0;
        int shift = 60;
        // The product's top bits: its low ones follow the addresses' low bits, which objects
        // allocated at a fixed stride share, and piled up in a few slots.
        size_t hash(const ObjectPair& p) const {
            const auto x = reinterpret_cast<uintptr_t>(p.first), y = reinterpret_cast<uintptr_t>(p.second);
            return size_t((uint64_t(x) * 0x9E3779B97F4A7C15ull + uint64_t(y)) * 0xC2B2AE3D27D4EB4Full >>
                          shift);
        }
        void reset(size_t expected) {
            if (count == 0 && expected == 0 && !slots.empty()) return;  // empty already
            count = 0;
            size_t n = 16;
            shift = 60;
            while (n < expected * 2) {
                n *= 2;
                --shift;
            }
            slots.assign(n, ObjectPair{nullptr, nullptr});
            mask = n - 1;
        }
        void insert(const ObjectPair& p) {
            for (size_t i = hash(p);; i = (i + 1) & mask) {
                if (slots[i] == p) return;
                if (!slots[i].first) {
                    slots[i] = p;
                    ++count;
                    return;
                }
            }
        }
        bool any() const { return count > 0; }
        bool contains(const ObjectPair& p) const {
            for (size_t i = hash(p);; i = (i + 1) & mask) {
                if (slots[i] == p) return true;
                if (!slots[i].first) return false;
            }
        }
    };
    // The object pairs that lost their manifold since the last step's contacts were gathered.
    PairSet releasedSet;
    struct SortKey {
        uint64_t a, b;
        uint32_t seq, index;
        bool operator<(const SortKey& o) const { return std::tie(a, b, seq) < std::tie(o.a, o.b, o.seq); }
    };
    std::vector<SortKey> sortKeys;

    static uint64_t handleKey(Handle h) { return (uint64_t(h.index) << 32) | h.generation; }

    // One record per collider pair touching in a manifold Bullet worked on in this step (not
    // between two objects that rested through it), with the pair's first contact point (in
    // Bullet's manifold order) standing for all of them, ordered by the pair's handles.
    void gatherContacts(std::vector<ContactRecord>& out);
    // Whether a record of the last step's stands for this one: its objects rested through
    // the step and kept their manifold. Valid after gatherContacts.
    bool restedTouching(const ContactRecord& r) const;
};

}  // namespace hw
