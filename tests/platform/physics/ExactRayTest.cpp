// The closed-form ray test: against the geometry worked out by hand and against Bullet's own
// world query, on boxes, spheres and capsules standing alone, turned and moved, and as a
// compound's child; the shapes it leaves to Bullet; and the world query's filtering.

#include <gtest/gtest.h>

#include <BulletCollision/CollisionShapes/btTriangleMesh.h>
#include <btBulletCollisionCommon.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/physics/RayTest.h"

namespace hw {
namespace {

// Bullet's convex cast stops once the ray is within this distance of the shape, so its hit
// lies up to this far short of the surface (and a ray that starts that near finds nothing).
constexpr btScalar kBulletTolerance = 0.01f;

enum class Shape { Box, Sphere, CapsuleX, CapsuleY, CapsuleZ };

const char* nameOf(Shape s) {
    switch (s) {
        case Shape::Box: return "box";
        case Shape::Sphere: return "sphere";
        case Shape::CapsuleX: return "capsule along x";
        case Shape::CapsuleY: return "capsule along y";
        case Shape::CapsuleZ: return "capsule along z";
    }
    return "?";
}

// The box has half extents (1, 0.5, 2), the sphere radius 0.7; the capsules radius 0.4 and a
// segment from -0.6 to 0.6 along their axis. Capsule cases are written for the one along y
// and turned onto the others' axes.
std::unique_ptr<btCollisionShape> makeShape(Shape s) {
    switch (s) {
        case Shape::Box: {
            auto box = std::make_unique<btBoxShape>(btVector3(1, 0.5f, 2));
            box->setMargin(0.04f);  // inside the box, as the world builds them
            return box;
        }
        case Shape::Sphere: return std::make_unique<btSphereShape>(0.7f);
        case Shape::CapsuleX: return std::make_unique<btCapsuleShapeX>(0.4f, 1.2f);
        case Shape::CapsuleY: return std::make_unique<btCapsuleShape>(0.4f, 1.2f);
        case Shape::CapsuleZ: return std::make_unique<btCapsuleShapeZ>(0.4f, 1.2f);
    }
    return nullptr;
}

// A capsule case's vector, from the y capsule's frame to the given capsule's.
btVector3 ontoAxis(Shape s, const btVector3& v) {
    if (s == Shape::CapsuleX) return {v.y(), v.z(), v.x()};
    if (s == Shape::CapsuleZ) return {v.z(), v.x(), v.y()};
    return v;
}

struct RayCase {
    const char* what;
    bool capsule;  // run on the three capsules, else on `shape`
    Shape shape;
    btVector3 from, to;  // in the shape's frame
    bool hits;
    btScalar fraction;
    btVector3 normal;  // in the shape's frame
    // False where Bullet's cast is known to answer otherwise, within its tolerance.
    bool bulletAgrees = true;
};

const btVector3 kNone(0, 0, 0);

const RayCase kCases[] = {
    // Box
    {"box: straight down onto the top",
     false,
     Shape::Box,
     {0.2f, 3, 0.3f},
     {0.2f, -3, 0.3f},
     true,
     2.5f / 6,
     {0, 1, 0}},
    {"box: slanting onto a side", false, Shape::Box, {-3, 2, 0}, {1, -2, 0.5f}, true, 0.5f, {-1, 0, 0}},
    {"box: up onto the bottom", false, Shape::Box, {0.5f, -2, 1}, {0.5f, 1, 1}, true, 0.5f, {0, -1, 0}},
    {"box: onto an end", false, Shape::Box, {0, 0, 5}, {0.3f, 0.1f, -1}, true, 0.5f, {0, 0, 1}},
    {"box: beside it", false, Shape::Box, {1.2f, 3, 0}, {1.2f, -3, 0}, false, 0, kNone},
    {"box: grazing 2 cm outside an edge", false, Shape::Box, {1.02f, 3, 0}, {1.02f, -3, 0}, false, 0, kNone},
    {"box: grazing 2 cm inside an edge",
     false,
     Shape::Box,
     {0.98f, 3, 0},
     {0.98f, -3, 0},
     true,
     2.5f / 6,
     {0, 1, 0}},
    {"box: starting inside", false, Shape::Box, {0, 0, 0}, {0, 3, 0}, false, 0, kNone},
    {"box: starting on the top, heading in", false, Shape::Box, {0, 0.5f, 0}, {0, -3, 0}, false, 0, kNone},
    {"box: ending 2 cm short", false, Shape::Box, {0, 3, 0}, {0, 0.52f, 0}, false, 0, kNone},
    {"box: heading away", false, Shape::Box, {0, 3, 0}, {0, 6, 0}, false, 0, kNone},
    {"box: zero length outside", false, Shape::Box, {0, 3, 0}, {0, 3, 0}, false, 0, kNone},
    {"box: zero length inside", false, Shape::Box, {0, 0, 0}, {0, 0, 0}, false, 0, kNone},
    // Bullet gives up within its tolerance before the ray has moved; the surface is 5 mm on.
    {"box: starting 5 mm above the top",
     false,
     Shape::Box,
     {0, 0.505f, 0},
     {0, -3, 0},
     true,
     0.005f / 3.505f,
     {0, 1, 0},
     false},
    // Sphere
    {"sphere: through the centre", false, Shape::Sphere, {0, 3, 0}, {0, -3, 0}, true, 2.3f / 6, {0, 1, 0}},
    {"sphere: off the centre",
     false,
     Shape::Sphere,
     {0.5f, 3, 0.2f},
     {0.5f, -3, 0.2f},
     true,
     0.4254644f,
     {0.7142857f, 0.6388766f, 0.2857143f}},
    {"sphere: grazing 2 cm outside", false, Shape::Sphere, {0.72f, 3, 0}, {0.72f, -3, 0}, false, 0, kNone},
    {"sphere: grazing 2 cm inside",
     false,
     Shape::Sphere,
     {0.68f, 3, 0},
     {0.68f, -3, 0},
     true,
     0.4723113f,
     {0.9714286f, 0.2373311f, 0}},
    {"sphere: starting inside", false, Shape::Sphere, {0.1f, 0, 0}, {0.1f, 3, 0}, false, 0, kNone},
    {"sphere: ending 2 cm short", false, Shape::Sphere, {0, 3, 0}, {0, 0.72f, 0}, false, 0, kNone},
    {"sphere: zero length", false, Shape::Sphere, {0, 3, 0}, {0, 3, 0}, false, 0, kNone},
    // Capsule (written along y)
    {"capsule: onto the side",
     true,
     Shape::CapsuleY,
     {3, 0.2f, 0.1f},
     {-3, 0.2f, 0.1f},
     true,
     0.4354503f,
     {0.9682458f, 0, 0.25f}},
    {"capsule: slanting onto the side",
     true,
     Shape::CapsuleY,
     {3, 2, 0.1f},
     {-2, -1, 0.1f},
     true,
     0.5225403f,
     {0.9682458f, 0, 0.25f}},
    {"capsule: down the axis onto an end",
     true,
     Shape::CapsuleY,
     {0, 3, 0},
     {0, -3, 0},
     true,
     2.f / 6,
     {0, 1, 0}},
    {"capsule: up the axis onto the other end",
     true,
     Shape::CapsuleY,
     {0, -3, 0},
     {0, 3, 0},
     true,
     2.f / 6,
     {0, -1, 0}},
    {"capsule: onto an end off the axis",
     true,
     Shape::CapsuleY,
     {0.3f, 3, 0},
     {0.3f, -3, 0},
     true,
     0.3559042f,
     {0.75f, 0.6614378f, 0}},
    {"capsule: grazing 2 cm outside the side",
     true,
     Shape::CapsuleY,
     {0.42f, 0, -3},
     {0.42f, 0, 3},
     false,
     0,
     kNone},
    {"capsule: grazing 2 cm inside the side",
     true,
     Shape::CapsuleY,
     {0.38f, 0, -3},
     {0.38f, 0, 3},
     true,
     0.4791833f,
     {0.95f, 0, -0.3122499f}},
    {"capsule: sideways onto an end, just past the side",
     true,
     Shape::CapsuleY,
     {3, 0.65f, 0},
     {-3, 0.65f, 0},
     true,
     0.4338562f,
     {0.9921567f, 0.125f, 0}},
    {"capsule: past an end", true, Shape::CapsuleY, {3, 1.1f, 0}, {-3, 1.1f, 0}, false, 0, kNone},
    {"capsule: starting inside the middle, along the axis",
     true,
     Shape::CapsuleY,
     {0.1f, 0, 0},
     {0.1f, 3, 0},
     false,
     0,
     kNone},
    {"capsule: starting inside an end", true, Shape::CapsuleY, {0, 0.7f, 0}, {3, 0.7f, 0}, false, 0, kNone},
    {"capsule: zero length", true, Shape::CapsuleY, {0, 3, 0}, {0, 3, 0}, false, 0, kNone},
};

enum class Pose { Identity, TurnedAndMoved, CompoundChild };

struct RayRun {
    RayCase ray;
    Shape shape;
    Pose pose;
};

void PrintTo(const RayRun& r, std::ostream* os) {
    static const char* poses[] = {"at the origin", "turned and moved", "as a compound's child"};
    *os << r.ray.what << " (" << nameOf(r.shape) << ", " << poses[int(r.pose)] << ")";
}

std::vector<RayRun> allRuns() {
    std::vector<RayRun> out;
    for (const RayCase& c : kCases)
        for (Pose p : {Pose::Identity, Pose::TurnedAndMoved, Pose::CompoundChild}) {
            if (!c.capsule) {
                out.push_back({c, c.shape, p});
                continue;
            }
            for (Shape s : {Shape::CapsuleX, Shape::CapsuleY, Shape::CapsuleZ}) {
                RayCase turned = c;
                turned.from = ontoAxis(s, c.from);
                turned.to = ontoAxis(s, c.to);
                turned.normal = ontoAxis(s, c.normal);
                out.push_back({turned, s, p});
            }
        }
    return out;
}

btTransform turnedAndMoved() {
    return btTransform(btQuaternion(btVector3(1, 2, 3).normalized(), 0.4f), btVector3(0.3f, -0.2f, 5.1f));
}

// A collision world of one object holding the shape: on its own, or as the second child of a
// compound whose first child lies well away from every ray.
struct OneShapeWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::unique_ptr<btCollisionShape> shape;
    btSphereShape farAway{0.3f};
    std::unique_ptr<btCompoundShape> compound;
    btCollisionObject object;
    btTransform shapePose;  // the shape's world pose

    OneShapeWorld(Shape s, Pose p) : shape(makeShape(s)) {
        if (p == Pose::CompoundChild) {
            compound = std::make_unique<btCompoundShape>();
            const btTransform child(btQuaternion(btVector3(0, 1, 0), 0.7f), btVector3(1.5f, -0.5f, 0.25f));
            compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(40, 0, 0)), &farAway);
            compound->addChildShape(child, shape.get());
            const btTransform body = turnedAndMoved();
            object.setCollisionShape(compound.get());
            object.setWorldTransform(body);
            shapePose = body * child;
        } else {
            object.setCollisionShape(shape.get());
            shapePose = p == Pose::Identity ? btTransform::getIdentity() : turnedAndMoved();
            object.setWorldTransform(shapePose);
        }
        world.addCollisionObject(&object);
        world.updateAabbs();
    }
    ~OneShapeWorld() { world.removeCollisionObject(&object); }
};

// The closest hit and the compound child it was on.
struct Closest final : btCollisionWorld::ClosestRayResultCallback {
    Closest(const btVector3& f, const btVector3& t) : ClosestRayResultCallback(f, t) {}
    int child = -1;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
};

class ExactRay : public ::testing::TestWithParam<RayRun> {};

TEST_P(ExactRay, MeetsTheShapeWhereTheGeometrySaysAndWhereBulletDoes) {
    const RayRun& run = GetParam();
    const RayCase& c = run.ray;
    OneShapeWorld w(run.shape, run.pose);
    const btVector3 from = w.shapePose * c.from, to = w.shapePose * c.to;
    const int child = run.pose == Pose::CompoundChild ? 1 : -1;

    Closest ours(from, to);
    exactRayTest(w.world, from, to, ours);
    ASSERT_EQ(ours.hasHit(), c.hits);
    if (c.hits) {
        EXPECT_NEAR(ours.m_closestHitFraction, c.fraction, 1e-5f);
        const btVector3 normal = w.shapePose.getBasis() * c.normal;
        EXPECT_LT((ours.m_hitNormalWorld - normal).length(), 5e-5f)
            << "normal " << ours.m_hitNormalWorld.x() << " " << ours.m_hitNormalWorld.y() << " "
            << ours.m_hitNormalWorld.z();
        EXPECT_EQ(ours.m_collisionObject, &w.object);
        EXPECT_EQ(ours.child, child);
    }

    if (!c.bulletAgrees) return;
    Closest bullet(from, to);
    w.world.rayTest(from, to, bullet);
    ASSERT_EQ(bullet.hasHit(), c.hits);
    if (!c.hits) return;
    // Bullet stops short of the surface, never past it.
    EXPECT_LE(bullet.m_closestHitFraction, ours.m_closestHitFraction + 1e-6f);
    EXPECT_LT((bullet.m_hitPointWorld - ours.m_hitPointWorld).length(), kBulletTolerance);
    EXPECT_GT(bullet.m_hitNormalWorld.dot(ours.m_hitNormalWorld), 0.99f);
    EXPECT_EQ(bullet.m_collisionObject, ours.m_collisionObject);
    EXPECT_EQ(bullet.child, ours.child);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ExactRay, ::testing::ValuesIn(allRuns()));

// Worlds of several objects: the closest hit among them, the callback's filter and all-hits
// collection, and the shapes Bullet's own test answers for.
class ExactRayWorld : public ::testing::Test {
protected:
    ~ExactRayWorld() override {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }

    btCollisionObject& add(btCollisionShape& shape, const btTransform& pose) {
        objects.push_back(std::make_unique<btCollisionObject>());
        btCollisionObject& o = *objects.back();
        o.setCollisionShape(&shape);
        o.setWorldTransform(pose);
        world.addCollisionObject(&o);
        world.updateSingleAabb(&o);
        return o;
    }
    static btTransform at(const btVector3& p) { return btTransform(btQuaternion::getIdentity(), p); }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::vector<std::unique_ptr<btCollisionObject>> objects;
};

TEST_F(ExactRayWorld, TheClosestOfSeveralObjectsAndChildrenWins) {
    btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));
    btSphereShape ball(0.5f);
    btCapsuleShape post(0.25f, 1.f);
    btCompoundShape pair;
    pair.addChildShape(at({0, 0, 4}), &ball);  // further along the ray than the second child
    pair.addChildShape(at({0, 0, 2}), &post);
    add(box, at({0, 0, 9}));
    btCollisionObject& compound = add(pair, at({0, 0, 0}));
    add(ball, at({0, 0, 12}));
    const btVector3 from(0, 0, -5), to(0, 0, 20);
    Closest ours(from, to);
    exactRayTest(world, from, to, ours);
    ASSERT_TRUE(ours.hasHit());
    EXPECT_EQ(ours.m_collisionObject, &compound);
    EXPECT_EQ(ours.child, 1);
    EXPECT_NEAR(ours.m_hitPointWorld.z(), 1.75f, 1e-5f);
    EXPECT_NEAR(ours.m_hitNormalWorld.z(), -1.f, 1e-6f);
}

TEST_F(ExactRayWorld, ManyChildrenAreFoundThroughTheCompoundsTree) {
    // A row of twelve boxes 2 m apart; the ray comes down slanting onto the eighth.
    btBoxShape brick(btVector3(0.5f, 0.5f, 0.5f));
    btCompoundShape row;
    for (int i = 0; i < 12; ++i) row.addChildShape(at({2.f * float(i), 0, 0}), &brick);
    btCollisionObject& o = add(row, btTransform(btQuaternion(btVector3(0, 1, 0), 0.3f), btVector3(1, 2, 3)));
    const btVector3 top = o.getWorldTransform() * btVector3(14.2f, 0.5f, 0.1f);
    const btVector3 from = top + btVector3(-1, 4, 0), to = top + btVector3(1, -4, 0);
    Closest ours(from, to), bullet(from, to);
    exactRayTest(world, from, to, ours);
    world.rayTest(from, to, bullet);
    ASSERT_TRUE(ours.hasHit());
    EXPECT_EQ(ours.child, 7);
    EXPECT_NEAR(ours.m_closestHitFraction, 0.5f, 1e-5f);
    EXPECT_EQ(bullet.child, ours.child);
}

TEST_F(ExactRayWorld, SkipsWhatTheCallbackFiltersOutAndCollectsEveryHitWhenAsked) {
    btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));
    btCollisionObject& first = add(box, at({0, 0, 0}));
    btCollisionObject& second = add(box, at({0, 0, 3}));
    btCollisionObject& third = add(box, at({0, 0, 6}));
    const btVector3 from(0, 0, -5), to(0, 0, 10);

    struct WithoutFirst final : btCollisionWorld::ClosestRayResultCallback {
        WithoutFirst(const btVector3& f, const btVector3& t, const btCollisionObject* skip)
            : ClosestRayResultCallback(f, t), skipped(skip) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return proxy->m_clientObject != skipped && ClosestRayResultCallback::needsCollision(proxy);
        }
        const btCollisionObject* skipped;
    } filtered(from, to, &first);
    exactRayTest(world, from, to, filtered);
    ASSERT_TRUE(filtered.hasHit());
    EXPECT_EQ(filtered.m_collisionObject, &second);

    // Every box, each where the ray enters it, as Bullet's query finds them (in no order).
    btCollisionWorld::AllHitsRayResultCallback all(from, to), bulletAll(from, to);
    exactRayTest(world, from, to, all);
    world.rayTest(from, to, bulletAll);
    auto entries = [](const btCollisionWorld::AllHitsRayResultCallback& r) {
        std::map<const btCollisionObject*, float> out;
        for (int i = 0; i < r.m_collisionObjects.size(); ++i)
            out[r.m_collisionObjects[i]] = float(r.m_hitPointWorld[i].z());
        return out;
    };
    const std::map<const btCollisionObject*, float> ours = entries(all), bullet = entries(bulletAll);
    ASSERT_EQ(all.m_collisionObjects.size(), 3);
    ASSERT_EQ(ours.size(), 3u);
    ASSERT_EQ(bullet.size(), 3u);
    const btCollisionObject* boxes[] = {&first, &second, &third};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(ours.at(boxes[i]), -0.5f + 3.f * float(i), 1e-5f) << "box " << i;
        EXPECT_NEAR(bullet.at(boxes[i]), ours.at(boxes[i]), kBulletTolerance) << "box " << i;
    }
}

TEST_F(ExactRayWorld, LeavesOtherShapesToBulletAlone) {
    // A hull (on its own and as a compound's child) and a triangle mesh: the same answers as
    // Bullet's world query, to the bit.
    btConvexHullShape hull;
    for (const btVector3& p :
         {btVector3(-1, 0, -1), btVector3(1, 0, -1), btVector3(0, 0, 1), btVector3(0, 1.5f, 0)})
        hull.addPoint(p, false);
    hull.recalcLocalAabb();
    btCompoundShape holder;
    holder.addChildShape(at({0, 0, 0}), &hull);
    btTriangleMesh triangles;
    triangles.addTriangle({-3, 0, -3}, {3, 0, -3}, {-3, 0, 3});
    triangles.addTriangle({3, 0, -3}, {3, 0, 3}, {-3, 0, 3});
    btBvhTriangleMeshShape ground(&triangles, true);
    add(hull, at({-4, 0, 0}));
    add(holder, at({4, 0, 0}));
    add(ground, at({0, -1, 0}));
    for (const btVector3& from : {btVector3(-4, 3, 0.1f), btVector3(4.2f, 3, 0), btVector3(0.5f, 3, 0.5f)}) {
        const btVector3 to = from + btVector3(0.3f, -6, 0);
        Closest ours(from, to), bullet(from, to);
        exactRayTest(world, from, to, ours);
        world.rayTest(from, to, bullet);
        ASSERT_TRUE(bullet.hasHit());
        ASSERT_TRUE(ours.hasHit());
        EXPECT_EQ(ours.m_collisionObject, bullet.m_collisionObject);
        EXPECT_EQ(ours.child, bullet.child);
        EXPECT_EQ(ours.m_closestHitFraction, bullet.m_closestHitFraction);
        EXPECT_EQ(ours.m_hitNormalWorld, bullet.m_hitNormalWorld);
    }
}

}  // namespace
}  // namespace hw
