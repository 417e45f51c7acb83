/*
 * Combines lean, nose kick and death roll into one pose for the body on each drive() call.
 * Animator triggers are consumed and start timers kept in the component, where a negative value
 * means inactive. Once the death timer runs, the method returns early and lean and kick stop
 * advancing.
 */
#include "run/vehicle_rig.hpp"

#include "core/animation/easing.hpp"
#include "core/objects/game_object.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

DM_REGISTER_COMPONENT(VehicleRig);

void VehicleRig::describe(core::Describe<VehicleRig>& d) {
    d.field("leanAngle", &VehicleRig::leanAngle)
        .field("leanRate", &VehicleRig::leanRate)
        .field("nitroKickAngle", &VehicleRig::nitroKickAngle)
        .field("nitroKickTime", &VehicleRig::nitroKickTime)
        .field("deathRollAngle", &VehicleRig::deathRollAngle)
        .field("deathRollTime", &VehicleRig::deathRollTime);
}

void VehicleRig::drive(core::Animator& animator, float dt) {
    static const core::AnimatorParam kLeft{"Left"}, kRight{"Right"}, kNitro{"Nitro"}, kDead{"Dead"};
    if (!bound_) {
        bound_ = true;
        body_.bind(transform(), "Body");
    }
    // A further Dead trigger is consumed but cannot restart the roll.
    if (animator.consumeTrigger(kDead) && deathTime_ < 0) deathTime_ = 0;
    // Consumed even after death, so the trigger does not stay pending.
    const bool kicked = animator.consumeTrigger(kNitro);
    if (deathTime_ >= 0) {
        deathTime_ += dt;
        // A zero duration skips the division and gives the full roll at once.
        const float roll = deathRollTime > 0 ? core::ease(core::Ease::OutCubic, deathTime_ / deathRollTime) : 1.0f;
        body_.pose({0, 0, lean_ + deathRollAngle * roll});
        return;
    }
    if (kicked) kickTime_ = 0;
    const bool left = animator.GetBool(kLeft);
    const bool right = animator.GetBool(kRight);
    // Positive roll about the driving axis lifts the right side: a lean to the left.
    const float targetLean = left == right ? 0 : (left ? leanAngle : -leanAngle);
    // At leanRate 6 and a 0.02 s step the lean closes 12% of the gap; the cap at 1 prevents
    // overshoot on steps longer than 1/6 s.
    lean_ += (targetLean - lean_) * std::min(1.0f, leanRate * dt);
    float pitch = 0;
    if (kickTime_ >= 0) {
        kickTime_ += dt;
        // Tested before the division, so a nitroKickTime of 0 ends the kick at once. With the
        // defaults the nose peaks at 6 degrees after 0.3 s.
        if (kickTime_ >= nitroKickTime) kickTime_ = -1;
        else pitch = -nitroKickAngle * std::sin(std::numbers::pi_v<float> * kickTime_ / nitroKickTime);  // negative X lifts the nose
    }
    body_.pose({pitch, 0, lean_});
}
