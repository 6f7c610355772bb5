/*
 * Turns a tween's progress into a share of the way, with one formula per curve and no state kept
 * between calls. evaluateEase() clamps t, then picks the case. The power curves are written in
 * their in form; the out form mirrors it as 1 - in(1 - t), and inOutOf() joins the two halves.
 * Bounce goes the other way round: outBounce() is the base and the in form is its mirror.
 */
#include "platform/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hw {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Overshoot of the back curves (about 10 %) and its in-out counterpart.
constexpr float kBack = 1.70158f;
// inOutOf() halves the height of each side, so the in-out form needs this larger constant, about
// 2.595, to still overshoot by about 0.1.
constexpr float kBackInOut = kBack * 1.525f;

float pow2(float t) { return t * t; }

float inPower(float t, int n) {
    float r = t;
    for (int i = 1; i < n; ++i) r *= t;
    return r;
}

// The hops join without a jump because d squared equals n: the first reaches 1 at t = 1/d, and the
// second starts there with n * (0.5/d)^2 + 0.75 = 1. The added constants are the low points of the
// later hops.
float outBounce(float t) {
    // Four parabolic hops of falling height.
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// In-out from an in curve: the in half sped up, then the mirrored out half.
template <typename In> float inOutOf(float t, In in) {
    // With a squared curve, t = 0.25 gives in(0.5) * 0.5 = 0.125 and t = 0.75 gives 1 - 0.125 =
    // 0.875. Both halves meet at 0.5 as long as in(1) is 1.
    return t < 0.5f ? in(2.f * t) * 0.5f : 1.f - in(2.f - 2.f * t) * 0.5f;
}

}  // namespace

float evaluateEase(Ease ease, float t) {
    // The formulas rely on this range: with t above 1, the root in InCirc would be taken of a
    // negative number.
    t = std::clamp(t, 0.f, 1.f);
    switch (ease) {
        case Ease::InQuad: return inPower(t, 2);
        case Ease::OutQuad: return 1.f - inPower(1.f - t, 2);
        case Ease::InOutQuad: return inOutOf(t, [](float x) { return inPower(x, 2); });
        case Ease::InCubic: return inPower(t, 3);
        case Ease::OutCubic: return 1.f - inPower(1.f - t, 3);
        case Ease::InOutCubic: return inOutOf(t, [](float x) { return inPower(x, 3); });
        case Ease::InQuart: return inPower(t, 4);
        case Ease::OutQuart: return 1.f - inPower(1.f - t, 4);
        case Ease::InOutQuart: return inOutOf(t, [](float x) { return inPower(x, 4); });
        case Ease::InQuint: return inPower(t, 5);
        case Ease::OutQuint: return 1.f - inPower(1.f - t, 5);
        case Ease::InOutQuint: return inOutOf(t, [](float x) { return inPower(x, 5); });
        case Ease::InSine: return 1.f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine: return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine: return 0.5f - 0.5f * std::cos(t * kPi);
        // The exponential curves are pinned at their ends: 2^-10 is not quite zero.
        case Ease::InExpo: return t <= 0.f ? 0.f : std::exp2(10.f * t - 10.f);
        case Ease::OutExpo: return t >= 1.f ? 1.f : 1.f - std::exp2(-10.f * t);
        case Ease::InOutExpo:
            // Here t is exactly 0 or 1, so returning it pins both ends. Without this the curve
            // would start at 2^-10 / 2, about 0.0005.
            if (t <= 0.f || t >= 1.f) return t;
            return inOutOf(t, [](float x) { return std::exp2(10.f * x - 10.f); });
        case Ease::InCirc: return 1.f - std::sqrt(1.f - t * t);
        case Ease::OutCirc: return std::sqrt(1.f - pow2(1.f - t));
        case Ease::InOutCirc: return inOutOf(t, [](float x) { return 1.f - std::sqrt(1.f - x * x); });
        case Ease::Linear: return t;
        case Ease::Spring:
            // A damped spring let go at 0: overshoots by about an eighth, settles on 1.
            return 1.f - (1.f - t) * std::exp(-5.f * t) * std::cos(3.f * kPi * t);
        case Ease::InBounce: return 1.f - outBounce(1.f - t);
        case Ease::OutBounce: return outBounce(t);
        case Ease::InOutBounce: return inOutOf(t, [](float x) { return 1.f - outBounce(1.f - x); });
        // Negative until t passes kBack / (kBack + 1), about 0.63, so the value first pulls back
        // below 0; at t = 1 the bracket is 1.
        case Ease::InBack: return t * t * ((kBack + 1.f) * t - kBack);
        case Ease::OutBack: {
            const float u = t - 1.f;
            return 1.f + u * u * ((kBack + 1.f) * u + kBack);
        }
        case Ease::InOutBack:
            return inOutOf(t, [](float x) { return x * x * ((kBackInOut + 1.f) * x - kBackInOut); });
        case Ease::InElastic:
            if (t <= 0.f || t >= 1.f) return t;
            // The phase shift makes the curve land on its end: at t = 1 the sine is sin(-0.75 *
            // 2pi/3) = -1 and the power is 1, giving 1.
            return -std::exp2(10.f * t - 10.f) * std::sin((10.f * t - 10.75f) * (2.f * kPi / 3.f));
        case Ease::OutElastic:
            if (t <= 0.f || t >= 1.f) return t;
            return std::exp2(-10.f * t) * std::sin((10.f * t - 0.75f) * (2.f * kPi / 3.f)) + 1.f;
        case Ease::InOutElastic:
            if (t <= 0.f || t >= 1.f) return t;
            return inOutOf(t, [](float x) {
                // The same idea with a longer period of 4.5: at x = 1 the angle is -1.125 *
                // 2pi/4.5, again -pi/2, so both halves meet at 0.5.
                return -std::exp2(10.f * x - 10.f) * std::sin((10.f * x - 11.125f) * (2.f * kPi / 4.5f));
            });
        case Ease::Punch:
            // A hard hit: shoots well past the end at once, then rings down onto it.
            return 1.f - pow2(1.f - t) * std::cos(9.f * kPi * t);
    }
    // A value that matches no case plays as linear.
    return t;
}

// A name's position must equal its curve's enum number. The fixed size does not catch a forgotten
// name: the list still compiles, later names shift, and the last entry is left empty.
const std::array<std::string_view, kEaseCount>& easeNames() {
    static constexpr std::array<std::string_view, kEaseCount> names = {
        "InQuad",    "OutQuad",    "InOutQuad",  "InCubic",      "OutCubic",    "InOutCubic", "InQuart",
        "OutQuart",  "InOutQuart", "InQuint",    "OutQuint",     "InOutQuint",  "InSine",     "OutSine",
        "InOutSine", "InExpo",     "OutExpo",    "InOutExpo",    "InCirc",      "OutCirc",    "InOutCirc",
        "Linear",    "Spring",     "InBounce",   "OutBounce",    "InOutBounce", "InBack",     "OutBack",
        "InOutBack", "InElastic",  "OutElastic", "InOutElastic", "Punch"};
    return names;
}

}  // namespace hw
