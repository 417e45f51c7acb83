#include "core/objects/game_object.hpp"
#include "core/physics/physics_world.hpp"
#include "core/objects/world.hpp"

#include <algorithm>
#include <numbers>

namespace core {

namespace detail {

namespace {
constexpr float kThinnest = 0.0005f;

// A direction outside 0 to 2 falls back to y, which also keeps the axis a valid index into the
// scale.
int capsuleAxis(int direction) { return direction >= 0 && direction <= 2 ? direction : 1; }

// Radius and end-to-end height after scale: the radius takes the larger of the
// two cross axes, as a capsule stays round.
void scaledCapsule(const ColliderShape& shape, const Vec3& s, float& radius, float& height) {
    const int axis = capsuleAxis(shape.direction);
    // The scale must already be absolute. With axis y, radius 0.5, height 2 and scale (2, 1, 3),
    // across is 3, the radius 1.5 and the height max(2, 3) = 3, which leaves a plain sphere.
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    radius = std::max(std::abs(shape.radius) * across, kThinnest);
    height = std::max(std::abs(shape.height) * s[axis], 2 * radius);
}
}  // namespace

std::shared_ptr<btCollisionShape> makeShape(const ColliderShape& shape, const Vec3& scale) {
    const Vec3 s = glm::abs(scale);
    switch (shape.kind) {
        case ColliderShape::Kind::Box: {
            const Vec3 half = glm::max(glm::abs(shape.size) * s * 0.5f, Vec3(kThinnest));
            auto box = std::make_shared<btBoxShape>(toBt(half));
            // Bullet keeps the margin inside the box; thin boxes need a thin one.
            box->setMargin(std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z})));
            return box;
        }
        case ColliderShape::Kind::Sphere:
            return std::make_shared<btSphereShape>(std::max(std::abs(shape.radius) * std::max({s.x, s.y, s.z}), kThinnest));
        case ColliderShape::Kind::Capsule: {
            float radius = 0, height = 0;
            scaledCapsule(shape, s, radius, height);
            // Bullet wants the length between the cap centres, not end to end; the height is at
            // least twice the radius, so this cannot go negative.
            const float cylinder = height - 2 * radius;
            switch (capsuleAxis(shape.direction)) {
                case 0: return std::make_shared<btCapsuleShapeX>(radius, cylinder);
                case 2: return std::make_shared<btCapsuleShapeZ>(radius, cylinder);
                default: return std::make_shared<btCapsuleShape>(radius, cylinder);
            }
        }
    }
    return std::make_shared<btSphereShape>(kThinnest);
}

// Box and sphere use their sizes without the lower bound of makeShape, so a flat box has volume 0.
float shapeVolume(const ColliderShape& shape, const Vec3& scale) {
    const Vec3 s = glm::abs(scale);
    constexpr float pi = std::numbers::pi_v<float>;
    switch (shape.kind) {
        case ColliderShape::Kind::Box: {
            const Vec3 size = glm::abs(shape.size) * s;
            return size.x * size.y * size.z;
        }
        case ColliderShape::Kind::Sphere: {
            const float r = std::abs(shape.radius) * std::max({s.x, s.y, s.z});
            return 4.0f / 3.0f * pi * r * r * r;
        }
        case ColliderShape::Kind::Capsule: {
            float radius = 0, height = 0;
            scaledCapsule(shape, s, radius, height);
            return pi * radius * radius * (height - 2 * radius) + 4.0f / 3.0f * pi * radius * radius * radius;
        }
    }
    return 0;
}

}  // namespace detail

Rigidbody* Collider::attachedRigidbody() const {
    Physics* physics = world().findSystem<Physics>();
    return physics ? physics->impl_->bodyFor(gameObject()) : nullptr;
}

void Collider::OnEnable() {
    if (Physics* physics = world().findSystem<Physics>()) physics->impl_->addCollider(*this);
}

void Collider::OnDisable() {
    if (Physics* physics = world().findSystem<Physics>()) physics->impl_->removeCollider(*this);
}

// Fields a kind does not use keep their defaults, so they cannot make two shapes of that kind
// compare unequal.
ColliderShape Collider::baseShape(ColliderShape::Kind kind) const {
    ColliderShape s;
    s.kind = kind;
    s.center = center;
    return s;
}

ColliderShape BoxCollider::shape() const {
    ColliderShape s = baseShape(ColliderShape::Kind::Box);
    s.size = size;
    return s;
}

ColliderShape SphereCollider::shape() const {
    ColliderShape s = baseShape(ColliderShape::Kind::Sphere);
    s.radius = radius;
    return s;
}

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s = baseShape(ColliderShape::Kind::Capsule);
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

DM_REGISTER_COMPONENT(BoxCollider);
DM_REGISTER_COMPONENT(SphereCollider);
DM_REGISTER_COMPONENT(CapsuleCollider);


void BoxCollider::describe(Describe<BoxCollider>& d) {
    describeCollider(d);
    d.field("size", &BoxCollider::size);

}

void SphereCollider::describe(Describe<SphereCollider>& d) {
    describeCollider(d);
    d.field("radius", &SphereCollider::radius);

}

void CapsuleCollider::describe(Describe<CapsuleCollider>& d) {
    describeCollider(d);
    d.field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);

}
}  // namespace core
