// The ad over the pause panel: it holds the paused run, takes the back key,
// and unpausing closes it first.
#include "ads/kestra_sdk.hpp"
#include "core/objects/world.hpp"
#include "hud/ingame_ui_control.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>

namespace {

// Brings a run to the point where it can be paused. The ad kit is instantiated before the gameplay
// scene is loaded, and the kit and the HUD are looked up only after three seconds of play.
struct PausedRun {
    PausedRun() {
        world->Instantiate("ads/ad_kit", {0, 0, 0}, core::identityQuat());
        loaded = world->loadSceneNow("highWayGameplay");
        world->input.setSource(&input);
        world->stepSeconds(3);  // past the intro; the kit's interstitial has arrived
        kit = KestraSdk::Instance(*world);
        hud = Tovik_IngameUiControl::Static.get();
    }
    void press(core::Key key) {
        // Down on the next frame and up on the one after; three steps cover both. From frame 200
        // the key goes down at 201 and up at 202, and the steps reach 203.
        input.keyPress(world->time.frameCount + 1, key, world->time.frameCount + 2);
        world->stepFrames(3);
    }
    testing_support::TestWorld world;
    core::ScriptedInput input;
    bool loaded = false;
    KestraSdk* kit = nullptr;
    Tovik_IngameUiControl* hud = nullptr;
};

TEST(PauseAd, ShowsOverThePausePanelAndTheBackKeyClosesOnlyTheAdOnceItsCountdownIsOver) {
    PausedRun run;
    ASSERT_TRUE(run.loaded && run.kit && run.hud);
    run.hud->OnButtonClick("Pause");
    ASSERT_TRUE(run.kit->isShowingFullScreenAd());
    EXPECT_EQ(run.world->time.timeScale, 0);

    run.press(core::Key::Escape);  // during the countdown: nothing happens
    EXPECT_TRUE(run.kit->isShowingFullScreenAd());
    EXPECT_TRUE(run.hud->ResumeMenuParent->activeSelf());

    // The time scale is still 0 here, so the countdown has to run out on time that pausing does
    // not stop.
    run.world->stepSeconds(3);
    run.press(core::Key::Escape);
    EXPECT_FALSE(run.kit->isShowingFullScreenAd());
    EXPECT_TRUE(run.hud->ResumeMenuParent->activeSelf()) << "the same press does not also unpause";
    EXPECT_EQ(run.world->time.timeScale, 0);
}

TEST(PauseAd, UnpausingWhileTheAdIsUpClosesItFirst) {
    PausedRun run;
    ASSERT_TRUE(run.loaded && run.kit && run.hud);
    run.hud->OnButtonClick("Pause");
    ASSERT_TRUE(run.kit->isShowingFullScreenAd());
    run.hud->OnButtonClick("Resume");
    EXPECT_FALSE(run.kit->isShowingFullScreenAd());
    EXPECT_EQ(run.world->time.timeScale, 1) << "the run drives on, not held by the closed ad";
    // Closing must also take input out of its modal state, not only bring the time scale back.
    EXPECT_FALSE(run.world->input.modal());
}

}  // namespace
