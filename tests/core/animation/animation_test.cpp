/*
 * Checks keyframed motion from single curves up to clips played on an object. Curves are evaluated
 * directly and read from JSON, then animator flags are set and read back, and finally clips parsed
 * by readClip are played by Animation and Animator components. The playback tests share a fixture
 * with one world and one object: they assign a clip, step the world at 60 frames per second and
 * compare the object's local transform with hand-worked poses. Time moves only through those
 * steps, so frame counts stand for seconds.
 */
#include "support/animator_scene.hpp"
#include "support/test_world.hpp"

#include "core/animation/animation.hpp"
#include "core/animation/animation_curve.hpp"
#include "core/animation/animator.hpp"
#include "core/objects/game_object.hpp"

#include <gtest/gtest.h>

namespace {

using core::AnimationCurve;
using core::Json;

// ---- Curves -------------------------------------------------------------------

struct CurveCase {
    const char* what;
    AnimationCurve curve;
    float at;
    float expected;
};

TEST(AnimationCurve, EvaluatesWithHermiteTangentsAndHoldsItsEnds) {
    const AnimationCurve flat{{{0, 0, 0, 0}, {1, 1, 0, 0}}};
    const AnimationCurve sloped{{{0, 0, 0, 1}, {1, 1, 1, 0}}};
    // The out tangent adds t(1 - t)² times its slope: at 0.5 that is 0.125 * 2 = 0.25 on top of
    // the flat curve's 0.5, giving 0.75.
    const AnimationCurve kicked{{{0, 0, 0, 2}, {1, 1, 0, 0}}};
    // Slopes are per unit of time, so they must be multiplied by the distance between keys. At
    // time 1, halfway through the first span of 2, the value is 0.125 * 4 * 2 = 1; without the
    // span factor it would be 0.5.
    const AnimationCurve wide{{{0, 0, 0, 4}, {2, 0, 0, 0}, {3, 5, 0, 0}}};
    const CurveCase cases[] = {
        {"before the first key", flat, -2, 0},
        {"on the first key", flat, 0, 0},
        {"on the last key", flat, 1, 1},
        {"after the last key", flat, 9, 1},
        {"flat tangents ease in and out", flat, 0.25f, 0.15625f},
        {"flat tangents, midpoint", flat, 0.5f, 0.5f},
        {"unit tangents make a straight line", sloped, 0.25f, 0.25f},
        {"out tangent pushes the start", kicked, 0.5f, 0.75f},
        {"tangents scale with the span", wide, 1, 1},
        {"on a middle key", wide, 2, 0},
        {"after three keys", wide, 3.5f, 5},
        {"empty curve", AnimationCurve{}, 0.5f, 0},
        {"single key", AnimationCurve::constant(2), 0.7f, 2},
        {"linear helper", AnimationCurve::linear(1, 10, 3, 20), 2.5f, 17.5f},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.curve.evaluate(c.at), c.expected, 1e-5f) << c.what;
}

TEST(AnimationCurve, ReadsKeysFromDataAndSortsThem) {
    core::LoadContext ctx(nullptr, "test.json");
    AnimationCurve curve;
    // A key may have two numbers, time and value, which leaves its tangents at zero, or four with
    // both tangents. The key at time 1 is listed first, so finding time 0 in keys[0] shows the
    // sort.
    ASSERT_TRUE(core::FieldCodec<AnimationCurve>::read(Json::parse(R"({"keys": [[1, 2], [0, 0, 0, 1.5]]})"), curve, ctx));
    ASSERT_EQ(curve.keys.size(), 2u);
    EXPECT_FLOAT_EQ(curve.keys[0].time, 0);
    EXPECT_FLOAT_EQ(curve.keys[0].outTangent, 1.5f);
    EXPECT_FLOAT_EQ(curve.keys[1].value, 2);
    EXPECT_FLOAT_EQ(curve.keys[1].inTangent, 0);
}

TEST(AnimationCurve, RejectsMalformedDataAndKeepsTheOldCurve) {
    // In turn: a bare array instead of an object, keys that are not an array, a key of three
    // numbers, and a value that is not a number.
    const char* bad[] = {R"([[0, 1]])", R"({"keys": 3})", R"({"keys": [[0, 1, 2]]})", R"({"keys": [[0, "one"]]})"};
    for (const char* text : bad) {
        core::LoadContext ctx(nullptr, "test.json");
        // The constant 7 stands for a curve loaded earlier. A reader that emptied it before
        // finding the error would evaluate to 0 here, as an empty curve does.
        AnimationCurve curve = AnimationCurve::constant(7);
        EXPECT_FALSE(core::FieldCodec<AnimationCurve>::read(Json::parse(text), curve, ctx)) << text;
        EXPECT_EQ(ctx.errors.size(), 1u) << text;
        EXPECT_FLOAT_EQ(curve.evaluate(0), 7) << text;
    }
}

// ---- Animator parameters ----------------------------------------------------------

TEST(AnimatorParam, SameNameSameIdAndNamesKeepTheirCase) {
    const core::AnimatorParam a{"death"}, b{"death"}, c{"Death"};
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(c.name(), "Death");
    EXPECT_EQ(core::AnimatorParam{}.id(), 0u);
}

using AnimatorTest = testing_support::AnimatorScene;

TEST_F(AnimatorTest, BoolsAndTriggersSetReadAndReset) {
    EXPECT_FALSE(animator->GetBool(kWalk));
    animator->SetBool(kWalk, true);
    animator->SetBool(kRun, false);
    EXPECT_TRUE(animator->GetBool(kWalk));
    EXPECT_FALSE(animator->GetBool(kRun));
    animator->SetTrigger(kNitro);
    animator->ResetTrigger(kNitro);
    EXPECT_FALSE(animator->consumeTrigger(kNitro));
    animator->SetTrigger(kNitro);
    // Consuming a trigger also clears it, so one SetTrigger can be acted on once; the second call
    // must return false.
    EXPECT_TRUE(animator->consumeTrigger(kNitro));
    EXPECT_FALSE(animator->consumeTrigger(kNitro));
}

// ---- Clips -------------------------------------------------------------------------

core::AnimationClip readClip(const char* text) {
    core::LoadContext ctx(nullptr, "test.json");
    core::AnimationClip clip;
    // A failed read is reported but does not stop the caller, which then plays whatever clip the
    // reader left.
    EXPECT_TRUE(core::FieldCodec<core::AnimationClip>::read(Json::parse(text), clip, ctx)) << text;
    return clip;
}

TEST(AnimationClip, RejectsUnknownEntriesAndMisshapenKeys) {
    // In turn: a misspelt entry name, a position key without its fourth number (time, x, y, z are
    // needed), a loop flag that is not a boolean, and a clip that is not an object.
    const char* bad[] = {R"({"positions": []})", R"({"position": [[0, 1, 2]]})", R"({"loop": 1})", R"([])"};
    for (const char* text : bad) {
        core::LoadContext ctx(nullptr, "test.json");
        core::AnimationClip clip;
        EXPECT_FALSE(core::FieldCodec<core::AnimationClip>::read(Json::parse(text), clip, ctx)) << text;
        EXPECT_FALSE(ctx.errors.empty()) << text;
    }
}

// The world must stay declared before the object, because the object's initialiser creates it in
// that world.
struct AnimationTest : ::testing::Test {
    testing_support::TestWorld world;
    core::GameObject* go = world->createObject("Sign");
};

TEST_F(AnimationTest, PlaysOnceOnScaledTimeAndStopsOnTheLastPose) {
    auto* animation = go->AddComponent<core::Animation>();
    animation->clip = readClip(R"({"position": [[0, 0, 0, 0], [1, 0, 4, 0]], "rotation": [[0, 0, 0, 0], [1, 0, 90, 0]]})");
    go->transform.setLocalScale({3, 3, 3});
    animation->Play();
    // Thirty frames are half of the one-second clip: half of 4 is 2 and half of 90 degrees is 45.
    world->stepFrames(30);
    EXPECT_NEAR(go->transform.localPosition().y, 2, 1e-3f);
    EXPECT_NEAR(go->transform.localEulerAngles().y, 45, 1e-2f);
    EXPECT_EQ(go->transform.localScale(), core::Vec3(3, 3, 3));  // no scale keys: untouched
    world->time.timeScale = 0;
    world->stepFrames(30);
    EXPECT_NEAR(go->transform.localPosition().y, 2, 1e-3f);
    world->time.timeScale = 1;
    // With the half second already played this runs to 1.5 s, past the end, so the pose must hold
    // at the last key instead of wrapping.
    world->stepFrames(60);
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_NEAR(go->transform.localPosition().y, 4, 1e-4f);
}

TEST_F(AnimationTest, LoopingClipWrapsAndPlayAutomaticallyStartsOnEnable) {
    auto* animation = go->AddComponent<core::Animation>();
    animation->clip = readClip(R"({"loop": true, "scale": [[0, 1, 1, 1], [1, 3, 3, 3]]})");
    // The clip was assigned after the component was added, so switching the object off and on
    // gives a fresh enable with the clip in place; Play is not called here.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_TRUE(animation->isPlaying());
    // 1.5 s into a one-second loop wraps to 0.5, where the scale is halfway between 1 and 3.
    world->stepFrames(90);
    EXPECT_NEAR(go->transform.localScale().x, 2, 1e-3f);
    EXPECT_TRUE(animation->isPlaying());
}

TEST_F(AnimationTest, AnimatorClipRunsWhileEnabledAndResumesWhereItWas) {
    auto* animator = go->AddComponent<core::Animator>();
    animator->clip = readClip(R"({"loop": true, "position": [[0, 0, 0, 0], [4, 40, 0, 0]]})");
    world->stepFrames(60);
    // A quarter of the way through 4 s gives a quarter of 40, so clip keys are joined by straight
    // lines; eased keys would give 6.25.
    EXPECT_NEAR(go->transform.localPosition().x, 10, 1e-2f);
    animator->setEnabled(false);
    // An arbitrary pose far from the clip's path: any write by the disabled animator would show.
    go->transform.setLocalPosition({20, 197.3f, -99});
    world->stepFrames(60);
    EXPECT_EQ(go->transform.localPosition(), core::Vec3(20, 197.3f, -99));
    animator->setEnabled(true);
    world->step();
    // Clip time stood still at 1 s while disabled, so the next frame is the 61st: 10 units per
    // second for one more sixtieth. Had time run on, x would be near 20.
    EXPECT_NEAR(go->transform.localPosition().x, 10 + 10.0f / 60, 1e-2f);
}

}  // namespace
