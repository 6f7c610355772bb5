#pragma once
// An SDL2 window with an OpenGL 3.3 core context (functions through libepoxy).
//
//     std::string error;
//     auto window = Window::open(options, error);   // null: error says why
//     if (!window && Window::lastOpenFailedForNoDisplay()) ...

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

namespace hw::frontend {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    int display = 0;  // which monitor
    // The share of each side the 3D scene is drawn at; none picks it from the frame times.
    std::optional<float> sceneScale;
    std::string title = "Haulway";
};

class Window {
public:
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Null on failure; `noDisplay` is set when there is no display to open a window on at all.
    static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error, bool& noDisplay);

    SDL_Window* sdl() const { return window_; }
    // The GL framebuffer's size in pixels (may differ from the window's size on high-density
    // screens).
    int drawableWidth() const;
    int drawableHeight() const;
    int windowHeight() const;
    // Pixels of the framebuffer per unit of window coordinates.
    float pixelScale() const;
    void swap() { SDL_GL_SwapWindow(window_); }
    // The display's refresh rate in frames per second (60 when the display does not say).
    int refreshRate() const;
    bool vsync() const { return vsync_; }
    void setRelativeMouse(bool on);

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool vsync_ = false;
    bool relativeMouse_ = false;
};

}  // namespace hw::frontend
