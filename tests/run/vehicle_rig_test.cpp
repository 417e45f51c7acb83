/*
 * Drives VehicleRig through animator parameters alone and reads the resulting pose from the Body
 * part. The bools hold a lean, while the triggers start a kick or a roll; fixed frame counts let
 * each motion settle before it is measured.
 */
#include "support/animator_scene.hpp"

#include "run/vehicle_rig.hpp"

#include <gtest/gtest.h>

namespace {

struct VehicleRigTest : testing_support::AnimatorScene {
    // The tests create Body after this call, so the rig has to find its parts later than
    // AddComponent.
    VehicleRig* addRig() { return root->AddComponent<VehicleRig>(); }
};

TEST_F(VehicleRigTest, ATriggerWaitsUntilTheRigTakesIt) {
    animator->SetTrigger(kNitro);
    world->stepFrames(3);
    EXPECT_TRUE(animator->GetBool(kNitro));  // no rig: nothing consumes it
    root->AddComponent<VehicleRig>();
    world->step();
    EXPECT_FALSE(animator->GetBool(kNitro));
}

TEST_F(VehicleRigTest, VehicleLeansTowardsTheSideWithAZombieAndKicksOnNitro) {
    VehicleRig* rig = addRig();
    core::GameObject* body = part("Body");
    animator->SetBool(kLeft, true);
    animator->SetBool(kIdle, true);
    world->stepFrames(120);
    EXPECT_NEAR(angleZ(body), rig->leanAngle, 0.1f);
    // Both sides set cancel out: left alone gives +leanAngle, both give 0, right alone gives
    // -leanAngle.
    animator->SetBool(kRight, true);
    world->stepFrames(120);
    EXPECT_NEAR(angleZ(body), 0, 0.1f);
    animator->SetBool(kLeft, false);
    world->stepFrames(120);
    EXPECT_NEAR(angleZ(body), -rig->leanAngle, 0.1f);

    animator->SetTrigger(kNitro);
    world->stepFrames(18);  // 0.3 s, the middle of the kick
    EXPECT_NEAR(angleX(body), -rig->nitroKickAngle, 0.2f);
    // 18 + 30 frames make 0.8 s, by which time the kick is over.
    world->stepFrames(30);
    EXPECT_NEAR(angleX(body), 0, 1e-3f);
}

TEST_F(VehicleRigTest, VehicleDeathRollsOverAndStays) {
    VehicleRig* rig = addRig();
    core::GameObject* body = part("Body");
    animator->SetTrigger(kDead);
    world->stepFrames(60);
    EXPECT_NEAR(angleZ(body), rig->deathRollAngle, 0.1f);
    // After death, neither a lean nor a kick may move the body.
    animator->SetBool(kLeft, true);
    animator->SetTrigger(kNitro);
    world->stepFrames(60);
    EXPECT_NEAR(angleZ(body), rig->deathRollAngle, 0.1f);
    EXPECT_NEAR(angleX(body), 0, 1e-3f);
}

}  // namespace
