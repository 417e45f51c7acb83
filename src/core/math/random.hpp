#pragma once
#include "core/math/math.hpp"

#include <cstdint>

namespace core {

// Seeded, so a run with the same seed is the same every time (PCG32).
class Random {
public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed);

    uint32_t next();
    // [0, 1]
    float value();
    // min inclusive, max exclusive; returns min when the range is empty.
    int range(int min, int max);
    // Both ends inclusive.
    float range(float min, float max);
    Vec3 insideUnitSphere();

private:
    uint64_t state_ = 0;
    uint64_t increment_ = 0;
};

}  // namespace core
