#pragma once
// A zombie's pose beside its Animator: parts "LeftArm", "RightArm", "LeftLeg",
// "RightLeg", "Body", "Head". In order of precedence: "death" or "isDied" - the
// body falls backwards and stays; "Attack" - both arms raised and clawing;
// "isClimb" - arms raised and held; "Run" - fast wide swing, body leaning
// forward; "Walk" - slow swing; none - rest. A new pose blends in over
// `blendTime` (a fall over `fallTime`). Pivot "Body" at the hips and hang the
// arms and head below it, so they lean and fall with it.
#include "core/animation/animator.hpp"
#include "core/math/math.hpp"
#include "core/objects/component.hpp"
#include "core/objects/reflection.hpp"

#include <array>

class HumanoidRig : public core::Behaviour, public core::AnimatorRig {
public:
    float walkSwing = 25;   // degrees either side
    float walkRate = 1.5f;  // strides per second
    float runSwing = 45;
    float runRate = 3;
    float attackSwing = 30;
    float attackRate = 2.5f;
    float blendTime = 0.2f;  // seconds
    float fallTime = 0.6f;

    void drive(core::Animator& animator, float deltaTime) override;

    static void describe(core::Describe<HumanoidRig>& d);

    enum Part { kLeftArm, kRightArm, kLeftLeg, kRightLeg, kBody, kHead, kPartCount };

private:
    enum class Gait { Rest, Walk, Run, Climb, Attack, Dead };
    using Pose = std::array<core::Vec3, kPartCount>;

    Gait currentGait(const core::Animator& animator) const;
    Pose gaitPose(Gait gait) const;

    bool bound_ = false;
    std::array<core::RigPart, kPartCount> parts_;
    std::array<core::Vec3, kPartCount> from_{};  // where the blend into the current gait began
    float phase_ = 0;  // radians of the stride
    Gait gait_ = Gait::Rest;
    float gaitBlend_ = 1;  // 0 … 1 into the current gait
};
