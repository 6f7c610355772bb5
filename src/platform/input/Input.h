#pragma once
// Keyboard, mouse and gamepad state, sampled once a frame (frame step 2). The window feeds
// real events; headless runs and tests feed a ScriptedInput. Game code only reads.

#include <functional>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Types.h"

namespace hw {

enum class Key {
    Unknown,
    Up,
    Down,
    Left,
    Right,
    W,
    A,
    S,
    D,
    Space,
    Escape,
    Back,
    Enter,
    H,
    I,
    R,
    M,
    P,
    F1,
    F2,
    F12,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Tab,
    LeftShift,
    F,
    O,
    F3,
    Pause
};

const char* toString(Key key);
// "Up", "Space", "W" ... ; Key::Unknown when the name is not a key.
Key keyFromName(std::string_view name);

enum class MouseButton { Left, Right, Middle };

// What one frame's raw input says; the source fills it, the system publishes it.
struct InputFrame {
    std::unordered_set<Key> held;
    std::unordered_set<MouseButton> mouseHeld;
    Vec2 mousePosition{0.f};  // pixels, origin bottom-left
    Vec2 mouseDelta{0.f};
    float scroll = 0.f;
    // Gamepad: left stick x (steer), triggers (throttle, brake), 0..1 / -1..1.
    float padSteer = 0.f;
    float padThrottle = 0.f;
    float padBrake = 0.f;
    bool padConnected = false;
    // Device tilt for tilt steering, -1..1.
    float tilt = 0.f;
};

class InputSource {
public:
    virtual ~InputSource() = default;
    // Fills the state for the frame that is starting.
    virtual void sample(InputFrame& frame, double realTime, uint64_t frameCount) = 0;
};

// Scripted input for headless runs and tests: hold keys from a time, for a while.
class ScriptedInput final : public InputSource {
public:
    void hold(Key key, double fromSeconds, double forSeconds);
    // Pressed for exactly one frame at the first frame at or after `atSeconds`.
    void tap(Key key, double atSeconds);
    // Mouse movement ("Mouse X" / "Mouse Y", in the window's units) and scroll-wheel steps,
    // each for the one frame at or after `atSeconds`.
    void moveMouse(Vec2 delta, double atSeconds);
    void scroll(float steps, double atSeconds);
    // Direct control, for bots: the keys held from now on, until changed.
    void setHeld(Key key, bool held);
    void setPad(float steer, float throttle, float brake);
    void setTilt(float tilt) { tilt_ = tilt; }
    void sample(InputFrame& frame, double realTime, uint64_t frameCount) override;

private:
    struct Span {
        Key key;
        double from, to;
        bool tap;
        bool done = false;
    };
    struct MouseEvent {
        double at;
        Vec2 delta;
        float scroll;
        bool done = false;
    };
    std::vector<Span> spans_;
    std::vector<MouseEvent> mouse_;
    std::unordered_set<Key> manual_;
    float steer_ = 0, throttle_ = 0, brake_ = 0, tilt_ = 0;
    bool padUsed_ = false;
};

class Input final : public EngineSystem {
public:
    explicit Input(Engine& engine);

    void setSource(std::shared_ptr<InputSource> source) { source_ = std::move(source); }
    // The scripted source, created and installed on first use.
    ScriptedInput& scripted();

    bool key(Key k) const { return now_.held.count(k) > 0; }
    bool keyDown(Key k) const { return now_.held.count(k) > 0 && prev_.held.count(k) == 0; }
    bool keyUp(Key k) const { return now_.held.count(k) == 0 && prev_.held.count(k) > 0; }
    bool mouseButton(MouseButton b) const { return now_.mouseHeld.count(b) > 0; }
    bool mouseButtonDown(MouseButton b) const {
        return now_.mouseHeld.count(b) > 0 && prev_.mouseHeld.count(b) == 0;
    }
    Vec2 mousePosition() const { return now_.mousePosition; }
    // Movement this frame in pixels (x right, y up).
    Vec2 mouseAxes() const { return now_.mouseDelta; }
    // The "Mouse X" / "Mouse Y" axes in units of a typical mouse move (a tenth of the pixels),
    // so that "degrees per unit" settings mean the same on any screen.
    static constexpr float kMouseAxisPerPixel = 0.1f;
    Vec2 mouseAxisUnits() const { return now_.mouseDelta * kMouseAxisPerPixel; }
    // Scroll-wheel notches this frame (positive away from the player).
    float scroll() const { return now_.scroll; }
    // The "Mouse ScrollWheel" axis: a tenth per notch.
    float scrollAxis() const { return now_.scroll * 0.1f; }
    // The phone's back key; Escape on a keyboard.
    bool backPressed() const { return keyDown(Key::Back) || keyDown(Key::Escape); }
    const InputFrame& frame() const { return now_; }

    // -1..1 from arrows / WASD and the gamepad stick.
    float steerAxis() const;
    // 0..1 throttle and brake from the keyboard and gamepad.
    float throttleAxis() const;
    float brakeAxis() const;
    bool handbrake() const { return key(Key::Space); }

    bool cursorLocked() const { return cursorLocked_; }
    void setCursorLocked(bool locked) { cursorLocked_ = locked; }

    void sampleInput() override;
    int order() const override { return -100; }

private:
    Engine& engine_;
    std::shared_ptr<InputSource> source_;
    ScriptedInput* scripted_ = nullptr;
    InputFrame now_, prev_;
    bool cursorLocked_ = false;
};

}  // namespace hw
