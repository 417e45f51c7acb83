/*
 * Maps a time to an eased value for the curves listed in Ease. Most families are written once as
 * an ease-in and mirrored into the other two forms; bounce is written as the ease-out instead. The
 * mirroring relies on curves that run from 0 to 1, so the entry point clamps its input before
 * choosing one.
 */
#include "core/animation/easing.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace core {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;        // about 10% overshoot
// inOut halves the height of its curve, so this one dips about twice as deep, near 20%, to show
// about 10% in the result.
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElasticPeriod = 0.3f;
constexpr float kElasticInOutPeriod = kElasticPeriod * 1.5f;

// Mirrors an ease-in into its ease-out and ease-in-out halves.
template <class In>
float out(In in, float t) {
    // Quad at 0.25 gives 1 - 0.75 * 0.75 = 0.4375.
    return 1 - in(1 - t);
}
template <class In>
float inOut(In in, float t) {
    // Each half runs at double speed and half height, and they meet at 0.5. Quad gives 0.125 at
    // 0.25 and 0.875 at 0.75.
    return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

float power(float t, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

float inSine(float t) { return 1 - std::cos(t * kPi / 2); }
// The formula leaves about 0.001 at t = 0, hence the explicit zero.
float inExpo(float t) { return t <= 0 ? 0 : std::exp2(10 * t - 10); }
float inCirc(float t) { return 1 - std::sqrt(std::max(0.0f, 1 - t * t)); }
// Negative until t reaches kBack / (kBack + 1), about 0.63: the pull back before the move.
float inBack(float t) { return t * t * ((kBack + 1) * t - kBack); }
float inBackInOut(float t) { return t * t * ((kBackInOut + 1) * t - kBackInOut); }

float elastic(float t, float period) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // A quarter period puts the sine at -1 when t = 1, so the growing swing ends at its full
    // height of 1.
    const float shift = period / 4;
    return -std::exp2(10 * (t - 1)) * std::sin((t - 1 - shift) * 2 * kPi / period);
}
float inElastic(float t) { return elastic(t, kElasticPeriod); }
float inElasticInOut(float t) { return elastic(t, kElasticInOutPeriod); }

// Four arcs of one parabola that touch 1 at 1/d, 2/d, 2.5/d and the end. Since n is d squared, the
// first arc reaches 1 exactly at 1/d; the later ones move t to their centre and add their lowest
// value, so 0.5 gives about 0.766.
float outBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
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
float inBounce(float t) { return 1 - outBounce(1 - t); }

}  // namespace

float ease(Ease e, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // These fix the exponent, so power fits the one-argument form that out and inOut call.
    auto quad = [](float x) { return power(x, 2); };
    auto cubic = [](float x) { return power(x, 3); };
    auto quart = [](float x) { return power(x, 4); };
    auto quint = [](float x) { return power(x, 5); };
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InQuad: return quad(t);
        case Ease::OutQuad: return out(quad, t);
        case Ease::InOutQuad: return inOut(quad, t);
        case Ease::InCubic: return cubic(t);
        case Ease::OutCubic: return out(cubic, t);
        case Ease::InOutCubic: return inOut(cubic, t);
        case Ease::InQuart: return quart(t);
        case Ease::OutQuart: return out(quart, t);
        case Ease::InOutQuart: return inOut(quart, t);
        case Ease::InQuint: return quint(t);
        case Ease::OutQuint: return out(quint, t);
        case Ease::InOutQuint: return inOut(quint, t);
        case Ease::InSine: return inSine(t);
        case Ease::OutSine: return out(inSine, t);
        case Ease::InOutSine: return inOut(inSine, t);
        case Ease::InExpo: return inExpo(t);
        case Ease::OutExpo: return out(inExpo, t);
        case Ease::InOutExpo: return inOut(inExpo, t);
        case Ease::InCirc: return inCirc(t);
        case Ease::OutCirc: return out(inCirc, t);
        case Ease::InOutCirc: return inOut(inCirc, t);
        case Ease::InBack: return inBack(t);
        case Ease::OutBack: return out(inBack, t);
        case Ease::InOutBack: return inOut(inBackInOut, t);
        case Ease::InElastic: return inElastic(t);
        case Ease::OutElastic: return out(inElastic, t);
        case Ease::InOutElastic: return inOut(inElasticInOut, t);
        case Ease::InBounce: return inBounce(t);
        case Ease::OutBounce: return outBounce(t);
        case Ease::InOutBounce: return inOut(inBounce, t);
    }
    // Reached only by a value outside the enumerators, which then eases linearly.
    return t;
}

}  // namespace core
