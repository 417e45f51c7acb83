#include "core/objects/game_object.hpp"
#include "core/physics/physics_world.hpp"
#include "core/objects/world.hpp"

#include <algorithm>
#include <numbers>

namespace core {

namespace detail {

namespace {
constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
constexpr float kRollingResistance = 0.015f;
}

void PhysicsWorld::stepWheels(float dt) {
    if (wheels_.empty()) return;
    // Rays see the poses the step starts from.
    if (aabbsStale_) {
        dynamics_->updateAabbs();
        aabbsStale_ = false;
    }
    wheelBodies_.clear();
    for (WheelCollider* w : wheels_) {
        BodyRecord* body = bodyRecordFor(w->gameObject());
        if (body) body->wheelCount = 0;
        wheelBodies_.push_back(body);
    }
    for (BodyRecord* body : wheelBodies_)
        if (body) ++body->wheelCount;
    for (size_t i = 0; i < wheels_.size(); ++i) stepWheel(*wheels_[i], wheelBodies_[i], dt);
}

// A spring between the wheel's hard point and the ground below it, with grip
// along and across the wheel that never exceeds what the spring presses down.
void PhysicsWorld::stepWheel(WheelCollider& w, BodyRecord* body, float dt) {
    const Transform& t = w.transform();
    const Vec3 up = t.up();
    const Vec3 hardPoint = t.transformPoint(w.center);
    const float radius = std::max(w.radius, 0.01f);
    const float travel = std::max(w.suspensionDistance, 0.0f);
    RayFilter filter;
    filter.hitTriggers = false;
    filter.ignoreOwner = body ? static_cast<int>(body->id) : 0;
    RaycastHit ground;
    if (!castRay(hardPoint, -up, travel + radius, filter, ground)) {
        w.grounded_ = false;
        w.suspensionLength_ = travel;
        w.spinDegrees_ = std::fmod(w.spinDegrees_ + w.rpm_ * 6 * dt, 360.0f);
        return;
    }
    const float length = std::clamp(ground.distance - radius, 0.0f, travel);
    w.suspensionLength_ = length;
    w.grounded_ = true;
    if (!body || !body->inWorld || body->kinematic) return;

    btRigidBody& b = *body->body;
    const btVector3 lever = toBt(ground.point) - b.getCenterOfMassPosition();
    // Grip acts at the height of the centre of mass, so cornering never rolls
    // the body over and a sway never reads as a slide.
    const btVector3 gripLever = lever - toBt(up) * lever.dot(toBt(up));
    const Vec3 velocity = toVec(b.getVelocityInLocalPoint(gripLever));
    const Vec3 normal = ground.normal;
    Vec3 forward = angleAxis(w.steerAngle, up) * t.forward();
    forward -= normal * glm::dot(forward, normal);
    if (glm::length(forward) < 1e-4f) return;
    forward = glm::normalize(forward);
    const Vec3 side = glm::normalize(glm::cross(normal, forward));

    // The damper reads the body's motion now; a difference of past lengths lags and chatters.
    const float compressionSpeed = -glm::dot(toVec(b.getVelocityInLocalPoint(toBt(hardPoint) - b.getCenterOfMassPosition())), up);
    const float compression = travel - length;
    const float load = std::max(
        0.0f, w.spring * (compression - travel * clamp01(w.targetPosition)) + w.damper * compressionSpeed);
    const float massShare = body->mass / static_cast<float>(std::max(body->wheelCount, 1));
    const float along = glm::dot(velocity, forward);
    const float across = glm::dot(velocity, side);
    const float stopAlong = std::abs(along) * massShare / dt;
    // Brakes, and a little rolling resistance, never push past standing still.
    const float resist = std::min(w.brakeTorque / radius + kRollingResistance * load, stopAlong);
    const float brake = along > 0 ? -resist : resist;
    const float gripAlong = std::max(w.forwardStiffness, 0.0f) * load;
    const float gripAcross = std::max(w.sidewaysStiffness, 0.0f) * load;
    const float drive = std::clamp(w.motorTorque / radius + brake, -gripAlong, gripAlong);
    // Half the slide per step: cancelling all of it at once overshoots.
    const float hold = std::clamp(-0.5f * across * massShare / dt, -gripAcross, gripAcross);
    b.applyForce(toBt(up * load), lever);
    b.applyForce(toBt(forward * drive + side * hold), gripLever);
    b.activate(true);

    w.rpm_ = along / (kTwoPi * radius) * 60;
    w.spinDegrees_ = std::fmod(w.spinDegrees_ + glm::degrees(along / radius * dt), 360.0f);
}

}  // namespace detail

Rigidbody* WheelCollider::attachedRigidbody() const {
    Physics* physics = world().findSystem<Physics>();
    return physics ? physics->impl_->bodyFor(gameObject()) : nullptr;
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
    const Transform& t = transform();
    position = t.transformPoint(center) - t.up() * suspensionLength_;
    rotation = t.rotation() * angleAxis(steerAngle, kUp) * angleAxis(spinDegrees_, kRight);
}

void WheelCollider::OnEnable() {
    if (Physics* physics = world().findSystem<Physics>()) physics->impl_->addWheel(*this);
}

void WheelCollider::OnDisable() {
    if (Physics* physics = world().findSystem<Physics>()) physics->impl_->removeWheel(*this);
}

DM_REGISTER_COMPONENT(WheelCollider);


void WheelCollider::describe(Describe<WheelCollider>& d) {
    d.field("center", &WheelCollider::center)
        .field("radius", &WheelCollider::radius)
        .field("suspensionDistance", &WheelCollider::suspensionDistance)
        .field("spring", &WheelCollider::spring)
        .field("damper", &WheelCollider::damper)
        .field("targetPosition", &WheelCollider::targetPosition)
        .field("forwardStiffness", &WheelCollider::forwardStiffness)
        .field("sidewaysStiffness", &WheelCollider::sidewaysStiffness)
        .field("motorTorque", &WheelCollider::motorTorque)
        .field("brakeTorque", &WheelCollider::brakeTorque)
        .field("steerAngle", &WheelCollider::steerAngle);

}
}  // namespace core
