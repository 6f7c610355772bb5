#include "cameras/FollowCamera.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

namespace hw {

namespace {

// The rotation whose forward (+Z) points along `dir` with `up` as up; identity-safe when the
// direction is zero or parallel to up.
Quat lookRotation(const Vec3& dir, const Vec3& up, const Quat& fallback) {
    if (glm::length(dir) < 1e-6f) return fallback;
    const Vec3 f = glm::normalize(dir);
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);
    if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
    r = glm::normalize(r);
    return glm::quat_cast(glm::mat3(r, glm::cross(f, r), f));
}

}  // namespace

void FollowCamera::onLateUpdate() {
    GameObject* followed = target.get();
    if (!followed) return;

    const float dt = time().deltaTime();
    Transform& self = transform();
    const Transform& t = followed->transform();
    const Vec3 targetPos = t.position();

    const Vec3 desired = targetPos - t.forward() * distance + Vec3(0, 1, 0) * height;
    const Vec3 current = self.position();
    const Vec3 position = current + (desired - current) * std::clamp(positionDamping * dt, 0.f, 1.f);
    self.setPosition(position);

    const Quat from = self.rotation();
    const Quat wanted = lookRotation(targetPos - position, Vec3(0, 1, 0), from);
    self.setRotation(glm::normalize(glm::slerp(from, wanted, std::clamp(rotationDamping * dt, 0.f, 1.f))));
}

}  // namespace hw
