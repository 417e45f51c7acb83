/*
 * Answers the physics interface without simulating anything: velocities and counts are zero,
 * pushes are dropped and rays hit nothing. Poses still go to and from the transform, so code that
 * places a body directly keeps working. Colliders still describe their shapes from their fields,
 * and the components and the system are registered at the end.
 */
#include "core/game_object.hpp"
#include "core/physics.hpp"
#include "core/system_registry.hpp"
#include "core/world.hpp"

namespace core {

namespace detail {
class PhysicsWorld {};
}  // namespace detail

Vec3 Rigidbody::velocity() const { return Vec3(0); }
void Rigidbody::setVelocity(const Vec3&) {}
Vec3 Rigidbody::angularVelocity() const { return Vec3(0); }
void Rigidbody::setAngularVelocity(const Vec3&) {}
// Poses bypass physics altogether, so a move needs no step to take effect.
Vec3 Rigidbody::position() const { return transform().position(); }
Quat Rigidbody::rotation() const { return transform().rotation(); }
void Rigidbody::setPosition(const Vec3& p) { transform().setPosition(p); }
void Rigidbody::setRotation(const Quat& q) { transform().setRotation(q); }
void Rigidbody::AddForce(const Vec3&, ForceMode) {}
void Rigidbody::AddRelativeForce(const Vec3&, ForceMode) {}
void Rigidbody::AddForceAtPosition(const Vec3&, const Vec3&, ForceMode) {}
void Rigidbody::AddTorque(const Vec3&, ForceMode) {}
void Rigidbody::AddExplosionForce(float, const Vec3&, float, float, ForceMode) {}
Vec3 Rigidbody::centerOfMass() const { return Vec3(0); }
void Rigidbody::setCenterOfMass(const Vec3&) {}
void Rigidbody::resetCenterOfMass() {}
// The local centre of mass is fixed at zero here, which puts the world centre at the object's own
// position.
Vec3 Rigidbody::worldCenterOfMass() const { return transform().position(); }
bool Rigidbody::isSleeping() const { return false; }
void Rigidbody::WakeUp() {}
void Rigidbody::OnEnable() {}
void Rigidbody::OnDisable() {}

// Looked up on each call and not cached, so the answer follows changes to the object's parents.
Rigidbody* Collider::attachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody>(); }
void Collider::OnEnable() {}
void Collider::OnDisable() {}
ColliderShape BoxCollider::shape() const { return {ColliderShape::Kind::Box, center, size}; }
ColliderShape SphereCollider::shape() const {
    ColliderShape s{ColliderShape::Kind::Sphere, center};
    // Set by name after the kind and centre, because a sphere has no use for the box size that
    // comes third in the list.
    s.radius = radius;
    return s;
}
ColliderShape CapsuleCollider::shape() const {
    ColliderShape s{ColliderShape::Kind::Capsule, center};
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

Rigidbody* WheelCollider::attachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody>(); }
// The pose is that of the wheel's own object, with no suspension travel, steering or spin added.
void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
    position = transform().position();
    rotation = transform().rotation();
}
void WheelCollider::OnEnable() {}
void WheelCollider::OnDisable() {}

// A hit without a collider gives null, so callers must check before using the object.
GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

Physics::Physics(World&) {}
Physics::~Physics() = default;
// Constant: setGravity() ignores its argument, so a value set is not read back.
Vec3 Physics::gravity() const { return {0, -9.81f, 0}; }
void Physics::setGravity(const Vec3&) {}
// The hit is left untouched, so its contents mean nothing when this returns false.
bool Physics::raycast(const Vec3&, const Vec3&, float, RaycastHit&, QueryTriggers) { return false; }
void Physics::physicsStep(float) {}
size_t Physics::bodyCount() const { return 0; }
size_t Physics::colliderCount() const { return 0; }

DM_REGISTER_COMPONENT(Rigidbody);
DM_REGISTER_COMPONENT(BoxCollider);
DM_REGISTER_COMPONENT(SphereCollider);
DM_REGISTER_COMPONENT(CapsuleCollider);
DM_REGISTER_COMPONENT(WheelCollider);
DM_REGISTER_SYSTEM(30, [](World& w) { w.addSystem<Physics>(w); });

}  // namespace core
