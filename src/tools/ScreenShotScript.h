#pragma once
// A developer camera tool: numbered screenshots (F), transparent-background renders of its
// camera, frame-by-frame recording (I starts, O stops), pause (P) and a free-flying camera
// (w, s, a, d and the mouse) while AllowMovement is set. Files are named ImagePrefix, the
// running number and ".png", in the screenshots folder of the data directory; the number
// persists under "ImageName".

#include <filesystem>
#include <string>

#include "platform/capture/PixelImage.h"
#include "platform/core/GameObject.h"

namespace hw {

class Camera;

class ScreenShotScript : public Component {
public:
    enum class RotationAxes { MouseXAndY = 0, MouseX = 1, MouseY = 2 };

    int CaptureType = 0;
    std::string ImagePrefix = "Image ";
    int imageName = 0;
    int resolutionX = 4;
    float CurrentTime = 0.f;
    bool TakingScreenShots = false;
    bool VideoRecording = false;
    float VideoRecordingFPS = 12.f;
    bool StartRecording = false;
    bool inScreenShot = false;
    bool paused = false;
    bool AllowMovement = false;
    RotationAxes axes = RotationAxes::MouseXAndY;
    float sensitivityX = 15.f;
    float sensitivityY = 15.f;
    float minimumX = -360.f, maximumX = 360.f;
    float minimumY = -60.f, maximumY = 60.f;
    float rotationY = 0.f;
    float MoveSpeed = 20.f;
    float ZoomAmount = 0.f;
    float MaxZoom = 100000000.f;
    float ZoomSpeed = 10.f;
    bool LockCurser = false;

    // Each takes the next file name first.
    void TakeScreenShot();
    void TakeScreenShotCamera();
    void TakeScreenShotCameraTransparent();
    void TakeScreenShotHDRPCameraTransparent();
    // The rendering halves of the camera captures; false when nothing was written.
    bool TakeScreenShotCamera(Camera& camera, int width, int height, const std::filesystem::path& file);
    bool TakeScreenShotCameraTransparent(Camera& camera, int width, int height,
                                         const std::filesystem::path& file);

    // Where the files go: the screenshots folder of the data directory.
    std::filesystem::path screenshotFolder() const;
    // The file the last capture took its name from.
    const std::filesystem::path& lastFile() const { return lastFile_; }

    // The transparent capture's rule for one pixel, from its renders on black and on white.
    static Rgba8 transparentPixel(Rgba8 onBlack, Rgba8 onWhite);

    void onFirstRun() override;
    void onPhysicsStep() override;
    void onUpdate() override;

private:
    // Advances and saves the counter and picks a file name that is not taken yet.
    std::filesystem::path nextFile(bool hdrp = false);
    // The camera on this object; one error line when there is none.
    Camera* ownCamera();
    void moveCamera();
    // Size factor as used: below 1 counts as 1.
    int sizeFactor() const { return resolutionX < 1 ? 1 : resolutionX; }

    std::filesystem::path lastFile_;
    // A recorded frame is on its way: the game time waits for it, then resumes.
    bool recordedFramePending_ = false;
};

}  // namespace hw
