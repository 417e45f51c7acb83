/*
 * Produces repeatable numbers from a 64-bit state that next() advances; the other draws go through
 * it, so one extra call shifts the results that follow.
 */
#include "core/math/random.hpp"

namespace core {

void Random::reseed(uint64_t seed) {
    state_ = 0;
    increment_ = (seed << 1u) | 1u;
    next();
    state_ += seed;
    next();
}

uint32_t Random::next() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + increment_;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

float Random::value() { return static_cast<float>(next()) / 4294967295.0f; }

int Random::range(int min, int max) {
    if (max <= min) return min;
    // Widened first, as max - min can overflow an int.
    auto span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Scales by the high bits: span 6 and a draw of 2^31 give 3.
    return static_cast<int>(min + static_cast<int64_t>((static_cast<uint64_t>(next()) * span) >> 32));
}

float Random::range(float min, float max) { return min + (max - min) * value(); }

Vec3 Random::insideUnitSphere() {
    for (;;) {
        Vec3 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

}  // namespace core
