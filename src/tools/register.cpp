// Registers the developer tools for scene files.

#include "tools/register.h"

#include "platform/core/Reflection.h"
#include "tools/ScreenShotScript.h"

namespace hw {

void registerToolTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry& r = TypeRegistry::instance();
    r.enumeration<ScreenShotScript::RotationAxes>("RotationAxes",
                                                  {{"MouseXAndY", ScreenShotScript::RotationAxes::MouseXAndY},
                                                   {"MouseX", ScreenShotScript::RotationAxes::MouseX},
                                                   {"MouseY", ScreenShotScript::RotationAxes::MouseY}});
    r.component<ScreenShotScript>("ScreenShotScript")
        .field("CaptureType", &ScreenShotScript::CaptureType)
        .field("ImagePrefix", &ScreenShotScript::ImagePrefix)
        .field("imageName", &ScreenShotScript::imageName)
        .field("resolutionX", &ScreenShotScript::resolutionX)
        .field("CurrentTime", &ScreenShotScript::CurrentTime)
        .field("TakingScreenShots", &ScreenShotScript::TakingScreenShots)
        .field("VideoRecording", &ScreenShotScript::VideoRecording)
        .field("VideoRecordingFPS", &ScreenShotScript::VideoRecordingFPS)
        .field("StartRecording", &ScreenShotScript::StartRecording)
        .field("inScreenShot", &ScreenShotScript::inScreenShot)
        .field("paused", &ScreenShotScript::paused)
        .field("AllowMovement", &ScreenShotScript::AllowMovement)
        .field("axes", &ScreenShotScript::axes)
        .field("sensitivityX", &ScreenShotScript::sensitivityX)
        .field("sensitivityY", &ScreenShotScript::sensitivityY)
        .field("minimumX", &ScreenShotScript::minimumX)
        .field("maximumX", &ScreenShotScript::maximumX)
        .field("minimumY", &ScreenShotScript::minimumY)
        .field("maximumY", &ScreenShotScript::maximumY)
        .field("rotationY", &ScreenShotScript::rotationY)
        .field("MoveSpeed", &ScreenShotScript::MoveSpeed)
        .field("ZoomAmount", &ScreenShotScript::ZoomAmount)
        .field("MaxZoom", &ScreenShotScript::MaxZoom)
        .field("ZoomSpeed", &ScreenShotScript::ZoomSpeed)
        .field("LockCurser", &ScreenShotScript::LockCurser)
        .op("TakeScreenShot", static_cast<void (ScreenShotScript::*)()>(&ScreenShotScript::TakeScreenShot))
        .op("TakeScreenShotCamera", static_cast<void (ScreenShotScript::*)()>(&ScreenShotScript::TakeScreenShotCamera))
        .op("TakeScreenShotCameraTransparent",
            static_cast<void (ScreenShotScript::*)()>(&ScreenShotScript::TakeScreenShotCameraTransparent))
        .op("TakeScreenShotHDRPCameraTransparent", &ScreenShotScript::TakeScreenShotHDRPCameraTransparent);
}

}  // namespace hw
