// The menus of the two bike modes, in their real scenes.
#include "support/test_world.hpp"

#include "core/objects/game_object.hpp"
#include "core/engine/device.hpp"
#include "core/render/render_components.hpp"
#include "core/ui/ui_system.hpp"
#include "flow/back_button_handler.hpp"
#include "legacy/bike_selection.hpp"
#include "legacy/buy_pop_up.hpp"
#include "legacy/environment_menu.hpp"
#include "legacy/game_mode.hpp"
#include "legacy/main_menu_ui.hpp"
#include "legacy/mode_choice.hpp"
#include "legacy/purchase_items.hpp"
#include "persistence/keys.hpp"
#include "persistence/preferences.hpp"

#include <gtest/gtest.h>

namespace {

// Puts a menu scene into a fresh test world and plays it through screen taps and keys. The tests
// find objects by path and read a null result as "not shown", so a panel that opens or closes is
// checked with the same call that locates it.
struct Menu {
    explicit Menu(const char* scene, const std::function<void(core::SettingsStore&)>& seed = {}) {
        // The store is filled before the scene loads, because the menus read coins, counts and
        // unlocked levels as they start. Seeding afterwards would leave the scene showing the old
        // values.
        if (seed) seed(*tw.store);
        loaded = tw->loadSceneNow(scene);
        tw->stepFrames(2);
    }
    core::GameObject* find(const std::string& path) { return tw->Find(path); }
    // A press and a release over a 3D object, seen by the menu's camera.
    void tap3d(const std::string& path, const std::string& releaseOver = {}) {
        // Both paths must name objects that can be found, since the result is used without a
        // check. Use this only after asserting that the panel holding the button is open.
        const core::Camera* camera = core::Camera::main(*tw);
        auto at = [&](const std::string& p) {
            const core::Vec3 s = camera->worldToScreenPoint(find(p)->transform.position());
            return core::Vec2{s.x, s.y};
        };
        const core::Vec2 down = at(path);
        // Without a second path the release lands where the press did. Both points are worked out
        // before a frame runs, so nothing that moves in response to the press can shift the
        // release.
        const core::Vec2 up = releaseOver.empty() ? down : at(releaseOver);
        // Events are stamped with frame numbers. With the counter at 2, the press belongs to frame
        // 2 and the release to frame 3, and the three steps below run both and leave one frame for
        // the menu to react.
        input.add({tw->time.frameCount, core::InputEvent::Type::PointerDown, core::Key::None, down});
        input.add({tw->time.frameCount + 1, core::InputEvent::Type::PointerUp, core::Key::None, up});
        tw->input.setSource(&input);
        tw->stepFrames(3);
    }
    void backKey() {
        // Escape stands for the back key here, held for one frame and then released.
        input.keyPress(tw->time.frameCount, core::Key::Escape, tw->time.frameCount + 1);
        tw->input.setSource(&input);
        tw->stepFrames(3);
    }

    testing_support::TestWorld tw;
    core::ScriptedInput input;
    bool loaded = false;
};

const std::string kGarage = "BikeGarage/";
const std::string kStore = kGarage + "StoreMenu/Panel/";

TEST(LevelPanel, OpensTheFirstThreeOfFiveLevelsWhateverWasUnlocked) {
    // The three values lie below the expected count, above it and under zero, so the result cannot
    // come from the stored number.
    for (int unlocked : {1, 5, -3}) {
        SCOPED_TRACE(unlocked);
        Menu menu("MissionsMenu", [&](core::SettingsStore& store) { keys::setInt(store, keys::LevelUnlock, unlocked); });
        ASSERT_TRUE(menu.loaded);
        LevelSelection& panel = *menu.tw->FindObjectOfType<LevelSelection>();
        ASSERT_EQ(panel.levels.size(), 5u);
        for (size_t i = 0; i < panel.levels.size(); ++i) {
            SCOPED_TRACE(i + 1);
            const bool open = i < 3;
            EXPECT_EQ(panel.levels[i]->interactable, open);
            // The lock is looked up through the button's own transform, which also returns it
            // while it is inactive. A search by path from the world would not do for the open
            // levels.
            const core::Transform* lock = panel.levels[i]->transform().find("lock");
            ASSERT_TRUE(lock);
            EXPECT_EQ(lock->gameObject().activeSelf(), !open);
        }
        // The preference reads 3 once the panel has loaded, so a stored 5 is lowered just as 1 and
        // -3 are raised.
        EXPECT_EQ(Preferences::Instance(*menu.tw.store).LevelUnlock(), 3);
    }
}

TEST(LevelPanel, ALevelButtonStoresTheLevelAndOpensTheBikeChoice) {
    Menu menu("MissionsMenu");
    ASSERT_TRUE(menu.loaded);
    menu.tw->FindObjectOfType<LevelSelection>()->btnSelectLevel(3);
    // The handler is called directly, and the scene change it asks for needs frames to take effect
    // before the active scene is read.
    menu.tw->stepFrames(2);
    EXPECT_EQ(Preferences::Instance(*menu.tw.store).Level(), 3);
    EXPECT_EQ(menu.tw->activeScene().name, "CarSelection");
}

TEST(ItemStore, TheFourthMagnetIsTheLastAndAFullGaugeCostsNothing) {
    // Three magnets are one short of the last, and 100 is a full nitrous gauge. The coins are
    // plentiful on purpose, so a refused purchase cannot be blamed on an empty purse.
    Menu menu("CarSelection", [](core::SettingsStore& store) {
        keys::setInt(store, keys::TotalCoins, 5000);
        keys::setInt(store, keys::MagnetCount, 3);
        keys::setInt(store, keys::NitrousCount, 100);
    });
    ASSERT_TRUE(menu.loaded);
    menu.tap3d(kGarage + "BIKESelectionMenu/Panel/Store");
    ASSERT_TRUE(menu.find(kGarage + "StoreMenu"));
    EXPECT_FALSE(menu.find(kStore + "Magnets/Level4"));

    menu.tap3d(kStore + "BuyMagnet");
    EXPECT_EQ(keys::getInt(*menu.tw.store, keys::MagnetCount), 4);
    // One magnet costs 1000 here: 5000 - 1000 = 4000.
    EXPECT_EQ(keys::getInt(*menu.tw.store, keys::TotalCoins), 4000);
    for (int k = 1; k <= 4; ++k) EXPECT_TRUE(menu.find(kStore + "Magnets/Level" + std::to_string(k))) << k;
    // The 4000 coins left would pay for another magnet, so the unchanged counts and total below
    // show that the limits alone stop both purchases.
    menu.tap3d(kStore + "BuyMagnet");
    menu.tap3d(kStore + "BuyNitrous");
    EXPECT_EQ(keys::getInt(*menu.tw.store, keys::MagnetCount), 4);
    EXPECT_EQ(keys::getInt(*menu.tw.store, keys::NitrousCount), 100);
    EXPECT_EQ(keys::getInt(*menu.tw.store, keys::TotalCoins), 4000);
}

TEST(BikeChoice, ABikeIsBoughtThroughTheConfirmationAndThenPlays) {
    // 2000 coins cover the 1500 of the second bike and leave the 500 checked after the purchase.
    Menu menu("CarSelection", [](core::SettingsStore& store) { keys::setInt(store, keys::TotalCoins, 2000); });
    ASSERT_TRUE(menu.loaded);
    menu.tap3d(kGarage + "BIKESelectionMenu/Panel/Next");
    EXPECT_EQ(BIKESelection::BIKEIndex, 1);
    // Play stays hidden while the shown bike is not owned, and the same lookup succeeds once YES
    // has been pressed.
    EXPECT_FALSE(menu.find(kGarage + "BIKESelectionMenu/Panel/Play"));
    menu.tap3d(kGarage + "BIKESelectionMenu/Panel/Buy");
    ASSERT_TRUE(menu.find(kGarage + "BuyPopUP"));
    EXPECT_EQ(buyPopUP::BIKECost, 1500);
    menu.tap3d(kGarage + "BuyPopUP/Panel/YES");
    EXPECT_EQ(keys::getInt(*menu.tw.store, keys::BikePurchased, 1), 1);
    EXPECT_EQ(keys::getInt(*menu.tw.store, keys::TotalCoins), 500);
    EXPECT_TRUE(menu.find(kGarage + "BIKESelectionMenu/Panel/Play"));
    menu.tap3d(kGarage + "BIKESelectionMenu/Panel/Play");
    EXPECT_EQ(menu.tw->activeScene().name, "LoadingScene");
    // The loading scene moves on by itself after a while, so the test only lets time pass.
    menu.tw->stepSeconds(3);
    EXPECT_EQ(menu.tw->activeScene().name, "GamePlay");
}

TEST(EnvironmentMenu, AReleaseOnAnEnvironmentCountsWhateverThePressHit) {
    Menu menu("BikeMenu");
    ASSERT_TRUE(menu.loaded);
    menu.tap3d(kGarage + "BIKESelectionMenu/Panel/Play");
    ASSERT_TRUE(menu.find("EnvironmentMenu"));
    // Press and release fall on different environments. The highway scene is chosen, which shows
    // that the release decides and the press is not remembered.
    menu.tap3d("EnvironmentMenu/Sunny", "EnvironmentMenu/highway");
    EXPECT_EQ(levelSelection::levelName, "highWayGameplay");
    // The spinner takes the menu's place while the scene loads, so a second choice cannot be made
    // in between.
    EXPECT_TRUE(menu.find("Spinner"));
    EXPECT_FALSE(menu.find("EnvironmentMenu"));
    menu.tw->stepSeconds(3);
    EXPECT_EQ(menu.tw->activeScene().name, "highWayGameplay");
}

TEST(BikeMenus, TheBackKeyStepsBackOneScreenThenLeavesTheScene) {
    Menu menu("BikeMenu");
    ASSERT_TRUE(menu.loaded);
    menu.tap3d(kGarage + "BIKESelectionMenu/Panel/Store");
    ASSERT_TRUE(menu.find(kGarage + "StoreMenu"));
    menu.backKey();
    EXPECT_FALSE(menu.find(kGarage + "StoreMenu"));
    EXPECT_TRUE(menu.find(kGarage + "BIKESelectionMenu"));
    EXPECT_EQ(menu.tw->activeScene().name, "BikeMenu");
    menu.backKey();
    EXPECT_EQ(menu.tw->activeScene().name, "MainMenu");
    // The press that left the bike menu must not count again in the main menu and ask the device
    // to quit.
    EXPECT_FALSE(menu.tw->system<core::Device>().quitRequested());
}

TEST(ModeChoice, TheMainMenuPlaysTheCarAndItsButtonsOpenTheOtherModes) {
    struct Case {
        const char* button;
        GameModes mode;
        const char* scene;
    };
    for (const Case c : {Case{"BikeMode", GameModes::bike, "BikeMenu"}, Case{"MissionsMode", GameModes::missions, "MissionsMenu"}}) {
        SCOPED_TRACE(c.button);
        // The mode starts as something other than car, so the check after loading proves that the
        // main menu itself sets it.
        GameMode::current = GameModes::missions;
        Menu menu("MainMenu");
        ASSERT_TRUE(menu.loaded);
        EXPECT_EQ(GameMode::current, GameModes::car);
        menu.tw->FindObjectOfType<ModeChoice>()->OnButtonClick(c.button);
        menu.tw->stepFrames(2);
        EXPECT_EQ(GameMode::current, c.mode);
        EXPECT_EQ(menu.tw->activeScene().name, c.scene);
    }
}

}  // namespace
