/*
 * Drives a vehicle through its wheel colliders. FixedUpdate turns the device's tilt and the
 * forward speed into a steering angle, then sets the motor torque; Update copies the wheel poses
 * to the visible tires. The first hit on the world's bounds makes the body kinematic. boostervalue
 * multiplies both steering and torque, so at 0 the car neither steers nor drives.
 */
#include "run/car.hpp"

#include "core/objects/game_object.hpp"
#include "core/objects/world.hpp"

#include <algorithm>

namespace {

constexpr size_t kWheels = 4;
constexpr size_t kSteeredWheels = 2;

}  // namespace

void Car::Start() {
    m_rigidBody = gameObject().GetComponent<core::Rigidbody>();
    // The marker's local position matches the car's own space when the marker is a direct child of
    // the car.
    if (m_rigidBody && centerOfMass) m_rigidBody->setCenterOfMass(centerOfMass->transform.localPosition());
    Static = this;
}

void Car::Update() {
    // Colliders and tires pair up by index, so the shortest list sets the limit: 4 colliders with
    // 3 tires move 3 tires.
    const size_t count = std::min({kWheels, wheelColliders.size(), tireMeshes.size()});
    for (size_t i = 0; i < count; ++i) {
        core::WheelCollider* wheel = wheelColliders[i].get();
        core::GameObject* tire = tireMeshes[i].get();
        if (!wheel || !tire) continue;
        core::Vec3 position;
        core::Quat rotation;
        wheel->GetWorldPose(position, rotation);
        tire->transform.setPositionAndRotation(position, rotation);
    }
}

void Car::FixedUpdate() {
    core::Rigidbody* body = m_rigidBody.get();
    if (!body) return;
    steer = world().input.acceleration().x;
    const float forwardSpeed = glm::dot(body->velocity(), transform().forward());
    // The curve's value at this speed blends start into End. With 30, 10 and a curve value of 0.5
    // the base is 20; a tilt of −0.5 and a boostervalue of 1 then give −10.
    finalAngle = core::lerp(start, End, steerCurve.evaluate(forwardSpeed)) * steer * static_cast<float>(boostervalue);
    // The first two entries are the steered wheels, so the order of the list matters.
    for (size_t i = 0; i < std::min(kSteeredWheels, wheelColliders.size()); ++i)
        if (core::WheelCollider* wheel = wheelColliders[i].get()) wheel->steerAngle = finalAngle;
    for (size_t i = 0; i < std::min(kWheels, wheelColliders.size()); ++i) {
        core::WheelCollider* wheel = wheelColliders[i].get();
        if (!wheel) continue;
        const bool belowLimit = glm::dot(body->velocity(), transform().forward()) < speedLimit;
        // Reaching the limit cuts the drive but applies no brake, so momentum can still carry the
        // car beyond it.
        wheel->motorTorque = belowLimit ? maxTorque * static_cast<float>(boostervalue) : 0;
    }
}

void Car::OnCollisionEnter(const core::Collision& collision) {
    static const core::TagId kWorldBounds = core::internTag("WorldBounds");
    if (!isonce || !collision.collider || !collision.collider->gameObject().compareTag(kWorldBounds)) return;
    isonce = false;
    // Forces do not move a kinematic body, so the torque FixedUpdate keeps setting no longer
    // drives the car.
    if (core::Rigidbody* body = gameObject().GetComponent<core::Rigidbody>()) body->isKinematic = true;
}

void Car::describe(core::Describe<Car>& d) {
    d.field("maxTorque", &Car::maxTorque)
        .field("centerOfMass", &Car::centerOfMass)
        .field("wheelColliders", &Car::wheelColliders)
        .field("tireMeshes", &Car::tireMeshes)
        .field("m_rigidBody", &Car::m_rigidBody)
        .field("steer", &Car::steer)
        .field("boostervalue", &Car::boostervalue)
        .field("speedLimit", &Car::speedLimit)
        .field("start", &Car::start)
        .field("End", &Car::End)
        .field("steerCurve", &Car::steerCurve)
        .field("finalAngle", &Car::finalAngle)
        .field("isonce", &Car::isonce);
}

DM_REGISTER_COMPONENT(Car);
