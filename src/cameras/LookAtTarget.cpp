#include "cameras/LookAtTarget.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"

namespace hw {

void LookAtTarget::Aim(GameObject* subject) {
    target = subject;
    targetTag.clear();
}

void LookAtTarget::AimAtTag(const std::string& tag) {
    target = nullptr;
    targetTag = tag;
}

void LookAtTarget::ClearAim() {
    target = nullptr;
    targetTag.clear();
}

GameObject* LookAtTarget::subject() const {
    if (GameObject* t = target.get()) return t;
    if (targetTag.empty()) return nullptr;
    for (GameObject* o : engine().findAllWithTag(targetTag))
        if (drawnBounds(*o)) return o;
    return nullptr;
}

bool LookAtTarget::aimPoint(Vec3& out) const {
    const GameObject* s = subject();
    if (!s) return false;
    const std::optional<WorldBounds> drawn = drawnBounds(*s);
    out = (drawn ? drawn->centre() : s->transform().position()) + offset;
    return true;
}

void LookAtTarget::onLateUpdate() {
    Vec3 point;
    if (!aimPoint(point)) return;
    if (glm::length(point - transform().position()) < 1e-4f) return;
    transform().lookAt(point, Vec3(0.f, 1.f, 0.f));
}

}  // namespace hw
