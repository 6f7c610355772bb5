#pragma once
// The scene-wide look: sky material, ambient light and fog. One per engine; a scene sets it
// through a SceneRenderSettings component, game code (weather, sky rotation) changes it
// directly.

#include <cstdint>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Types.h"
#include "platform/render/AssetRefs.h"
#include "platform/render/Material.h"

namespace hw {

class Light;

enum class AmbientMode {
    Skybox,    // ambient light taken from the sky material
    Trilight,  // blend of sky, equator and ground colours by the surface's facing
    Flat,      // one colour: ambientLight
};

enum class FogMode { Linear, Exponential, ExponentialSquared };

class RenderSettings final : public EngineSystem {
public:
    explicit RenderSettings(Engine& engine) : engine_(engine) {}

    // Drawn behind everything by cameras that do not clear to a colour. Null: no sky.
    std::shared_ptr<Material> skybox;
    void setSkybox(std::shared_ptr<Material> material) { skybox = std::move(material); }
    // Looks the name up in the engine's material library.
    void setSkybox(const MaterialRef& material) { skybox = material.shared(engine_); }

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

    // The light the sky follows (sun or moon); may be empty.
    Ref<Light> sun;

private:
    Engine& engine_;
};

}  // namespace hw
