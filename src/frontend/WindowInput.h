#pragma once
// The window's input: SDL events gathered between frames and handed to the engine's Input
// as one frame's state. Keys map to the game's keys (arrows and WASD drive, Space is the
// handbrake, Escape the back key), the mouse gives its position (origin bottom left), its
// movement and the wheel, and game controllers (SDL's mappings, hot-plugged) give the stick,
// the triggers and their buttons. The left button reaches the UI through UiSystem's pointer
// path: press, moves while held and release go to the control pressed on (the pedals and
// the steering wheel act on them), and a release over that control is its click.

#include <SDL.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "platform/input/Input.h"

namespace hw {

class Engine;

namespace frontend {

// The game's key for an SDL key, or Key::Unknown.
Key keyForScancode(SDL_Scancode code);

// What a gamepad event asks of the game beyond the axes.
enum class PadAction { None, PressDefault, Back, Pause };
PadAction padActionFor(SDL_GameControllerButton button);

// Stick values inside this fraction of full travel count as centred.
inline constexpr float kStickDeadZone = 0.15f;
// -32768..32767 to -1..1 with the dead zone taken out.
float stickValue(Sint16 raw);
// 0..32767 to 0..1.
float triggerValue(Sint16 raw);

class WindowInput final : public InputSource {
public:
    explicit WindowInput(Engine& engine) : engine_(engine) {}
    ~WindowInput() override;

    // Takes one SDL event. Returns true when it was input (keys, mouse, controller).
    bool handle(const SDL_Event& event);
    // Clicks and gamepad button presses gathered since the last call, delivered to the UI.
    void deliverUiActions();
    void sample(InputFrame& frame, double realTime, uint64_t frameCount) override;

    // The window's height in pixels, to turn SDL's top-down mouse rows into our bottom-up y.
    void setWindowHeight(int height) { windowHeight_ = height; }
    // Window pixels to screen pixels (a window whose drawable differs from its size).
    void setPixelScale(float scale) { pixelScale_ = scale; }
    // Sees each release first (screen pixels); true keeps its click from the UI (an advert
    // over it took it).
    void setClickFilter(std::function<bool(Vec2)> filter) { clickFilter_ = std::move(filter); }
    // True while something over the UI (a full-screen advert) takes every press.
    void setPressBlocker(std::function<bool()> blocker) { pressBlocker_ = std::move(blocker); }

    // Scripted input that joins the window's: keys held, mouse moves and scrolls at times.
    ScriptedInput& scripted() { return scripted_; }

    int controllerCount() const { return static_cast<int>(pads_.size()); }
    // Opens the controllers plugged in before the window (later ones arrive as events).
    void openControllersPresent();
    // Before SDL's controller subsystem stops.
    void closeControllers();

private:
    Vec2 toScreen(int x, int y) const;
    void padButton(const SDL_ControllerButtonEvent& e);

    Engine& engine_;
    ScriptedInput scripted_;
    // Keys pressed and released between two frames still count as held for one frame, so a
    // quick tap is never lost.
    std::unordered_set<Key> held_, tapped_;
    std::unordered_set<MouseButton> mouseHeld_, mouseTapped_;
    Vec2 mouse_{0.f};
    Vec2 delta_{0.f};
    float wheel_ = 0.f;
    int windowHeight_ = 720;
    float pixelScale_ = 1.f;
    enum class PointerKind { Down, Drag, Up };
    // The left button's presses, moves while held and releases since the last delivery.
    std::vector<std::pair<PointerKind, Vec2>> pointer_;
    bool leftDown_ = false;
    bool pressSwallowed_ = false;
    std::vector<PadAction> padActions_;
    std::function<bool(Vec2)> clickFilter_;
    std::function<bool()> pressBlocker_;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    float padSteer_ = 0.f, padThrottle_ = 0.f, padBrake_ = 0.f;
};

}  // namespace frontend
}  // namespace hw
