#pragma once
// Screenshots and off-screen camera renders.
//
//   PixelImage shot = captureScreen(engine, 4);      // 4 × the screen size
//   writePng(shot, "Image 1.png");
//   PixelImage cam = captureCamera(camera, 640, 360);

#include <filesystem>
#include <memory>

#include "platform/capture/FrameRenderer.h"
#include "platform/capture/PixelImage.h"
#include "platform/core/Engine.h"

namespace hw {

class Camera;

class CaptureSystem final : public EngineSystem {
public:
    explicit CaptureSystem(Engine& engine) : engine_(engine) {}

    void setRenderer(std::shared_ptr<FrameRenderer> renderer) { renderer_ = std::move(renderer); }
    FrameRenderer* renderer() const { return renderer_.get(); }
    Engine& engine() const { return engine_; }

private:
    Engine& engine_;
    std::shared_ptr<FrameRenderer> renderer_;
};

// Largest side of a capture; bigger requests are logged and scaled down.
inline constexpr int kMaxCaptureSide = 16384;

// The screen at `superSize` times its size (below 1 is logged and taken as 1).
PixelImage captureScreen(Engine& engine, int superSize = 1);
// The same, written as a PNG file; false (logged) when the file cannot be written.
bool captureScreenToFile(Engine& engine, const std::filesystem::path& file, int superSize = 1);

// Renders the camera into a fresh image of that size; the camera's own target is untouched.
PixelImage captureCamera(Camera& camera, int width, int height);
// Renders the camera into its targetImage. False (logged) when it has none.
bool renderCamera(Camera& camera);

// What a camera shows where nothing is drawn: its background colour when it clears to a
// colour (transparent when that colour's alpha is 0), else the sky's colour (opaque). This
// is the whole picture headless.
Color clearColorOf(const Camera& camera);

}  // namespace hw
