#pragma once
// The 3D menus and the bike HUD are hit by a ray from their own camera
// through the pointer.
#include "core/math/math.hpp"

#include <limits>

namespace core {
class Camera;
class GameObject;
}

// The object whose collider the ray hits first, or null (also without a camera).
core::GameObject* pickObject(core::Camera* camera, const core::Vec2& pointer,
                             float maxDistance = std::numeric_limits<float>::infinity());
