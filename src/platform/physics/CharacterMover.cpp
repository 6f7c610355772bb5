/*
 * Moves a capsule by sweeping its Bullet shape through the world, stopping short of the first
 * solid hit and sliding the rest of the motion along that surface. SweepCallback decides which
 * hits count. move() runs the sweeps on a local position and writes the transform once, at the
 * end.
 */
#include "platform/physics/CharacterMover.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"

namespace hw {

namespace {

// Closest solid hit in front of the motion; surfaces the capsule moves away from or along
// (touching ground while walking) do not stop it.
struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, const btCollisionObject* self,
                  const btVector3& dir)
        : ClosestConvexResultCallback(from, to), self_(self), dir_(dir) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == self_ || (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
        return true;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        const btVector3 n = normalInWorld
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Returning 1 without calling the base leaves the closest hit as it was, so another
        // surface can still stop the motion.
        if (n.dot(dir_) > btScalar(-1e-4)) return 1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }

private:
    const btCollisionObject* self_;
    btVector3 dir_;
};

}  // namespace

float CharacterMover::move(const Vec3& delta) {
    Transform& t = transform();
    const Vec3 start = t.position();
    if (!isActiveAndEnabled()) return 0.f;
    auto& world = engine().system<PhysicsWorld>();
    world.sync();
    btCollisionObject* self = world.bulletObject(*this);
    const auto* convex = self ? dynamic_cast<const btConvexShape*>(self->getCollisionShape()) : nullptr;
    // Only a hit in this call sets it again; on flat ground that takes a delta with a downward
    // part.
    grounded_ = false;
    if (!convex) {
        t.setPosition(start + delta);
    } else {
        const btQuaternion rot = bt::quat(t.rotation());
        Vec3 pos = t.transformPoint(center);
        Vec3 remaining = delta;
        // Motion left after the fourth hit is dropped.
        for (int iteration = 0; iteration < 4; ++iteration) {
            const float dist = glm::length(remaining);
            if (dist < 1e-6f) break;
            const Vec3 dir = remaining / dist;
            const btVector3 from = bt::vec(pos), to = bt::vec(pos + remaining);
            SweepCallback cb(from, to, self, bt::vec(dir));
            world.bulletWorld().convexSweepTest(convex, btTransform(rot, from), btTransform(rot, to), cb);
            if (!cb.hasHit()) {
                pos += remaining;
                break;
            }
            const Vec3 n = glm::normalize(bt::vec(cb.m_hitNormalWorld));
            if (n.y > 0.7f) grounded_ = true;
            // With dist 1, a hit at fraction 0.5 and a skin of 0.02, travel is 0.48. The clamp
            // prevents a backward step when the gap is already smaller than the skin.
            const float travel = std::max(0.f, float(cb.m_closestHitFraction) * dist - skinWidth);
            pos += dir * travel;
            remaining -= dir * travel;
            const float into = glm::dot(remaining, n);
            // Removes the part heading into the surface: (1, -1, 0) on a floor with normal (0, 1,
            // 0) becomes (1, 0, 0).
            if (into < 0) remaining -= n * into;
        }
        // The transform has not moved yet, so the subtraction yields just the swept displacement.
        t.setPosition(start + (pos - t.transformPoint(center)));
    }
    const float dt = time().deltaTime();
    velocity_ = dt > 0 ? (t.position() - start) / dt : Vec3(0.f);
    return glm::length(t.position() - start);
}

}  // namespace hw
