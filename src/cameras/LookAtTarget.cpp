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

namespace {

// The subject, with what it draws when it draws anything (found on the way, so the aim needs
// no second look).
GameObject* findSubject(const LookAtTarget& look, std::optional<WorldBounds>& drawn) {
    GameObject* t = look.target.get();
    if (t && (drawn = drawnBounds(*t))) return t;
    if (!look.targetTag.empty())
        for (GameObject* o : look.engine().findAllWithTag(look.targetTag))
            if ((drawn = drawnBounds(*o))) return o;
    drawn.reset();
    return t;
}

}  // namespace

GameObject* LookAtTarget::subject() const {
    std::optional<WorldBounds> drawn;
    return findSubject(*this, drawn);
}

bool LookAtTarget::aimPoint(Vec3& out) const {
    std::optional<WorldBounds> drawn;
    const GameObject* s = findSubject(*this, drawn);
    if (!s) return false;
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
