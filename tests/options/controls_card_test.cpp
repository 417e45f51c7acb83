// The controls card over the run's pause panel: the keys and gamepad buttons
// bound now, a rebinding shown at once, the back key closing the card and not
// the pause; and the card in a window as a player sees it.
#include "core/input/input.hpp"
#include "core/platform/log.hpp"
#include "core/platform/window.hpp"
#include "core/render/renderer.hpp"
#include "core/ui/text.hpp"
#include "options/bindings.hpp"
#include "options/controls_card.hpp"
#include "options/settings_screen.hpp"
#include "support/window_child.hpp"
#include "support/test_world.hpp"
#include "support/window_picture.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

using core::Key;

// A run paused by Escape, its CONTROLS button pressed.
struct PausedRun {
    explicit PausedRun(testing_support::TestWorld& tw) : tw(tw) {
        tw->input.setSource(&script);
        EXPECT_TRUE(tw->loadSceneNow("highWayGameplay"));
        tw->stepSeconds(3);
        press(Key::Escape);
        pausePanel = tw->Find("GameplayRig/HUDCanvas/PausePanel");
        core::GameObject* button = tw->Find("GameplayRig/HUDCanvas/PausePanel/Card/Controls");
        if (button) button->GetComponent<options::SettingsOpener>()->Open();
        tw->stepFrames(1);
    }
    void press(Key key) {
        const int64_t next = tw->time.frameCount + 1;
        script.keyPress(next, key, next + 1);
        tw->stepFrames(3);
    }
    std::string row(const std::string& action, const std::string& column) {
        core::GameObject* cell = tw->Find("ControlsCard/Frame/Rows/" + action + "/" + column);
        return cell ? cell->GetComponent<core::Text>()->text : "(no cell)";
    }

    testing_support::TestWorld& tw;
    core::ScriptedInput script;
    core::GameObject* pausePanel = nullptr;
};

TEST(ControlsCard, ListsTheBindingsOfBothDevicesFollowsARebindingAndClosesBackToThePause) {
    testing_support::TestWorld tw;
    PausedRun run(tw);
    ASSERT_NE(run.pausePanel, nullptr);
    ASSERT_NE(tw->FindObjectOfType<options::ControlsCard>(), nullptr) << "the card opens";
    EXPECT_FALSE(run.pausePanel->activeSelf()) << "the pause panel hides under it";

    struct Case {
        const char* action;
        const char* key;
        const char* pad;
    };
    for (Case c : {Case{"SteerLeft", "LEFT", "D-PAD LEFT"}, Case{"GunFrontLeft", "1", "PAD X"},
                   Case{"Nitrous", "SPACE", "PAD RB"}, Case{"Pause", "ESCAPE", "PAD START"}}) {
        SCOPED_TRACE(c.action);
        EXPECT_EQ(run.row(c.action, "Key"), c.key);
        EXPECT_EQ(run.row(c.action, "Pad"), c.pad);
    }

    options::Bindings bindings;
    std::string why;
    ASSERT_TRUE(bindings.rebind(options::Action::Nitrous, options::Device::Keyboard, Key::N, why)) << why;
    tw->input.tuning.keys = bindings.keyMap();
    tw->stepFrames(1);
    EXPECT_EQ(run.row("Nitrous", "Key"), "N");

    run.press(Key::Escape);
    EXPECT_EQ(tw->FindObjectOfType<options::ControlsCard>(), nullptr) << "the back key closes the card";
    EXPECT_TRUE(run.pausePanel->activeSelf()) << "and the pause panel is back";
    EXPECT_EQ(tw->time.timeScale, 0) << "the run stays paused";
}

TEST(ControlsCard, TheFirstRunsCardNamesTheSteeringOfTheDeviceUsedLast) {
    struct Case {
        Key pressed;
        const char* steer;
    };
    for (Case c : {Case{Key::Return, "LEFT  /  RIGHT"}, Case{Key::PadA, "D-PAD LEFT  /  D-PAD RIGHT"}}) {
        SCOPED_TRACE(c.steer);
        testing_support::TestWorld tw;
        core::ScriptedInput script;
        tw->input.setSource(&script);
        script.keyPress(1, c.pressed, 2);
        ASSERT_TRUE(tw->loadSceneNow("highWayGameplay"));
        tw->stepFrames(5);
        core::GameObject* steer = tw->Find("GameplayRig/HUDCanvas/TutorialPanel/Steer/Keys");
        ASSERT_NE(steer, nullptr);
        EXPECT_EQ(steer->GetComponent<core::Text>()->text, c.steer);
    }
}

TEST(ControlsCard, InAWindowTheCardShowsItsTitleAndBothColumns) {
    testing_support::inChildWithWindow([](core::Window& window) -> std::string {
        testing_support::TestWorld tw;
        if (!tw->system<core::RenderSystem>().attachWindow(window)) return "no GL renderer";
        PausedRun run(tw);
        tw->stepFrames(2);
        const core::Picture picture =
            testing_support::captureWindow(*tw, std::string(DM_TEST_BINARY_DIR) + "/controls-card.png");
        // Gold keys in the middle column, blue buttons in the right one, over the card's dark frame.
        int gold = 0;
        int blue = 0;
        for (int y = picture.height / 5; y < picture.height * 3 / 4; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const uint8_t* p = &picture.pixels[(size_t(y) * size_t(picture.width) + size_t(x)) * 4];
                const bool isGold = p[0] > 200 && p[1] > 160 && p[2] < 120;
                const bool isBlue = p[0] < 170 && p[1] > 180 && p[2] > 220;
                if (isGold && x > picture.width * 2 / 5 && x < picture.width * 3 / 4) ++gold;
                if (isBlue && x > picture.width * 7 / 10) ++blue;
            }
        if (gold < 400) return "no key labels in the keyboard column";
        if (blue < 400) return "no button labels in the gamepad column";
        return {};
    });
}

}  // namespace
