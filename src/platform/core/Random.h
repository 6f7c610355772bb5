#pragma once
// Seedable random numbers. The same seed gives the same sequence on every machine: the
// mapping from raw bits to ranges is ours, not the standard library's distributions.

#include <cstdint>
#include <random>

#include "platform/core/Types.h"

namespace hw {

class Random {
public:
    explicit Random(uint64_t seed = 1) : engine_(seed) {}
    void seed(uint64_t s) { engine_.seed(s); }

    // [min, maxExclusive); min when the range is empty.
    int range(int min, int maxExclusive);
    // [min, max].
    float range(float min, float max);
    // [0, 1].
    float value();
    Vec3 insideUnitSphere();
    Vec2 insideUnitCircle();
    uint64_t nextBits() { return engine_(); }

private:
    std::mt19937_64 engine_;
};

}  // namespace hw
