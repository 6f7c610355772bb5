#include "frontend/SceneScale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

namespace hw::frontend {

namespace {

// Frames measured before each decision, and frames skipped after a change (new targets, a
// new shadow map, the driver settling).
constexpr size_t kWindow = 20;
constexpr int kSettle = 5;
// Without vsync the frames aim at this share of the period, so a busier moment (more traffic,
// another program on the machine) still fits in it.
constexpr double kHeadroom = 0.75;
constexpr float kStep = 0.05f;

}  // namespace

SceneScale::SceneScale(double frameBudget, bool vsync) : budget_(frameBudget), vsync_(vsync) {}

void SceneScale::setFixed(std::optional<float> scale) {
    if (scale) scale = std::clamp(*scale, kMin, 1.f);
    fixed_ = scale;
    window_.clear();
}

double SceneScale::target() const { return vsync_ ? budget_ * 1.15 : budget_ * kHeadroom; }

bool SceneScale::addFrame(double seconds) {
    if (fixed_ || !(seconds > 0)) return false;
    if (settle_ > 0) {
        --settle_;
        return false;
    }
    window_.push_back(seconds);
    if (window_.size() < kWindow) return false;
    // The median: one slow frame (a scene switch, a texture going up) moves nothing.
    std::nth_element(window_.begin(), window_.begin() + long(kWindow / 2), window_.end());
    const double median = window_[kWindow / 2];
    window_.clear();
    const double aim = target();
    // The scene's share of the frame grows with the drawn area, so the side goes with the
    // root of the time. Down at once when over; up only with clear room, so the two do not
    // take turns.
    auto step = [](float s) { return std::floor(s / kStep + 1e-3f) * kStep; };
    float next = scale_;
    const float ideal = scale_ * static_cast<float>(std::sqrt(aim / median));
    if (median > aim)
        next = step(ideal);
    else if (median < aim * 0.7 && !vsync_)
        next = step(std::min(ideal, scale_ + 0.25f));
    next = std::clamp(next, kAutoMin, 1.f);
    if (std::abs(next - scale_) < kStep * 0.5f) return false;
    lastChange_ = fmt::format("frames took {:.1f} ms at {:.0f}%, aiming below {:.1f} ms", median * 1000,
                              scale_ * 100, aim * 1000);
    scale_ = next;
    settle_ = kSettle;
    return true;
}

bool parseSceneScale(const std::string& text, std::optional<float>& scale) {
    if (text == "auto") {
        scale.reset();
        return true;
    }
    std::string number = text;
    double divide = 1;
    if (!number.empty() && number.back() == '%') {
        number.pop_back();
        divide = 100;
    }
    if (number.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(number.c_str(), &end) / divide;
    if (*end || !(v >= double(SceneScale::kMin) && v <= 1.0)) return false;
    scale = static_cast<float>(v);
    return true;
}

}  // namespace hw::frontend
