#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <tuple>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/PhysicsWorldState.h"
#include "platform/physics/RayTest.h"

namespace hw {

Collider* PhysicsWorld::Impl::colliderOf(const btCollisionObject* o, int child) const {
    if (!o) return nullptr;
    if (o->getUserIndex() == kUserCollider) {
        auto* s = static_cast<ColliderState*>(o->getUserPointer());
        return s->collider;
    }
    if (o->getUserIndex() == kUserBody) {
        auto* b = static_cast<BodyState*>(o->getUserPointer());
        if (b->solids.empty()) return nullptr;
        const size_t i = child >= 0 && size_t(child) < b->solids.size() ? size_t(child) : 0;
        return b->solids[i]->collider;
    }
    return nullptr;
}

Vec3 PhysicsWorld::Impl::velocityAt(const btCollisionObject* o, const btVector3& p) {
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
bool PhysicsWorld::Impl::restedThroughStep(const btCollisionObject* o) {
    if (o->getUserIndex() == kUserBody) return o->getUserIndex3() != 0;
    return !o->isActive();  // static geometry sleeps for good; movers never do
}

// One record per touching collider pair, with the pair's first contact point (in Bullet's
// manifold order) standing for all of them, ordered by the pair's handles.
void PhysicsWorld::Impl::gatherContacts(std::vector<ContactRecord>& out) {
    std::vector<ContactRecord>& found = contactScratch;
    found.clear();
    found.reserve(previous.size() + 16);
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // Two resting objects: Bullet left their manifolds as they were, so their records
        // stay as they were too (taken over from the last step below).
        if (restedThroughStep(o0) && restedThroughStep(o1)) continue;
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
    // Ordered by the pair's handles; a pair met in several manifolds (children of a
    // compound) keeps the record found first.
    sortKeys.clear();
    for (size_t k = 0; k < found.size(); ++k)
        sortKeys.push_back({handleKey(found[k].a), handleKey(found[k].b), uint32_t(k), uint32_t(k)});
    std::sort(sortKeys.begin(), sortKeys.end());
    out.clear();
    for (size_t k = 0; k < sortKeys.size(); ++k) {
        ContactRecord& r = found[sortKeys[k].index];
        if (!out.empty() && out.back().sameKey(r)) {
            out.back().points += r.points;
            continue;
        }
        out.push_back(std::move(r));
    }
    // Asked of the last step's records next: a pair that lost its manifold since then.
    releasedSet.reset(dispatcher.released.size());
    for (const ObjectPair& p : dispatcher.released) releasedSet.insert(p);
    dispatcher.released.clear();
}

// A pair that rested through the step and kept its manifold touches as it did: its record is
// the last step's. It never shares a pair with a fresh record. A pair that lost its manifold
// is asked about first: its objects may have left the world.
bool PhysicsWorld::Impl::restedTouching(const ContactRecord& r) const {
    const bool lower = std::less<>()(r.from0, r.from1);
    if (releasedSet.any() &&
        releasedSet.contains(lower ? ObjectPair{r.from0, r.from1} : ObjectPair{r.from1, r.from0}))
        return false;
    return restedThroughStep(r.from0) && restedThroughStep(r.from1);
}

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
    auto s = impl_->colliderStates.make();
    s->collider = &c;
    s->gameObject = &c.gameObject();
    s->seq = impl_->nextSeq++;
    s->mover = dynamic_cast<CharacterMover*>(&c) != nullptr;
    c.worldState_ = s.get();
    impl_->colliders.push_back(std::move(s));
}

void PhysicsWorld::unregisterCollider(Collider& c) {
    auto* s = Impl::stateOf(c);
    if (!s) return;
    s->removed = true;
    s->collider = nullptr;
    c.worldState_ = nullptr;
    impl_->anyRemoved = true;
}

void PhysicsWorld::registerBody(RigidBody& b) {
    if (b.worldState_) return;
    auto s = impl_->bodyStates.make();
    s->body = &b;
    s->seq = impl_->nextSeq++;
    s->id = impl_->nextBodyId++;
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, s->empty.get());
    s->rb = impl_->bulletBodies.make(info);
    s->rb->setUserPointer(s.get());
    s->rb->setUserIndex(kUserBody);
    s->rb->setUserIndex2(s->id);
    s->rb->setUserIndex3(0);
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
    s->body = nullptr;
    b.worldState_ = nullptr;
    b.bullet_ = nullptr;
    impl_->anyRemoved = true;
    ++impl_->bodySet;
}

void PhysicsWorld::addStepListener(PhysicsStepListener* l) {
    if (std::find(impl_->listeners.begin(), impl_->listeners.end(), l) == impl_->listeners.end())
        impl_->listeners.push_back(l);
}

void PhysicsWorld::removeStepListener(PhysicsStepListener* l) { std::erase(impl_->listeners, l); }

void PhysicsWorld::sync() { impl_->sync(); }

void PhysicsWorld::physicsStep(double dt) {
    Impl& m = *impl_;
    m.sync(true);
    // A copy, as a listener may add or remove listeners; kept for its capacity.
    std::vector<PhysicsStepListener*>& listeners = m.listenersNow;
    listeners.assign(m.listeners.begin(), m.listeners.end());
    for (PhysicsStepListener* l : listeners)
        if (std::find(m.listeners.begin(), m.listeners.end(), l) != m.listeners.end())
            l->beforePhysicsStep(dt);

    for (size_t i = 0; i < m.bodies.size(); ++i) {
        aheadOfBulletBody(m.bodies, i);
        const auto& b = m.bodies[i];
        b->linearBefore = b->rb->getLinearVelocity();
        b->angularBefore = b->rb->getAngularVelocity();
        b->activeBefore = b->inWorld && b->rb->isActive();
        b->rb->setUserIndex3(b->activeBefore ? 0 : 1);
    }
    m.stepping = true;
    m.world.stepSimulation(btScalar(dt), 0);
    m.stepping = false;
    ++steps_;
    m.writeBack();
    for (PhysicsStepListener* l : listeners)
        if (std::find(m.listeners.begin(), m.listeners.end(), l) != m.listeners.end())
            l->afterPhysicsStep(dt);

    // Contact events: this step's touching pairs against the last step's, copied into a list
    // first, because handlers may destroy, disable or add colliders. This step's pairs are the
    // fresh records and the last step's that rested; in most steps no pair comes or goes, and
    // the list is brought up to date where it is.
    std::vector<ContactRecord>& fresh = m.current;
    m.gatherContacts(fresh);
    std::vector<ContactRecord>& before = m.previous;
    std::vector<PendingEvent> events;
    bool reshaped = false;  // a pair came or went
    size_t i = 0, j = 0;
    while (i < fresh.size() || j < before.size()) {
        if (j == before.size() || (i < fresh.size() && fresh[i] < before[j])) {
            events.push_back(
                {fresh[i].trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, fresh[i]});
            reshaped = true;
            ++i;
        } else if (i == fresh.size() || before[j] < fresh[i]) {
            if (!m.restedTouching(before[j])) {
                if (before[j].trigger) events.push_back({EventKind::TriggerExit, before[j]});
                reshaped = true;
            }
            ++j;
        } else {
            // Still touching. A collider switched between solid and trigger meanwhile: the old
            // kind of contact ends, the new one begins.
            if (fresh[i].trigger != before[j].trigger) {
                if (before[j].trigger) events.push_back({EventKind::TriggerExit, before[j]});
                events.push_back(
                    {fresh[i].trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, fresh[i]});
            }
            before[j] = fresh[i];
            ++i;
            ++j;
        }
    }
    if (reshaped) {
        // The touching pairs in order: the fresh ones and the last step's that rested (the
        // matched ones took the fresh record above).
        std::vector<ContactRecord>& merged = m.contactScratch;
        merged.clear();
        merged.reserve(fresh.size() + before.size());
        i = j = 0;
        while (i < fresh.size() || j < before.size()) {
            if (j == before.size() || (i < fresh.size() && fresh[i] < before[j])) {
                merged.push_back(fresh[i++]);
            } else if (i == fresh.size() || before[j] < fresh[i]) {
                if (m.restedTouching(before[j])) merged.push_back(before[j]);
                ++j;
            } else {
                merged.push_back(before[j]);
                ++i;
                ++j;
            }
        }
        std::swap(before, merged);  // the old list's storage serves the next step
    }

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
                        engine_.runNamedHook(*c, "trigger enter", [&] { c->onTriggerEnter(*other); });
                        break;
                    case EventKind::TriggerExit:
                        engine_.runNamedHook(*c, "trigger exit", [&] { c->onTriggerExit(*other); });
                        break;
                    case EventKind::CollisionEnter: {
                        Collision col;
                        col.collider = other;
                        col.rigidBody = other->attachedRigidBody();
                        col.point = e.contact.point;
                        col.normal = side == 0 ? e.contact.normalOnB : -e.contact.normalOnB;
                        col.relativeVelocity =
                            side == 0 ? e.contact.velA - e.contact.velB : e.contact.velB - e.contact.velA;
                        engine_.runNamedHook(*c, "collision", [&] { c->onCollision(col); });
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
            if (!withTriggers && (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
                return false;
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
    exactRayTest(impl_->world, from, to, cb);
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
            if (!withTriggers && (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
                return 0;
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
