#pragma once
// World axes: +x right, +y up, +z forward, left-handed; angles in degrees.
// A positive turn about +y takes +z towards +x.
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace core {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};

inline Quat identityQuat() { return Quat(1, 0, 0, 0); }

inline Quat angleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

// Applied in the order z, then x, then y, so yaw is outermost.
inline Quat euler(const Vec3& degrees) {
    return angleAxis(degrees.y, kUp) * angleAxis(degrees.x, kRight) * angleAxis(degrees.z, kForward);
}
inline Quat euler(float x, float y, float z) { return euler(Vec3{x, y, z}); }

// Inverse of euler(); angles in [0, 360).
Vec3 eulerAngles(const Quat& q);

inline float lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
inline Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Amounts tuned as "so much per frame" were tuned at 60 frames per second.
inline constexpr float kTunedFrameRate = 60;

// How many tuned frames `dt` seconds are: scales a per-frame amount by time.
inline float tunedFrames(float dt) { return dt * kTunedFrameRate; }

// The share of a gap to close in `dt` seconds, for a step tuned to close
// `perFrame` of it each tuned frame; exactly `perFrame` at 60 Hz.
inline float tunedShare(float perFrame, float dt) {
    const float frames = tunedFrames(dt);
    if (frames == 1.0f) return perFrame;
    return 1.0f - std::pow(1.0f - clamp01(perFrame), frames);
}

inline Vec3 moveTowards(const Vec3& from, const Vec3& to, float maxStep) {
    Vec3 delta = to - from;
    float length = glm::length(delta);
    if (length <= maxStep || length == 0.0f) return to;
    return from + delta / length * maxStep;
}

inline bool approximately(float a, float b) { return std::abs(a - b) <= 1e-6f * std::max({1.0f, std::abs(a), std::abs(b)}); }

}  // namespace core
