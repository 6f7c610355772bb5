#pragma once
// How large the window draws its 3D scene: a fixed share of each side the player chose, or
// (the default) one picked from the measured frame times so frames keep to the display's
// rate. The UI is always drawn at the window's full size.
//
//     SceneScale scale(1.0 / 60.0, false);
//     if (scale.addFrame(seconds)) Log::info(...);   // the scale changed
//     renderer.drawScreen(w, h, {}, scale.scale());

#include <optional>
#include <string>
#include <vector>

namespace hw::frontend {

class SceneScale {
public:
    static constexpr float kMin = 0.25f, kAutoMin = 0.5f;

    // `frameBudget` is the display's frame period in seconds. With vsync the swap waits for
    // the display, so a frame that keeps its rate reads as about one period.
    SceneScale(double frameBudget, bool vsync);

    // A fixed scale (clamped to kMin..1), or none for the automatic one.
    void setFixed(std::optional<float> scale);
    bool automatic() const { return !fixed_; }
    float scale() const { return fixed_ ? *fixed_ : scale_; }

    // One drawn frame's time at the current scale. True when the automatic scale changed.
    bool addFrame(double seconds);
    // What the last change was made from, for its log line.
    std::string lastChange() const { return lastChange_; }

    // The frame time the automatic scale aims below.
    double target() const;

private:
    double budget_;
    bool vsync_;
    std::optional<float> fixed_;
    float scale_ = 1.f;
    int settle_ = 0;  // frames still ignored after a change
    std::vector<double> window_;
    std::string lastChange_;
};

// "auto" gives none; a number from 0.25 to 1 (or a percentage "25%".."100%") that scale.
// False for anything else.
bool parseSceneScale(const std::string& text, std::optional<float>& scale);

}  // namespace hw::frontend
