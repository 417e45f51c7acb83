/*
 * Poses six body parts in code from the flags of an Animator. Each call to drive picks one gait,
 * restarts the blend if the gait changed, advances the stride and mixes the stored starting angles
 * with the gait's target pose. The stride phase carries over from one gait to the next, while the
 * blend starts again from 0.
 */
#include "zombies/humanoid_rig.hpp"

#include "core/animation/easing.hpp"
#include "core/objects/game_object.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

DM_REGISTER_COMPONENT(HumanoidRig);

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The order must match the enum Part, since drive binds the name at index i to the part at index
// i.
constexpr std::array<std::string_view, HumanoidRig::kPartCount> kPartNames = {"LeftArm", "RightArm", "LeftLeg",
                                                                              "RightLeg", "Body", "Head"};

// Advances a 0…1 blend over `seconds`; a zero time snaps.
float stepBlend(float blend, float dt, float seconds) {
    // With a time of 0.2 s, a step of 0.05 s adds 0.25, so four such steps complete the blend; min
    // stops it at 1.
    return seconds > 0 ? std::min(1.0f, blend + dt / seconds) : 1.0f;
}

}  // namespace

void HumanoidRig::describe(core::Describe<HumanoidRig>& d) {
    d.field("walkSwing", &HumanoidRig::walkSwing)
        .field("walkRate", &HumanoidRig::walkRate)
        .field("runSwing", &HumanoidRig::runSwing)
        .field("runRate", &HumanoidRig::runRate)
        .field("attackSwing", &HumanoidRig::attackSwing)
        .field("attackRate", &HumanoidRig::attackRate)
        .field("blendTime", &HumanoidRig::blendTime)
        .field("fallTime", &HumanoidRig::fallTime);
}

HumanoidRig::Gait HumanoidRig::currentGait(const core::Animator& animator) const {
    static const core::AnimatorParam kWalk{"Walk"}, kRun{"Run"}, kAttack{"Attack"}, kDeath{"death"}, kDied{"isDied"},
        kClimb{"isClimb"};
    if (animator.GetBool(kDeath) || animator.GetBool(kDied)) return Gait::Dead;
    if (animator.GetBool(kAttack)) return Gait::Attack;
    if (animator.GetBool(kClimb)) return Gait::Climb;
    if (animator.GetBool(kRun)) return Gait::Run;
    if (animator.GetBool(kWalk)) return Gait::Walk;
    return Gait::Rest;
}

// Offsets from rest about each part's local X: negative swings a hanging arm
// or leg forward, positive tips the body forward.
HumanoidRig::Pose HumanoidRig::gaitPose(Gait gait) const {
    Pose p{};
    const float s = std::sin(phase_);
    switch (gait) {
        case Gait::Rest: break;
        case Gait::Walk:
        case Gait::Run: {
            const float swing = gait == Gait::Run ? runSwing : walkSwing;
            // Each arm moves with the opposite leg. At s = 1 in a walk with a swing of 25, the
            // left arm and right leg are at 25, the right arm and left leg at -25.
            p[kLeftArm].x = swing * s;
            p[kRightArm].x = -swing * s;
            p[kLeftLeg].x = -swing * s;
            p[kRightLeg].x = swing * s;
            p[kBody].x = gait == Gait::Run ? 15.0f : 3.0f;
            break;
        }
        case Gait::Climb:
            p[kLeftArm].x = p[kRightArm].x = -150;
            break;
        case Gait::Attack:
            // The arms claw in turn around the raised angle: with a swing of 30 and s = 1, the
            // left is at -60 and the right at -120.
            p[kLeftArm].x = -90 + attackSwing * s;
            p[kRightArm].x = -90 - attackSwing * s;
            p[kBody].x = 10;
            p[kHead].x = 10;
            break;
        case Gait::Dead:
            p[kBody].x = -90;
            p[kLeftArm].x = p[kRightArm].x = -30;
            break;
    }
    return p;
}

void HumanoidRig::drive(core::Animator& animator, float dt) {
    if (!bound_) {
        bound_ = true;
        for (size_t i = 0; i < kPartCount; ++i) parts_[i].bind(transform(), kPartNames[i]);
    }
    const Gait gait = currentGait(animator);
    if (gait != gait_) {
        gait_ = gait;
        gaitBlend_ = 0;
        // Starting from the current angles, not from the old gait's target, avoids a jump when the
        // gait changes in the middle of a blend.
        for (size_t i = 0; i < kPartCount; ++i) from_[i] = parts_[i].angles;
    }
    // Rest, Climb and Dead get rate 0, which holds the phase still; their poses do not use it.
    const float rate = gait == Gait::Run ? runRate : gait == Gait::Walk ? walkRate : gait == Gait::Attack ? attackRate : 0;
    // Wrapping at a full turn keeps the phase small, so the sine stays precise in a long run.
    phase_ = std::fmod(phase_ + 2 * kPi * rate * dt, 2 * kPi);
    gaitBlend_ = stepBlend(gaitBlend_, dt, gait == Gait::Dead ? fallTime : blendTime);
    const float w = core::ease(core::Ease::InOutSine, gaitBlend_);
    const Pose target = gaitPose(gait);
    for (size_t i = 0; i < kPartCount; ++i) parts_[i].pose(glm::mix(from_[i], target[i], w));
}
