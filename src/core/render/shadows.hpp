#pragma once
// Where the sun's shadow picture lies: a square of ground around what the
// main camera looks at, seen along the sun.
#include "core/math/math.hpp"

namespace core {

class Camera;

inline constexpr int kShadowMapSize = 1024;

// The light's view-projection (clip depth -w … w) over the ground ahead of the
// camera, snapped to whole texels so shadow edges hold still as it moves.
Mat4 fitSunShadow(const Camera& camera, const Vec3& sunDirection);

// A sun whose light barely shows (night) casts no shadow worth a depth pass.
bool sunCastsShadows(const Vec3& sunColor);

}  // namespace core
