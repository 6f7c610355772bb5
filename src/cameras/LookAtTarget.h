#pragma once
// Turns its object (a cutscene or loading camera) to look at the middle of what its subject
// draws, after every frame update, so a shot keeps its subject in the picture however the
// camera moves. A shot names its subject with a timeline signal at its start: Aim (an object)
// or AimAtTag (the active object with that tag that draws something: the truck the player
// drives, whichever it is). While there is no subject the object keeps the rotation its
// animation gives it.

#include <string>

#include "platform/core/GameObject.h"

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
};

}  // namespace hw
