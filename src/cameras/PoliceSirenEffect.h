#pragma once
// Flashing lights of a police car: the red and blue lamp materials (slots 1 and 2 of the
// object's renderer) glow for half a second and go dark for half a second, together.

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/render/AssetRefs.h"

namespace hw {

class MeshRenderer;

class PoliceSirenEffect : public Component {
public:
    Ref<MeshRenderer> meshRenderer;
    // This renderer's own copies of its materials 1 and 2, taken when it first runs.
    MaterialRef redMaterial;
    MaterialRef blueMaterial;
    bool isIlluminated = false;

    static constexpr const char* kLitShader = "Legacy Shaders/Self-Illumin/Diffuse";
    static constexpr const char* kDarkShader = "Legacy Shaders/Diffuse";

    void onFirstRun() override;

private:
    Routine Flash();
};

}  // namespace hw
