/*
 * Takes numbered PNG captures and flies the camera from key and mouse input. onUpdate reads the
 * keys and picks a capture, which asks nextFile for a name before the screen is saved or the
 * camera is drawn into an off-screen image. Recording takes three steps: onPhysicsStep copies
 * StartRecording into TakingScreenShots, onUpdate stops game time when a frame is due and
 * schedules TakeScreenShot, and that call lets time run again. While recordedFramePending_ is set,
 * no further frame is scheduled. onFirstRun has to load the counter before the first capture.
 */
#include "tools/ScreenShotScript.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "platform/capture/Capture.h"
#include "platform/capture/Png.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderImage.h"
#include "platform/render/Screen.h"

namespace hw {

namespace {

constexpr const char* kImageNameKey = "ImageName";

// create_directories also returns false when the folder already exists, so success is judged by
// the error code alone.
bool ensureFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) Log::error("ScreenShot: cannot create the folder {}: {}", folder.string(), ec.message());
    return !ec;
}

}  // namespace

Rgba8 ScreenShotScript::transparentPixel(Rgba8 b, Rgba8 w) {
    const float a = (static_cast<float>(b.r) - static_cast<float>(w.r)) / 255.f + 1.f;
    // Red 0 on black and 255 on white gives exactly 0; leaving here avoids a division by zero
    // below.
    if (a == 0.f) return {0, 0, 0, 0};
    auto channel = [a](uint8_t v) {
        return static_cast<uint8_t>(std::clamp(std::lround(static_cast<float>(v) / a), 0L, 255L));
    };
    return {channel(b.r), channel(b.g), channel(b.b),
            static_cast<uint8_t>(std::lround(std::clamp(a, 0.f, 1.f) * 255.f))};
}

// The folder of an open saved state wins over the configured dataDir; without either, persistState
// chooses between the default data folder and the working directory. The path is only put together
// here; ensureFolder creates it before a write.
std::filesystem::path ScreenShotScript::screenshotFolder() const {
    const Engine& e = engine();
    std::filesystem::path data;
    if (const_cast<Engine&>(e).savedState().isOpen())
        data = const_cast<Engine&>(e).savedState().filePath().parent_path();
    else if (!e.config().dataDir.empty())
        data = e.config().dataDir;
    else
        data = e.config().persistState ? SavedState::defaultDataDir() : std::filesystem::path(".");
    return data / "screenshots";
}

// The number is spent here, before anything is drawn, so a capture that fails later leaves a gap
// in the numbering.
std::filesystem::path ScreenShotScript::nextFile(bool hdrp) {
    inScreenShot = true;
    Log::info(hdrp ? "Taking Screen Shot HDRP" : "Taking Screen Shot");
    SavedState& state = engine().savedState();
    const std::filesystem::path folder = screenshotFolder();
    // A number whose file is already there (the counter went back after a crash, or the
    // folder was copied in) is passed over: a capture never overwrites a file.
    std::error_code ec;
    // With imageName 4 and a file for 5 already present, the loop stops at 6. If the check itself
    // fails, exists returns false and the loop ends.
    do {
        ++imageName;
    } while (std::filesystem::exists(folder / (ImagePrefix + std::to_string(imageName) + ".png"), ec));
    // Saved at once, so a crash right after cannot give the next run this number again.
    state.setInt(kImageNameKey, imageName);
    if (!state.save()) Log::warning("ScreenShot: the counter {} could not be saved yet", imageName);
    lastFile_ = folder / (ImagePrefix + std::to_string(imageName) + ".png");
    return lastFile_;
}

void ScreenShotScript::TakeScreenShot() {
    const std::filesystem::path file = nextFile();
    Log::info("Capturing Screen Shot");
    if (ensureFolder(file.parent_path())) captureScreenToFile(engine(), file, sizeFactor());
    Log::info("Done Screen Shot Capture");
    // This runs after a failed write too; otherwise a recording would stay frozen with game time
    // at 0.
    if (recordedFramePending_) {
        // The recorded frame is on disk: game time runs on until the next one is due.
        recordedFramePending_ = false;
        if (!paused) engine().time().setTimeScale(1.f);
    }
}

Camera* ScreenShotScript::ownCamera() {
    Camera* camera = gameObject().getComponent<Camera>();
    if (!camera) Log::error("ScreenShot: '{}' has no camera to capture", gameObject().path());
    return camera;
}

void ScreenShotScript::TakeScreenShotCamera() {
    const std::filesystem::path file = nextFile();
    Camera* camera = ownCamera();
    if (!camera) return;
    const Screen& screen = engine().system<Screen>();
    // With resolutionX 4, a 1920x1080 screen asks for 7680x4320; the overload refuses a side above
    // kMaxCaptureSide.
    TakeScreenShotCamera(*camera, screen.width() * sizeFactor(), screen.height() * sizeFactor(), file);
}

void ScreenShotScript::TakeScreenShotCameraTransparent() {
    const std::filesystem::path file = nextFile();
    Camera* camera = ownCamera();
    if (!camera) return;
    const Screen& screen = engine().system<Screen>();
    TakeScreenShotCameraTransparent(*camera, screen.width() * sizeFactor(), screen.height() * sizeFactor(),
                                    file);
}

void ScreenShotScript::TakeScreenShotHDRPCameraTransparent() { nextFile(true); }

bool ScreenShotScript::TakeScreenShotCamera(Camera& camera, int width, int height,
                                            const std::filesystem::path& file) {
    if (width < 1 || height < 1 || width > kMaxCaptureSide || height > kMaxCaptureSide) {
        Log::error("ScreenShot: a camera capture of {}x{} is not possible; nothing written", width, height);
        return false;
    }
    // The camera draws into a target of the capture's size, then gets back whatever target
    // it had (an off-screen camera keeps drawing there).
    const std::shared_ptr<RenderImage> previous = camera.targetImage;
    auto target = std::make_shared<RenderImage>(width, height, 24);
    camera.targetImage = target;
    renderCamera(camera);
    camera.targetImage = previous;
    return ensureFolder(file.parent_path()) && writePng(*target, file, PngChannels::Rgb);
}

bool ScreenShotScript::TakeScreenShotCameraTransparent(Camera& camera, int width, int height,
                                                       const std::filesystem::path& file) {
    if (width < 1 || height < 1 || width > kMaxCaptureSide || height > kMaxCaptureSide) {
        Log::error("ScreenShot: a camera capture of {}x{} is not possible; nothing written", width, height);
        return false;
    }
    const std::shared_ptr<RenderImage> previousTarget = camera.targetImage;
    const bool previousClear = camera.clearToColor;
    const Color previousBackground = camera.backgroundColor;
    auto target = std::make_shared<RenderImage>(width, height, 24);
    camera.targetImage = target;
    camera.clearToColor = true;
    camera.backgroundColor = Color::black();
    renderCamera(camera);
    // The white render draws into the same target, so the black result is taken out of it first.
    const PixelImage onBlack = *target;
    camera.backgroundColor = Color::white();
    renderCamera(camera);
    const PixelImage onWhite = *target;
    // Everything the capture changed goes back, the background colour included.
    camera.targetImage = previousTarget;
    camera.clearToColor = previousClear;
    camera.backgroundColor = previousBackground;

    PixelImage result(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            result.setPixel32(x, y, transparentPixel(onBlack.getPixel32(x, y), onWhite.getPixel32(x, y)));
    return ensureFolder(file.parent_path()) && writePng(result, file, PngChannels::Rgba);
}

// Replaces an imageName set in the scene; with nothing saved the counter is 0 and the first number
// tried is 1.
void ScreenShotScript::onFirstRun() { imageName = engine().savedState().getInt(kImageNameKey, 0); }

void ScreenShotScript::onPhysicsStep() {
    Input& input = engine().system<Input>();
    input.setCursorLocked(LockCurser);
    if (!StartRecording) {
        TakingScreenShots = false;
        engine().time().setTimeScale(1.f);
    } else {
        TakingScreenShots = true;
    }
}

void ScreenShotScript::onUpdate() {
    Input& input = engine().system<Input>();
    // I and O are read here, every frame: a physics step does not run every frame, and a
    // release in a frame without one would be lost.
    if (input.keyUp(Key::I)) StartRecording = true;
    // cancelInvoke drops a scheduled frame, so TakeScreenShot will not come to restart game time;
    // that has to happen here.
    if (input.keyUp(Key::O)) {
        StartRecording = false;
        cancelInvoke("TakeScreenShot");
        if (recordedFramePending_) {
            recordedFramePending_ = false;
            if (!paused) engine().time().setTimeScale(1.f);
        }
    }
    if (AllowMovement) moveCamera();
    if (input.keyUp(Key::F)) {
        switch (CaptureType) {
            case 0: TakeScreenShot(); break;
            case 1: TakeScreenShotCamera(); break;
            case 2: TakeScreenShotCameraTransparent(); break;
            case 3: TakeScreenShotHDRPCameraTransparent(); break;
            default: break;
        }
    }
    // The paused flag is kept apart from the time scale because recording also sets that to 0; the
    // end of a recorded frame checks the flag before letting time run.
    if (input.keyUp(Key::P)) {
        if (paused) {
            paused = false;
            engine().time().setTimeScale(1.f);
            Log::info("Resume");
        } else {
            Log::info("Pause");
            paused = true;
            engine().time().setTimeScale(0.f);
        }
    }
    // At 12 frames per second a frame is due after more than 0.0833 s: with updates of 0.02 s that
    // is the fifth one, at 0.1 s, and CurrentTime then starts again from 0. A rate of 0 or less
    // schedules nothing, which also keeps the division valid.
    if (TakingScreenShots && !recordedFramePending_) {
        CurrentTime += engine().time().deltaTime();
        Log::info("Current time {:.4f}", CurrentTime);
        if (VideoRecordingFPS > 0.f && CurrentTime > 1.f / VideoRecordingFPS) {
            CurrentTime = 0.f;
            engine().time().setTimeScale(0.f);
            recordedFramePending_ = true;
            invoke("TakeScreenShot", 0.f);
        }
    }
    if (inScreenShot) {
        Log::info("Out of Screen Shot");
        inScreenShot = false;
    }
}

void ScreenShotScript::moveCamera() {
    const Input& input = engine().system<Input>();
    Transform& t = transform();
    const float step = MoveSpeed * engine().time().deltaTime();
    Vec3 move(0.f);
    if (input.key(Key::W)) move += t.forward();
    if (input.key(Key::S)) move -= t.forward();
    if (input.key(Key::A)) move -= t.right();
    if (input.key(Key::D)) move += t.right();
    if (move != Vec3(0.f)) t.setPosition(t.position() + move * step);

    const Vec2 mouse = input.mouseAxisUnits();
    const Vec3 euler = t.localEulerAngles();
    if (axes == RotationAxes::MouseX) {
        t.rotate(Vec3(0.f, 1.f, 0.f), mouse.x * sensitivityX, Space::Self);
    } else {
        // Pitch is accumulated in rotationY, not read back from the transform, so the limits apply
        // to a running total: from 55, a mouse step of 1 at sensitivity 15 gives 70, clamped to
        // 60, and the x angle becomes -60.
        rotationY = std::clamp(rotationY + mouse.y * sensitivityY, minimumY, maximumY);
        const float y = axes == RotationAxes::MouseXAndY ? euler.y + mouse.x * sensitivityX : euler.y;
        t.setLocalEulerAngles({-rotationY, y, 0.f});
    }

    const float scroll = input.scrollAxis();
    Log::info("Zoom Value {:.2f}", scroll);
    if (scroll != 0.f) {
        ZoomAmount = std::clamp(ZoomAmount + scroll, -MaxZoom, MaxZoom);
        const float room = MaxZoom - std::abs(ZoomAmount);
        const float distance = std::copysign(std::min(std::abs(scroll), room), scroll) * ZoomSpeed;
        t.setPosition(t.position() + t.forward() * distance);
    }
}

}  // namespace hw
