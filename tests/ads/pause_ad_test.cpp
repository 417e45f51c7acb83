// The ad over the pause panel: it holds the paused run, takes the back key,
// and unpausing closes it first.
#include "ads/kestra_sdk.hpp"
#include "core/objects/world.hpp"
#include "hud/ingame_ui_control.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>

namespace {

struct PausedRun {
    PausedRun() {
        world->Instantiate("ads/ad_kit", {0, 0, 0}, core::identityQuat());
        loaded = world->loadSceneNow("highWayGameplay");
        world->input.setSource(&input);
        world->stepSeconds(3);  // past the intro; the kit's interstitial has arrived
        kit = KestraSdk::Instance(*world);
        hud = Tovik_IngameUiControl::Static.get();
    }
    // Held for `frames` frames; 0: pressed and released within one frame, as
    // a quick tap in a slow frame arrives.
    void press(core::Key key, int frames = 1) {
        const int64_t frame = world->time.frameCount + 1;
        input.add({frame, core::InputEvent::Type::KeyDown, key});
        input.add({frame + frames, core::InputEvent::Type::KeyUp, key});
        world->stepFrames(frames + 2);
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

// However long the key is held, the press that closes the ad is the ad's: its
// release never reaches the pause panel underneath.
TEST(PauseAd, TheBackKeyThatClosesTheAdNeverAlsoResumesTheRun) {
    for (const int frames : {0, 1, 10}) {
        PausedRun run;
        ASSERT_TRUE(run.loaded && run.kit && run.hud);
        run.hud->OnButtonClick("Pause");
        ASSERT_TRUE(run.kit->isShowingFullScreenAd());
        run.world->stepSeconds(4);
        run.press(core::Key::Escape, frames);
        EXPECT_FALSE(run.kit->isShowingFullScreenAd()) << frames << " frames";
        EXPECT_TRUE(run.hud->ResumeMenuParent->activeSelf()) << frames << " frames";
        EXPECT_EQ(run.world->time.timeScale, 0) << frames << " frames";

        run.press(core::Key::Escape, frames);  // nothing modal is up now: the pause panel's turn
        EXPECT_FALSE(run.hud->ResumeMenuParent->activeSelf()) << frames << " frames";
        EXPECT_EQ(run.world->time.timeScale, 1) << frames << " frames";
    }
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
