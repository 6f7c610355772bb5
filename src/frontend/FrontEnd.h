#pragma once
// The window's side of the frame loop: it pumps the window's events into the engine
// (input, clicks, close, focus, resizes) before each frame, and draws the frame with the GL
// back end as the frame's last step, with the F3 overlay on top. It is the engine's capture
// renderer while it runs, so captures read GL pixels.
//
//     auto& fe = engine.system<FrontEnd>();
//     if (!fe.start(options, error, noDisplay)) ...
//     while (!engine.quitRequested()) { fe.pumpEvents(); engine.step(); }

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frontend/AdOverlay.h"
#include "frontend/SceneScale.h"
#include "frontend/Window.h"
#include "platform/core/Engine.h"

namespace hw::frontend {

class GlRenderer;
class WindowInput;
class AudioDevice;

class FrontEnd final : public EngineSystem {
public:
    explicit FrontEnd(Engine& engine);
    ~FrontEnd() override;

    // Opens the window, the GL back end, the input and the sound. False with `error` set when
    // the window cannot open; `noDisplay` when there is no display at all.
    bool start(const WindowOptions& options, std::string& error, bool& noDisplay);
    bool running() const { return window_ != nullptr; }

    // Handles the events waiting: input, UI clicks, window close (asks the engine to quit),
    // focus and minimising (the application's pause), resizes (the engine's screen size).
    void pumpEvents();
    // Feeds one event as the window would (tests push synthetic events this way too).
    void handleEvent(const SDL_Event& event);

    // The next drawn frame is read back from the window and written to `file` as PNG.
    void captureNextFrame(std::filesystem::path file);
    bool capturePending() const { return !pendingCaptures_.empty(); }

    // Shows or hides the F3 overlay; the engine times its frame steps while it shows.
    void setOverlayShown(bool shown) {
        overlayShown_ = shown;
        engine_.setStepTiming(shown);
    }
    bool overlayShown() const { return overlayShown_; }

    // Drawing on (default) or off: the window benchmark times frames without the scene.
    void setDrawing(bool on) { drawing_ = on; }
    // Wait after each frame so frames come at the display's rate (default on; off for
    // benchmarks).
    void setPacing(bool on) { pacing_ = on; }

    // The 3D scene's scale: fixed (0.25..1) or none for the automatic one.
    void setSceneScale(std::optional<float> scale) { sceneScale_.setFixed(scale); }
    float sceneScale() const { return sceneScale_.scale(); }

    Window* window() const { return window_.get(); }
    GlRenderer* renderer() const { return renderer_.get(); }
    WindowInput* input() const { return input_.get(); }
    // Null when there is no sound device.
    AudioDevice* audio() const { return audio_.get(); }

    void draw() override;
    int order() const override { return 1000; }  // draws after every other system

private:
    using Clock = std::chrono::steady_clock;

public:
    // The overlay's text: frames per second, the frame's time by step, counts.
    std::vector<std::string> overlayLines() const;

private:
    Engine& engine_;
    std::unique_ptr<Window> window_;
    std::shared_ptr<GlRenderer> renderer_;
    std::shared_ptr<WindowInput> input_;
    std::unique_ptr<AudioDevice> audio_;
    AdOverlay adverts_;
    SceneScale sceneScale_{1.0 / 60.0, false};
    std::vector<std::filesystem::path> pendingCaptures_;
    bool overlayShown_ = false;
    bool drawing_ = true;
    bool pacing_ = true;
    bool cursorLocked_ = false;
    // Frame timing for pacing and the overlay, in seconds.
    Clock::time_point frameStart_{}, pumpEnd_{}, nextFrame_{};
    double pumpSeconds_ = 0, drawSeconds_ = 0, presentSeconds_ = 0, fps_ = 0;
};

}  // namespace hw::frontend
