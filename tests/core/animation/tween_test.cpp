/*
 * Checks the easing functions by themselves, then the tween system that uses them to move, punch
 * and ease values over time. The tween tests share a fixture whose world owns the system; they
 * start tweens on an object or component, step the world at 60 frames per second and read the
 * value back. The cases cover how a tween ends: by finishing, by being cancelled, or by losing its
 * target or owner. The fixture's counting options record completions on a watcher component, which
 * shows whether the callback ran and what it saw.
 */
#include "support/test_world.hpp"

#include "core/animation/easing.hpp"
#include "core/objects/game_object.hpp"
#include "core/animation/tween.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using core::Ease;

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

TEST(Easing, SamplePointsMatchPennersEquations) {
    // Most InOut values at 0.25 are half of the matching In value at 0.5, for example 0.25 / 2 =
    // 0.125 for InOutQuad. Back and Elastic do not follow this, so their numbers cannot be derived
    // that way. The samples at 0.75 cover the second half of the curve.
    const EaseCase cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},          {Ease::OutQuad, 0.5f, 0.75f},        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},        {Ease::OutCubic, 0.5f, 0.875f},      {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},       {Ease::OutQuart, 0.5f, 0.9375f},     {Ease::InOutQuart, 0.25f, 0.03125f},
        {Ease::InQuint, 0.5f, 0.03125f},      {Ease::OutQuint, 0.5f, 0.96875f},    {Ease::InOutQuint, 0.25f, 0.015625f},
        {Ease::InSine, 0.5f, 0.2928932f},     {Ease::OutSine, 0.5f, 0.7071068f},   {Ease::InOutSine, 0.25f, 0.1464466f},
        {Ease::InExpo, 0.5f, 0.03125f},       {Ease::OutExpo, 0.5f, 0.96875f},     {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::InCirc, 0.5f, 0.1339746f},     {Ease::OutCirc, 0.5f, 0.8660254f},   {Ease::InOutCirc, 0.25f, 0.0669873f},
        {Ease::InBack, 0.5f, -0.0876975f},    {Ease::OutBack, 0.5f, 1.0876975f},   {Ease::InOutBack, 0.25f, -0.0996818f},
        {Ease::InOutBack, 0.75f, 1.0996818f},
        {Ease::InElastic, 0.5f, -0.015625f},  {Ease::OutElastic, 0.5f, 1.015625f}, {Ease::InOutElastic, 0.25f, 0.0119694f},
        {Ease::InBounce, 0.5f, 0.234375f},    {Ease::OutBounce, 0.5f, 0.765625f},  {Ease::OutBounce, 0.2f, 0.3025f},
        {Ease::InOutBounce, 0.25f, 0.1171875f}, {Ease::InOutBounce, 0.75f, 0.8828125f},
    };
    // The name is looked up by the enum's number, so the name list must keep the same order as the
    // enumerators.
    for (const auto& c : cases)
        EXPECT_NEAR(core::ease(c.ease, c.t), c.expected, 1e-5f)
            << enumNames(Ease{})[static_cast<size_t>(c.ease)] << " at " << c.t;
}

TEST(Easing, EveryEasingStartsAtZeroEndsAtOneAndClampsTime) {
    // The loop runs over the name list, so an easing added there is covered without touching this
    // test. Times -3 and 7 lie outside 0 to 1 and must give the end values, not an extrapolation.
    for (size_t i = 0; i < enumNames(Ease{}).size(); ++i) {
        const auto e = static_cast<Ease>(i);
        EXPECT_NEAR(core::ease(e, 0), 0, 1e-6f) << enumNames(Ease{})[i];
        EXPECT_NEAR(core::ease(e, 1), 1, 1e-6f) << enumNames(Ease{})[i];
        EXPECT_NEAR(core::ease(e, -3), 0, 1e-6f) << enumNames(Ease{})[i];
        EXPECT_NEAR(core::ease(e, 7), 1, 1e-6f) << enumNames(Ease{})[i];
    }
}

// A component for the owner and callback cases.
class TweenWatcher : public core::Behaviour {
public:
    int completions = 0;
    core::Vec3 positionAtCompletion{0};
};

// Members are initialised from top to bottom and each one uses those above it, so their order
// matters.
struct TweenTest : ::testing::Test {
    testing_support::TestWorld world;
    core::Tweens& tweens = world->system<core::Tweens>();
    core::GameObject* go = world->createObject("Panel");
    TweenWatcher* watcher = go->AddComponent<TweenWatcher>();

    // Replaces the owner and callback of the given options and keeps the rest. The callback holds
    // plain pointers to the watcher and the object, so it must not run once either is gone; making
    // the watcher the owner ties the tween to the watcher's life. Recording the position inside
    // the callback shows whether the final value was written before it ran.
    core::TweenOptions counting(core::TweenOptions options = {}) {
        options.owner = watcher;
        options.onComplete = [w = watcher, g = go] {
            ++w->completions;
            w->positionAtCompletion = g->transform.localPosition();
        };
        return options;
    }
    float x() const { return go->transform.localPosition().x; }
};

TEST_F(TweenTest, ReachesTheTargetInItsDurationAndPassesTheEasedMidpoint) {
    // OutQuad at half time is 0.75, so x is 7.5 after 30 of the 60 frames.
    tweens.moveLocal(*go, {10, 0, 0}, 1.0f, {.ease = Ease::OutQuad});
    world->stepFrames(30);
    EXPECT_NEAR(x(), 7.5f, 1e-3f);
    world->stepFrames(30);
    EXPECT_FLOAT_EQ(x(), 10);
    // The tween is dropped in the same frame that writes its final value.
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenTest, DelayHoldsTheValueAndTheStartIsTakenWhenTheDelayEnds) {
    tweens.moveLocal(*go, {10, 0, 0}, 0.5f, {.delay = 0.5f});
    world->stepFrames(15);
    EXPECT_FLOAT_EQ(x(), 0);
    go->transform.setLocalPosition({2, 0, 0});  // moved by someone else during the delay
    world->stepFrames(15);
    EXPECT_NEAR(x(), 2, 1e-3f);
    world->stepFrames(15);
    // Halfway from 2 to 10. Had the start been taken when the tween was created, x would be 5
    // here.
    EXPECT_NEAR(x(), 6, 1e-3f);
    world->stepFrames(15);
    EXPECT_FLOAT_EQ(x(), 10);
}

TEST_F(TweenTest, CompletionRunsOnceAfterTheFinalValueIsWritten) {
    tweens.moveLocal(*go, {4, 5, 6}, 0.25f, counting());
    // The tween needs 15 frames; the rest would expose a callback that fires again.
    world->stepFrames(120);
    EXPECT_EQ(watcher->completions, 1);
    EXPECT_EQ(watcher->positionAtCompletion, core::Vec3(4, 5, 6));
}

TEST_F(TweenTest, DestroyedTargetStopsSilently) {
    core::GameObject* other = world->createObject("Doomed");
    int calls = 0;
    // No owner is set, so only the loss of the target can stop this tween.
    tweens.moveLocal(*other, {10, 0, 0}, 1.0f, {.onComplete = [&calls] { ++calls; }});
    world->stepFrames(10);
    world->Destroy(other);
    world->stepFrames(120);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenTest, DestroyedOwnerStopsTheTweenBeforeItsCallback) {
    tweens.moveLocal(*go, {10, 0, 0}, 1.0f, counting());
    world->stepFrames(10);
    // Only the component goes; the target object lives on, so the tween could still write to it if
    // the owner were not checked.
    world->Destroy(watcher);
    world->step();  // removal happens at the end of this frame
    // Measured after the removal frame, since the tween may still move the object during it.
    const float reached = x();
    world->stepFrames(120);
    EXPECT_FLOAT_EQ(x(), reached);
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenTest, TimeScaleZeroHoldsScaledTweensAndDelaysButNotUnscaledOnes) {
    core::GameObject* menu = world->createObject("Menu");
    tweens.moveLocal(*go, {10, 0, 0}, 1.0f, {.delay = 0.1f});
    tweens.moveLocal(*menu, {10, 0, 0}, 1.0f, {.unscaledTime = true});
    world->time.timeScale = 0;
    world->stepFrames(120);
    EXPECT_FLOAT_EQ(x(), 0);
    // A tween waiting out its delay already counts as tweening.
    EXPECT_TRUE(tweens.isTweening(*go));
    EXPECT_FLOAT_EQ(menu->transform.localPosition().x, 10);
    world->time.timeScale = 1;
    // Six frames for the 0.1 s delay, which also stood still at time scale zero, then 60 for the
    // move.
    world->stepFrames(6 + 60);
    EXPECT_FLOAT_EQ(x(), 10);
}

TEST_F(TweenTest, CancelByObjectOrHandleStopsWithoutCallback) {
    auto first = tweens.moveLocal(*go, {10, 0, 0}, 1.0f, counting());
    // Both tweens act on the same object with the same owner, so cancelling by handle must pick
    // out just one of them.
    auto second = tweens.punchScale(*go, {1, 1, 0}, 1.0f, counting());
    world->stepFrames(5);
    tweens.cancel(second);
    EXPECT_TRUE(tweens.isRunning(first));
    EXPECT_FALSE(tweens.isRunning(second));
    tweens.cancel(*go);
    EXPECT_FALSE(tweens.isTweening(*go));
    world->stepFrames(120);
    EXPECT_EQ(watcher->completions, 0);
}

TEST_F(TweenTest, CancelByComponentLeavesTheObjectsOtherTweens) {
    float fill = 0;
    // This tween belongs to the component, while the move below belongs to the object that holds
    // it. Cancelling the component must not reach up to the object.
    tweens.value(*watcher, [&fill] { return fill; }, [&fill](float v) { fill = v; }, 1.0f, 1.0f);
    auto move = tweens.moveLocal(*go, {10, 0, 0}, 1.0f);
    tweens.cancel(*watcher);
    EXPECT_TRUE(tweens.isRunning(move));
    EXPECT_EQ(tweens.count(), 1u);
}

TEST_F(TweenTest, PunchOvershootsByTheAmountAndSpringsBackToWhereItWas) {
    go->transform.setLocalScale({2, 2, 2});
    // The amount is added to the current scale: x should peak near 2 + 1 = 3, and z, with amount
    // 0, must not move. The 0.3 s last exactly the 18 frames of the loop.
    tweens.punchScale(*go, {1, 1, 0}, 0.3f);
    float peak = 0;
    float lowest = 10;
    for (int i = 0; i < 18; ++i) {
        world->step();
        peak = std::max(peak, go->transform.localScale().x);
        lowest = std::min(lowest, go->transform.localScale().x);
        EXPECT_FLOAT_EQ(go->transform.localScale().z, 2);
    }
    // The scale is only sampled once per frame, so the true peak may fall between two samples;
    // hence the wide tolerance.
    EXPECT_NEAR(peak, 3, 0.05f);
    EXPECT_LT(lowest, 2);  // it swings through its rest size
    // Compared exactly, because any leftover from the swing would add up over repeated punches.
    EXPECT_EQ(go->transform.localScale(), core::Vec3(2, 2, 2));
}

TEST_F(TweenTest, FloatAndVectorValuesEaseFromTheirCurrentValue) {
    float fill = 0.25f;
    core::Vec2 anchored{0, 100};
    tweens.value(*watcher, [&fill] { return fill; }, [&fill](float v) { fill = v; }, 1.0f, 1.0f);
    tweens.value(*watcher, [&anchored] { return anchored; }, [&anchored](const core::Vec2& v) { anchored = v; },
                 core::Vec2{50, 0}, 0.5f, {.ease = Ease::OutBounce});
    world->stepFrames(30);
    // Halfway from 0.25 to 1 is 0.25 + 0.375 = 0.625, while the half-second vector tween has
    // already finished.
    EXPECT_NEAR(fill, 0.625f, 1e-3f);
    EXPECT_EQ(anchored, core::Vec2(50, 0));
}

TEST_F(TweenTest, ACompletionCanChainTheNextTween) {
    // The callback adds a tween while the system is still finishing another, so adding must be
    // allowed at that point.
    tweens.moveLocal(*go, {10, 0, 0}, 0.5f, {.onComplete = [this] {
        tweens.moveLocal(*go, {0, 0, 0}, 0.5f, counting());
    }});
    world->stepFrames(30);
    EXPECT_FLOAT_EQ(x(), 10);
    // The one tween left is the chained one; the first is already gone.
    EXPECT_EQ(tweens.count(), 1u);
    // One frame more than the 0.5 s needs, leaving room for the chained tween to start a frame
    // after it was created.
    world->stepFrames(31);
    EXPECT_FLOAT_EQ(x(), 0);
    EXPECT_EQ(watcher->completions, 1);
}

TEST_F(TweenTest, ZeroDurationJumpsAndCompletesOnItsFirstFrame) {
    // Progress cannot be worked out as elapsed time over duration here, as that would divide by
    // zero; the tween must go straight to its end value and still call back once.
    tweens.moveLocal(*go, {3, 0, 0}, 0, counting());
    world->step();
    EXPECT_FLOAT_EQ(x(), 3);
    EXPECT_EQ(watcher->completions, 1);
}

}  // namespace
