#include "platform/physics/RayTest.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <algorithm>

namespace hw {

namespace {

// Where a ray p + d·t enters a shape, in the shape's frame.
struct Entry {
    btScalar fraction = 0;
    btVector3 normal{0, 0, 0};
};

// The box of half extents h about the origin, entered at a fraction in (0, limit).
bool enterBox(const btVector3& p, const btVector3& d, const btVector3& h, btScalar limit, Entry& e) {
    btScalar nearT = -BT_LARGE_FLOAT, farT = BT_LARGE_FLOAT;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) {
            // Parallel to this pair of faces: between them all along, or never inside.
            if (p[i] < -h[i] || p[i] > h[i]) return false;
            continue;
        }
        const btScalar inv = 1 / d[i];
        btScalar t0 = (-h[i] - p[i]) * inv, t1 = (h[i] - p[i]) * inv;
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > nearT) {
            nearT = t0;
            axis = i;
        }
        farT = std::min(farT, t1);
    }
    // Entering last through the faces of `axis`; from inside (nearT <= 0) there is no entry.
    if (axis < 0 || !(nearT > 0) || !(nearT < limit) || nearT > farT) return false;
    e.fraction = nearT;
    e.normal.setZero();
    e.normal[axis] = d[axis] > 0 ? btScalar(-1) : btScalar(1);
    return true;
}

// The sphere of radius r about the origin.
bool enterSphere(const btVector3& p, const btVector3& d, btScalar r, btScalar limit, Entry& e) {
    const btScalar c = p.length2() - r * r;
    const btScalar b = p.dot(d);
    if (!(c > 0) || !(b < 0)) return false;  // starts inside or on it, or heads away
    const btScalar disc = b * b - d.length2() * c;
    if (disc < 0) return false;
    // The nearer root of a·t² + 2b·t + c, in the form that does not cancel.
    const btScalar t = c / (-b + btSqrt(disc));
    if (!(t < limit)) return false;
    e.fraction = t;
    e.normal = (p + d * t).normalized();
    return true;
}

// The capsule along `axis`: the segment of half length hh about the origin, grown by r.
bool enterCapsule(const btVector3& p, const btVector3& d, int axis, btScalar hh, btScalar r, btScalar limit,
                  Entry& e) {
    btVector3 nearest(0, 0, 0);
    nearest[axis] = btClamped(p[axis], -hh, hh);
    if ((p - nearest).length2() <= r * r) return false;  // starts inside or on it
    // The capsule is convex and the ray starts outside each of its parts, so it enters where
    // it first enters one of them: the side of the cylinder (between the ends) or an end's
    // sphere. The cylinder's flat ends lie inside the spheres and need no test.
    bool found = false;
    Entry best;
    best.fraction = limit;
    btVector3 ps = p, ds = d;
    ps[axis] = 0;
    ds[axis] = 0;
    const btScalar a = ds.length2(), b = ps.dot(ds), c = ps.length2() - r * r;
    if (a > 0 && c > 0 && b < 0) {
        const btScalar disc = b * b - a * c;
        if (disc >= 0) {
            const btScalar t = c / (-b + btSqrt(disc));
            const btScalar along = p[axis] + d[axis] * t;
            if (t < best.fraction && along >= -hh && along <= hh) {
                best.fraction = t;
                best.normal = (ps + ds * t).normalized();
                found = true;
            }
        }
    }
    for (const btScalar end : {-hh, hh}) {
        btVector3 centre(0, 0, 0);
        centre[axis] = end;
        Entry s;
        if (enterSphere(p - centre, d, r, best.fraction, s)) {
            best = s;
            found = true;
        }
    }
    if (found) e = best;
    return found;
}

// A compound child's hits from Bullet's own test, passed on as the compound's with the
// child's index, as Bullet's world query does.
struct ChildResults final : btCollisionWorld::RayResultCallback {
    ChildResults(int index, btCollisionWorld::RayResultCallback& user) : child(index), target(user) {
        m_closestHitFraction = user.m_closestHitFraction;
        m_flags = user.m_flags;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return target.needsCollision(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        btCollisionWorld::LocalShapeInfo info{-1, child};
        if (!r.m_localShapeInfo) r.m_localShapeInfo = &info;
        const btScalar f = target.addSingleResult(r, normalInWorldSpace);
        m_closestHitFraction = target.m_closestHitFraction;
        return f;
    }
    int child;
    btCollisionWorld::RayResultCallback& target;
};

class Tester {
public:
    static constexpr int kChildrenWithoutTree = 8;

    Tester(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb)
        : from_(from), to_(to), cb_(cb) {
        fromT_.setIdentity();
        fromT_.setOrigin(from);
        toT_.setIdentity();
        toT_.setOrigin(to);
    }

    void object(const btCollisionObject& o) { shape(o, *o.getCollisionShape(), o.getWorldTransform(), -1); }

private:
    // `child`: the index of the compound child this shape is (-1 for the object's own shape).
    void shape(const btCollisionObject& o, const btCollisionShape& s, const btTransform& pose, int child) {
        const int type = s.getShapeType();
        if (type == COMPOUND_SHAPE_PROXYTYPE) {
            compound(o, static_cast<const btCompoundShape&>(s), pose);
            return;
        }
        Entry e;
        const btScalar limit = cb_.m_closestHitFraction;
        const btVector3 p = pose.invXform(from_), d = pose.invXform(to_) - p;
        switch (type) {
            case BOX_SHAPE_PROXYTYPE: {
                const auto& box = static_cast<const btBoxShape&>(s);
                if (enterBox(p, d, box.getHalfExtentsWithMargin(), limit, e)) report(o, pose, child, e);
                return;
            }
            case SPHERE_SHAPE_PROXYTYPE: {
                const auto& sphere = static_cast<const btSphereShape&>(s);
                if (enterSphere(p, d, sphere.getRadius(), limit, e)) report(o, pose, child, e);
                return;
            }
            case CAPSULE_SHAPE_PROXYTYPE: {
                const auto& capsule = static_cast<const btCapsuleShape&>(s);
                if (enterCapsule(p, d, capsule.getUpAxis(), capsule.getHalfHeight(), capsule.getRadius(),
                                 limit, e))
                    report(o, pose, child, e);
                return;
            }
            default: break;
        }
        if (child < 0) {
            btCollisionWorld::rayTestSingle(fromT_, toT_, const_cast<btCollisionObject*>(&o), &s, pose, cb_);
            return;
        }
        btCollisionObjectWrapper wrap(nullptr, &s, &o, pose, -1, child);
        ChildResults results(child, cb_);
        btCollisionWorld::rayTestSingleInternal(fromT_, toT_, &wrap, results);
    }

    void compound(const btCollisionObject& o, const btCompoundShape& c, const btTransform& pose) {
        auto child = [&](int i) {
            if (cb_.m_closestHitFraction > 0) shape(o, *c.getChildShape(i), pose * c.getChildTransform(i), i);
        };
        const int n = c.getNumChildShapes();
        const btDbvt* tree = c.getDynamicAabbTree();
        // A body's few children are quicker tried in turn than through their tree.
        if (n <= kChildrenWithoutTree || !tree || !tree->m_root) {
            for (int i = 0; i < n; ++i) child(i);
            return;
        }
        struct Leaves final : btDbvt::ICollide {
            explicit Leaves(decltype(child)& f) : each(f) {}
            void Process(const btDbvtNode* leaf) override { each(leaf->dataAsInt); }
            decltype(child)& each;
        } leaves(child);
        btDbvt::rayTest(tree->m_root, pose.invXform(from_), pose.invXform(to_), leaves);
    }

    void report(const btCollisionObject& o, const btTransform& pose, int child, const Entry& e) {
        btCollisionWorld::LocalShapeInfo info{-1, child};
        const btVector3 normal = (pose.getBasis() * e.normal).normalized();
        btCollisionWorld::LocalRayResult r(&o, child >= 0 ? &info : nullptr, normal, e.fraction);
        cb_.addSingleResult(r, true);
    }

    btVector3 from_, to_;
    btTransform fromT_, toT_;
    btCollisionWorld::RayResultCallback& cb_;
};

// The broadphase's candidates along the ray, filtered by the callback, each tested.
struct Candidates final : btBroadphaseRayCallback {
    Candidates(const btVector3& from, const btVector3& to, Tester& t, btCollisionWorld::RayResultCallback& c)
        : tester(t), cb(c) {
        const btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        if (cb.m_closestHitFraction == 0) return false;  // nothing can come closer
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (cb.needsCollision(o->getBroadphaseHandle())) tester.object(*o);
        return true;
    }
    Tester& tester;
    btCollisionWorld::RayResultCallback& cb;
};

}  // namespace

void exactRayTest(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                  btCollisionWorld::RayResultCallback& callback) {
    if (!((to - from).length2() > 0)) return;
    Tester tester(from, to, callback);
    Candidates candidates(from, to, tester, callback);
    world.getBroadphase()->rayTest(from, to, candidates);
}

}  // namespace hw
