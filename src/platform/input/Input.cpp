/*
 * Turns what an input source reports for a frame into the state the game reads, and implements the
 * source that plays back a script. Each sampleInput() call moves the current frame to the previous
 * one and lets the source fill a fresh one; the key edges in the header come from comparing the
 * two. The axis methods merge keys and gamepad from the current frame.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

namespace hw {

namespace {
// Both lookups below read this one table, so a key without a row prints as "Unknown" and cannot be
// found by name.
constexpr std::pair<Key, const char*> kKeyNames[] = {
    {Key::Up, "Up"},         {Key::Down, "Down"}, {Key::Left, "Left"},
    {Key::Right, "Right"},   {Key::W, "W"},       {Key::A, "A"},
    {Key::S, "S"},           {Key::D, "D"},       {Key::Space, "Space"},
    {Key::Escape, "Escape"}, {Key::Back, "Back"}, {Key::Enter, "Enter"},
    {Key::H, "H"},           {Key::I, "I"},       {Key::R, "R"},
    {Key::M, "M"},           {Key::P, "P"},       {Key::F1, "F1"},
    {Key::F2, "F2"},         {Key::F12, "F12"},   {Key::Num1, "1"},
    {Key::Num2, "2"},        {Key::Num3, "3"},    {Key::Num4, "4"},
    {Key::Num5, "5"},        {Key::Tab, "Tab"},   {Key::LeftShift, "LeftShift"},
    {Key::F, "F"},           {Key::O, "O"},       {Key::F3, "F3"},
    {Key::Pause, "Pause"},
};
}  // namespace

const char* toString(Key key) {
    for (const auto& [k, n] : kKeyNames)
        if (k == key) return n;
    return "Unknown";
}

Key keyFromName(std::string_view name) {
    for (const auto& [k, n] : kKeyNames)
        if (name == n) return k;
    return Key::Unknown;
}

void ScriptedInput::hold(Key key, double fromSeconds, double forSeconds) {
    // The end is exclusive when sampled: hold(key, 2, 3) covers frame times from 2 up to but not
    // including 5.
    spans_.push_back({key, fromSeconds, fromSeconds + forSeconds, false});
}

void ScriptedInput::tap(Key key, double atSeconds) { spans_.push_back({key, atSeconds, atSeconds, true}); }

void ScriptedInput::moveMouse(Vec2 delta, double atSeconds) { mouse_.push_back({atSeconds, delta, 0.f}); }

void ScriptedInput::scroll(float steps, double atSeconds) { mouse_.push_back({atSeconds, Vec2(0.f), steps}); }

void ScriptedInput::setHeld(Key key, bool held) {
    if (held)
        manual_.insert(key);
    else
        manual_.erase(key);
}

void ScriptedInput::setPad(float steer, float throttle, float brake) {
    steer_ = steer;
    throttle_ = throttle;
    brake_ = brake;
    padUsed_ = true;
}

void ScriptedInput::sample(InputFrame& frame, double realTime, uint64_t) {
    frame.held = manual_;
    for (Span& s : spans_) {
        if (s.tap) {
            // The small margin lets a frame time that falls short of the mark by rounding still
            // count; done keeps the tap out of later frames.
            if (!s.done && realTime + 1e-9 >= s.from) {
                frame.held.insert(s.key);
                s.done = true;
            }
        } else if (realTime + 1e-9 >= s.from && realTime < s.to) {
            frame.held.insert(s.key);
        }
    }
    for (MouseEvent& m : mouse_) {
        // Events due in the same frame add up, so a long frame loses no movement.
        if (m.done || realTime + 1e-9 < m.at) continue;
        m.done = true;
        frame.mouseDelta += m.delta;
        frame.scroll += m.scroll;
    }
    frame.padConnected = padUsed_;
    frame.padSteer = steer_;
    frame.padThrottle = throttle_;
    frame.padBrake = brake_;
    frame.tilt = tilt_;
}

Input::Input(Engine& engine) : engine_(engine) {}

ScriptedInput& Input::scripted() {
    if (!scripted_) {
        auto s = std::make_shared<ScriptedInput>();
        scripted_ = s.get();
        source_ = s;
    }
    return *scripted_;
}

void Input::sampleInput() {
    prev_ = now_;
    InputFrame next;
    // A scripted source never sets the pointer position, so the last one is carried over; held
    // keys start out empty.
    next.mousePosition = now_.mousePosition;
    if (source_) source_->sample(next, engine_.time().realTime(), engine_.time().frameCount());
    now_ = std::move(next);
}

float Input::steerAxis() const {
    float v = 0;
    if (key(Key::Left) || key(Key::A)) v -= 1;
    if (key(Key::Right) || key(Key::D)) v += 1;
    // One key gives a size of 1, which a stick within -1..1 cannot exceed, so the key wins;
    // opposite keys cancel to 0 and leave the stick to decide.
    if (now_.padConnected && std::abs(now_.padSteer) > std::abs(v)) v = now_.padSteer;
    return std::clamp(v, -1.f, 1.f);
}

float Input::throttleAxis() const {
    float v = (key(Key::Up) || key(Key::W)) ? 1.f : 0.f;
    if (now_.padConnected) v = std::max(v, now_.padThrottle);
    return std::clamp(v, 0.f, 1.f);
}

float Input::brakeAxis() const {
    float v = (key(Key::Down) || key(Key::S)) ? 1.f : 0.f;
    if (now_.padConnected) v = std::max(v, now_.padBrake);
    return std::clamp(v, 0.f, 1.f);
}

}  // namespace hw
