// Bullet's side of the scene kept in step with the components: colliders and bodies built,
// rebuilt and dropped as they change, code moves placed, and after each step the moved
// bodies' poses written back to their objects.
#include "platform/physics/PhysicsWorldState.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/BulletConvert.h"

namespace hw {

namespace {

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

// Drag as a rate of loss per second (velocity shrinks by e^-drag each second) to Bullet's
// damping (the fraction lost per second).
btScalar dampingOf(float drag) {
    if (!(drag > 0.f)) return 0;
    return btScalar(std::clamp(1.0 - std::exp(-double(drag)), 0.0, 1.0));
}

// A root object's world version is its own; only a child needs the walk up its parents.
uint64_t worldVersionOf(const Transform& t, bool parented) {
    return parented ? t.worldVersion() : t.localVersion();
}

// An object's own line (the static flag, the parent) and its transform's (the versions).
void aheadObject(const GameObject* go) {
    __builtin_prefetch(go);
    fetchAhead(&go->transform(), 0, 2);
}

void aheadOfBody(const std::vector<Pool<BodyState>::Ptr>& v, size_t i) {
    if (i + kRecordsAhead < v.size()) fetchAhead(v[i + kRecordsAhead].get(), 0, linesOf<BodyState>());
    // The component's fields come after its base's, a line or two in.
    if (i + kPartsAhead < v.size())
        if (const RigidBody* rb = v[i + kPartsAhead]->body) fetchAhead(rb, 0, 3);
    if (i + kObjectsAhead < v.size())
        if (const RigidBody* rb = v[i + kObjectsAhead]->body) aheadObject(&rb->gameObject());
}

// The colliders' passes go from the record straight to the object, which it names itself.
void aheadOfCollider(const std::vector<Pool<ColliderState>::Ptr>& v, size_t i) {
    // The record's first lines (the rest, the mesh and the poses, wait for a rebuild).
    if (i + kRecordsAhead < v.size()) fetchAhead(v[i + kRecordsAhead].get(), 0, 4);
    if (i + kPartsAhead < v.size()) {
        const ColliderState& s = *v[i + kPartsAhead];
        aheadObject(s.gameObject);
        if (s.collider) fetchAhead(s.collider, 0, 3);
    }
}

bool closeEnough(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
           std::abs(std::abs(a.getRotation().dot(b.getRotation())) - 1) < 1e-7f;
}

}  // namespace

BodyState* PhysicsWorld::Impl::findOwner(const Collider& c) const {
    for (const GameObject* o = &c.gameObject(); o; o = o->parent())
        if (RigidBody* rb = o->getComponent<RigidBody>())
            if (auto* s = stateOf(*rb); s && !s->removed) return s;
    return nullptr;
}

BodyState* PhysicsWorld::Impl::ownerOf(ColliderState& s, const Collider& c) const {
    if (s.ownerTree != engine.treeVersion() || s.ownerBodies != bodySet) {
        s.foundOwner = findOwner(c);
        s.ownerTree = engine.treeVersion();
        s.ownerBodies = bodySet;
    }
    return s.foundOwner;
}

Vec3 PhysicsWorld::Impl::scaleOf(ColliderState& s, const Collider& c, uint64_t v) {
    if (v != s.scaleVersion) {
        s.scale = c.gameObject().transform().lossyScale();
        s.scaleVersion = v;
    }
    return s.scale;
}

ShapeKey PhysicsWorld::Impl::keyOf(const Collider& c, const ShapeDesc& d, const Vec3& scale) {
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
std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::buildShape(ColliderState& s, const Collider& c,
                                                                 const ShapeDesc& d, const Vec3& scaleIn,
                                                                 bool mustBeConvex) {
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
                                 "convex hull",
                                 c.gameObject().path());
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
btTransform PhysicsWorld::Impl::colliderPose(const Collider& c) {
    const Transform& t = c.transform();
    return bt::transform(t.transformPoint(c.center), t.rotation());
}

btTransform PhysicsWorld::Impl::bodyFrame(const RigidBody& b) {
    const Transform& t = b.transform();
    return bt::transform(t.position() + t.rotation() * b.centerOfMass, t.rotation());
}

void PhysicsWorld::Impl::detach(ColliderState& s) {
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

void PhysicsWorld::Impl::build(ColliderState& s, Collider& c, BodyState* owner, const ShapeDesc& d,
                               const ShapeKey& key) {
    detach(s);
    s.built = key;
    s.owner = owner;
    s.ownerObject = owner && owner->body ? &owner->body->gameObject() : nullptr;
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

void PhysicsWorld::Impl::rebuildBody(BodyState& b) {
    RigidBody& rb = *b.body;
    if (b.inWorld) {
        world.removeRigidBody(b.rb.get());
        b.inWorld = false;
        rb.bullet_ = nullptr;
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
            const Collider& c = *s->collider;
            s->localInBody = invFrame * colliderPose(c);
            s->relToBodyObject =
                bt::transform(rb.transform().position(), rb.transform().rotation()).inverse() *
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
        if (b.compound)
            b.compound->calculateLocalInertia(mass, inertia);
        else
            inertia = btVector3(1, 1, 1) * mass * btScalar(0.4);
    }
    b.rb->setCollisionShape(shape);
    b.rb->setMassProps(mass, inertia);
    b.rb->updateInertiaTensor();
    b.rb->setDamping(dampingOf(p.drag), dampingOf(p.angularDrag));
    b.rb->setAngularFactor(btVector3(p.fx ? 0 : 1, p.fy ? 0 : 1, p.fz ? 0 : 1));
    b.rb->setFriction(friction);
    b.rb->setRestitution(bounciness);
    int flags = b.rb->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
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
    if (kinematic || !p.canSleep)
        b.rb->setActivationState(DISABLE_DEACTIVATION);
    else if (b.rb->getActivationState() == DISABLE_DEACTIVATION)
        b.rb->forceActivationState(ACTIVE_TAG);
    b.rb->activate(true);
    b.inWorld = true;
    rb.bullet_ = b.rb.get();
    b.dirty = false;
}

void PhysicsWorld::Impl::dropRemoved() {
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
    std::erase_if(bodies, [](const Pool<BodyState>::Ptr& b) { return b->removed; });
    ++bodySet;
    for (auto& c : colliders)
        if (c->removed || !c->collider) {
            c->removed = true;
            detach(*c);
        }
    std::erase_if(colliders, [](const Pool<ColliderState>::Ptr& c) { return c->removed; });
}

// Code moves: a body whose object was moved since we last wrote it is placed there.
void PhysicsWorld::Impl::placeMoved(BodyState& b, RigidBody& rb, uint64_t treeNow) {
    const uint64_t v = worldVersionOf(rb.gameObject().transform(), b.isParented(treeNow));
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
        return;
    }
    if (v == b.writtenVersion) return;
    const btTransform frame = bodyFrame(rb);
    b.rb->setWorldTransform(frame);
    b.rb->setInterpolationWorldTransform(frame);
    b.rb->activate(true);
    world.updateSingleAabb(b.rb.get());
    b.writtenVersion = v;
}

void PhysicsWorld::Impl::sync(bool forStep) {
    dropRemoved();
    const uint64_t treeNow = engine.treeVersion();
    const size_t colliderCount = colliders.size();
    for (size_t i = 0; i < colliderCount; ++i) {
        aheadOfCollider(colliders, i);
        ColliderState& s = *colliders[i];
        Collider* c = s.collider;
        if (!c) continue;
        const GameObject& go = *s.gameObject;
        // Scenery marked static gets no body and keeps its shape, so once built it is not
        // looked at again (clearing the flag, as a knocked prop does, brings the checks back).
        if (s.object && !s.owner && !s.mover && go.isStatic()) continue;
        BodyState* owner = s.mover ? nullptr : ownerOf(s, *c);
        const ShapeDesc d = c->shape();
        const uint64_t v = worldVersionOf(go.transform(), s.isParented(treeNow));
        const Vec3 scale = scaleOf(s, *c, v);
        if (owner != s.owner || !s.built.matches(*c, d, scale)) {
            build(s, *c, owner, d, keyOf(*c, d, scale));
            continue;
        }
        // A child collider moved on its body by code: the body's shape changes.
        if (s.memberOfCompound && &go != s.ownerObject) {
            if (v != s.seenVersion) {
                s.seenVersion = v;
                const Transform& bodyT = s.owner->body->transform();
                const btTransform rel =
                    bt::transform(bodyT.position(), bodyT.rotation()).inverse() * colliderPose(*c);
                if (!closeEnough(rel, s.relToBodyObject)) s.owner->dirty = true;
            }
        }
    }

    // One pass over the bodies, each looked at once: rebuilt when its settings or colliders
    // changed, placed where code moved it, and before a step handed its pending forces.
    const size_t bodyCount = bodies.size();
    for (size_t i = 0; i < bodyCount; ++i) {
        aheadOfBody(bodies, i);
        BodyState& b = *bodies[i];
        if (!b.body) continue;  // unregistered since the removals above; dropped next time
        RigidBody& rb = *b.body;
        if (b.dirty || !b.applied.matches(rb)) rebuildBody(b);
        // Most bodies were not moved by code: asked here, without the call.
        if (rb.hasMoveTarget_ || rb.hasMoveRotation_ ||
            worldVersionOf(rb.gameObject().transform(), b.isParented(treeNow)) != b.writtenVersion)
            placeMoved(b, rb, treeNow);
        if (forStep && rb.pending_ && b.inWorld) rb.applyTo(*b.rb);
    }
    for (size_t i = 0; i < colliders.size(); ++i) {
        ColliderState& s = *colliders[i];
        if (!s.object || !s.collider) continue;
        aheadOfCollider(colliders, i);
        const uint64_t v = worldVersionOf(s.gameObject->transform(), s.isParented(treeNow));
        if (v == s.seenVersion) continue;
        s.seenVersion = v;
        const btTransform pose = colliderPose(*s.collider);
        s.object->setWorldTransform(pose);
        if (s.group == kStatic || s.group == kTrigger) s.object->setInterpolationWorldTransform(pose);
        world.updateSingleAabb(s.object.get());
    }
}

void PhysicsWorld::Impl::writeBack() {
    const uint64_t treeNow = engine.treeVersion();
    std::vector<BodyState*>& children = childBodies;
    children.clear();
    for (size_t i = 0; i < bodies.size(); ++i) {
        aheadOfBulletBody(bodies, i);
        BodyState& b = *bodies[i];
        b.written = false;
        RigidBody* rb = b.body;
        if (!rb || !b.inWorld) continue;
        // The kind Bullet simulated it as (the flag itself is read again at the next sync).
        const bool moved = b.applied.kinematic ? b.moveTargetPending : b.rb->isActive();
        b.moveTargetPending = false;
        b.written = moved;
        // Fell asleep in this step: the step will not refresh its box again, and the last
        // one was made while it moved (stretched along its motion).
        if (b.activeBefore && !b.rb->isActive()) world.updateSingleAabb(b.rb.get());
        const bool parented = b.isParented(treeNow);
        if (parented) children.push_back(&b);
        if (!moved) continue;
        const btTransform& t = b.rb->getWorldTransform();
        const Quat q = glm::normalize(bt::quat(t.getRotation()));
        const Vec3 p = bt::vec(t.getOrigin()) - q * rb->centerOfMass;
        rb->transform().setPositionAndRotation(p, q);
        // A root body's version is its own; not written, it keeps the one it had (a move by
        // code since then is one).
        if (!parented) b.writtenVersion = rb->transform().localVersion();
    }
    // After all writes: a child body's version includes its parent's move.
    for (BodyState* b : children) b->writtenVersion = b->body->transform().worldVersion();
}

}  // namespace hw
