#pragma once
#include "core/math/math.hpp"

#include <vector>

namespace core {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
    Vec3 point{0};
    Vec3 normal{0};
};

// What a collision callback receives about the other side.
struct Collision {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;
    std::vector<ContactPoint> contacts;
    Vec3 relativeVelocity{0};
};

}  // namespace core
