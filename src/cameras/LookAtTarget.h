#pragma once
// Turns its object (a cutscene or loading camera) to look at the middle of what its subject
// draws, after every frame update, so a shot keeps its subject in the picture however the
// camera moves. A shot names its subject with a timeline signal at its start: Aim (an object)
// or AimAtTag (the active object with that tag that draws something: the truck the player
// drives, whichever it is). While there is no subject the object keeps the rotation its
// animation gives it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace hw {

class LookAtTarget : public Component {
public:
    Ref<GameObject> target;
    // Looked at when the target is unset or draws nothing.
    std::string targetTag;
    // Added to the aim point, in world units.
    Vec3 offset{0.f};

    // Set one of the two and keep the other; ClearAim clears both.
    void Aim(GameObject* subject);
    void AimAtTag(const std::string& tag);
    void ClearAim();

    // What the camera looks at now: the target when it draws, else the first active object
    // tagged targetTag that draws, else the target as it is; null when there is none.
    GameObject* subject() const;
    // The middle of the subject's drawn bounds (its position when it draws nothing), plus the
    // offset; false without a subject.
    bool aimPoint(Vec3& out) const;

    void onLateUpdate() override;

private:
    // A mesh renderer of a candidate subject as it was when the subject was last chosen.
    struct Piece {
        const MeshRenderer* renderer = nullptr;
        const MeshFilter* filter = nullptr;
        std::shared_ptr<const Mesh> mesh;  // held, so a rebuilt mesh cannot reuse the address
        bool on = false;
        uint64_t worldVersion = 0;
    };
    // Which subject was chosen and from what: kept while the tree, the aim, and each looked-at
    // renderer's switch and mesh stay the same; the bounds also while nothing drawn moved.
    struct Choice {
        bool valid = false;
        uint64_t tree = 0;
        const GameObject* target = nullptr;
        std::string tag;
        GameObject* subject = nullptr;
        std::vector<Piece> pieces;  // every renderer looked at, the subject's last
        size_t subjectFrom = 0;     // where the subject's own renderers start
        std::optional<WorldBounds> drawn;
    };
    const Choice& choose() const;
    mutable Choice choice_;
};

}  // namespace hw
