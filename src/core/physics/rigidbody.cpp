#include "core/objects/game_object.hpp"
#include "core/physics/physics_world.hpp"
#include "core/objects/world.hpp"

namespace core {

using detail::toBt;
using detail::toVec;

void Rigidbody::OnEnable() {
    if (Physics* physics = world().findSystem<Physics>()) physics->impl_->addBody(*this);
}

void Rigidbody::OnDisable() {
    if (Physics* physics = world().findSystem<Physics>()) physics->impl_->removeBody(*this);
}

Vec3 Rigidbody::velocity() const { return record_ ? toVec(record_->body->getLinearVelocity()) : Vec3(0); }

void Rigidbody::setVelocity(const Vec3& v) {
    if (!record_) return;
    record_->body->setLinearVelocity(toBt(v));
    record_->body->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    return record_ ? glm::degrees(toVec(record_->body->getAngularVelocity())) : Vec3(0);
}

void Rigidbody::setAngularVelocity(const Vec3& degreesPerSecond) {
    if (!record_) return;
    // The angular factor multiplies axis by axis, so an axis whose factor is 0 gets no spin from
    // this call.
    record_->body->setAngularVelocity(toBt(glm::radians(degreesPerSecond)) * record_->body->getAngularFactor());
    record_->body->activate(true);
}

Vec3 Rigidbody::position() const { return transform().position(); }
Quat Rigidbody::rotation() const { return transform().rotation(); }
void Rigidbody::setPosition(const Vec3& p) { transform().setPosition(p); }
void Rigidbody::setRotation(const Quat& q) { transform().setRotation(q); }

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (!record_) return;
    const float step = world().time.fixedDeltaTime;
    switch (mode) {
        case ForceMode::Force: record_->force += toBt(force); break;
        // An acceleration acts for one fixed step, so it is stored as the velocity it adds: 10
        // over a 0.02 s step gives 0.2. Mass plays no part.
        case ForceMode::Acceleration: record_->velocityChange += toBt(force * step); break;
        case ForceMode::Impulse: record_->impulse += toBt(force); break;
        case ForceMode::VelocityChange: record_->velocityChange += toBt(force); break;
    }
}

void Rigidbody::AddRelativeForce(const Vec3& force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (!record_) return;
    const float step = world().time.fixedDeltaTime;
    switch (mode) {
        case ForceMode::Force: record_->torque += toBt(torque); break;
        // The two mass-free modes take degrees and convert them; Force and Impulse are stored as
        // given. 90 degrees/s² over 0.02 s adds 1.8 degrees/s, about 0.031 radians/s.
        case ForceMode::Acceleration: record_->angularVelocityChange += toBt(glm::radians(torque) * step); break;
        case ForceMode::Impulse: record_->angularImpulse += toBt(torque); break;
        case ForceMode::VelocityChange: record_->angularVelocityChange += toBt(glm::radians(torque)); break;
    }
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode) {
    if (!record_) return;
    // The turning part needs a physical force; the two mass-free modes take the mass as it stands.
    const bool massFree = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
    const Vec3 physical = massFree ? force * mass : force;
    // Lever arm times force: a push of (0, 10, 0) applied 2 units along x from the centre turns
    // the body by (0, 0, 20).
    const Vec3 turn = glm::cross(position - worldCenterOfMass(), physical);
    AddForce(force, mode);
    // The turning part follows the duration of the push: lasting modes add a torque, instant ones
    // an angular impulse.
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        record_->torque += toBt(turn);
    else
        record_->angularImpulse += toBt(turn);
}

void Rigidbody::AddExplosionForce(float force, const Vec3& center, float radius, float upwardsModifier,
                                  ForceMode mode) {
    // Lowering the blast point tilts the push upwards without changing the given centre.
    const Vec3 blast = center - kUp * upwardsModifier;
    const Vec3 away = worldCenterOfMass() - blast;
    const float distance = glm::length(away);
    if (radius > 0 && distance > radius) return;
    // Strength fades linearly to nothing at the edge: at distance 4 of radius 10 it is 0.6. A
    // radius of zero or less means no limit and full strength.
    const float falloff = radius > 0 ? 1 - distance / radius : 1;
    // At the blast point itself there is no direction to normalise, so the push goes straight up
    // instead of dividing by almost zero.
    const Vec3 direction = distance > 1e-6f ? away / distance : kUp;
    AddForce(direction * force * falloff, mode);
}

Vec3 Rigidbody::centerOfMass() const {
    if (centerOfMassSet_) return centerOfMass_;
    return record_ ? record_->centerOfMass : Vec3(0);
}

void Rigidbody::setCenterOfMass(const Vec3& local) {
    centerOfMass_ = local;
    centerOfMassSet_ = true;
    // The centre of mass is the Bullet origin, so moving it makes the built shape stale. A centre
    // set before there is a record is still kept in centerOfMass_.
    if (record_) record_->shapeDirty = true;
}

void Rigidbody::resetCenterOfMass() {
    centerOfMassSet_ = false;
    if (record_) record_->shapeDirty = true;
}

Vec3 Rigidbody::worldCenterOfMass() const { return transform().transformPoint(centerOfMass()); }

bool Rigidbody::isSleeping() const { return record_ && record_->body->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::WakeUp() {
    // Kinematic bodies are left alone.
    if (record_ && !record_->kinematic) record_->body->activate(true);
}

DM_REGISTER_COMPONENT(Rigidbody);


void Rigidbody::describe(Describe<Rigidbody>& d) {
    d.field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("freezeRotation", &Rigidbody::freezeRotation);

}
}  // namespace core
