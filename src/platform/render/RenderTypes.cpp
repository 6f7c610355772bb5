#include "platform/render/RenderTypes.h"

#include "platform/core/Reflection.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LightFlash.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/PostProcessing.h"
#include "platform/render/SceneRenderSettings.h"
#include "platform/render/SpriteRenderer.h"

namespace hw {

void registerRenderTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    registerCameraType();
    registerParticleTypes();
    registerLightFlashType();
    TypeRegistry& r = TypeRegistry::instance();
    // "Cube" and "Gradient"/"Color" are the names other tools use for the same things.
    r.enumeration<PrimitiveShape>("PrimitiveShape", {{"None", PrimitiveShape::None},
                                                     {"Box", PrimitiveShape::Box},
                                                     {"Cube", PrimitiveShape::Box},
                                                     {"Cylinder", PrimitiveShape::Cylinder},
                                                     {"Sphere", PrimitiveShape::Sphere},
                                                     {"Plane", PrimitiveShape::Plane},
                                                     {"Quad", PrimitiveShape::Quad},
                                                     {"Capsule", PrimitiveShape::Capsule},
                                                     {"Cone", PrimitiveShape::Cone},
                                                     {"Wedge", PrimitiveShape::Wedge},
                                                     {"RoundedBox", PrimitiveShape::RoundedBox}});
    r.record<MeshPart>("MeshPart")
        .field("primitive", &MeshPart::primitive)
        .field("size", &MeshPart::size)
        .field("position", &MeshPart::position)
        .field("rotation", &MeshPart::rotation)
        .field("segments", &MeshPart::segments);
    r.enumeration<LightType>("LightType", {{"Directional", LightType::Directional},
                                           {"Point", LightType::Point},
                                           {"Spot", LightType::Spot}});
    r.enumeration<LightShadows>("LightShadows", {{"None", LightShadows::None},
                                                 {"Hard", LightShadows::Hard},
                                                 {"Soft", LightShadows::Soft}});
    r.enumeration<AmbientMode>("AmbientMode", {{"Skybox", AmbientMode::Skybox},
                                               {"Trilight", AmbientMode::Trilight},
                                               {"Gradient", AmbientMode::Trilight},
                                               {"Flat", AmbientMode::Flat},
                                               {"Color", AmbientMode::Flat}});
    r.enumeration<FogMode>("FogMode", {{"Linear", FogMode::Linear},
                                       {"Exponential", FogMode::Exponential},
                                       {"ExponentialSquared", FogMode::ExponentialSquared}});

    r.component<MeshFilter>("MeshFilter")
        .field("primitive", &MeshFilter::primitive)
        .field("size", &MeshFilter::size)
        .field("segments", &MeshFilter::segments)
        .field("parts", &MeshFilter::parts);
    r.component<MeshRenderer>("MeshRenderer")
        .field("materials", &MeshRenderer::materials)
        .field("castShadows", &MeshRenderer::castShadows)
        .field("receiveShadows", &MeshRenderer::receiveShadows);
    r.component<SpriteRenderer>("SpriteRenderer")
        .field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY);
    r.component<PostProcessing>("PostProcessing");
    r.component<Light>("Light")
        .field("type", &Light::lightType)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle)
        .field("shadows", &Light::shadows);
    r.component<SceneRenderSettings>("SceneRenderSettings")
        .field("skybox", &SceneRenderSettings::skybox)
        .field("ambientMode", &SceneRenderSettings::ambientMode)
        .field("ambientSkyColor", &SceneRenderSettings::ambientSkyColor)
        .field("ambientEquatorColor", &SceneRenderSettings::ambientEquatorColor)
        .field("ambientGroundColor", &SceneRenderSettings::ambientGroundColor)
        .field("ambientLight", &SceneRenderSettings::ambientLight)
        .field("ambientIntensity", &SceneRenderSettings::ambientIntensity)
        .field("fog", &SceneRenderSettings::fog)
        .field("fogMode", &SceneRenderSettings::fogMode)
        .field("fogColor", &SceneRenderSettings::fogColor)
        .field("fogDensity", &SceneRenderSettings::fogDensity)
        .field("fogStartDistance", &SceneRenderSettings::fogStartDistance)
        .field("fogEndDistance", &SceneRenderSettings::fogEndDistance)
        .field("sun", &SceneRenderSettings::sun)
        .op("Apply", &SceneRenderSettings::Apply);
}

}  // namespace hw
