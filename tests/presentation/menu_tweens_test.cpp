/*
 * Steps a world frame by frame, 60 frames to the second, and checks where menu objects stand
 * during and after their entrance. On enabling, tweens stores the local position in startPos and
 * then animates either back to that place from an offset or, for the end scroller, on to the local
 * origin. BackButtonAnimation instead moves a RectTransform's anchored position after a delay. The
 * tests set the fields first and enable afterwards, because the entrance begins on enabling.
 */
#include "support/test_world.hpp"

#include "core/objects/game_object.hpp"
#include "core/ui/ui_rect_transform.hpp"
#include "presentation/back_button_animation.hpp"
#include "presentation/tweens.hpp"

#include <gtest/gtest.h>

namespace {

// The entrance pointer is null until make() has run, and make() leaves the button inactive; a test
// places the button, calls make() and then activates it.
struct TweensTest : ::testing::Test {
    testing_support::TestWorld world;
    core::GameObject* button = world->createObject("Button");
    tweens* entrance = nullptr;

    // Fields are set while inactive, as a scene would have them before enabling.
    void make(Tweenbuttons kind, bool canDisable = false) {
        button->SetActive(false);
        entrance = button->AddComponent<tweens>();
        entrance->buttonTween = kind;
        entrance->canDisableOnComplete = canDisable;
    }
    core::Vec3 at() const { return button->transform.localPosition(); }
};

// Used for positions that have gone through rotation or offset arithmetic; resting places are
// compared exactly.
void expectNear(const core::Vec3& a, const core::Vec3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// The 90 degree turn about Z tells own axes from parent axes. A slide to the left has offset (-20,
// 0, 0), which becomes (0, -20, 0), so it starts at (100, 30, 0); bringToTop's (0, 40, 0) becomes
// (-40, 0, 0) and starts at (60, 50, 0).
TEST_F(TweensTest, EachSlideJumpsAlongTheObjectsOwnAxesAndEasesBackInOneSecond) {
    struct Case {
        Tweenbuttons kind;
        core::Vec3 offset;
    };
    const Case cases[] = {{Tweenbuttons::slideToLeftSide, {-20, 0, 0}},
                          {Tweenbuttons::slideToRightSide, {20, 0, 0}},
                          {Tweenbuttons::bringToTop, {0, 40, 0}},
                          {Tweenbuttons::bringToDown, {0, -40, 0}}};
    for (const auto& c : cases) {
        // The enum value serves as the index, so the name list has to keep the order of the
        // enumerators.
        SCOPED_TRACE(enumNames(Tweenbuttons{})[static_cast<size_t>(c.kind)]);
        testing_support::TestWorld w;
        core::GameObject* go = w->createObject("Button");
        go->SetActive(false);
        go->transform.setLocalPosition({100, 50, 0});
        go->transform.setLocalRotation(core::euler(0, 0, 90));  // own X points up
        auto* t = go->AddComponent<tweens>();
        t->buttonTween = c.kind;
        go->SetActive(true);
        EXPECT_EQ(t->startPos, core::Vec3(100, 50, 0));
        expectNear(go->transform.localPosition(), core::Vec3(100, 50, 0) + core::euler(0, 0, 90) * c.offset);
        // One frame short of the second it must still be off its place; the 60th frame must land
        // on it exactly, with no rounding left over.
        w->stepFrames(59);
        EXPECT_NE(go->transform.localPosition(), core::Vec3(100, 50, 0));
        w->step();
        EXPECT_EQ(go->transform.localPosition(), core::Vec3(100, 50, 0));
    }
}

// The slide starts at x = 120 and comes down towards 100, so overshooting shows as an x below 100.
TEST_F(TweensTest, SlideOvershootsItsPlaceBeforeSettling) {
    button->transform.setLocalPosition({100, 50, 0});
    make(Tweenbuttons::slideToRightSide);
    button->SetActive(true);
    float lowest = 1000;
    for (int i = 0; i < 60; ++i) {
        world->step();
        lowest = std::min(lowest, at().x);
    }
    EXPECT_LT(lowest, 100 - 0.5f);  // the back easing passes the target
    EXPECT_FLOAT_EQ(at().x, 100);
}

// Unlike the slides, this kind does not return to startPos: it leaves from there and ends at zero,
// while startPos keeps the place it left.
TEST_F(TweensTest, EndScrollerGoesToTheLocalOrigin) {
    button->transform.setLocalPosition({0, -600, 0});
    make(Tweenbuttons::inGameEndScroller);
    button->SetActive(true);
    world->stepFrames(60);
    EXPECT_EQ(at(), core::Vec3(0));
    EXPECT_EQ(entrance->startPos, core::Vec3(0, -600, 0));
}

// Disabling has to put the object back at once, before another frame runs. Otherwise the next
// enabling would store a half-way position in startPos, and the object would drift a little with
// each interrupted show.
TEST_F(TweensTest, DisablingMidEntranceRestoresThePlaceAndTheNextShowSlidesAgain) {
    button->transform.setLocalPosition({100, 50, 0});
    make(Tweenbuttons::slideToLeftSide);
    button->SetActive(true);
    world->stepFrames(20);
    button->SetActive(false);
    EXPECT_EQ(at(), core::Vec3(100, 50, 0));
    // Longer than the 40 frames the interrupted entrance still had to go.
    world->stepFrames(60);
    EXPECT_EQ(at(), core::Vec3(100, 50, 0));  // the old entrance does not drag it on
    button->SetActive(true);
    expectNear(at(), {80, 50, 0});
    world->stepFrames(60);
    EXPECT_EQ(at(), core::Vec3(100, 50, 0));
}

// The entrance takes 60 frames and the wait another 90, so hiding is due around frame 150; the
// checks sit at 145 and 155 to leave room on both sides.
TEST_F(TweensTest, CanDisableOnCompleteHidesTheObjectOneAndAHalfSecondsAfterTheEntrance) {
    button->transform.setLocalPosition({10, 0, 0});
    make(Tweenbuttons::bringToTop, true);
    button->SetActive(true);
    world->stepFrames(60 + 85);
    EXPECT_TRUE(button->activeSelf());
    world->stepFrames(10);
    EXPECT_FALSE(button->activeSelf());
    EXPECT_EQ(at(), core::Vec3(10, 0, 0));
}

TEST_F(TweensTest, WithoutCanDisableTheObjectStaysShown) {
    make(Tweenbuttons::bringToDown);
    button->SetActive(true);
    // Five seconds, twice the time after which canDisableOnComplete would have hidden it.
    world->stepFrames(300);
    EXPECT_TRUE(button->activeSelf());
}

struct BackButtonTest : ::testing::Test {
    testing_support::TestWorld world;
    core::GameObject* go = world->createObject("Back");
};

// The 0.5 second delay is 30 frames, during which y stays at 400. The drop to -100 takes 60 more,
// and the loop runs one extra frame so the end is surely reached.
TEST_F(BackButtonTest, DropsToItsYAfterTheDelayWithABounceAndNeverPastIt) {
    auto* rect = go->AddComponent<core::RectTransform>();
    rect->anchoredPosition = {30, 400};
    auto* drop = go->AddComponent<BackButtonAnimation>();
    drop->yAxis = -100;
    drop->time = 1;
    drop->delay = 0.5f;
    world->stepFrames(30);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, 400);
    bool roseAgain = false;
    float previous = 400;
    for (int i = 0; i < 61; ++i) {
        world->step();
        EXPECT_GE(rect->anchoredPosition.y, -100.001f);
        // A plain fall would lower y on each frame; one frame higher than the one before proves a
        // bounce. The small margin keeps float noise from counting as a rise.
        roseAgain = roseAgain || rect->anchoredPosition.y > previous + 1e-3f;
        previous = rect->anchoredPosition.y;
    }
    EXPECT_TRUE(roseAgain);  // it bounces
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, -100);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 30);
}

// The component must survive its start and its frames without a RectTransform, leaving one
// readable message that names the object.
TEST_F(BackButtonTest, WithoutARectTransformItLogsAndDoesNothing) {
    go->AddComponent<BackButtonAnimation>();
    world->stepFrames(2);
    EXPECT_TRUE(world.capture->contains("BackButtonAnimation on 'Back': no RectTransform to move"));
}

}  // namespace
