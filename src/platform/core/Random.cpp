/*
 * Turns raw 64-bit engine output into ranges and points, redrawing where a plain mapping would be
 * uneven.
 */
#include "platform/core/Random.h"

namespace hw {

int Random::range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widened first because the difference can overflow an int: INT_MIN to INT_MAX spans
    // 4294967295.
    const uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(min));
    // Rejection keeps every value equally likely.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do {
        r = engine_();
    } while (r >= limit);
    return int(int64_t(min) + int64_t(r % span));
}

float Random::value() {
    // 24 random bits give every float step in [0, 1].
    return float(engine_() >> 40) / float((1u << 24) - 1);
}

float Random::range(float min, float max) { return min + (max - min) * value(); }

Vec3 Random::insideUnitSphere() {
    // Points in the cube's corners are redrawn, not scaled inward; about 52% of draws are kept.
    for (;;) {
        const Vec3 p(range(-1.f, 1.f), range(-1.f, 1.f), range(-1.f, 1.f));
        if (glm::dot(p, p) <= 1.f) return p;
    }
}

Vec2 Random::insideUnitCircle() {
    for (;;) {
        const Vec2 p(range(-1.f, 1.f), range(-1.f, 1.f));
        if (glm::dot(p, p) <= 1.f) return p;
    }
}

}  // namespace hw
