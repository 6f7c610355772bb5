#pragma once
// Ray queries against a Bullet world, as btCollisionWorld::rayTest with the same callbacks
// (filtering, closest or all hits, the compound child in the local shape info), but with the
// hit on boxes, spheres and capsules, alone or as children of compounds, solved in closed
// form. Bullet meets those shapes with its iterative convex cast: several support searches
// per ray, stopped once within its tolerance, so its hits lie up to a centimetre short of the
// surface (several on a ground box hundreds of metres wide, where its sums lose precision)
// and now and then come from a ray that misses. The wheel rays of every vehicle meet such
// shapes in every step. Other shapes (hulls, triangle meshes, planes, ...) keep Bullet's test.
//
// As with Bullet's convex cast, a ray that starts inside or on a solid shape does not hit it,
// a hit counts only before the callback's closest fraction so far, and a zero-length ray hits
// nothing. The normal is the unit outward normal where the ray enters.

#include <btBulletCollisionCommon.h>

namespace hw {

void exactRayTest(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                  btCollisionWorld::RayResultCallback& callback);

}  // namespace hw
