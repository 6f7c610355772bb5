/*
 * Drives the window's half of each frame in two calls that share the clock stamps and the window.
 * pumpEvents() stamps frameStart_ and feeds the waiting SDL events to the engine and the input;
 * draw(), run by the engine inside its step, renders, swaps, measures back to that stamp and
 * sleeps until the next frame is due. start() must succeed first: every failure leaves window_
 * null, and draw() then returns at once.
 */
#include "frontend/FrontEnd.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <thread>

#include <fmt/format.h>

#include "frontend/AudioDevice.h"
#include "frontend/GlRenderer.h"
#include "frontend/WindowInput.h"
#include "platform/capture/Capture.h"
#include "platform/capture/Png.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/Screen.h"

namespace hw::frontend {

namespace {

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The overlay's panel and lines as UI quads, in the top-left corner.
std::vector<UiQuad> overlayQuads(const std::vector<std::string>& lines, int height) {
    // A 48th of the picture's height, but at least 12 pixels: 1080 rows give 22.5, while 480 would
    // give 10 and get 12.
    const float size = std::max(12.f, static_cast<float>(height) / 48.f);
    const FontAtlas& font = FontAtlas::shared();
    float width = 0;
    for (const auto& l : lines) width = std::max(width, font.lineWidth(l, size));
    const float lineStep = font.lineHeight(size);
    const Vec2 min{8.f, 8.f},
        max{8.f + width + 16.f, 8.f + lineStep * static_cast<float>(lines.size()) + 12.f};
    std::vector<UiQuad> quads;
    // The panel goes in first: quads blend in list order, so added later it would darken the text.
    quads.push_back({UiQuadKind::Fill, min, max, {0, 0}, {1, 1}, {0.f, 0.f, 0.f, 0.65f}, nullptr});
    for (size_t i = 0; i < lines.size(); ++i) {
        TextStyle style;
        style.boxMin = {min.x + 8.f, min.y + 6.f + lineStep * static_cast<float>(i)};
        style.boxMax = {max.x, style.boxMin.y + lineStep};
        style.pixelSize = size;
        style.wrap = false;
        style.richText = false;
        for (const GlyphQuad& g : font.layout(lines[i], style))
            quads.push_back(
                {UiQuadKind::Glyph, g.min, g.max, g.uvMin, g.uvMax, {0.9f, 1.f, 0.6f, 1.f}, nullptr});
    }
    return quads;
}

}  // namespace

FrontEnd::FrontEnd(Engine& engine) : engine_(engine), adverts_(engine) {}

FrontEnd::~FrontEnd() {
    // The engine may be tearing its systems down: touch none of them. The capture system and
    // the input may still hold the renderer and the input source; the GL objects go now,
    // while their context is still there.
    if (renderer_) renderer_->release();
    if (input_) input_->closeControllers();
    audio_.reset();
    // By now release() has marked the renderer as not live, so when its last shared holder lets
    // go, after the context is gone, its destructor makes no GL calls.
    window_.reset();
}

bool FrontEnd::start(const WindowOptions& options, std::string& error, bool& noDisplay) {
    window_ = Window::open(options, error, noDisplay);
    if (!window_) return false;
    // init() makes GL calls, so the window and its context have to come first. If it fails, both
    // are undone and running() stays false.
    renderer_ = std::make_shared<GlRenderer>(engine_);
    if (!renderer_->init(error)) {
        renderer_.reset();
        window_.reset();
        return false;
    }
    input_ = std::make_shared<WindowInput>(engine_);
    input_->setWindowHeight(window_->drawableHeight());
    input_->setPixelScale(window_->pixelScale());
    input_->openControllersPresent();
    input_->setClickFilter([this](Vec2 p) { return adverts_.click(p); });
    input_->setPressBlocker([this] { return adverts_.covers(); });
    engine_.system<Input>().setSource(input_);
    engine_.system<CaptureSystem>().setRenderer(renderer_);
    installAdOverlay(engine_);
    engine_.system<Screen>().setSize(window_->drawableWidth(), window_->drawableHeight());
    audio_ = AudioDevice::open(engine_);
    // The display's period in seconds, 1/60 at 60 Hz; the floor of 1 keeps a reported rate of 0
    // from dividing by zero.
    sceneScale_ = SceneScale(1.0 / std::max(1, window_->refreshRate()), window_->vsync());
    // Has to follow the assignment above, which replaces the whole object and any fixed scale in
    // it.
    sceneScale_.setFixed(options.sceneScale);
    frameStart_ = pumpEnd_ = nextFrame_ = Clock::now();
    return true;
}

// Quit and window events end here; only the others reach the input. Quitting is a request to the
// engine, so the current frame still runs to its end.
void FrontEnd::handleEvent(const SDL_Event& e) {
    if (e.type == SDL_QUIT) {
        engine_.quit();
        return;
    }
    if (e.type == SDL_WINDOWEVENT) {
        switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE: engine_.quit(); break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED: engine_.setApplicationPaused(true); break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED: engine_.setApplicationPaused(false); break;
            // SDL sends this one for every change of size, also those made by the program itself.
            // Sizes are taken in drawable pixels, which can outnumber the window's own units on a
            // dense display, hence the pixel scale passed along.
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                if (window_) {
                    engine_.system<Screen>().setSize(window_->drawableWidth(), window_->drawableHeight());
                    input_->setWindowHeight(window_->drawableHeight());
                    input_->setPixelScale(window_->pixelScale());
                }
                break;
            default: break;
        }
        return;
    }
    if (input_) input_->handle(e);
}

void FrontEnd::pumpEvents() {
    frameStart_ = Clock::now();
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);
    if (input_) input_->deliverUiActions();
    // The cursor lock a component asks for is the window's relative mouse mode.
    const bool locked = engine_.system<Input>().cursorLocked();
    // cursorLocked_ holds what the window was last told, so the mouse mode is switched only on a
    // change. A lock asked for during an engine step takes effect at the next pump.
    if (window_ && locked != cursorLocked_) {
        cursorLocked_ = locked;
        window_->setRelativeMouse(locked);
    }
    pumpEnd_ = Clock::now();
    pumpSeconds_ = seconds(pumpEnd_ - frameStart_);
}

// Several files queued before one draw all get the same picture, since draw() reads the pixels
// once.
void FrontEnd::captureNextFrame(std::filesystem::path file) { pendingCaptures_.push_back(std::move(file)); }

// Needs the renderer that start() makes. draw() builds these lines before drawScreen() resets the
// renderer's counts, so draw calls, triangles, draw and present times and fps are the previous
// frame's, while the events time is this frame's. It walks every object tree to count, and draw()
// asks for it only while the overlay shows.
std::vector<std::string> FrontEnd::overlayLines() const {
    size_t components = 0, bodies = 0;
    for (GameObject* r : engine_.roots()) {
        components += r->getComponentsInChildren<Component>(true).size();
        bodies += r->getComponentsInChildren<RigidBody>(true).size() +
                  r->getComponentsInChildren<Collider>(true).size();
    }
    const GlRenderer::Stats& s = renderer_->stats();
    auto ms = [](double v) { return fmt::format("{:.2f}", v * 1000); };
    // The engine's own steps of the last frame (the overlay turns their timing on), then the
    // front-end's drawing and swap, which the engine's draw step holds.
    const FrameStepTimes& t = engine_.stepTimes();
    auto steps = [&](std::initializer_list<FrameStep> list) {
        std::string line;
        for (FrameStep f : list)
            line += (line.empty() ? "" : "  ") + std::string(frameStepName(f)) + " " + ms(t[size_t(f)]);
        return line + " ms";
    };
    return {
        fmt::format("{:.0f} fps  frame {}", fps_, engine_.time().frameCount()),
        "events " + ms(pumpSeconds_) + "  " +
            steps({FrameStep::SceneSwitch, FrameStep::Input, FrameStep::Physics}),
        steps({FrameStep::FirstRuns, FrameStep::Update, FrameStep::DelayedCalls, FrameStep::Tweens}),
        steps({FrameStep::LateUpdate, FrameStep::Destroys, FrameStep::Save}),
        "draw " + ms(drawSeconds_) + "  present " + ms(presentSeconds_) +
            fmt::format(" ms  scene {:.0f}%{}", sceneScale_.scale() * 100,
                        sceneScale_.automatic() ? " (auto)" : ""),
        fmt::format("objects {}  components {}  bodies {}", engine_.objectCount(), components, bodies),
        fmt::format("draw calls {}  triangles {}", s.drawCalls, s.triangles),
        fmt::format("time scale {:.2f}  game {:.1f} s", engine_.time().timeScale(), engine_.time().time()),
    };
}

// Three spans are measured: drawStart to drawn is the rendering and any screenshot, drawn to
// presented the swap and the audio update, and frameStart_ to presented the whole frame. The
// pacing sleep comes after the last stamp and counts in none of them.
void FrontEnd::draw() {
    if (!window_) return;
    const Clock::time_point drawStart = Clock::now();
    if (engine_.system<Input>().keyDown(Key::F3)) setOverlayShown(!overlayShown_);
    const int w = window_->drawableWidth(), h = window_->drawableHeight();
    // drawScreen() draws into whichever framebuffer is bound, so the window's own is chosen here.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (drawing_) {
        renderer_->drawScreen(w, h, overlayShown_ ? overlayQuads(overlayLines(), h) : std::vector<UiQuad>{},
                              sceneScale_.scale());
    } else {
        renderer_->drawReferenceFrame(w, h);
    }
    // The window's own pixels, read before the swap leaves the back buffer undefined.
    const bool captured = !pendingCaptures_.empty();
    // The queue is emptied whether or not the files could be written, so a failed one is not tried
    // again.
    if (captured) {
        PixelImage shot(w, h);
        GlRenderer::readPixels(shot);
        for (const auto& file : pendingCaptures_)
            if (writePng(shot, file, PngChannels::Rgb)) Log::info("Window: screenshot {}", file.string());
        pendingCaptures_.clear();
    }
    const Clock::time_point drawn = Clock::now();
    drawSeconds_ = seconds(drawn - drawStart);
    window_->swap();
    if (audio_) audio_->update();
    const Clock::time_point presented = Clock::now();
    presentSeconds_ = seconds(presented - drawn);
    const double frame = seconds(presented - frameStart_);
    // An fps_ of 0 means no sample yet, and the first frame sets it outright. After that each
    // frame weighs 5%: at 60 fps, one frame of 50 ms gives 57 + 1 = 58.
    if (frame > 0) fps_ = fps_ == 0 ? 1.0 / frame : fps_ * 0.95 + 0.05 / frame;
    // Frames with a screenshot or the scene switched off say nothing about the scene's cost.
    if (drawing_ && !captured && sceneScale_.addFrame(frame))
        Log::info("Window: the 3D scene is drawn at {:.0f}% of the window's size ({})",
                  sceneScale_.scale() * 100, sceneScale_.lastChange());
    if (pacing_) {
        // At the display's rate when the swap does not wait for it (no vsync, or a virtual
        // display): sleep until the next frame is due.
        const auto period = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(1.0 / window_->refreshRate()));
        // Due times advance by whole periods, so a late sleep does not add up. With a period of
        // 16.7 ms, a frame due at 100 and presented at 110 makes the next due at 116.7 and sleeps
        // 6.7 ms. After a stall until 500 the due time becomes 483.3 instead of 116.7, so at most
        // one period is caught up rather than a burst of unpaced frames.
        nextFrame_ = std::max(nextFrame_ + period, presented - period);
        if (nextFrame_ > presented) std::this_thread::sleep_until(nextFrame_);
    }
}

}  // namespace hw::frontend
