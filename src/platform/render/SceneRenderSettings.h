#pragma once
// A scene's sky, ambient light and fog, written in the scene file and applied to the engine's
// RenderSettings when the component is created:
//   { "type": "SceneRenderSettings", "fields": { "skybox": "DaySky", "ambientMode": "Trilight",
//     "fog": true, "fogColor": [0.7, 0.75, 0.8, 1] } }

#include "platform/core/GameObject.h"
#include "platform/render/AssetRefs.h"
#include "platform/render/RenderSettings.h"

namespace hw {

class Light;

class SceneRenderSettings : public Component {
public:
    MaterialRef skybox;
    AmbientMode ambientMode = AmbientMode::Skybox;
    Color ambientSkyColor{0.21f, 0.23f, 0.26f, 1.f};
    Color ambientEquatorColor{0.11f, 0.11f, 0.12f, 1.f};
    Color ambientGroundColor{0.05f, 0.04f, 0.03f, 1.f};
    Color ambientLight{0.21f, 0.23f, 0.26f, 1.f};
    float ambientIntensity = 1.f;
    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.f};
    float fogDensity = 0.01f;
    float fogStartDistance = 0.f;
    float fogEndDistance = 300.f;
    Ref<Light> sun;

    void onCreated() override { Apply(); }
    // Writes every value above into the engine's RenderSettings (operation "Apply").
    void Apply();
};

}  // namespace hw
