/*
 * Produces pictures of the screen or of a single camera, through the installed FrameRenderer when
 * there is one and as a flat clear colour otherwise. Sizes are checked before any image is
 * allocated, and a refused size gives an empty image. A renderer that reports failure is logged
 * and its target filled over, so callers still get a complete picture.
 */
#include "platform/capture/Capture.h"

#include <algorithm>

#include "platform/capture/Png.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderImage.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"

namespace hw {

namespace {

// Clamps a requested capture size into what we are willing to allocate.
bool checkedSize(int& width, int& height, const char* what) {
    if (width < 1 || height < 1) {
        Log::error("{}: size {}x{} is not a picture; nothing captured", what, width, height);
        return false;
    }
    if (width > kMaxCaptureSide || height > kMaxCaptureSide) {
        // One factor scales both sides to keep the proportions: 32768x100 gives 0.5 and so
        // 16384x50. The floor of 1 matters for thin shapes: 65536x2 would otherwise end up 0 high.
        const double f = static_cast<double>(kMaxCaptureSide) / std::max(width, height);
        const int w = std::max(1, static_cast<int>(width * f)), h = std::max(1, static_cast<int>(height * f));
        Log::warning("{}: size {}x{} is larger than {} pixels a side; capturing {}x{}", what, width, height,
                     kMaxCaptureSide, w, h);
        width = w;
        height = h;
    }
    return true;
}

void renderInto(Camera& camera, PixelImage& image) {
    if (FrameRenderer* r = camera.engine().system<CaptureSystem>().renderer()) {
        if (r->renderCamera(camera, image)) return;
        Log::warning("camera '{}': the renderer could not draw it; using its clear colour",
                     camera.gameObject().path());
    }
    image.fill(clearColorOf(camera));
}

}  // namespace

Color clearColorOf(const Camera& camera) {
    if (camera.clearToColor) return camera.backgroundColor;
    Color sky = camera.backgroundColor;
    // A skybox material replaces the background colour, its "_Tint" property taking precedence
    // over its main colour; without a skybox the background colour stays.
    if (const Material* m = camera.engine().system<RenderSettings>().skybox.get())
        sky = m->hasProperty("_Tint") ? m->getColor("_Tint") : m->color();
    // Alpha is forced to 1 so a translucent tint cannot make the sky see-through in the capture.
    sky.a = 1.f;
    return sky;
}

PixelImage captureScreen(Engine& engine, int superSize) {
    if (superSize < 1) {
        Log::warning("screen capture: size factor {} is below 1; using 1", superSize);
        superSize = 1;
    }
    const Screen& screen = engine.system<Screen>();
    int w = screen.width() * superSize, h = screen.height() * superSize;
    if (!checkedSize(w, h, "screen capture")) return {};
    PixelImage image(w, h);
    if (FrameRenderer* r = engine.system<CaptureSystem>().renderer()) {
        if (r->renderScreen(image)) return image;
        Log::warning(
            "screen capture: the renderer could not draw the screen; using the cameras' clear colours");
    }
    // Headless: every screen camera clears its whole view, so the last to draw is what shows.
    Color shown = Color::black();
    // Cameras with a target image do not draw to the screen and are passed over; if no others
    // exist the picture stays black.
    for (Camera* c : Camera::allCameras(engine))
        if (!c->targetImage) shown = clearColorOf(*c);
    image.fill(shown);
    return image;
}

bool captureScreenToFile(Engine& engine, const std::filesystem::path& file, int superSize) {
    const PixelImage image = captureScreen(engine, superSize);
    // A refused size arrives here as an empty image, which writePng logs and turns into false.
    return writePng(image, file);
}

PixelImage captureCamera(Camera& camera, int width, int height) {
    if (!checkedSize(width, height, "camera capture")) return {};
    PixelImage image(width, height);
    renderInto(camera, image);
    return image;
}

bool renderCamera(Camera& camera) {
    if (!camera.targetImage) {
        Log::warning("camera '{}' has no target image to render into; it draws to the screen with the frame",
                     camera.gameObject().path());
        return false;
    }
    // Held here so a renderer that swaps the camera's target cannot free the image under us.
    const std::shared_ptr<RenderImage> target = camera.targetImage;
    renderInto(camera, *target);
    return true;
}

}  // namespace hw
