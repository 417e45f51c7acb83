#include "presentation/spinners.hpp"

#include "core/objects/world.hpp"

DM_REGISTER_COMPONENT(left_wheel_spin_animation);
DM_REGISTER_COMPONENT(right_wheel_spin_animation);
DM_REGISTER_COMPONENT(Rotacion);
DM_REGISTER_COMPONENT(ObjectRotator);

namespace {
constexpr float kWheelDegreesPerSecond = 90;
}

void left_wheel_spin_animation::Update() {
    // A frame of 0.02 s turns the wheel by 90 × 0.02 = 1.8°.
    transform().rotate(core::kUp, kWheelDegreesPerSecond * world().time.deltaTime);
}

void right_wheel_spin_animation::Update() {
    transform().rotate(core::kUp, -kWheelDegreesPerSecond * world().time.deltaTime);
}

void Rotacion::Update() { transform().rotate(core::kUp, speed * world().time.deltaTime); }

void ObjectRotator::OnEnable() {
    // The warning sits here and not in turn(), which runs every frame and would repeat it.
    if (!objtransform) world().log().warningf("ObjectRotator on '{}': no object to turn", gameObject().name);
    turn();
}

void ObjectRotator::Update() { turn(); }

void ObjectRotator::turn() {
    if (core::GameObject* target = objtransform.get()) target->transform.rotate(_rotation);
}

void Rotacion::describe(core::Describe<Rotacion>& d) {
    d.field("speed", &Rotacion::speed);

}

void ObjectRotator::describe(core::Describe<ObjectRotator>& d) {
    d.field("_rotation", &ObjectRotator::_rotation).field("objtransform", &ObjectRotator::objtransform);

}
