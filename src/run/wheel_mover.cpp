/*
 * Spins its object about any chosen set of axes at a pace that does not depend on the frame rate.
 */
#include "run/wheel_mover.hpp"

#include "core/objects/game_object.hpp"
#include "core/objects/transform.hpp"
#include "core/objects/world.hpp"

// turnSpeed was tuned as degrees per 60 Hz frame.
void WheelMover::Update() {
    // direction multiplies the angle, so -1 reverses the spin and 0 stops it.
    const float degrees = turnSpeed * direction * core::tunedFrames(world().time.deltaTime);
    // Turns are applied one after another, so with several flags set the order X, Y, Z affects the
    // result.
    if (X) transform().rotate(core::kRight, degrees);
    if (Y) transform().rotate(core::kUp, degrees);
    if (Z) transform().rotate(core::kForward, degrees);
}

void WheelMover::describe(core::Describe<WheelMover>& d) {
    d.field("turnSpeed", &WheelMover::turnSpeed)
        .field("X", &WheelMover::X)
        .field("Y", &WheelMover::Y)
        .field("Z", &WheelMover::Z)
        .field("direction", &WheelMover::direction);
}

DM_REGISTER_COMPONENT(WheelMover);
