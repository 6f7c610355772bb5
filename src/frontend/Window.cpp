/*
 * Opens the game's window with an OpenGL context through SDL and answers questions about its size,
 * refresh rate and mouse mode. open() works in a fixed order: a named display, SDL's subsystems,
 * the context attributes, the window, then the context, which is made current before the swap
 * interval is set and the GL strings are read. Without a display, window or context it returns
 * null with the reason in error. The destructor takes things down in reverse and also cleans up
 * after an open() that stopped halfway.
 */
#include "frontend/Window.h"

#include <epoxy/gl.h>

#include <cstdlib>

#include "platform/core/Log.h"

namespace hw::frontend {

namespace {

// A variable that is set but empty counts as unset, so an empty DISPLAY alone gives false.
bool displayNamed() {
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(var); v && *v) return true;
    return false;
}

}  // namespace

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string& error, bool& noDisplay) {
    noDisplay = false;
    if (!displayNamed()) {
        noDisplay = true;
        error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        noDisplay = true;
        error = std::string("no display to open a window on: ") + SDL_GetError();
        return nullptr;
    }
    // SDL uses these attributes when it creates the window and the context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

    const int displays = SDL_GetNumVideoDisplays();
    int display = options.display;
    if (display < 0 || display >= displays) {
        Log::warning("Window: display {} does not exist ({} found); using display 0", display, displays);
        display = 0;
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // From here on an early return destroys w, and ~Window releases whatever exists by then along
    // with the subsystems started above.
    std::unique_ptr<Window> w(new Window());
    w->window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                         SDL_WINDOWPOS_CENTERED_DISPLAY(display), options.width, options.height, flags);
    if (!w->window_) {
        error = std::string("the window could not be created: ") + SDL_GetError();
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    // Records what SDL accepted, not what was asked for: a refused interval leaves vsync_ false
    // and the window still opens.
    w->vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    Log::info("Window: {}x{} pixels, OpenGL {} ({}), vsync {}", w->drawableWidth(), w->drawableHeight(),
              reinterpret_cast<const char*>(glGetString(GL_VERSION)),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)), w->vsync_ ? "on" : "off");
    return w;
}

Window::~Window() {
    if (relativeMouse_) SDL_SetRelativeMouseMode(SDL_FALSE);
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

int Window::windowHeight() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return h;
}

float Window::pixelScale() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // A window 1280 units wide with a 2560 pixel drawable gives 2; a width of 0 gives 1 instead of
    // a division by zero.
    return w > 0 ? static_cast<float>(drawableWidth()) / static_cast<float>(w) : 1.f;
}

int Window::refreshRate() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    // SDL reports a failed lookup as a negative index and an unspecified rate as 0; both end at
    // 60.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

void Window::setRelativeMouse(bool on) {
    if (on == relativeMouse_) return;
    relativeMouse_ = on;
    if (SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) != 0)
        Log::warning("Window: the mouse could not be {}: {}", on ? "locked" : "freed", SDL_GetError());
}

}  // namespace hw::frontend
