#pragma once
// Scripted presses on the UI, for headless runs and tests: a press on a control by path held
// for a while, optionally dragged across it, delivered through UiSystem's pointer path as
// the window's mouse delivers it (down, drags every frame, up; a release over the control
// is a click).
//
//     auto& pointer = engine.system<ScriptedPointer>();
//     pointer.press("DriveCanvas/Gas", 1.0, 3.0);                          // hold the pedal
//     pointer.press("DriveCanvas/Wheel", 5.0, 1.0, {0.5f, 1.f}, {1.f, 0.5f}); // a quarter turn

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Types.h"

namespace hw {

class GameObject;

// The screen pixel of a point of a control's rectangle (0..1 from its bottom-left corner), as
// its parents place it: a turned parent carries the point round, the control's own turn does
// not (a wheel being dragged does not turn away under the pointer). `inset` pixels are kept
// off each edge (a mouse that lands on whole pixels would round an edge point off the
// control). None when the control is not on a screen-space canvas.
std::optional<Vec2> pressPoint(const GameObject& control, Vec2 within, float inset = 0.f);

class ScriptedPointer final : public EngineSystem {
public:
    explicit ScriptedPointer(Engine& engine) : engine_(engine) {}

    // Presses the object at `path` from `fromSeconds` of real time for `forSeconds`, at
    // `start` within its rectangle (0..1 from its bottom-left corner), moving in a straight
    // line to `end` by the release. Waits for the object to become active; a press whose
    // object never did is listed in failures().
    void press(std::string path, double fromSeconds, double forSeconds, Vec2 start = {0.5f, 0.5f},
               Vec2 end = {0.5f, 0.5f});

    // "PATH (never active)" for every press that ended without landing.
    std::vector<std::string> failures() const;
    bool pending() const;

    void sampleInput() override;
    int order() const override { return -95; }  // after Input, before the driving controls read

private:
    struct Press {
        std::string path;
        double from, to;
        Vec2 start, end;
        enum { Waiting, Held, Done, Missed } state = Waiting;
    };
    bool point(const Press& p, float progress, Vec2& out) const;
    Engine& engine_;
    std::vector<Press> presses_;
};

}  // namespace hw
