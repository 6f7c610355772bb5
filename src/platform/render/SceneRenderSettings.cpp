#include "platform/render/SceneRenderSettings.h"

#include "platform/core/Engine.h"
#include "platform/render/Light.h"

namespace hw {

void SceneRenderSettings::Apply() {
    RenderSettings& rs = engine().system<RenderSettings>();
    rs.setSkybox(skybox);
    rs.ambientMode = ambientMode;
    rs.ambientSkyColor = ambientSkyColor;
    rs.ambientEquatorColor = ambientEquatorColor;
    rs.ambientGroundColor = ambientGroundColor;
    rs.ambientLight = ambientLight;
    rs.ambientIntensity = ambientIntensity;
    rs.fog = fog;
    rs.fogMode = fogMode;
    rs.fogColor = fogColor;
    rs.fogDensity = fogDensity;
    rs.fogStartDistance = fogStartDistance;
    rs.fogEndDistance = fogEndDistance;
    rs.sun = sun;
}

}  // namespace hw
