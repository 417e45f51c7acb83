/*
 * Drives an animator's flags and checks the part angles that the rig writes as the world steps.
 * The shared scene fixture supplies the root, the animator and the part maker; a test adds the
 * rig, makes named parts, sets a flag and steps.
 */
#include "support/animator_scene.hpp"

#include "zombies/humanoid_rig.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using HumanoidRigTest = testing_support::AnimatorScene;

TEST_F(HumanoidRigTest, HumanoidSwingsOppositeLimbsAndFallsWhenDead) {
    HumanoidRig* rig = root->AddComponent<HumanoidRig>();
    core::GameObject* body = part("Body");
    core::GameObject* leftArm = part("LeftArm", body);  // parts are found at any depth
    core::GameObject* rightArm = part("RightArm", body);
    core::GameObject* leftLeg = part("LeftLeg");
    animator->SetBool(kWalk, true);
    float widest = 0;
    for (int i = 0; i < 60; ++i) {
        world->step();
        EXPECT_NEAR(angleX(leftArm), -angleX(rightArm), 1e-3f);
        EXPECT_NEAR(angleX(leftLeg), -angleX(leftArm), 1e-3f);
        widest = std::max(widest, std::abs(angleX(leftArm)));
    }
    // This comes close to walkSwing only if the 60 sampled frames include a peak of the swing.
    EXPECT_NEAR(widest, rig->walkSwing, 1.0f);

    animator->SetBool(kDeath, true);
    world->stepSeconds(rig->fallTime + 0.1);
    EXPECT_NEAR(angleX(body), -90, 0.1f);
    // The walk flag is still set here, so an arm that keeps its angle shows death overriding the
    // swing.
    const float armAfterFall = angleX(leftArm);
    world->stepFrames(30);
    EXPECT_FLOAT_EQ(angleX(leftArm), armAfterFall);
}

TEST_F(HumanoidRigTest, PosesStartFromThePartsOwnRestAndStopWhenDisabled) {
    root->AddComponent<HumanoidRig>();
    core::GameObject* leg = part("RightLeg");
    leg->transform.setLocalRotation(core::euler(0, 90, 0));
    animator->SetBool(kRun, true);
    world->stepFrames(10);
    // The run pose is laid over the leg's own rest, so its 90 degree yaw must survive.
    EXPECT_NEAR(leg->transform.localEulerAngles().y, 90, 0.1f);
    animator->setEnabled(false);
    const core::Quat held = leg->transform.localRotation();
    world->stepFrames(10);
    EXPECT_EQ(leg->transform.localRotation(), held);
}

}  // namespace
