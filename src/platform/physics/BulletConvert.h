#pragma once
// Conversions between the engine's glm values and Bullet's. Bullet is built with floats here,
// so these are plain copies; both use the same axes (+X right, +Y up, +Z forward).

#include <btBulletDynamicsCommon.h>

#include "platform/core/Types.h"

namespace hw::bt {

inline btVector3 vec(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 vec(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
inline btQuaternion quat(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat quat(const btQuaternion& q) {
    return Quat(float(q.w()), float(q.x()), float(q.y()), float(q.z()));
}
inline btTransform transform(const Vec3& p, const Quat& q) { return btTransform(quat(q), vec(p)); }

}  // namespace hw::bt
