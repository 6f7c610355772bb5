/*
 * Copies a component's values into the engine's shared settings, sliced to the common
 * AmbientAndFog base.
 */
#include "platform/render/SceneRenderSettings.h"

#include "platform/core/Engine.h"
#include "platform/render/Light.h"

namespace hw {

void SceneRenderSettings::Apply() {
    RenderSettings& rs = engine().system<RenderSettings>();
    rs.setSkybox(skybox);
    static_cast<AmbientAndFog&>(rs) = *this;
    rs.sun = sun;
}

}  // namespace hw
