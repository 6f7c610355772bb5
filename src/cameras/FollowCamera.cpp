/*
 * Each late update moves the camera part of the way to its place near the target, then turns it
 * part of the way toward the target as seen from that new position.
 */
#include "cameras/FollowCamera.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

namespace hw {

void FollowCamera::onLateUpdate() {
    GameObject* followed = target.get();
    if (!followed) return;

    const float dt = time().deltaTime();
    Transform& self = transform();
    const Transform& t = followed->transform();
    const Vec3 targetPos = t.position();

    const Vec3 desired = targetPos - t.forward() * distance + Vec3(0, 1, 0) * height;
    const Vec3 current = self.position();
    // At rate 5 a 0.02 s frame covers 10% of the remaining gap. The clamp stops a frame longer
    // than 0.2 s from overshooting.
    const Vec3 position = current + (desired - current) * std::clamp(positionDamping * dt, 0.f, 1.f);
    self.setPosition(position);

    const Quat from = self.rotation();
    const Quat wanted = lookRotation(targetPos - position, Vec3(0, 1, 0), from);
    self.setRotation(glm::normalize(glm::slerp(from, wanted, std::clamp(rotationDamping * dt, 0.f, 1.f))));
}

}  // namespace hw
