#pragma once
// A scene's sky, ambient light and fog, written in the scene file and applied to the engine's
// RenderSettings when the component is created:
//   { "type": "SceneRenderSettings", "fields": { "skybox": "DaySky", "ambientMode": "Trilight",
//     "fog": true, "fogColor": [0.7, 0.75, 0.8, 1] } }

#include "platform/core/GameObject.h"
#include "platform/render/AmbientAndFog.h"
#include "platform/render/AssetRefs.h"
#include "platform/render/RenderSettings.h"

namespace hw {

class Light;

class SceneRenderSettings : public Component, public AmbientAndFog {
public:
    MaterialRef skybox;
    // Ambient light and fog: the AmbientAndFog fields.
    Ref<Light> sun;

    void onCreated() override { Apply(); }
    // Writes every value above into the engine's RenderSettings (operation "Apply").
    void Apply();
};

}  // namespace hw
