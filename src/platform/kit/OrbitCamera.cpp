/*
 * Keeps a camera on an orbit around a pivot, held as yaw, pitch and distance. The late update
 * reads the mouse, takes the three values afresh from the camera if they are stale, applies drag
 * and scroll, and has place() write the result back.
 */
#include "platform/kit/OrbitCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

namespace hw {

namespace {
constexpr float kAtPivot = 1e-4f;
}

void OrbitCamera::setTarget(GameObject* newTarget) {
    target = newTarget;
    stateValid_ = false;
}

Vec3 OrbitCamera::pivot() const {
    GameObject* t = target.get();
    if (!t) return transform().position();
    return t->transform().position() + t->transform().rotation() * pivotOffset;
}

void OrbitCamera::takeStateFromCamera() {
    const Vec3 offset = transform().position() - pivot();
    const float d = glm::length(offset);
    // Looking from the camera to the orbit point; on the point itself, where it looks now.
    const Vec3 look = d < kAtPivot ? transform().forward() : -offset / d;
    distance_ = d < kAtPivot ? 0.f : d;
    yaw_ = glm::degrees(std::atan2(look.x, look.z));
    // Looking straight down gives look.y = -1 and so a pitch of 90; the clamp keeps rounding past
    // 1 from making asin return NaN.
    pitch_ = glm::degrees(std::asin(std::clamp(-look.y, -1.f, 1.f)));
    stateValid_ = true;
}

void OrbitCamera::place() {
    const Quat rotation = quatFromEuler(Vec3(pitch_, yaw_, 0.f));
    const Vec3 position = pivot() - rotation * Vec3(0.f, 0.f, distance_);
    transform().setPositionAndRotation(position, rotation);
    // Read back instead of reusing the computed position, so that rounding in the transform is not
    // taken for a move by other code.
    placedAt_ = transform().position();
}

void OrbitCamera::onLateUpdate() {
    const Input& input = engine().system<Input>();
    const Vec2 mouse = input.mousePosition();
    const auto overUi = [&] {
        if (!ignoreInputOverUi) return false;
        const UiSystem* ui = engine().findSystem<UiSystem>();
        return ui && ui->isPointerOverUi(mouse);
    };
    // Decided once at the press, so a drag begun off the UI goes on when the pointer crosses it.
    if (input.mouseButtonDown(MouseButton::Left)) dragging_ = !overUi();
    if (!input.mouseButton(MouseButton::Left)) dragging_ = false;
    const Vec2 drag = dragging_ ? input.mouseAxes() : Vec2(0.f);
    const float scroll = input.scroll() != 0.f && !overUi() ? input.scroll() : 0.f;
    if (!target.get()) return;
    if (drag == Vec2(0.f) && scroll == 0.f && !followTarget) return;

    // Someone else moved the camera since we last placed it: carry on from there.
    if (!stateValid_ || glm::length(transform().position() - placedAt_) > kAtPivot) takeStateFromCamera();
    yaw_ += drag.x * rotateSpeed;
    // Clamped only on a vertical drag, so a camera that other code placed outside the pitch limits
    // does not jump when turned sideways.
    if (drag.y != 0.f) pitch_ = std::clamp(pitch_ - drag.y * rotateSpeed, minPitch, maxPitch);
    if (scroll != 0.f) distance_ = std::clamp(distance_ - scroll * zoomSpeed, minDistance, maxDistance);
    place();
}

}  // namespace hw
