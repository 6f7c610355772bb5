#include "platform/vehicle/SteeringWheelControl.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/vehicle/DrivingControls.h"

namespace hw {

bool SteeringWheelControl::pointerAngle(Vec2 p, float& degrees) const {
    const auto* rect = gameObject().getComponent<RectTransform>();
    const auto frame = rect ? rect->screenFrame() : std::nullopt;
    if (!frame) return false;
    const UiRect screen = frame->screenRect();
    // The wheel's own turn keeps its pivot in place; a turned parent may move it.
    const Vec2 d = p - frame->drawnAt(screen.min + screen.size() * rect->pivot);
    // Within a few pixels of the centre the direction jumps about: no turn from there.
    if (glm::length(d) < 0.05f * std::max(1.f, std::min(screen.size().x, screen.size().y))) return false;
    degrees = glm::degrees(std::atan2(d.y, d.x));
    return true;
}

void SteeringWheelControl::setAngle(float degrees) {
    const float limit = std::max(1.f, maximumSteeringAngle);
    angle_ = std::clamp(degrees, -limit, limit);
    DrivingControls::of(engine()).setWheelAngle(angle_ / limit);
    // Turning right turns the picture clockwise (negative about the screen's z).
    transform().setLocalEulerAngles({0.f, 0.f, -angle_});
}

void SteeringWheelControl::onPointerDown(Vec2 p) {
    held_ = true;
    tracking_ = pointerAngle(p, lastPointer_);
}

void SteeringWheelControl::onPointerDrag(Vec2 p) {
    if (!held_) return;
    float now = 0.f;
    if (!pointerAngle(p, now)) return;
    if (!tracking_) {
        lastPointer_ = now;
        tracking_ = true;
        return;
    }
    // The change since the last move, the short way round; anticlockwise is a left turn.
    float change = now - lastPointer_;
    change -= 360.f * std::round(change / 360.f);
    lastPointer_ = now;
    setAngle(angle_ - change);
}

void SteeringWheelControl::onPointerUp(Vec2) {
    held_ = false;
    tracking_ = false;
}

void SteeringWheelControl::onUpdate() {
    if (held_ || angle_ == 0.f) return;
    const float step = returnSpeed * static_cast<float>(engine().time().deltaTime());
    setAngle(angle_ > 0.f ? std::max(0.f, angle_ - step) : std::min(0.f, angle_ + step));
}

void SteeringWheelControl::onDisabled() {
    held_ = tracking_ = false;
    if (angle_ != 0.f) setAngle(0.f);
}

}  // namespace hw
