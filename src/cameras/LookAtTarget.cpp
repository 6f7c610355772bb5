#include "cameras/LookAtTarget.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace hw {

void LookAtTarget::Aim(GameObject* subject) { target = subject; }

void LookAtTarget::AimAtTag(const std::string& tag) { targetTag = tag; }

void LookAtTarget::ClearAim() {
    target = nullptr;
    targetTag.clear();
}

namespace {

// What a renderer adds to the drawn bounds now: whether it is on, and its mesh when it is.
void look(const MeshRenderer& r, const MeshFilter* filter, bool& on, std::shared_ptr<const Mesh>& mesh) {
    on = r.isActiveAndEnabled();
    mesh = on && filter ? filter->mesh() : nullptr;
}

bool draws(const bool on, const std::shared_ptr<const Mesh>& mesh) {
    return on && mesh && !mesh->indices.empty();
}

}  // namespace

// The subject, with what it draws when it draws anything, as drawnBounds() finds it: the
// target when it draws, else the first tagged object that does. Cutscene cameras ask every
// frame while the subject's parts stay the same, so the renderers looked at are kept, and
// the bounds while none of the drawn ones moved.
const LookAtTarget::Choice& LookAtTarget::choose() const {
    Choice& c = choice_;
    GameObject* t = target.get();
    bool same = c.valid && c.tree == engine().treeVersion() && c.target == t && c.tag == targetTag;
    for (size_t i = 0; same && i < c.pieces.size(); ++i) {
        // The piece holds its mesh, so the same address is the same mesh.
        const Piece& p = c.pieces[i];
        const bool on = p.renderer->isActiveAndEnabled();
        const Mesh* mesh = on && p.filter ? p.filter->mesh().get() : nullptr;
        same = on == p.on && mesh == p.mesh.get();
    }
    if (same) {
        bool moved = false;
        for (size_t i = c.subjectFrom; i < c.pieces.size() && !moved; ++i)
            moved = draws(c.pieces[i].on, c.pieces[i].mesh) &&
                    c.pieces[i].renderer->transform().worldVersion() != c.pieces[i].worldVersion;
        if (!moved) return c;
    } else {
        c = Choice{};
        c.valid = true;
        c.tree = engine().treeVersion();
        c.target = t;
        c.tag = targetTag;
        // Each candidate's renderers in drawnBounds' order; the first that draws anything wins.
        auto consider = [&](const GameObject& o) {
            c.subjectFrom = c.pieces.size();
            bool any = false;
            for (MeshRenderer* r : o.getComponentsInChildren<MeshRenderer>()) {
                Piece p;
                p.renderer = r;
                p.filter = r->meshFilter();
                look(*r, p.filter, p.on, p.mesh);
                any = any || draws(p.on, p.mesh);
                c.pieces.push_back(std::move(p));
            }
            return any;
        };
        if (t && consider(*t)) {
            c.subject = t;
        } else {
            if (!targetTag.empty())
                for (GameObject* o : engine().findAllWithTag(targetTag))
                    if (consider(*o)) {
                        c.subject = o;
                        break;
                    }
            if (!c.subject) {
                // Nothing draws: the target as it is, and no bounds.
                c.subject = t;
                c.subjectFrom = c.pieces.size();
                return c;
            }
        }
    }
    // The bounds of the subject's drawn renderers, carried through their placements.
    c.drawn.reset();
    for (size_t i = c.subjectFrom; i < c.pieces.size(); ++i) {
        Piece& p = c.pieces[i];
        if (!draws(p.on, p.mesh)) continue;
        const Transform& placed = p.renderer->transform();
        p.worldVersion = placed.worldVersion();
        addMeshBounds(c.drawn, *p.mesh, placed.localToWorld());
    }
    return c;
}

GameObject* LookAtTarget::subject() const { return choose().subject; }

bool LookAtTarget::aimPoint(Vec3& out) const {
    const Choice& c = choose();
    const GameObject* s = c.subject;
    if (!s) return false;
    out = (c.drawn ? c.drawn->centre() : s->transform().position()) + offset;
    return true;
}

void LookAtTarget::onLateUpdate() {
    Vec3 point;
    if (!aimPoint(point)) return;
    if (glm::length(point - transform().position()) < 1e-4f) return;
    transform().lookAt(point, Vec3(0.f, 1.f, 0.f));
}

}  // namespace hw
