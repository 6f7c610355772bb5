#pragma once
// The ambient light and fog of a scene, with the look a new scene starts with. The engine's
// RenderSettings holds the values in force; a scene file's SceneRenderSettings holds the ones
// it applies.

#include "platform/core/Types.h"

namespace hw {

enum class AmbientMode {
    Skybox,    // ambient light taken from the sky material
    Trilight,  // blend of sky, equator and ground colours by the surface's facing
    Flat,      // one colour: ambientLight
};

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct AmbientAndFog {
    AmbientMode ambientMode = AmbientMode::Skybox;
    Color ambientSkyColor{0.21f, 0.23f, 0.26f, 1.f};
    Color ambientEquatorColor{0.11f, 0.11f, 0.12f, 1.f};
    Color ambientGroundColor{0.05f, 0.04f, 0.03f, 1.f};
    // Flat mode's colour.
    Color ambientLight{0.21f, 0.23f, 0.26f, 1.f};
    float ambientIntensity = 1.f;

    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.f};
    float fogDensity = 0.01f;
    float fogStartDistance = 0.f;  // linear fog
    float fogEndDistance = 300.f;
};

}  // namespace hw
