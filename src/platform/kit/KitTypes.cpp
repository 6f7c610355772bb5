/*
 * Describes the kit's components to the type registry: under a text name, each gets its listed
 * fields and, where it has them, the operations it offers. registerKitTypes() does its work on the
 * first call and has the UI types registered ahead of the kit's own. A field or operation added to
 * a component has to be added to its chain here as well to be registered.
 */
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
    // Set before the work starts, so a call made from within it would return at once.
    done = true;
    registerUiTypes();
    auto& r = TypeRegistry::instance();

    // The operation is the LoadScene wrapper, the spelling scene events use, which passes its name
    // on to loadScene().
    r.component<AsyncSceneLoader>("AsyncSceneLoader")
        .field(HW_MEMBER(AsyncSceneLoader::loadingPanel))
        .field(HW_MEMBER(AsyncSceneLoader::progressText))
        .field(HW_MEMBER(AsyncSceneLoader::progressFill))
        .field(HW_MEMBER(AsyncSceneLoader::minimumSeconds))
        .op(HW_MEMBER(AsyncSceneLoader::LoadScene));
    r.component<LevelButton>("LevelButton")
        .field(HW_MEMBER(LevelButton::lockIcon))
        .field(HW_MEMBER(LevelButton::label))
        .field(HW_MEMBER(LevelButton::button))
        .field(HW_MEMBER(LevelButton::toggle))
        .field(HW_MEMBER(LevelButton::lockedText))
        .field(HW_MEMBER(LevelButton::unlockedText))
        .field(HW_MEMBER(LevelButton::locked))
        .op(HW_MEMBER(LevelButton::Lock))
        .op(HW_MEMBER(LevelButton::Unlock));
    // A new fade style needs its name added to this list; the style field of Fader below has this
    // type.
    r.enumeration<FadeStyle>("FadeStyle", {{"Overlay", FadeStyle::Overlay}, {"Content", FadeStyle::Content}});
    r.component<Fader>("Fader")
        .field(HW_MEMBER(Fader::fadeIn))
        .field(HW_MEMBER(Fader::fadeOut))
        .field(HW_MEMBER(Fader::duration))
        .field(HW_MEMBER(Fader::unscaledTime))
        .field(HW_MEMBER(Fader::style))
        .field(HW_MEMBER(Fader::restartOnEnable))
        .field(HW_MEMBER(Fader::onFadedIn))
        .field(HW_MEMBER(Fader::onFadedOut))
        .op(HW_MEMBER(Fader::FadeIn))
        .op(HW_MEMBER(Fader::FadeOut));
    // SetTarget goes through setTarget(), which also drops the kept orbit state; writing the
    // target field alone does not.
    r.component<OrbitCamera>("OrbitCamera")
        .field(HW_MEMBER(OrbitCamera::target))
        .field(HW_MEMBER(OrbitCamera::pivotOffset))
        .field(HW_MEMBER(OrbitCamera::rotateSpeed))
        .field(HW_MEMBER(OrbitCamera::zoomSpeed))
        .field(HW_MEMBER(OrbitCamera::minDistance))
        .field(HW_MEMBER(OrbitCamera::maxDistance))
        .field(HW_MEMBER(OrbitCamera::minPitch))
        .field(HW_MEMBER(OrbitCamera::maxPitch))
        .field(HW_MEMBER(OrbitCamera::followTarget))
        .field(HW_MEMBER(OrbitCamera::ignoreInputOverUi))
        .op(HW_MEMBER(OrbitCamera::SetTarget));
    // The kept route is left out, as it is worked out from these two fields and the waypoints'
    // positions.
    r.component<TrafficPath>("TrafficPath")
        .field(HW_MEMBER(TrafficPath::waypoints))
        .field(HW_MEMBER(TrafficPath::closed));
    // Settings only: the distance, current speed and placement are private running state, which
    // the car shares with its friend TrafficSystem.
    r.component<TrafficCar>("TrafficCar")
        .field(HW_MEMBER(TrafficCar::path))
        .field(HW_MEMBER(TrafficCar::speed))
        .field(HW_MEMBER(TrafficCar::startDistance));
    r.component<TrafficSystem>("TrafficSystem")
        .field(HW_MEMBER(TrafficSystem::minGap))
        .field(HW_MEMBER(TrafficSystem::alignToPath));
}

}  // namespace hw
