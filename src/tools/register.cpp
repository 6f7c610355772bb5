// Registers the developer tools for scene files.

#include "tools/register.h"

#include "platform/core/Reflection.h"
#include "tools/ScreenShotScript.h"

namespace hw {

// Describes ScreenShotScript to the type registry by name: its enumeration, its public fields and
// the operations that take no arguments. A field added to the class also needs a row here before
// the registry knows it; the private recording state and last file name are left out.
void registerToolTypes() {
    static bool done = false;
    if (done) return;
    // Set before the registrations, so a call made while they run would also return at once.
    done = true;
    TypeRegistry& r = TypeRegistry::instance();
    // The axes field registered below has this type, so its value names are given first.
    r.enumeration<ScreenShotScript::RotationAxes>("RotationAxes",
                                                  {{"MouseXAndY", ScreenShotScript::RotationAxes::MouseXAndY},
                                                   {"MouseX", ScreenShotScript::RotationAxes::MouseX},
                                                   {"MouseY", ScreenShotScript::RotationAxes::MouseY}});
    // The two camera captures are overloaded, and the casts pick the forms without arguments; the
    // HDRP one has a single form and needs no cast. ScreenShotScript::onUpdate schedules and
    // cancels TakeScreenShot by the same string that is registered here.
    r.component<ScreenShotScript>("ScreenShotScript")
        .field(HW_MEMBER(ScreenShotScript::CaptureType))
        .field(HW_MEMBER(ScreenShotScript::ImagePrefix))
        .field(HW_MEMBER(ScreenShotScript::imageName))
        .field(HW_MEMBER(ScreenShotScript::resolutionX))
        .field(HW_MEMBER(ScreenShotScript::CurrentTime))
        .field(HW_MEMBER(ScreenShotScript::TakingScreenShots))
        .field(HW_MEMBER(ScreenShotScript::VideoRecording))
        .field(HW_MEMBER(ScreenShotScript::VideoRecordingFPS))
        .field(HW_MEMBER(ScreenShotScript::StartRecording))
        .field(HW_MEMBER(ScreenShotScript::inScreenShot))
        .field(HW_MEMBER(ScreenShotScript::paused))
        .field(HW_MEMBER(ScreenShotScript::AllowMovement))
        .field(HW_MEMBER(ScreenShotScript::axes))
        .field(HW_MEMBER(ScreenShotScript::sensitivityX))
        .field(HW_MEMBER(ScreenShotScript::sensitivityY))
        .field(HW_MEMBER(ScreenShotScript::minimumX))
        .field(HW_MEMBER(ScreenShotScript::maximumX))
        .field(HW_MEMBER(ScreenShotScript::minimumY))
        .field(HW_MEMBER(ScreenShotScript::maximumY))
        .field(HW_MEMBER(ScreenShotScript::rotationY))
        .field(HW_MEMBER(ScreenShotScript::MoveSpeed))
        .field(HW_MEMBER(ScreenShotScript::ZoomAmount))
        .field(HW_MEMBER(ScreenShotScript::MaxZoom))
        .field(HW_MEMBER(ScreenShotScript::ZoomSpeed))
        .field(HW_MEMBER(ScreenShotScript::LockCurser))
        .op("TakeScreenShot", static_cast<void (ScreenShotScript::*)()>(&ScreenShotScript::TakeScreenShot))
        .op("TakeScreenShotCamera",
            static_cast<void (ScreenShotScript::*)()>(&ScreenShotScript::TakeScreenShotCamera))
        .op("TakeScreenShotCameraTransparent",
            static_cast<void (ScreenShotScript::*)()>(&ScreenShotScript::TakeScreenShotCameraTransparent))
        .op(HW_MEMBER(ScreenShotScript::TakeScreenShotHDRPCameraTransparent));
}

}  // namespace hw
