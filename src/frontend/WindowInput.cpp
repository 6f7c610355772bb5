/*
 * Collects SDL events between frames and hands them on by two separate routes. handle() updates
 * the held keys and buttons, the mouse, the wheel and the controller axes, and queues left-button
 * steps and gamepad A presses in the order they came. deliverUiActions() drains those queues into
 * the UI, while sample() merges the rest with the scripted input into one frame and clears what
 * belongs to that frame only. The two drain different members, so neither takes the other's input.
 * Window height and pixel scale are applied as each mouse event arrives, so they must be current
 * before handle() runs.
 */
#include "frontend/WindowInput.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiSystem.h"

namespace hw::frontend {

namespace {

// Searched from the top by keyForScancode. Two scancodes may share a key, as Return and the
// keypad's Enter do.
constexpr std::pair<SDL_Scancode, Key> kKeys[] = {
    {SDL_SCANCODE_UP, Key::Up},
    {SDL_SCANCODE_DOWN, Key::Down},
    {SDL_SCANCODE_LEFT, Key::Left},
    {SDL_SCANCODE_RIGHT, Key::Right},
    {SDL_SCANCODE_W, Key::W},
    {SDL_SCANCODE_A, Key::A},
    {SDL_SCANCODE_S, Key::S},
    {SDL_SCANCODE_D, Key::D},
    {SDL_SCANCODE_SPACE, Key::Space},
    {SDL_SCANCODE_ESCAPE, Key::Escape},
    {SDL_SCANCODE_AC_BACK, Key::Back},
    {SDL_SCANCODE_RETURN, Key::Enter},
    {SDL_SCANCODE_KP_ENTER, Key::Enter},
    {SDL_SCANCODE_H, Key::H},
    {SDL_SCANCODE_I, Key::I},
    {SDL_SCANCODE_R, Key::R},
    {SDL_SCANCODE_M, Key::M},
    {SDL_SCANCODE_P, Key::P},
    {SDL_SCANCODE_F, Key::F},
    {SDL_SCANCODE_O, Key::O},
    {SDL_SCANCODE_F1, Key::F1},
    {SDL_SCANCODE_F2, Key::F2},
    {SDL_SCANCODE_F3, Key::F3},
    {SDL_SCANCODE_F12, Key::F12},
    {SDL_SCANCODE_1, Key::Num1},
    {SDL_SCANCODE_2, Key::Num2},
    {SDL_SCANCODE_3, Key::Num3},
    {SDL_SCANCODE_4, Key::Num4},
    {SDL_SCANCODE_5, Key::Num5},
    {SDL_SCANCODE_TAB, Key::Tab},
    {SDL_SCANCODE_LSHIFT, Key::LeftShift},
    {SDL_SCANCODE_PAUSE, Key::Pause},
};

// The button a gamepad's A presses: the topmost interactable button on screen.
GameObject* defaultButton(Engine& engine) {
    // The list is walked from its end because what is drawn last lies on top. A graphic that lets
    // raycasts through is passed over, and the climb through the parents finds the button when the
    // graphic is only its label or icon.
    const auto items = engine.system<UiSystem>().drawList();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->blocksRaycasts) continue;
        for (GameObject* o = &it->graphic->gameObject(); o; o = o->parent())
            if (auto* b = o->getComponent<Button>(); b && b->isInteractable()) return o;
    }
    return nullptr;
}

}  // namespace

Key keyForScancode(SDL_Scancode code) {
    for (const auto& [sc, key] : kKeys)
        if (sc == code) return key;
    return Key::Unknown;
}

PadAction padActionFor(SDL_GameControllerButton button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return PadAction::PressDefault;
        case SDL_CONTROLLER_BUTTON_B: return PadAction::Back;
        case SDL_CONTROLLER_BUTTON_START: return PadAction::Pause;
        default: return PadAction::None;
    }
}

float stickValue(Sint16 raw) {
    // -32768 / 32767 falls just below -1, hence the lower bound.
    const float v = std::max(-1.f, static_cast<float>(raw) / 32767.f);
    if (std::abs(v) < kStickDeadZone) return 0.f;
    // Rescales the travel left outside the dead zone so the value starts from 0 at its edge
    // instead of jumping to 0.15. Half travel gives (0.5 - 0.15) / 0.85, about 0.41, and full
    // travel still gives 1; copysign puts the direction back.
    return std::copysign((std::abs(v) - kStickDeadZone) / (1.f - kStickDeadZone), v);
}

float triggerValue(Sint16 raw) { return std::clamp(static_cast<float>(raw) / 32767.f, 0.f, 1.f); }

WindowInput::~WindowInput() { closeControllers(); }

// Clearing the map makes a second call harmless, so the destructor can run after an explicit
// close.
void WindowInput::closeControllers() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    pads_.clear();
}

// Only the mouse row is scaled, as windowHeight_ is in pixels already. With a height of 1440 and a
// scale of 2, row 100 becomes 1440 - 200 = 1240.
Vec2 WindowInput::toScreen(int x, int y) const {
    return {static_cast<float>(x) * pixelScale_,
            static_cast<float>(windowHeight_) - static_cast<float>(y) * pixelScale_};
}

void WindowInput::openControllersPresent() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        if (SDL_GameController* pad = SDL_GameControllerOpen(i)) {
            // Keyed by instance id, not by the device index i: the index can shift when devices
            // come and go, and the removal event carries the instance id.
            pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            Log::info("Input: game controller '{}' connected", SDL_GameControllerName(pad));
        }
    }
}

void WindowInput::padButton(const SDL_ControllerButtonEvent& e) {
    const PadAction action = padActionFor(static_cast<SDL_GameControllerButton>(e.button));
    // B acts as the Escape key and goes into both sets like a keyboard press, so a quick tap still
    // reaches the next sample().
    if (action == PadAction::Back) {
        if (e.state == SDL_PRESSED) {
            held_.insert(Key::Escape);
            tapped_.insert(Key::Escape);
        } else {
            held_.erase(Key::Escape);
        }
        return;
    }
    if (action == PadAction::Pause) {
        if (e.state == SDL_PRESSED) {
            held_.insert(Key::Pause);
            tapped_.insert(Key::Pause);
        } else {
            held_.erase(Key::Pause);
        }
        return;
    }
    // Only the press is queued; the button it clicks is looked up at delivery, when the screen may
    // have changed.
    if (action == PadAction::PressDefault && e.state == SDL_PRESSED) padActions_.push_back(action);
}

bool WindowInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const Key key = keyForScancode(e.key.keysym.scancode);
            // A key the game does not use is still reported as input handled here.
            if (key == Key::Unknown) return true;
            if (e.type == SDL_KEYDOWN) {
                held_.insert(key);
                tapped_.insert(key);
            } else {
                // tapped_ keeps the key until sample() has seen it, even when the release comes
                // before the frame.
                held_.erase(key);
            }
            return true;
        }
        case SDL_MOUSEMOTION:
            mouse_ = toScreen(e.motion.x, e.motion.y);
            // Only a Drag at the very end of the queue is overwritten, so the order around presses
            // and releases holds: Down, Drag, Drag, Up is delivered as Down, the last Drag, Up.
            if (leftDown_) {
                // Only where the pointer got to matters for a drag.
                if (!pointer_.empty() && pointer_.back().first == PointerKind::Drag)
                    pointer_.back().second = mouse_;
                else
                    pointer_.push_back({PointerKind::Drag, mouse_});
            }
            // SDL's rows grow downward; our y grows upward.
            delta_ +=
                Vec2(static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel)) * pixelScale_;
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const MouseButton b = e.button.button == SDL_BUTTON_RIGHT    ? MouseButton::Right
                                  : e.button.button == SDL_BUTTON_MIDDLE ? MouseButton::Middle
                                                                         : MouseButton::Left;
            mouse_ = toScreen(e.button.x, e.button.y);
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                mouseHeld_.insert(b);
                mouseTapped_.insert(b);
                // leftDown_ pairs the steps: a second press without a release queues nothing, and
                // neither does a release without a press.
                if (b == MouseButton::Left && !leftDown_) {
                    leftDown_ = true;
                    pointer_.push_back({PointerKind::Down, mouse_});
                }
            } else {
                mouseHeld_.erase(b);
                if (b == MouseButton::Left && leftDown_) {
                    leftDown_ = false;
                    pointer_.push_back({PointerKind::Up, mouse_});
                }
            }
            return true;
        }
        case SDL_MOUSEWHEEL: wheel_ += e.wheel.preciseY; return true;
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device `which` is a device index; for a removed one, below, it is the
            // instance id.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                // SDL also announces controllers that openControllersPresent() may have opened
                // already. SDL counts opens, so closing here gives back only the extra one.
                if (pads_.count(id)) {
                    SDL_GameControllerClose(pad);
                } else {
                    pads_[id] = pad;
                    Log::info("Input: game controller '{}' connected", SDL_GameControllerName(pad));
                }
            }
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
                Log::info("Input: game controller '{}' disconnected", SDL_GameControllerName(it->second));
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
                // The axes are shared by all controllers, so they are zeroed to keep the unplugged
                // one's last steering or throttle from staying on.
                padSteer_ = padThrottle_ = padBrake_ = 0.f;
            }
            return true;
        case SDL_CONTROLLERAXISMOTION:
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX: padSteer_ = stickValue(e.caxis.value); break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: padThrottle_ = triggerValue(e.caxis.value); break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT: padBrake_ = triggerValue(e.caxis.value); break;
                default: break;
            }
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: padButton(e.cbutton); return true;
        default: return false;
    }
}

void WindowInput::deliverUiActions() {
    UiSystem& ui = engine_.system<UiSystem>();
    // The queue is emptied before any handler runs, so steps added during delivery wait for the
    // next call and cannot disturb this loop.
    const auto pointer = std::move(pointer_);
    pointer_.clear();
    for (const auto& [kind, p] : pointer) {
        switch (kind) {
            case PointerKind::Down:
                // The blocker is asked once per press and its answer holds until the release, even
                // across calls. A press made under an advert therefore stays hidden from the UI if
                // the advert closes before the button comes up.
                pressSwallowed_ = pressBlocker_ && pressBlocker_();
                if (!pressSwallowed_) ui.pointerDown(p);
                break;
            case PointerKind::Drag:
                if (!pressSwallowed_) ui.pointerDrag(p);
                break;
            case PointerKind::Up: {
                // An advert over the UI sees the release first (its close button).
                const bool taken = clickFilter_ && clickFilter_(p);
                // A release the filter took is still passed on, with false for the click, so the
                // pressed control learns that it was let go.
                if (!pressSwallowed_) ui.pointerUp(p, !taken);
                pressSwallowed_ = false;
                break;
            }
        }
    }
    const auto actions = std::move(padActions_);
    padActions_.clear();
    for (PadAction a : actions) {
        if (a != PadAction::PressDefault) continue;
        // The button is looked up anew for each press, since the click before it may have changed
        // the screen.
        if (GameObject* button = defaultButton(engine_)) ui.click(*button);
    }
}

void WindowInput::sample(InputFrame& frame, double realTime, uint64_t frameCount) {
    // The script fills a frame of its own first, because the assignments below overwrite the
    // caller's fields.
    InputFrame script;
    scripted_.sample(script, realTime, frameCount);
    frame.held = held_;
    frame.held.insert(script.held.begin(), script.held.end());
    // A key pressed and released since the last sample is absent from held_ but present here;
    // clearing tapped_ afterwards limits it to this one frame.
    frame.held.insert(tapped_.begin(), tapped_.end());
    tapped_.clear();
    frame.mouseHeld = mouseHeld_;
    frame.mouseHeld.insert(mouseTapped_.begin(), mouseTapped_.end());
    mouseTapped_.clear();
    frame.mousePosition = mouse_;
    frame.mouseDelta = delta_ + script.mouseDelta;
    frame.scroll = wheel_ + script.scroll;
    // Movement and wheel are sums since the last sample and start again from zero, while mouse_ is
    // a position and stays.
    delta_ = Vec2(0.f);
    wheel_ = 0.f;
    frame.padConnected = !pads_.empty() || script.padConnected;
    // One connected controller takes over all three axes, even when centred; the script's values
    // count only when there is none.
    frame.padSteer = pads_.empty() ? script.padSteer : padSteer_;
    frame.padThrottle = pads_.empty() ? script.padThrottle : padThrottle_;
    frame.padBrake = pads_.empty() ? script.padBrake : padBrake_;
    frame.tilt = script.tilt;
}

}  // namespace hw::frontend
