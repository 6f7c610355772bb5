#pragma once
// The scene-wide look: sky material, ambient light and fog. One per engine; a scene sets it
// through a SceneRenderSettings component, game code (weather, sky rotation) changes it
// directly.

#include <cstdint>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Types.h"
#include "platform/render/AmbientAndFog.h"
#include "platform/render/AssetRefs.h"
#include "platform/render/Material.h"

namespace hw {

class Light;

class RenderSettings final : public EngineSystem, public AmbientAndFog {
public:
    explicit RenderSettings(Engine& engine) : engine_(engine) {}

    // Drawn behind everything by cameras that do not clear to a colour. Null: no sky.
    std::shared_ptr<Material> skybox;
    void setSkybox(std::shared_ptr<Material> material) { skybox = std::move(material); }
    // Looks the name up in the engine's material library.
    void setSkybox(const MaterialRef& material) { skybox = material.shared(engine_); }

    // Ambient light and fog: the AmbientAndFog fields.

    // The light the sky follows (sun or moon); may be empty.
    Ref<Light> sun;

private:
    Engine& engine_;
};

}  // namespace hw
