#include "platform/kit/KitTypes.h"

#include "platform/core/Reflection.h"
#include "platform/kit/AsyncSceneLoader.h"
#include "platform/kit/Fader.h"
#include "platform/kit/LevelButton.h"
#include "platform/kit/OrbitCamera.h"
#include "platform/kit/TrafficCar.h"
#include "platform/kit/TrafficPath.h"
#include "platform/kit/TrafficSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiTypes.h"

namespace hw {

void registerKitTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    registerUiTypes();
    auto& r = TypeRegistry::instance();

    r.component<AsyncSceneLoader>("AsyncSceneLoader")
        .field("loadingPanel", &AsyncSceneLoader::loadingPanel)
        .field("progressText", &AsyncSceneLoader::progressText)
        .field("progressFill", &AsyncSceneLoader::progressFill)
        .field("minimumSeconds", &AsyncSceneLoader::minimumSeconds)
        .op("LoadScene", &AsyncSceneLoader::LoadScene);
    r.component<LevelButton>("LevelButton")
        .field("lockIcon", &LevelButton::lockIcon)
        .field("label", &LevelButton::label)
        .field("button", &LevelButton::button)
        .field("toggle", &LevelButton::toggle)
        .field("lockedText", &LevelButton::lockedText)
        .field("unlockedText", &LevelButton::unlockedText)
        .field("locked", &LevelButton::locked)
        .op("Lock", &LevelButton::Lock)
        .op("Unlock", &LevelButton::Unlock);
    r.enumeration<FadeStyle>("FadeStyle", {{"Overlay", FadeStyle::Overlay}, {"Content", FadeStyle::Content}});
    r.component<Fader>("Fader")
        .field("fadeIn", &Fader::fadeIn)
        .field("fadeOut", &Fader::fadeOut)
        .field("duration", &Fader::duration)
        .field("unscaledTime", &Fader::unscaledTime)
        .field("style", &Fader::style)
        .field("restartOnEnable", &Fader::restartOnEnable)
        .field("onFadedIn", &Fader::onFadedIn)
        .field("onFadedOut", &Fader::onFadedOut)
        .op("FadeIn", &Fader::FadeIn)
        .op("FadeOut", &Fader::FadeOut);
    r.component<OrbitCamera>("OrbitCamera")
        .field("target", &OrbitCamera::target)
        .field("pivotOffset", &OrbitCamera::pivotOffset)
        .field("rotateSpeed", &OrbitCamera::rotateSpeed)
        .field("zoomSpeed", &OrbitCamera::zoomSpeed)
        .field("minDistance", &OrbitCamera::minDistance)
        .field("maxDistance", &OrbitCamera::maxDistance)
        .field("minPitch", &OrbitCamera::minPitch)
        .field("maxPitch", &OrbitCamera::maxPitch)
        .field("followTarget", &OrbitCamera::followTarget)
        .field("ignoreInputOverUi", &OrbitCamera::ignoreInputOverUi)
        .op("SetTarget", &OrbitCamera::SetTarget);
    r.component<TrafficPath>("TrafficPath")
        .field("waypoints", &TrafficPath::waypoints)
        .field("closed", &TrafficPath::closed);
    r.component<TrafficCar>("TrafficCar")
        .field("path", &TrafficCar::path)
        .field("speed", &TrafficCar::speed)
        .field("startDistance", &TrafficCar::startDistance);
    r.component<TrafficSystem>("TrafficSystem")
        .field("minGap", &TrafficSystem::minGap)
        .field("alignToPath", &TrafficSystem::alignToPath);
}

}  // namespace hw
