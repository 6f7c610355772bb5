#include "cameras/LookAtTarget.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"

namespace hw {

void LookAtTarget::Aim(GameObject* subject) { target = subject; }

void LookAtTarget::AimAtTag(const std::string& tag) { targetTag = tag; }

void LookAtTarget::ClearAim() {
    target = nullptr;
    targetTag.clear();
}

GameObject* LookAtTarget::subject() const {
    GameObject* t = target.get();
    if (t && drawnBounds(*t)) return t;
    if (!targetTag.empty())
        for (GameObject* o : engine().findAllWithTag(targetTag))
            if (drawnBounds(*o)) return o;
    return t;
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
