/*
 * Steps components that read a curve at a growing progress value and apply the result to position,
 * scale, rotation or light intensity. Progress grows by speed times scaled frame time, so a time
 * scale of 0 freezes it. The tests set the fields between AddComponent and the first step, then
 * compare the object and the component's progress with values worked out per frame.
 */
#include "support/test_world.hpp"

#include "core/objects/game_object.hpp"
#include "core/render/render_components.hpp"
#include "presentation/curve_animators.hpp"
#include "presentation/curve_move.hpp"

#include <gtest/gtest.h>

namespace {

using core::AnimationCurve;

struct CurveTest : ::testing::Test {
    testing_support::TestWorld world;
    core::GameObject* go = world->createObject("Element");
    // At speed 1, progress after n frames is n times this.
    static constexpr float kFrame = 1.0f / 60;
};

TEST_F(CurveTest, CurveMoveStartsAsideWaitsThenGlidesHomeAndRemovesItself) {
    go->transform.setPosition({5, 1, 2});
    go->transform.setRotation(core::euler(0, 180, 0));  // its own left is world +x
    auto* mover = go->AddComponent<curveMove>();
    mover->curve = AnimationCurve::constant(0.1f);
    mover->move_delay_time = 0.5f;
    // The first step records the current place as the target and moves the object 200 units to its
    // own left: 5 + 200 = 205, since the half turn makes left point to +x.
    world->step();
    EXPECT_EQ(mover->targetToReach, core::Vec3(5, 1, 2));
    EXPECT_NEAR(go->transform.position().x, 205, 1e-3f);
    world->stepSeconds(0.45);
    EXPECT_NEAR(go->transform.position().x, 205, 1e-3f);
    // False while the mover waits and true once the wait is over, whatever the name suggests.
    EXPECT_FALSE(mover->isDelay);
    world->stepSeconds(0.1);
    EXPECT_TRUE(mover->isDelay);
    EXPECT_LT(go->transform.position().x, 205);
    world->stepSeconds(3.0);
    EXPECT_NEAR(go->transform.position().x, 5, 1e-3f);
    // Already home after about 3.5 s, yet the component stays until its removal, which the next
    // second covers.
    ASSERT_NE(go->GetComponent<curveMove>(), nullptr);
    world->stepSeconds(1.0);  // 4.5 s after the start
    // Asked of the object, because the mover pointer must not be used once the component is gone.
    EXPECT_EQ(go->GetComponent<curveMove>(), nullptr);
    EXPECT_NEAR(go->transform.position().x, 5, 1e-3f);
}

TEST_F(CurveTest, CurveMoveClampsTheShareAndAdvancesItsProgressOnScaledTime) {
    auto* mover = go->AddComponent<curveMove>();
    mover->curve = AnimationCurve::linear(0, 0, 1, 3);  // past 1 it would overshoot unclamped
    // Without the slide the object is not put aside at the start, so the origin becomes its
    // target.
    mover->QuickSlideOnEnable = false;
    mover->speed = 2;
    world->step();
    // Moved only after the first step has recorded the target, which gives the mover a way to go.
    go->transform.setPosition({10, 0, 0});
    world->stepFrames(2);
    EXPECT_TRUE(mover->isDelay);
    world->stepFrames(30);
    // Each frame adds 2/60, so progress passes 1 and keeps growing. Only the share read from the
    // curve is clamped, which keeps the object at the target instead of beyond it.
    EXPECT_GT(mover->incrementStep, 1);
    EXPECT_EQ(go->transform.position(), core::Vec3(0));
    world->time.timeScale = 0;
    const float progress = mover->incrementStep;
    world->stepFrames(10);
    EXPECT_FLOAT_EQ(mover->incrementStep, progress);
}

TEST_F(CurveTest, CurveScaleKeepsZAtOneWhateverItWas) {
    go->transform.setLocalScale({4, 4, 7});
    auto* scale = go->AddComponent<curveScale>();
    scale->curve = AnimationCurve::constant(2);
    scale->speed = 1;
    // 90 frames at speed 1 make 1.5 of progress, so the scale is also checked beyond 1.
    for (int i = 0; i < 90; ++i) {
        world->step();
        ASSERT_EQ(go->transform.localScale(), core::Vec3(2, 2, 1)) << "frame " << i;
    }
}

TEST_F(CurveTest, RotationAdvancesBeforeItReadsAndLightReadsBeforeItAdvances) {
    // Runs on to 2 so that a reading at 1.05 gives 105 and not the curve's end value.
    const AnimationCurve ramp = AnimationCurve::linear(0, 0, 2, 200);  // 100 per unit of progress
    auto* turn = go->AddComponent<curveRotation>();
    turn->curve = ramp;
    turn->speed = 9;  // 0.15 progress a frame, so no frame lands on 1 itself
    auto* light = go->AddComponent<core::Light>();
    light->intensity = 5;
    auto* glow = go->AddComponent<curveLightIntensityChange>();
    glow->curve = ramp;
    glow->speed = 9;

    struct Frame {
        float degrees;    // curveRotation, read after advancing
        float increment;
        float intensity;  // curveLightIntensityChange, read before advancing
        float incrementStep;
    };
    // Each frame adds 9/60 = 0.15. In the first, the rotation advances and reads 15 while the
    // light still reads 0. In the seventh, both pass 1 and go back to 0, not to the 0.05 left
    // over.
    const Frame frames[] = {
        {15, 0.15f, 0, 0.15f},  {30, 0.30f, 15, 0.30f}, {45, 0.45f, 30, 0.45f}, {60, 0.60f, 45, 0.60f},
        {75, 0.75f, 60, 0.75f}, {90, 0.90f, 75, 0.90f},
        {105, 0, 90, 0},  // both wrap: the rotation has read 1.05, the light 0.9
        {15, 0.15f, 0, 0.15f},
    };
    for (size_t i = 0; i < std::size(frames); ++i) {
        world->step();
        SCOPED_TRACE(i);
        EXPECT_NEAR(core::eulerAngles(go->transform.rotation()).z, frames[i].degrees, 0.05f);
        EXPECT_NEAR(turn->increment, frames[i].increment, 1e-4f);
        EXPECT_NEAR(light->intensity, frames[i].intensity, 1e-3f);
        EXPECT_NEAR(glow->incrementStep, frames[i].incrementStep, 1e-4f);
    }
}

TEST_F(CurveTest, RotationSetsTheWorldRotationUnderATurnedParent) {
    core::GameObject* parent = world->createObject("Parent");
    parent->transform.setRotation(core::euler(0, 0, 30));
    go->transform.setParent(&parent->transform);
    auto* turn = go->AddComponent<curveRotation>();
    turn->curve = AnimationCurve::constant(45);
    world->step();
    EXPECT_NEAR(core::eulerAngles(go->transform.rotation()).z, 45, 0.01f);
    // 45 in the world less the parent's 30. Setting the local rotation instead would have left 15
    // wrong here and 75 in the world.
    EXPECT_NEAR(go->transform.localEulerAngles().z, 15, 0.01f);
}

TEST_F(CurveTest, CurveAnimatorsStandStillAtTimeScaleZero) {
    auto* scale = go->AddComponent<curveScale>();
    scale->curve = AnimationCurve::linear(0, 1, 1, 2);
    scale->speed = 1;
    world->stepFrames(10);
    const core::Vec3 held = go->transform.localScale();
    world->time.timeScale = 0;
    world->stepFrames(30);
    EXPECT_EQ(go->transform.localScale(), held);
    // Forty frames were stepped, but only the ten before the stop count: 10/60, about 0.167.
    EXPECT_NEAR(scale->increment, 10 * kFrame, 1e-5f);
}

TEST_F(CurveTest, LightAnimatorWithoutALightSaysSoAndKeepsRunning) {
    auto* glow = go->AddComponent<curveLightIntensityChange>();
    glow->curve = AnimationCurve::constant(3);
    world->stepFrames(5);
    EXPECT_TRUE(world.capture->contains("curveLightIntensityChange on 'Element': no light on the object"));
    // The missing light is reported, yet progress must go on advancing.
    EXPECT_GT(glow->incrementStep, 0);
}

}  // namespace
