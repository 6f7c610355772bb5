/*
 * Gives the type registry the names of the render components, their fields and their enumeration
 * values, which is what lets a scene file refer to them as text. Cameras, particles and light
 * flashes are described by functions of their own, called first; the rest is described here,
 * enumerations and the MeshPart record before the components. Each component's fields are chained
 * onto the call that names it. The registry is one shared instance, so a static flag makes later
 * calls return without registering again.
 */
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
    // Set before the registering calls, so a call that came back here from one of them would
    // return at once. It also means a registration that throws is not tried again.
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
        .field(HW_MEMBER(MeshPart::primitive))
        .field(HW_MEMBER(MeshPart::size))
        .field(HW_MEMBER(MeshPart::position))
        .field(HW_MEMBER(MeshPart::rotation))
        .field(HW_MEMBER(MeshPart::segments));
    // All three kinds can be named, but readLighting passes on directional lights only.
    r.enumeration<LightType>(
        "LightType",
        {{"Directional", LightType::Directional}, {"Point", LightType::Point}, {"Spot", LightType::Spot}});
    // readLighting splits this into two flags: Hard and Soft both switch shadows on, and Soft also
    // asks for the soft lookup.
    r.enumeration<LightShadows>(
        "LightShadows",
        {{"None", LightShadows::None}, {"Hard", LightShadows::Hard}, {"Soft", LightShadows::Soft}});
    // Two names may share a value, as here. For lighting, readLighting takes ambientLight under
    // Flat and the sky colour under the other modes.
    r.enumeration<AmbientMode>("AmbientMode", {{"Skybox", AmbientMode::Skybox},
                                               {"Trilight", AmbientMode::Trilight},
                                               {"Gradient", AmbientMode::Trilight},
                                               {"Flat", AmbientMode::Flat},
                                               {"Color", AmbientMode::Flat}});
    // readScene hands the mode to the renderers as a plain int, so the enumerators' numeric values
    // matter as well as these names.
    r.enumeration<FogMode>("FogMode", {{"Linear", FogMode::Linear},
                                       {"Exponential", FogMode::Exponential},
                                       {"ExponentialSquared", FogMode::ExponentialSquared}});

    // readScene looks for this beside each MeshRenderer and skips a renderer without one, so a
    // drawn object needs both components.
    r.component<MeshFilter>("MeshFilter")
        .field(HW_MEMBER(MeshFilter::primitive))
        .field(HW_MEMBER(MeshFilter::size))
        .field(HW_MEMBER(MeshFilter::segments))
        .field(HW_MEMBER(MeshFilter::parts));
    r.component<MeshRenderer>("MeshRenderer")
        .field(HW_MEMBER(MeshRenderer::materials))
        .field(HW_MEMBER(MeshRenderer::castShadows))
        .field(HW_MEMBER(MeshRenderer::receiveShadows));
    r.component<SpriteRenderer>("SpriteRenderer")
        .field(HW_MEMBER(SpriteRenderer::sprite))
        .field(HW_MEMBER(SpriteRenderer::color))
        .field(HW_MEMBER(SpriteRenderer::flipX))
        .field(HW_MEMBER(SpriteRenderer::flipY));
    // No fields: the component adds none of its own, and being present and enabled is all it has
    // to say.
    r.component<PostProcessing>("PostProcessing");
    // The name "type" is written out because it differs from the member, lightType. The other
    // fields go by their members' names.
    r.component<Light>("Light")
        .field("type", &Light::lightType)
        .field(HW_MEMBER(Light::color))
        .field(HW_MEMBER(Light::intensity))
        .field(HW_MEMBER(Light::range))
        .field(HW_MEMBER(Light::spotAngle))
        .field(HW_MEMBER(Light::shadows));
    // Apply is registered as an operation rather than a field, so it can be called by name while
    // the entries above it are values to be set.
    r.component<SceneRenderSettings>("SceneRenderSettings")
        .field(HW_MEMBER(SceneRenderSettings::skybox))
        .field(HW_MEMBER(SceneRenderSettings::ambientMode))
        .field(HW_MEMBER(SceneRenderSettings::ambientSkyColor))
        .field(HW_MEMBER(SceneRenderSettings::ambientEquatorColor))
        .field(HW_MEMBER(SceneRenderSettings::ambientGroundColor))
        .field(HW_MEMBER(SceneRenderSettings::ambientLight))
        .field(HW_MEMBER(SceneRenderSettings::ambientIntensity))
        .field(HW_MEMBER(SceneRenderSettings::fog))
        .field(HW_MEMBER(SceneRenderSettings::fogMode))
        .field(HW_MEMBER(SceneRenderSettings::fogColor))
        .field(HW_MEMBER(SceneRenderSettings::fogDensity))
        .field(HW_MEMBER(SceneRenderSettings::fogStartDistance))
        .field(HW_MEMBER(SceneRenderSettings::fogEndDistance))
        .field(HW_MEMBER(SceneRenderSettings::sun))
        .op(HW_MEMBER(SceneRenderSettings::Apply));
}

}  // namespace hw
